// SPDX-License-Identifier: MIT
// FormatNumber against a writer of its rule built on snprintf in the C locale, byte for byte,
// for every display pattern of the program and with a point and a comma as separator; the
// program's writer runs under a comma locale, which must not matter.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/numeric_text.h"
#include "fuzz_check.h"
#include "fuzz_locale.h"

namespace {

// Spells out by hand what each display pattern means, so that the reference writers take digit
// counts, sign and suffix from these fields and never parse the pattern string, which would repeat
// the work under test.
struct PatternRule {
    std::string_view pattern;
    bool scientific;
    int integerDigits; // fixed: at least this many; scientific: exactly this many
    int decimals;
    bool plusSign;
    std::string_view suffix;
};

// The assertions below address rows by index, so a row that is moved or inserted needs them
// changed too, and one added at the end compiles without an assertion of its own.
constexpr PatternRule kRules[] = {
    {"000.00E+00", true, 3, 2, false, ""},
    {"00.0E+00", true, 2, 1, false, ""},
    {"0.00E+00", true, 1, 2, false, ""},
    {"0.00", false, 1, 2, false, ""},
    {"0.0", false, 1, 1, false, ""},
    {"0.00\u00B0", false, 1, 2, false, "\u00B0"},
    {"+0.00\u00B0", false, 1, 2, true, "\u00B0"},
    {"0", false, 1, 0, false, ""},
};

// The table holds every pattern the program uses, in the order of its list.
static_assert(kRules[0].pattern == patterns::kCapacitor &&
              kRules[1].pattern == patterns::kResistance && kRules[2].pattern == patterns::kScale &&
              kRules[3].pattern == patterns::kTwoDecimals &&
              kRules[4].pattern == patterns::kOneDecimal &&
              kRules[5].pattern == patterns::kDegrees &&
              kRules[6].pattern == patterns::kSignedDegrees &&
              kRules[7].pattern == patterns::kWhole);

// The precision fills the '*' of the format and so must be an int placed before the value. The
// longest fixed text, DBL_MAX with two decimals, takes 309 + 1 + 2 = 312 characters and fits the
// buffer.
std::string Printed(const char* format, int precision, double magnitude) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format, precision, magnitude);
    FUZZ_CHECK(length > 0 && length < static_cast<int>(sizeof buffer), "snprintf gave %d", length);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ReferenceFixed(double value, const PatternRule& rule, std::string_view separator) {
    const std::string digits = Printed("%.*f", rule.decimals, std::fabs(value));
    // With no decimals snprintf writes no point: find gives npos, the first substr takes the whole
    // text, and the test for npos keeps point + 1 from wrapping to 0 and repeating the digits as
    // decimals.
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    const std::string decimals = point == std::string::npos ? "" : digits.substr(point + 1);
    // Judged on the rounded digits, not on the value: under "0.00", -0.004 prints as 0.00 and
    // loses its minus, while -0.006 becomes -0.01. With plusSign, -0.004 gets a plus.
    const bool allZero = digits.find_first_not_of("0.") == std::string::npos;
    std::string text;
    if (value < 0 && !allZero) {
        text += '-'; // a value that rounds to zero shows no sign
    } else if (rule.plusSign) {
        text += '+';
    }
    while (whole.size() < static_cast<std::size_t>(rule.integerDigits)) {
        whole.insert(0, "0");
    }
    text += whole;
    if (rule.decimals > 0) {
        text += separator;
        text += decimals;
    }
    return text + std::string(rule.suffix);
}

std::string ReferenceScientific(double value, const PatternRule& rule, std::string_view separator) {
    const auto k = static_cast<std::size_t>(rule.integerDigits);
    std::string mantissa(k + static_cast<std::size_t>(rule.decimals), '0');
    long exponent = 0;
    // Zero keeps the mantissa of zeros and exponent 0, giving 000.00E+00 for the first pattern.
    if (value != 0) {
        // d.ddd...e+XX with k + d significant digits, rounded by the C library.
        const std::string printed =
            Printed("%.*e", static_cast<int>(mantissa.size()) - 1, std::fabs(value));
        const std::size_t marker = printed.find('e');
        mantissa.clear();
        for (std::size_t i = 0; i < marker; ++i) {
            if (printed[i] != '.') {
                mantissa += printed[i];
            }
        }
        // Moving the point right by k - 1 digits lowers the exponent by as much. With k = 3 and
        // two decimals, 12345.678 prints as 1.2346e+04 and becomes 123.46E+02; 99999.6 carries to
        // 1.0000e+05 and becomes 100.00E+03.
        exponent =
            std::strtol(printed.c_str() + marker + 1, nullptr, 10) - static_cast<long>(k - 1);
    }
    // The value's own sign is enough here, since a nonzero value keeps a nonzero leading digit
    // after rounding; -0.0 compares equal to 0 and gets no minus.
    std::string text = value < 0 ? "-" : (rule.plusSign ? "+" : "");
    text += mantissa.substr(0, k);
    if (rule.decimals > 0) {
        text += separator;
        text += mantissa.substr(k);
    }
    text += exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::labs(exponent));
    // Two exponent digits are a minimum: 2 becomes 02, while 306 stays whole.
    if (magnitude.size() < 2) {
        text += '0';
    }
    return text + magnitude + std::string(rule.suffix);
}

std::string Reference(double value, const PatternRule& rule, std::string_view separator) {
    // NaN and the infinities must leave first, because snprintf writes them as words without
    // digits or an 'e' to split at.
    if (std::isnan(value)) {
        return "n.d.";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+\u221E" : "-\u221E";
    }
    return rule.scientific ? ReferenceScientific(value, rule, separator)
                           : ReferenceFixed(value, rule, separator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const double value = bytes.Double();
    for (const PatternRule& rule : kRules) {
        for (const std::string_view separator : {".", ","}) {
            const std::string written = InLocale(
                CommaLocale(), [&] { return FormatNumber(value, rule.pattern, separator); });
            // Runs after InLocale has put the C locale back, as the reference writers look for '.'
            // in what snprintf prints.
            const std::string expected = Reference(value, rule, separator);
            FUZZ_CHECK(written == expected,
                       "%s (%.17g) with '%.*s' and '%.*s': '%s', expected '%s'", Hex(value).c_str(),
                       value, static_cast<int>(rule.pattern.size()), rule.pattern.data(),
                       static_cast<int>(separator.size()), separator.data(), written.c_str(),
                       expected.c_str());
        }
    }
    return 0;
}
