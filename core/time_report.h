// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "core/time_response.h"

// What the time response reports: one table of its figures, which the window's list, the
// command line's text and its JSON all follow, and the writers of its text, JSON and CSV.

// One figure of the report: its JSON key, its Italian name as the window lists it, its unit
// (SI, "" for a pure number) and the significant digits it is shown with.
struct TimeFigureRow {
    const char* key;
    const char* label;
    const char* unit;
    int digits;
    double TimeFigures::*field;
};

// Every figure, in the order of the window's list.
std::span<const TimeFigureRow> TimeFigureRows();

// The figures for a program: one JSON object with a key per row (Hz, seconds, dB, per cent; the
// shortest digits that read back as the same double), null where a figure has no value.
std::string TimeFiguresJson(const TimeFigures& figures);
// The figures for a person: one line per row, "name = value", the value as the window shows it
// (its digits and SI prefix) with a point for the decimals; "n.d." where it has none.
std::string TimeFiguresText(const TimeFigures& figures);

// The samples as comma-separated text, C locale, 17 significant digits, "\n" line ends, a header
// row with the units.
std::string StepCsv(std::span<const StepSample> samples);
std::string DelayCsv(std::span<const DelaySample> samples);
