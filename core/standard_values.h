// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/component_design.h"
#include "core/transfer_function.h"

// Preferred values of components (IEC 60063): the capacitors that can be bought, and what the
// designed stage becomes when it is built from them.

enum class ESeries { E12, E24, E96 };

// The values of one decade of a series, from 1 up to (not including) 10, as whole numbers of
// its significant digits: 10, 12, 15 ... 82 for E12; 10, 11, 12 ... 91 for E24 (with the
// traditional 27, 30, 33, 36, 39, 43, 47 ... 82, 91 that differ from rounded powers of
// 10^(1/24)); 100, 102, 105 ... 976 for E96.
std::span<const int> SeriesDigits(ESeries series);

// The number of significant digits of a series value: 2 for E12 and E24, 3 for E96.
int SeriesSignificantDigits(ESeries series);

// "E12", "E24", "E96".
std::string_view SeriesName(ESeries series);
// The series whose SeriesName is name, exactly (case and all); nothing for any other text.
std::optional<ESeries> SeriesOfName(std::string_view name);

struct StandardValue {
    double value = 0;            // in the unit of the value asked for
    double deviationPercent = 0; // 100 (value - asked) / asked
};

// The value of the series nearest to value in ratio, that is in logarithmic distance: the s
// for which max(s / value, value / s) is least, as the series themselves are spaced. So 2.45
// goes to 2.7 rather than 2.2 (2.7 / 2.45 < 2.45 / 2.2), and a value exactly between two
// series values in ratio goes to the lower one. A series value is the correctly rounded
// double of digits × 10^exponent, so 22e-9 gives exactly 22e-9 and a deviation of 0.
//
// Nothing for a value that is not finite or not above 0, and nothing when the nearest series
// value has no finite double above 0 (beyond the largest double, below the smallest).
std::optional<StandardValue> NearestStandardValue(double value, ESeries series);

// circuit with C1 and C2 replaced by their nearest values of series (in farad, as circuit
// holds them); nothing when either has none.
std::optional<Circuit> WithStandardCapacitors(const Circuit& circuit, ESeries series);
// WithStandardCapacitors for E24.
std::optional<Circuit> WithE24Capacitors(const Circuit& circuit);

// value with digits significant digits and decimalSeparator, without grouping: fixed
// notation from 0.001 up to (not including) 10^7, else a mantissa and "E" with a signed
// two-digit (or longer) exponent ("1,2346E+08"). With trimZeros, trailing zeros of the
// decimals go, and the separator with them when none is left. Not finite: the texts of
// FormatNumber ("n.d.", "+∞", "-∞").
std::string FormatSignificant(double value, int digits, std::string_view decimalSeparator,
                              bool trimZeros = false);

// A capacitance given in nF, with digits significant digits and trailing zeros trimmed, in
// pF, nF, µF, mF or F so that the number lies between 1 and 1000 ("22 nF", "4,7 pF",
// "1,02 µF"); below 1 pF and from 1000 F on in F with an exponent.
std::string FormatCapacitance(double nanofarad, int digits, std::string_view decimalSeparator);

// value in percent with two decimals, a sign and decimalSeparator: "+0,41 %", "-2,26 %".
std::string FormatDeviation(double percent, std::string_view decimalSeparator);

// The series a design is shown in, in this order.
inline constexpr std::array<ESeries, 3> kSeriesOfDesign = {ESeries::E12, ESeries::E24,
                                                           ESeries::E96};

// What the preferred values make of a design of the capacitors c1 and c2 (nF) with R = R1 = R2
// (kohm): for each capacitor its nearest value in each series of kSeriesOfDesign (nothing
// where NearestStandardValue has none), and the response of the stage built from the nearest
// E24 pair with that R (nothing without both E24 values, for R not finite and above 0, or when
// the response is not finite).
struct StandardDesign {
    std::array<std::optional<StandardValue>, 3> c1;
    std::array<std::optional<StandardValue>, 3> c2;
    std::optional<StageResponse> e24Pair;
};
StandardDesign NearestStandardDesign(double c1, double c2, double r);
