// SPDX-License-Identifier: MIT
#include "plot/curve_readout.h"

#include <cmath>

#include "core/numeric_text.h"

// Evaluates the circuit at one frequency, finds the height of that point in the plot and words it
// for the tooltip.
CurvePoint CurvePointAt(const Circuit& circuit, double frequencyHz) {
    const Response response = ComputeResponse(circuit, frequencyHz);
    // A magnitude of 0 gives minus infinity decibels.
    return {frequencyHz, response.Magnitude, 20 * std::log10(response.Magnitude), response.PhaseDeg,
            RealPhaseDeg(circuit, frequencyHz)};
}

double CurveReadoutY(const CurvePoint& point, bool phaseMode, double maxMagnitude,
                     double maxPhase) {
    if (phaseMode) {
        // With maxPhase 90, a folded phase of 90 lies at 5000 + 90 * 5000 / 112.5 = 9000.
        return 5000 + point.foldedPhaseDeg * 5000 / (1.25 * maxPhase);
    }
    return point.magnitude * 10000 / maxMagnitude;
}

std::string CurveReadoutLine(const CurvePoint& point, std::string_view decimalSeparator) {
    const auto number = [decimalSeparator](double value, std::string_view pattern) {
        return FormatNumber(value, pattern, decimalSeparator);
    };
    return "sulla curva: |Vo/Vi| = " + number(point.magnitude, patterns::kTwoDecimals) + " (" +
           number(point.magnitudeDb, patterns::kTwoDecimals) +
           " dB) ; fase = " + number(point.realPhaseDeg, patterns::kDegrees);
}
