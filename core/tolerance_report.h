// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "core/tolerance.h"

// What the tolerance analysis reports: one table of its figures and one of the statistics of
// each, which the window's tables, the command line's text and its JSON all follow, and the
// writers of its JSON, text and CSV.

// A figure of the circuit, in ToleranceFigure order: its JSON key, its name as the window shows
// it, its unit (SI, "" for a pure number) and the significant digits it is shown with.
struct ToleranceFigureRow {
    const char* key;
    const char* label;
    const char* unit;
    int digits;
};
std::span<const ToleranceFigureRow> ToleranceFigureRows();

// The name with its unit, as a row of the tables reads: "f0 [Hz]", "ζ".
std::string ToleranceFigureHeading(const ToleranceFigureRow& row);

// A statistic of each figure: its JSON key and its name as the window's column shows it, with a
// point where the window puts its decimal separator ("0.135 %").
struct ToleranceStatisticRow {
    const char* key;
    const char* label;
    double FigureStatistics::*field;
};
std::span<const ToleranceStatisticRow> ToleranceStatisticRows();

// The result as JSON text, SI units, C locale, shortest round-trip numbers:
// {"prove", "seme", "impostazioni": {"tolleranze": {value: per cent}, "distribuzione",
// "prove", "seme", "ft_obiettivo", "ft_tol", "zeta_obiettivo", "zeta_tol", "griglia": {"da_hz",
// "a_hz", "campioni"}}, "figure": {figure key: {statistic key: number}}, "sensibilita":
// {"f0"|"zeta"|"ft": {value: number}}, "resa": {"frazione", "ic95": [low, high]}}. The targets
// are the ones the runs were judged by (the nominal figures where none was given); the grid is
// the frequencies the figures were taken over (the window's range, its N + 1 samples). A number
// that is not finite is null.
std::string ToleranceJson(const ToleranceResult& result);

// The result as text for people, in Italian, C locale: the settings, a row per figure and a
// column per statistic, the sensitivities and the yield.
std::string ToleranceText(const ToleranceResult& result);

// The envelope as CSV: frequency, nominal, smallest and largest modulus, then nominal, smallest
// and largest phase; a header row with each column's unit, one row per grid frequency within the
// window's range (the counted samples), "\n" line ends.
std::string ToleranceEnvelopeCsv(const ToleranceResult& result);

// The runs as CSV: index, the six sampled values, f0, zeta, ft and the largest |Vo/Vi|. The
// values are sampled again from the settings; NaN is written "nan".
std::string ToleranceRunsCsv(const ToleranceResult& result);
