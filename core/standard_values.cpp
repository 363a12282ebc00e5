// SPDX-License-Identifier: MIT
#include "core/standard_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "core/component_design.h"
#include "core/numeric_text.h"

namespace {

constexpr std::array<int, 12> kE12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

constexpr std::array<int, 24> kE24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                      33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

constexpr std::array<int, 96> kE96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// digits × 10^exponent as the correctly rounded double; nothing when that is not a normal
// double (0, a subnormal, or beyond the largest).
std::optional<double> SeriesValue(int digits, int exponent) {
    const std::string text = std::to_string(digits) + 'e' + std::to_string(exponent);
    double value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || !std::isnormal(value)) {
        return std::nullopt;
    }
    return value;
}

std::string WithSeparator(std::string text, std::string_view decimalSeparator) {
    if (const auto point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, decimalSeparator);
    }
    return text;
}

std::string ToChars(double value, std::chars_format format, int precision) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    return std::string(text, result.ptr);
}

// Drops the trailing zeros of the decimals of a text with a point, and the point when no
// decimal is left; an exponent part stays.
std::string TrimZeros(std::string text) {
    const auto point = text.find('.');
    if (point == std::string::npos) {
        return text;
    }
    const auto exponent = text.find('e');
    const std::string tail = exponent == std::string::npos ? "" : text.substr(exponent);
    std::string head = text.substr(0, exponent);
    while (head.back() == '0') {
        head.pop_back();
    }
    if (head.back() == '.') {
        head.pop_back();
    }
    return head + tail;
}

// The decimal exponent of value after rounding to digits significant digits.
int RoundedExponent(double value, int digits) {
    const std::string text = ToChars(value, std::chars_format::scientific, digits - 1);
    return std::atoi(text.c_str() + text.find('e') + 1);
}

std::string Scientific(double value, int digits, std::string_view decimalSeparator,
                       bool trimZeros) {
    std::string text = ToChars(value, std::chars_format::scientific, digits - 1);
    if (trimZeros) {
        text = TrimZeros(text);
    }
    text[text.find('e')] = 'E';
    return WithSeparator(text, decimalSeparator);
}

std::string NonFinite(double value) {
    if (std::isnan(value)) {
        return std::string(nonfinite::kNoValue);
    }
    return std::string(value > 0 ? nonfinite::kPlusInfinity : nonfinite::kMinusInfinity);
}

} // namespace

std::span<const int> SeriesDigits(ESeries series) {
    switch (series) {
    case ESeries::E12:
        return kE12;
    case ESeries::E24:
        return kE24;
    case ESeries::E96:
        break;
    }
    return kE96;
}

int SeriesSignificantDigits(ESeries series) {
    return series == ESeries::E96 ? 3 : 2;
}

std::string_view SeriesName(ESeries series) {
    switch (series) {
    case ESeries::E12:
        return "E12";
    case ESeries::E24:
        return "E24";
    case ESeries::E96:
        break;
    }
    return "E96";
}

std::optional<StandardValue> NearestStandardValue(double value, ESeries series) {
    if (!(value > 0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    const std::span<const int> digits = SeriesDigits(series);
    const int shift = SeriesSignificantDigits(series) - 1; // 10 stands for 1.0, 100 for 1.00
    const double logValue = std::log10(value);
    const int decade = static_cast<int>(std::floor(logValue));
    // The decade of value and both of its neighbours, in ascending order, so that a tie goes
    // to the lower value. Distances in log10 are exact enough: neighbouring values of E96
    // lie more than 0.008 apart, rounding errors about 1e-13 even for the largest exponents.
    int bestDigits = 0;
    int bestExponent = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int candidateDecade = decade - 1; candidateDecade <= decade + 1; ++candidateDecade) {
        for (const int d : digits) {
            const double distance =
                std::fabs(std::log10(static_cast<double>(d)) - shift + candidateDecade - logValue);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestDigits = d;
                bestExponent = candidateDecade - shift;
            }
        }
    }
    const std::optional<double> nearest = SeriesValue(bestDigits, bestExponent);
    if (!nearest) {
        return std::nullopt;
    }
    return StandardValue{*nearest, 100 * (*nearest - value) / value};
}

std::string FormatSignificant(double value, int digits, std::string_view decimalSeparator,
                              bool trimZeros) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    digits = digits < 1 ? 1 : digits;
    const int exponent = RoundedExponent(value, digits);
    if (exponent < -3 || exponent >= 7) {
        return Scientific(value, digits, decimalSeparator, trimZeros);
    }
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    std::string text = ToChars(value, std::chars_format::fixed, decimals);
    if (trimZeros) {
        text = TrimZeros(text);
    }
    return WithSeparator(text, decimalSeparator);
}

std::string FormatDeviation(double percent, std::string_view decimalSeparator) {
    std::string text = ToChars(percent, std::chars_format::fixed, 2);
    if (text.front() != '-') {
        // One character, not a string: GCC 12 at -O3 sees a false overlap in the string's
        // insert (-Wrestrict).
        text.insert(text.begin(), '+');
    }
    return WithSeparator(text, decimalSeparator) + " %";
}

std::string FormatCapacitance(double nanofarad, int digits, std::string_view decimalSeparator) {
    if (!std::isfinite(nanofarad)) {
        return NonFinite(nanofarad) + " nF";
    }
    // Each conversion is one product or one quotient by an exact power of ten, rounded once.
    struct Unit {
        int lowestExponent; // of the value in nF
        double multiplier;
        double divisor;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{-3, 1e3, 1, "pF"},
                                      {0, 1, 1, "nF"},
                                      {3, 1, 1e3, "\u00B5F"},
                                      {6, 1, 1e6, "mF"},
                                      {9, 1, 1e9, "F"}};
    const int exponent = nanofarad == 0 ? 0 : RoundedExponent(nanofarad, digits);
    for (const Unit& unit : kUnits) {
        if (exponent >= unit.lowestExponent && exponent < unit.lowestExponent + 3) {
            const double scaled = nanofarad * unit.multiplier / unit.divisor;
            return FormatSignificant(scaled, digits, decimalSeparator, true) + " " + unit.name;
        }
    }
    return Scientific(nanofarad / 1e9, digits, decimalSeparator, true) + " F";
}

StandardDesign NearestStandardDesign(double c1, double c2, double r) {
    StandardDesign design;
    for (std::size_t i = 0; i < kSeriesOfDesign.size(); ++i) {
        design.c1[i] = NearestStandardValue(c1, kSeriesOfDesign[i]);
        design.c2[i] = NearestStandardValue(c2, kSeriesOfDesign[i]);
    }
    const std::optional<StandardValue>& e24c1 = design.c1[1];
    const std::optional<StandardValue>& e24c2 = design.c2[1];
    if (!e24c1 || !e24c2 || !(r > 0) || !std::isfinite(r)) {
        return design;
    }
    const StageResponse response = ResponseOfParts(e24c1->value, e24c2->value, r);
    if (std::isfinite(response.naturalHz) && std::isfinite(response.damping) &&
        std::isfinite(response.cutoffHz)) {
        design.e24Pair = response;
    }
    return design;
}
