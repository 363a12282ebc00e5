// SPDX-License-Identifier: MIT
#include "plot/curve_readout.h"

#include <cmath>
#include <numbers>

#include "core/circuit_figures.h"
#include "core/numeric_text.h"

double RealPhaseDeg(const Circuit& circuit, double frequencyHz) {
    const Denominator d = DenominatorOf(circuit);
    const double w = kTwoPi * frequencyHz;
    const double re = d.A0 - d.A2 * w * w;
    const double im = d.A1 * w - d.A3 * w * w * w;
    double angle = std::atan2(im, re); // of the denominator, radians
    const bool stable = d.A0 > 0 && d.A1 > 0 && d.A2 > 0 && d.A3 > 0 && d.A1 * d.A2 > d.A0 * d.A3;
    // Past the zero of its imaginary part the denominator has turned beyond 180 degrees.
    if (stable && im < 0) {
        angle += 2 * std::numbers::pi;
    }
    return -angle * 180 / std::numbers::pi;
}

CurvePoint CurvePointAt(const Circuit& circuit, double frequencyHz) {
    const Response response = ComputeResponse(circuit, frequencyHz);
    return {frequencyHz, response.Magnitude, 20 * std::log10(response.Magnitude), response.PhaseDeg,
            RealPhaseDeg(circuit, frequencyHz)};
}

double CurveReadoutY(const CurvePoint& point, bool phaseMode, double maxMagnitude,
                     double maxPhase) {
    if (phaseMode) {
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
