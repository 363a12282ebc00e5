// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/time_response.h"

// The Italian texts of a circuit's figures, with the decimal separator the caller gives: the
// tooltips of the main window's results and the list of the window of the time response.

// value with digits significant digits (trailing zeros trimmed) and an SI prefix on unit
// (p, n, µ, m, k, M, G) that puts the number between 1 and 1000: "1,0485 ms", "13,283 kHz".
// Without a unit, or for values that need no prefix, the plain number. Not finite: "n.d.".
std::string FormatQuantity(double value, int digits, std::string_view decimalSeparator,
                           std::string_view unit);

// A peak of |Vo/Vi| less than this above the gain at 0 Hz, dB, is no peak to the eye: the
// list says "nessun picco" (the figures and their JSON keep the number).
inline constexpr double kVisiblePeakDb = 0.001;

// One figure for a list: what it is and its value with the unit ("n.d." without a value).
struct FigureLine {
    std::string name;
    std::string value;
};
std::vector<FigureLine> FigureLines(const TimeFigures& figures, std::string_view decimalSeparator);

// The tooltip of |Vo/Vi| at f: the value in dB.
std::string MagnitudeTooltip(double magnitude, std::string_view decimalSeparator);
// The tooltip of the phase at f: the real phase in degrees.
std::string PhaseTooltip(double realPhaseDeg, std::string_view decimalSeparator);
// The tooltip of the largest |Vo/Vi|: f0, zeta, Q, the real ft and the needed fc, a line each.
std::string LargestMagnitudeTooltip(const Circuit& circuit, std::string_view decimalSeparator);
