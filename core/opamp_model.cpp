// SPDX-License-Identifier: MIT
#include "core/opamp_model.h"

namespace {

// An unset figure reads as 0, the value at which its element drops out of the formulas, so unset
// and an explicit 0 behave alike.
double ValueOr0(const std::optional<double>& value) {
    return value.value_or(0.0);
}

} // namespace

bool ChangesTransfer(const OpAmpModel& model) {
    return ValueOr0(model.OutputResistance) != 0 || ValueOr0(model.InputCapacitance) != 0;
}

StageTransfers TransfersOf(const Circuit& circuit, const OpAmpModel& model, double f) {
    using C = std::complex<double>;
    const double R1 = circuit.R1;
    const double R2 = circuit.R2;
    const double C1 = circuit.C1;
    // Ccm runs from the + input to ground, in parallel with C2, so the two simply add.
    const double C2 = circuit.C2 + ValueOr0(model.InputCapacitance);
    const double ro = ValueOr0(model.OutputResistance);
    const C s(0, kTwoPi * f);
    const Complex gain = OpenLoopGain(f, circuit.Fc, circuit.Avo);
    const C A(gain.Re, gain.Im);
    const C D = 1.0 + s * (R1 * C1 + R1 * C2 + R2 * C2) + s * s * (R1 * R2 * C1 * C2);
    const C k = 1.0 + s * (R2 * C2);
    const C c = s * (C1 * ro);
    const C forward = A + c * k;
    const C den = D * (1.0 + A + c) - s * (R1 * C1) * forward;
    // The order must follow the fields of StageTransfers: all four are complex, so a swap would
    // still compile. At f = 0, s and c vanish and the values are A/(1+A), -A/(1+A), A/(1+A) and
    // A(R1+R2)/(1+A).
    return {forward / den, (c * D - forward * (1.0 + s * (R1 * C1))) / den, A * D / den,
            (forward * (R1 + R2 + s * (R1 * R2 * C1)) - c * D * R2) / den};
}

Complex RealClosedLoopGain(const Circuit& circuit, const OpAmpModel& model, double f) {
    if (!ChangesTransfer(model)) {
        return ClosedLoopGain(circuit, f);
    }
    const std::complex<double> gain = TransfersOf(circuit, model, f).Input;
    return {gain.real(), gain.imag()};
}

Response ComputeRealResponse(const Circuit& circuit, const OpAmpModel& model, double f) {
    return ResponseOf(RealClosedLoopGain(circuit, model, f));
}
