// SPDX-License-Identifier: MIT
#include "core/transfer_function.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A little below pi, like kTwoPi, and used exactly as written.
constexpr double kPi = 3.14159265358979;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

Circuit CircuitOf(const AnalysisState& state) {
    return {state.R1, state.R2, state.C1, state.C2, state.Avo, state.Fc};
}

void StoreCircuit(AnalysisState& state, const Circuit& circuit) {
    state.R1 = circuit.R1;
    state.R2 = circuit.R2;
    state.C1 = circuit.C1;
    state.C2 = circuit.C2;
    state.Avo = circuit.Avo;
    state.Fc = circuit.Fc;
}

Complex ComplexDivide(Complex dividend, Complex divisor) {
    const double a = dividend.Re;
    const double b = dividend.Im;
    const double c = divisor.Re;
    const double d = divisor.Im;
    const double s = c * c + d * d;
    if (s == 0) {
        return {kNaN, kNaN};
    }
    return {(a * c + b * d) / s, (b * c - a * d) / s};
}

Complex NetworkPolynomial(double f, const Circuit& circuit) {
    const double w = f * kTwoPi;
    const double R1 = circuit.R1;
    const double R2 = circuit.R2;
    const double C1 = circuit.C1;
    const double C2 = circuit.C2;
    return {1 - ((((w * w) * C1) * C2) * R1) * R2, ((C1 * R1 + C2 * R1) + C2 * R2) * w};
}

Complex ForwardTransfer(Complex network) {
    return ComplexDivide({1, 0}, network);
}

Complex OpenLoopGain(double f, double Fc, double Avo) {
    if (Avo == 0 || Fc == 0) {
        // An amplifier without gain or without bandwidth: the model has no value.
        return {kNaN, kNaN};
    }
    return ComplexDivide({Fc, 0}, {Fc / Avo, f});
}

Complex FeedbackTransfer(double f, double R1, double C1, Complex network) {
    const double w = f * kTwoPi;
    return ComplexDivide({0, R1 * (C1 * w)}, network);
}

Complex ClosedLoopGain(const Circuit& circuit, double f) {
    const Complex network = NetworkPolynomial(f, circuit);
    const Complex forward = ForwardTransfer(network);
    const Complex gain = OpenLoopGain(f, circuit.Fc, circuit.Avo);
    const Complex inverseGain = ComplexDivide({1, 0}, gain);
    const Complex feedback = FeedbackTransfer(f, circuit.R1, circuit.C1, network);
    return ComplexDivide(forward,
                         {(1 + inverseGain.Re) - feedback.Re, inverseGain.Im - feedback.Im});
}

Response ResponseOf(Complex gain) {
    const double magnitude = std::sqrt(gain.Re * gain.Re + gain.Im * gain.Im);
    if (gain.Re == 0) {
        // The quotient would be +-infinity (or 0/0): take the arctangent's limit, and 0 for
        // a zero result.
        const double quarter = gain.Im > 0 ? 90.0 : (gain.Im < 0 ? -90.0 : 0.0);
        return {magnitude, std::isnan(gain.Im) ? kNaN : quarter};
    }
    return {magnitude, std::atan(gain.Im / gain.Re) * 180 / kPi};
}

Response ComputeResponse(const Circuit& circuit, double f) {
    return ResponseOf(ClosedLoopGain(circuit, f));
}

void ComputeResponses(const Circuit& circuit, std::span<const double> frequencies,
                      std::span<double> magnitudes, std::span<double> phases) {
    // A few frequencies at a time, first all their gains, then the moduli and phases: the
    // gains of several frequencies, each a long chain of dependent divisions, then proceed
    // side by side instead of one after the other.
    constexpr std::size_t kStage = 64;
    Complex gains[kStage];
    for (std::size_t first = 0; first < frequencies.size(); first += kStage) {
        const std::size_t count = std::min(kStage, frequencies.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            gains[k] = ClosedLoopGain(circuit, frequencies[first + k]);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const Response response = ResponseOf(gains[k]);
            magnitudes[first + k] = response.Magnitude;
            phases[first + k] = response.PhaseDeg;
        }
    }
}
