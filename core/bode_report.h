// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "core/bode.h"

// What is written and shown of a Bode diagram: its table of figures (one row each for the
// window's list, the text and the JSON), the CSV of its curves, the names of the curves and the
// Italian words of a refused grid.

struct BodeFigureRow {
    const char* key;   // JSON key
    const char* label; // Italian
    const char* unit;  // "" for a plain ratio
    int digits;        // significant digits shown to a person
    double BodeFigures::*field;
};

// The rows in the order they are shown.
std::span<const BodeFigureRow> BodeFigureRows();

// One JSON object, a key a row: shortest round-trip numbers, null where a figure has no value.
std::string BodeFiguresJson(const BodeFigures& figures);
// One line a row, "label = value unit" with the row's digits, "n.d." without a value; C locale.
std::string BodeFiguresText(const BodeFigures& figures);

// The curves with the amplifier and with the ideal amplifier, one line a frequency, C locale,
// shortest round-trip numbers, "\n" line ends, under the header
// frequenza_hz,modulo_db,fase_gradi,ritardo_s,modulo_ideale_db,fase_ideale_gradi,ritardo_ideale_s
// (each name ends in its unit).
std::string BodeCsv(const BodeResult& result);

// The names of the curves in the legend and the read-out.
inline constexpr const char* kAmplifierCurveName = "con l'operazionale";
inline constexpr const char* kIdealCurveName = "operazionale ideale";
// "C in E12", "C in E24", "C in E96".
std::string StandardCurveName(ESeries series);

// The label of a field of the grid as the window shows it: "da [Hz]", "a [Hz]", "N".
const char* BodeFieldLabel(BodeField field);
// Why the grid was refused, in one Italian sentence, for the window's message and the command
// line alike.
std::string BodeRefusalText(const BodeRefusal& refusal);
