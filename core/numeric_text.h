// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/analysis_state.h"

// Shows one message to the user; the core never shows anything itself.
using ShowMessage = std::function<void(const std::string&)>;

// The display patterns of FormatNumber, the only ones the program uses.
namespace patterns {
inline constexpr std::string_view kCapacitor = "000.00E+00"; // designed C1 and C2
inline constexpr std::string_view kResistance = "00.0E+00";  // suggested R
inline constexpr std::string_view kScale = "0.00E+00";       // magnitude scale captions
inline constexpr std::string_view kTwoDecimals = "0.00";
inline constexpr std::string_view kOneDecimal = "0.0";
inline constexpr std::string_view kDegrees = "0.00\u00B0";
inline constexpr std::string_view kSignedDegrees = "+0.00\u00B0";
inline constexpr std::string_view kWhole = "0";
} // namespace patterns

// Texts shown for values that are not finite numbers. None of them can be read back as a
// number by the field check.
namespace nonfinite {
inline constexpr std::string_view kNoValue = "n.d.";          // NaN: no value
inline constexpr std::string_view kPlusInfinity = "+\u221E";  // beyond the range, positive
inline constexpr std::string_view kMinusInfinity = "-\u221E"; // beyond the range, negative
} // namespace nonfinite

// Checks state.FieldText: empty text shows state.EmptyMessage, a character other than the
// digits, '.', 'e', 'E', '-' and '+' shows state.InvalidMessage (once). Sets state.FieldError
// to 1 on refusal, 0 otherwise.
void CheckNumberField(AnalysisState& state, const ShowMessage& show);

// The value of the longest leading part of text that has the form of a decimal number
// ([+-] digits with at most one point [eE [+-] digits]); blanks, tabs and line feeds are
// skipped; 0 when there is no such part. Independent of the C locale.
double ReadNumber(std::string_view text);

// Nearest 32-bit integer, halves to even. NaN gives 0; values beyond the range give the
// nearest end of the range.
std::int32_t RoundToInteger(double value);

// Writes value with one of the patterns above, using decimalSeparator between the integer
// digits and the decimals. Non-finite values give the texts of the nonfinite namespace.
std::string FormatNumber(double value, std::string_view pattern, std::string_view decimalSeparator);

// Puts a point in place of the decimal separator that follows the optional '-' and
// integerDigits digits of a scientific text made by FormatNumber. Any other text comes back
// unchanged.
std::string RepairDecimalPoint(std::string_view text, int integerDigits);

// Numbers for files and programs, in the C locale whatever the environment.
// The shortest text that reads back as the same double ("nan" for NaN, "inf", "-inf").
std::string ShortestNumber(double value);
// ShortestNumber of a finite value, and "null" for a value that is not finite: a JSON number.
std::string JsonNumber(double value);
// Appends value with 17 significant digits in the general format, which reads back as the same
// double.
void AppendFullPrecision(std::string& text, double value);
// The finite number that is the whole text, as std::from_chars reads it (no sign '+', no white
// space); nullopt for anything else.
std::optional<double> WholeTextNumber(std::string_view text);
