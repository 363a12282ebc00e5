// SPDX-License-Identifier: MIT
#pragma once

#include <complex>
#include <optional>

#include "core/transfer_function.h"

// The amplifier beyond its gain Avo and crossover Fc (which stay in Circuit): the figures of a
// datasheet that the program can take into account. Every figure is optional; one that is not
// set leaves the model as the two-figure amplifier of Circuit, so that a model with nothing set
// gives the very results of ComputeResponse, bit for bit.
//
// Units are SI: ohm, farad, V/s, V, A, V/sqrt(Hz), A/sqrt(Hz), Hz.
struct OpAmpModel {
    std::optional<double> OutputResistance;   // ro, ohm, from the ideal output to the output
    std::optional<double> InputCapacitance;   // Ccm, farad, from the + input to ground
    std::optional<double> SlewRate;           // V/s
    std::optional<double> SwingFromRail;      // V, how near each rail the output can swing
    std::optional<double> Supply;             // V, the supply is +-Supply
    std::optional<double> OutputCurrent;      // A, short-circuit output current
    std::optional<double> VoltageNoise;       // en, V/sqrt(Hz), flat part
    std::optional<double> VoltageNoiseCorner; // Hz, 1/f corner of en
    std::optional<double> CurrentNoise;       // in, A/sqrt(Hz), flat part
    std::optional<double> CurrentNoiseCorner; // Hz, 1/f corner of in
    std::optional<double> OffsetVoltage;      // Vos, V
    std::optional<double> BiasCurrent;        // Ib, A
    friend bool operator==(const OpAmpModel&, const OpAmpModel&) = default;
};

// Whether the model changes the transfer function: ro or Ccm is set (and not 0).
bool ChangesTransfer(const OpAmpModel& model);

// The transfers of the stage with the amplifier's ro and Ccm, at one frequency: from the input
// (and from the thermal voltage of R1, which is in series with it) to the output, and from each
// noise source of the circuit to the output. With C2' = C2 + Ccm, s = j 2 pi f, A the open-loop
// gain of Circuit, D = 1 + s (R1 C1 + R1 C2' + R2 C2') + s^2 R1 R2 C1 C2', k = 1 + s R2 C2' and
// c = s C1 ro, the node equations of the + input, the R1/R2 junction and the output give
// Den = D (1 + A + c) - s R1 C1 (A + c k) and
//   input, R1:        (A + c k) / Den
//   R2 (in series):   (c D - (A + c k)(1 + s R1 C1)) / Den
//   en (+ input):     A D / Den
//   in (into + input, V/A): ((A + c k)(R1 + R2 + s R1 R2 C1) - c D R2) / Den
// With ro = 0 and Ccm = 0 the first is the program's G. Far above the crossover (A -> 0) it
// tends to ro R2 / (R1 R2 + ro (R1 + R2)), the divider of R1 with ro || R2 that C1 and C2 leave.
struct StageTransfers {
    std::complex<double> Input;
    std::complex<double> R2;
    std::complex<double> VoltageNoise;
    std::complex<double> CurrentNoise; // ohm
};
StageTransfers TransfersOf(const Circuit& circuit, const OpAmpModel& model, double f);

// Vo/Vi of the stage with the model: ClosedLoopGain itself where the model does not change the
// transfer (ChangesTransfer false), otherwise the Input transfer of TransfersOf.
Complex RealClosedLoopGain(const Circuit& circuit, const OpAmpModel& model, double f);

// |Vo/Vi| and the folded phase, as ComputeResponse shows them, of RealClosedLoopGain.
Response ComputeRealResponse(const Circuit& circuit, const OpAmpModel& model, double f);
