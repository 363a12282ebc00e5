// SPDX-License-Identifier: MIT
#include "ui/main_window/design_tooltips.h"

#include <array>
#include <optional>

#include "core/standard_values.h"

namespace {

// The first line of a capacitor's tooltip; empty when a series has no value for it.
std::string SeriesLine(const std::array<std::optional<StandardValue>, 3>& nearest,
                       std::string_view decimalSeparator) {
    std::string line = "Valori normalizzati pi\u00F9 vicini:";
    // A space before the first entry and ", " before the later ones, so the line has no trailing
    // comma.
    const char* separator = " ";
    for (std::size_t i = 0; i < kSeriesOfDesign.size(); ++i) {
        // One missing series drops the whole line, including entries already added; the caller
        // takes the empty text as "no tooltip".
        if (!nearest[i]) {
            return {};
        }
        // The index ties each value to its series, so nearest must follow the order of
        // kSeriesOfDesign.
        const ESeries series = kSeriesOfDesign[i];
        line += separator;
        line += SeriesName(series);
        line += ' ';
        line +=
            FormatCapacitance(nearest[i]->value, SeriesSignificantDigits(series), decimalSeparator);
        line += " (" + FormatDeviation(nearest[i]->deviationPercent, decimalSeparator) + ")";
        separator = ", ";
    }
    return line;
}

// The second line: the nearest E24 pair with R; empty when it gives no finite response.
std::string PairLine(const StandardDesign& design, double r, std::string_view decimalSeparator) {
    if (!design.e24Pair) {
        return {};
    }
    const StageResponse& response = *design.e24Pair;
    const int digits = SeriesSignificantDigits(ESeries::E24);
    // Index 1 is the E24 entry of each array. Both values are dereferenced without a test of their
    // own, relying on e24Pair being set only when they exist; a change to the series order must
    // change this index too.
    return "Coppia E24 C1 = " + FormatCapacitance(design.c1[1]->value, digits, decimalSeparator) +
           ", C2 = " + FormatCapacitance(design.c2[1]->value, digits, decimalSeparator) +
           " con R = " + FormatSignificant(r, 5, decimalSeparator, true) +
           " kohm: frequenza naturale f0 = " +
           FormatSignificant(response.naturalHz, 5, decimalSeparator) +
           " Hz, \u03B6 = " + FormatSignificant(response.damping, 4, decimalSeparator) +
           ", ft = " + FormatSignificant(response.cutoffHz, 5, decimalSeparator) + " Hz";
}

} // namespace

DesignTooltips StandardValueTooltips(double c1, double c2, double r,
                                     std::string_view decimalSeparator) {
    const StandardDesign design = NearestStandardDesign(c1, c2, r);
    // Built once, because both tooltips end with the same line about the pair.
    const std::string pair = PairLine(design, r, decimalSeparator);
    const auto tooltip = [&](const std::array<std::optional<StandardValue>, 3>& nearest) {
        std::string text = SeriesLine(nearest, decimalSeparator);
        // The pair line is only ever added below a series line: without the series line the
        // tooltip stays empty, and without a pair it is the series line alone, with no trailing
        // line break.
        if (!text.empty() && !pair.empty()) {
            text += '\n' + pair;
        }
        return text;
    };
    return {tooltip(design.c1), tooltip(design.c2)};
}
