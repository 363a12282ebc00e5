// SPDX-License-Identifier: MIT
#include "core/numeric_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

// Everything here works on bytes and on std::from_chars / std::to_chars, so that neither the
// C locale nor the stream locale can change what is read or written.

namespace {

bool IsDigit(char c) {
    // A range of code values: only the ASCII digits, whatever the locale says.
    return c >= '0' && c <= '9';
}

bool IsAccepted(char c) {
    return IsDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
}

// Decides between overflow and underflow for a decimal number that from_chars reported as out
// of range: the decimal exponent of its leading significant digit is positive for a value too
// large for a double and very negative for one too small. mantissa holds digits and at most
// one point; exponent is the (saturated) value of the exponent part.
bool IsOverflow(std::string_view mantissa, std::int64_t exponent) {
    const std::size_t point = mantissa.find('.');
    const std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return false; // all zeros: from_chars never calls that out of range
    }
    // Mantissa lengths and the saturated exponent both stay far inside int64.
    const std::int64_t position = first < integerDigits
                                      ? static_cast<std::int64_t>(integerDigits - first) - 1
                                      : -static_cast<std::int64_t>(first - integerDigits);
    return position + exponent > 0;
}

struct FormatPattern {
    bool alwaysSign = false; // a leading '+': positive values and zero show "+"
    int integerDigits = 1;   // k: minimum integer digits (exact count in scientific form)
    int decimals = 0;        // d
    bool scientific = false; // "E+00" follows the digits
    std::string_view suffix; // literal text after the number, such as the degree sign
};

// Reads the shape of a display pattern: ["+"] "0"... ["." "0"...] ["E+00"] [literal suffix].
std::optional<FormatPattern> ParsePattern(std::string_view pattern) {
    FormatPattern parsed;
    std::size_t pos = 0;
    if (pos < pattern.size() && pattern[pos] == '+') {
        parsed.alwaysSign = true;
        ++pos;
    }
    const std::size_t integerStart = pos;
    while (pos < pattern.size() && pattern[pos] == '0') {
        ++pos;
    }
    parsed.integerDigits = static_cast<int>(pos - integerStart);
    if (parsed.integerDigits == 0) {
        return std::nullopt;
    }
    if (pos < pattern.size() && pattern[pos] == '.') {
        ++pos;
        const std::size_t decimalStart = pos;
        while (pos < pattern.size() && pattern[pos] == '0') {
            ++pos;
        }
        parsed.decimals = static_cast<int>(pos - decimalStart);
        if (parsed.decimals == 0) {
            return std::nullopt;
        }
    }
    if (pattern.substr(pos).starts_with("E+00")) {
        parsed.scientific = true;
        pos += 4;
    }
    parsed.suffix = pattern.substr(pos);
    return parsed;
}

// A double written in fixed notation with 17 significant digits before the point needs 309
// digits; scientific notation far fewer.
using CharBuffer = std::array<char, 400>;

std::string FormatFixed(double value, const FormatPattern& pattern, std::string_view separator) {
    CharBuffer buffer;
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                      std::chars_format::fixed, pattern.decimals);
    if (ec != std::errc{}) {
        return std::string(nonfinite::kNoValue);
    }
    const std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t point = digits.find('.');
    const std::string_view integerPart = digits.substr(0, point);
    const std::string_view decimalPart =
        point == std::string_view::npos ? std::string_view{} : digits.substr(point + 1);

    // A value that rounds to zero (and -0.0) shows no minus sign.
    const bool roundsToZero = digits.find_first_not_of("0.") == std::string_view::npos;
    const bool negative = value < 0 && !roundsToZero;

    std::string text;
    // The sign of a negative value takes the place of the pattern's '+': "+0.00°" of -89.5
    // gives "-89.50°".
    if (negative) {
        text += '-';
    } else if (pattern.alwaysSign) {
        text += '+';
    }
    if (integerPart.size() < static_cast<std::size_t>(pattern.integerDigits)) {
        text.append(static_cast<std::size_t>(pattern.integerDigits) - integerPart.size(), '0');
    }
    text += integerPart;
    if (pattern.decimals > 0) {
        text += separator;
        text += decimalPart;
    }
    text += pattern.suffix;
    return text;
}

std::string FormatScientific(double value, const FormatPattern& pattern,
                             std::string_view separator) {
    const auto k = static_cast<std::size_t>(pattern.integerDigits);
    const auto d = static_cast<std::size_t>(pattern.decimals);
    std::string mantissa;    // the k + d digits of m
    std::int64_t exponent{}; // e, so that value = m * 10^e with 10^(k-1) <= m < 10^k
    if (value == 0) {
        mantissa.assign(k + d, '0');
    } else {
        // to_chars rounds to k + d significant digits and carries into the exponent itself
        // (999.996 becomes 1.0000e+03), so the carry of the mantissa needs no extra step.
        CharBuffer buffer;
        const auto [end, ec] =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                          std::chars_format::scientific, static_cast<int>(k + d - 1));
        if (ec != std::errc{}) {
            return std::string(nonfinite::kNoValue);
        }
        const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
        const std::size_t marker = text.find('e');
        for (const char c : text.substr(0, marker)) {
            if (IsDigit(c)) {
                mantissa += c;
            }
        }
        std::string_view exponentText = text.substr(marker + 1);
        const bool negativeExponent = exponentText.front() == '-';
        exponentText.remove_prefix(1); // to_chars always writes the exponent's sign
        int magnitude = 0;
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), magnitude);
        exponent = (negativeExponent ? -magnitude : magnitude) - static_cast<std::int64_t>(k - 1);
    }

    std::string text;
    if (value < 0) {
        text += '-';
    } else if (pattern.alwaysSign) {
        text += '+';
    }
    text.append(mantissa, 0, k);
    if (d > 0) {
        text += separator;
        text.append(mantissa, k, d);
    }
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    std::array<char, 24> exponentDigits;
    const auto [end, ec] =
        std::to_chars(exponentDigits.data(), exponentDigits.data() + exponentDigits.size(),
                      exponent < 0 ? -exponent : exponent);
    const auto length = static_cast<std::size_t>(end - exponentDigits.data());
    if (length < 2) {
        text += '0';
    }
    text.append(exponentDigits.data(), length);
    text += pattern.suffix;
    return text;
}

// The byte length of the UTF-8 code point that starts at text[pos], or 0 when no well-formed
// code point starts there.
std::size_t CodePointLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

void CheckNumberField(AnalysisState& state, const ShowMessage& show) {
    state.FieldError = 0;
    if (state.FieldText.empty()) {
        if (show) {
            show(state.EmptyMessage);
        }
        state.FieldError = 1;
        return;
    }
    // Byte by byte: every byte of a non-ASCII character lies outside the accepted set, so the
    // character is refused however it is encoded. Texts of any length are walked in full.
    const bool allAccepted =
        std::all_of(state.FieldText.begin(), state.FieldText.end(), IsAccepted);
    if (!allAccepted) {
        if (show) {
            show(state.InvalidMessage);
        }
        state.FieldError = 1;
    }
}

double ReadNumber(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            compact += c;
        }
    }

    std::size_t pos = 0;
    bool negative = false;
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        negative = compact[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    std::size_t digitCount = 0;
    bool seenPoint = false;
    while (pos < compact.size()) {
        if (IsDigit(compact[pos])) {
            ++digitCount;
        } else if (compact[pos] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        ++pos;
    }
    if (digitCount == 0) {
        return 0; // '', '-', '.', 'e5', '--3': no mantissa, no number
    }
    const std::string_view mantissa(compact.data() + mantissaStart, pos - mantissaStart);

    // An exponent belongs to the number only with at least one digit: '2e' and '2e+' read 2.
    std::int64_t exponent = 0;
    if (pos < compact.size() && (compact[pos] == 'e' || compact[pos] == 'E')) {
        std::size_t exponentPos = pos + 1;
        bool negativeExponent = false;
        if (exponentPos < compact.size() &&
            (compact[exponentPos] == '+' || compact[exponentPos] == '-')) {
            negativeExponent = compact[exponentPos] == '-';
            ++exponentPos;
        }
        if (exponentPos < compact.size() && IsDigit(compact[exponentPos])) {
            // Saturated far beyond any exponent a double can need, so that an exponent of
            // thousands of digits cannot overflow.
            constexpr std::int64_t kExponentLimit = 1'000'000'000'000;
            while (exponentPos < compact.size() && IsDigit(compact[exponentPos])) {
                exponent = std::min(kExponentLimit, exponent * 10 + (compact[exponentPos] - '0'));
                ++exponentPos;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            pos = exponentPos;
        }
    }

    // from_chars takes no leading '+', so it reads the number without its sign.
    const char* first = compact.data() + mantissaStart;
    const char* last = compact.data() + pos;
    double magnitude = 0;
    const auto [end, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
    // Beyond the range of double, from_chars gives no value; the nearest IEEE value is then
    // an infinity (overflow) or a zero (underflow), with the text's sign.
    if (ec == std::errc::result_out_of_range) {
        magnitude = IsOverflow(mantissa, exponent) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc{}) {
        return 0; // cannot happen for the text matched above
    }
    return negative ? -magnitude : magnitude;
}

std::int32_t RoundToInteger(double value) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) {
        return 0;
    }
    // Both bounds are exact doubles, and every value strictly between them rounds to an
    // integer in range.
    if (value >= static_cast<double>(kMax)) {
        return kMax;
    }
    if (value <= static_cast<double>(kMin)) {
        return kMin;
    }
    // Halves to even by hand: std::nearbyint would depend on the floating-point rounding mode.
    const double below = std::floor(value);
    const double fraction = value - below; // exact for |value| < 2^31
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) {
        rounded = below + 1;
    }
    return static_cast<std::int32_t>(rounded);
}

// Halfway cases: to_chars rounds the exact binary value to the nearest text and a true tie to
// even digits (0.125 with "0.00" gives "0.12"); most decimal halves such as 0.005 are not
// exact in binary and round the way their binary value lies.
std::string FormatNumber(double value, std::string_view pattern,
                         std::string_view decimalSeparator) {
    if (std::isnan(value)) {
        return std::string(nonfinite::kNoValue);
    }
    if (std::isinf(value)) {
        return std::string(value > 0 ? nonfinite::kPlusInfinity : nonfinite::kMinusInfinity);
    }
    const std::optional<FormatPattern> parsed = ParsePattern(pattern);
    if (!parsed) {
        return std::string(nonfinite::kNoValue); // not a display pattern of the program
    }
    return parsed->scientific ? FormatScientific(value, *parsed, decimalSeparator)
                              : FormatFixed(value, *parsed, decimalSeparator);
}

std::string RepairDecimalPoint(std::string_view text, int integerDigits) {
    if (integerDigits < 0) {
        return std::string(text);
    }
    std::size_t pos = !text.empty() && text.front() == '-' ? 1 : 0;
    for (int i = 0; i < integerDigits; ++i, ++pos) {
        if (pos >= text.size() || !IsDigit(text[pos])) {
            return std::string(text); // "n.d.", "+∞", "-∞" and other texts stay as they are
        }
    }
    if (pos >= text.size() || IsDigit(text[pos])) {
        return std::string(text); // more integer digits than expected: not a separator
    }
    const std::size_t length = CodePointLength(text, pos);
    if (length == 0) {
        return std::string(text);
    }
    std::string repaired(text.substr(0, pos));
    repaired += '.';
    repaired += text.substr(pos + length);
    return repaired;
}

std::string ShortestNumber(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    char digits[64];
    const auto converted = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, converted.ptr);
}

std::string JsonNumber(double value) {
    return std::isfinite(value) ? ShortestNumber(value) : std::string("null");
}

void AppendFullPrecision(std::string& text, double value) {
    char digits[32];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
    text.append(digits, result.ptr);
}

std::optional<double> WholeTextNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}
