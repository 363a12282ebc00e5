// SPDX-License-Identifier: MIT
#include "core/standard_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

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

// A positive value as mantissa × 2^exponent with the mantissa in [0.5, 1), so that values
// beyond the range of double can be compared and multiplied exactly.
struct BinaryValue {
    double mantissa = 0;
    int exponent = 0;
    bool isDouble = false; // a normal double
};

bool operator<(const BinaryValue& a, const BinaryValue& b) {
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.mantissa < b.mantissa;
}

double ParseDecimal(long long digits, int exponent) {
    const std::string text = std::to_string(digits) + 'e' + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// digits × 10^exponent rounded once to 53 bits as if the exponent range of double had no
// bounds. Beyond the largest double the value is read as digits × 5^10 × 10^(exponent - 10),
// that is divided by 2^10; below the smallest normal one as (digits × 2^52) × 10^exponent.
// Both are exact powers of two away, so they round as the unbounded value does.
BinaryValue SeriesValue(int digits, int exponent) {
    double value = ParseDecimal(digits, exponent);
    const bool isDouble = std::isnormal(value);
    int scale = 0;
    if (!isDouble && exponent > 0) {
        value = ParseDecimal(digits * 9765625LL, exponent - 10);
        scale = 10;
    } else if (!isDouble) {
        value = ParseDecimal(static_cast<long long>(digits) << 52, exponent);
        scale = -52;
    }
    int binaryExponent = 0;
    const double mantissa = std::frexp(value, &binaryExponent);
    return {mantissa, binaryExponent + scale, isDouble};
}

// Whether v^2 <= a b, decided exactly: the mantissa products are split into their rounded
// value and its error (both exact by fma), and products of doubles round monotonically.
bool SquareAtMostProduct(const BinaryValue& v, const BinaryValue& a, const BinaryValue& b) {
    const double square = v.mantissa * v.mantissa;
    const double squareError = std::fma(v.mantissa, v.mantissa, -square);
    // Mantissas lie in [0.5, 1) and neighbours of value lie within a factor 1.25 of it, so
    // the power of two is a few bits and scaling by it stays exact.
    const int scale = a.exponent + b.exponent - 2 * v.exponent;
    const double product = a.mantissa * b.mantissa;
    const double productError = std::ldexp(std::fma(a.mantissa, b.mantissa, -product), scale);
    const double scaledProduct = std::ldexp(product, scale);
    if (square != scaledProduct) {
        return square < scaledProduct;
    }
    return squareError <= productError;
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

std::optional<ESeries> SeriesOfName(std::string_view name) {
    for (const ESeries series : kSeriesOfDesign) {
        if (name == SeriesName(series)) {
            return series;
        }
    }
    return std::nullopt;
}

std::optional<StandardValue> NearestStandardValue(double value, ESeries series) {
    // The nearest series value of a subnormal is subnormal itself in all three series (the
    // first above the smallest normal, 2.7e-308, 2.4e-308 and 2.26e-308, is the farther one).
    if (!std::isnormal(value) || value < 0) {
        return std::nullopt;
    }
    const std::span<const int> digits = SeriesDigits(series);
    const int shift = SeriesSignificantDigits(series) - 1; // 10 stands for 1.0, 100 for 1.00
    int binaryExponent = 0;
    const double mantissa = std::frexp(value, &binaryExponent);
    const BinaryValue target{mantissa, binaryExponent, true};
    // The logarithm only picks the decades to look at: value's own and both of its
    // neighbours, whatever its rounding. Inside them the two series values around value
    // are found and compared exactly.
    const int decade = static_cast<int>(std::floor(std::log10(value)));
    std::optional<BinaryValue> lower;
    std::optional<BinaryValue> upper;
    for (int candidateDecade = decade - 1; candidateDecade <= decade + 1; ++candidateDecade) {
        for (const int d : digits) {
            const BinaryValue candidate = SeriesValue(d, candidateDecade - shift);
            if (!(target < candidate)) {
                lower = candidate; // ascending, so the last one not above value
            } else if (!upper) {
                upper = candidate;
            }
        }
    }
    // value lies at or above the lower neighbour and below the upper one; it is nearer the
    // lower in ratio when value / lower <= upper / value, that is value^2 <= lower × upper,
    // and an exact tie goes to the lower one.
    const BinaryValue nearest = SquareAtMostProduct(target, *lower, *upper) ? *lower : *upper;
    if (!nearest.isDouble) {
        return std::nullopt;
    }
    const double standard = std::ldexp(nearest.mantissa, nearest.exponent);
    // 100 times a difference near the largest double overflows; the quotient first does not.
    const double difference = standard - value;
    const double deviation = std::fabs(difference) < std::numeric_limits<double>::max() / 100
                                 ? 100 * difference / value
                                 : difference / value * 100;
    return StandardValue{standard, deviation};
}

std::optional<Circuit> WithStandardCapacitors(const Circuit& circuit, ESeries series) {
    const std::optional<StandardValue> c1 = NearestStandardValue(circuit.C1, series);
    const std::optional<StandardValue> c2 = NearestStandardValue(circuit.C2, series);
    if (!c1 || !c2) {
        return std::nullopt;
    }
    Circuit standard = circuit;
    standard.C1 = c1->value;
    standard.C2 = c2->value;
    return standard;
}

std::optional<Circuit> WithE24Capacitors(const Circuit& circuit) {
    return WithStandardCapacitors(circuit, ESeries::E24);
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
