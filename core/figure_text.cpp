// SPDX-License-Identifier: MIT
#include "core/figure_text.h"

#include <charconv>
#include <cmath>

#include "core/circuit_figures.h"
#include "core/standard_values.h"
#include "core/time_report.h"

// Turns a circuit's figures into the Italian text of lists and tooltips. FormatQuantity is the
// common path: it chooses an SI prefix, scales the value and leaves the digits to
// FormatSignificant. FigureLines applies it to the rows of TimeFigureRows, while the tooltip
// functions compute or convert their figures first. Values that are not finite go through as they
// are and come out without a unit.
std::string FormatQuantity(double value, int digits, std::string_view decimalSeparator,
                           std::string_view unit) {
    if (!std::isfinite(value)) {
        return FormatSignificant(value, digits, decimalSeparator);
    }
    struct Prefix {
        int exponent;
        const char* text;
    };
    static constexpr Prefix kPrefixes[] = {{-12, "p"}, {-9, "n"}, {-6, "\u00B5"}, {-3, "m"},
                                           {0, ""},    {3, "k"},  {6, "M"},       {9, "G"}};
    std::string text;
    // These units take no prefix. Zero belongs here too, as its logarithm is minus infinity and
    // could not be converted to an int.
    if (unit.empty() || unit == "%" || unit == "dB" || unit == "\u00B0" || unit == "\u00B0C" ||
        value == 0) {
        text = FormatSignificant(value, digits, decimalSeparator, true);
    } else {
        // The prefix of the power of 1000 at or below |value|, as the rounded number shows it.
        const double magnitude = std::fabs(value);
        // Floor, not truncation, so that values below 1 go down to the next prefix: 0.0047 has
        // log10 of about -2.33, a third of it is -0.78, floor gives -1 and the exponent is -3,
        // shown as 4.7 m.
        int exponent = static_cast<int>(std::floor(std::log10(magnitude) / 3)) * 3;
        // Beyond the table the end prefixes stay: 5e-14 becomes 0.05 p.
        exponent = exponent < -12 ? -12 : (exponent > 9 ? 9 : exponent);
        double scaled = value / std::pow(10.0, exponent);
        // Always with a dot, whatever the caller's separator, because std::from_chars accepts no
        // other.
        const std::string shown = FormatSignificant(std::fabs(scaled), digits, ".", true);
        double rounded = 0;
        std::from_chars(shown.data(), shown.data() + shown.size(), rounded);
        // Rounding can reach the next prefix: 999.96 at 4 digits reads 1000, so it is scaled again
        // and shown as 1 k. G has no successor and keeps its 1000.
        if (rounded >= 1000 && exponent < 9) {
            exponent += 3;
            scaled = value / std::pow(10.0, exponent);
        }
        const char* prefix = "";
        for (const Prefix& candidate : kPrefixes) {
            // One entry always matches, since the exponent is a multiple of 3 from -12 to 9.
            if (candidate.exponent == exponent) {
                prefix = candidate.text;
            }
        }
        return FormatSignificant(scaled, digits, decimalSeparator, true) + " " + prefix +
               std::string(unit);
    }
    if (!unit.empty()) {
        // Only the bare degree sign touches the number; the other units follow a space.
        text += unit == "\u00B0" ? "" : " ";
        text += unit;
    }
    return text;
}

std::vector<FigureLine> FigureLines(const TimeFigures& figures, std::string_view separator) {
    // A peak the eye cannot see on the response (below kVisiblePeakDb above the 0 Hz gain)
    // reads as none; a program's JSON keeps its number.
    const bool flat = figures.peakDb - 20 * std::log10(figures.dcGain) < kVisiblePeakDb;
    std::vector<FigureLine> lines;
    for (const TimeFigureRow& row : TimeFigureRows()) {
        const bool peak = row.field == &TimeFigures::peakHz || row.field == &TimeFigures::peakDb;
        // With a NaN peak the comparison behind flat is false, so the row shows the text for a
        // missing value, not "nessun picco".
        lines.push_back({row.label, flat && peak ? std::string("nessun picco")
                                                 : FormatQuantity(figures.*row.field, row.digits,
                                                                  separator, row.unit)});
    }
    return lines;
}

std::string MagnitudeTooltip(double magnitude, std::string_view separator) {
    // A ratio of 0.5 reads as -6.0206 dB; a ratio of 0 gives minus infinity, which is not shown as
    // a number.
    return "|Vo/Vi| = " + FormatQuantity(20 * std::log10(magnitude), 5, separator, "dB");
}

std::string PhaseTooltip(double realPhaseDeg, std::string_view separator) {
    return "fase reale = " + FormatQuantity(realPhaseDeg, 6, separator, "\u00B0");
}

std::string LargestMagnitudeTooltip(const Circuit& circuit, std::string_view separator) {
    // Q follows from the damping of the passive network, without the amplifier: zeta = 0.5 gives Q
    // = 1.
    const double zeta = DampingOf(circuit);
    return "f0 = " + FormatQuantity(NaturalFrequencyHz(circuit), 6, separator, "Hz") +
           "\n\u03B6 = " + FormatQuantity(zeta, 6, separator, "") +
           "\nQ = " + FormatQuantity(1 / (2 * zeta), 6, separator, "") +
           "\nft reale = " + FormatQuantity(RealCutoffHz(circuit), 6, separator, "Hz") +
           "\nfc necessaria = " + FormatQuantity(NeededCrossoverHz(circuit), 5, separator, "Hz");
}
