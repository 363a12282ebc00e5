// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "core/analysis_state.h"

// The transfer function G = Vo/Vi of the unity-gain Sallen-Key low-pass stage with an
// amplifier of finite gain A = Avo / (1 + j f Avo / Fc). Frequencies in Hz, resistances in
// ohm, capacitances in farad.
//
// Where the model has no value (Avo or Fc of 0, a division by a zero modulus) the results
// are NaN; the display shows NaN as "no value".

// 2 pi as every formula of the program uses it: a little below the true value, and used
// exactly as written, so that the design and the response use the same value.
inline constexpr double kTwoPi = 6.28318530717958;

// The components of the stage and its amplifier.
struct Circuit {
    double R1 = 0;  // ohm, from the input to the junction of C1
    double R2 = 0;  // ohm, from that junction to the + input
    double C1 = 0;  // farad, from the junction to the output
    double C2 = 0;  // farad, from the + input to ground
    double Avo = 0; // open-loop gain of the amplifier, plain ratio
    double Fc = 0;  // crossover frequency of the amplifier, Hz
    friend bool operator==(const Circuit&, const Circuit&) = default;
};

// The circuit whose components the state holds (R1, R2, C1, C2, Avo, Fc).
Circuit CircuitOf(const AnalysisState& state);
// Stores the circuit's components into the state, as CircuitOf reads them.
void StoreCircuit(AnalysisState& state, const Circuit& circuit);

// A complex number as real and imaginary part.
struct Complex {
    double Re = 0;
    double Im = 0;
};

// What the program shows of G at one frequency.
struct Response {
    double Magnitude = 0; // |Vo/Vi|
    double PhaseDeg = 0;  // principal value of atan(Im G / Re G), -90 to +90 degrees
};

// (a + jb) / (c + jd) as ((ac + bd) + j(bc - ad)) / (c^2 + d^2); NaN for a zero divisor.
Complex ComplexDivide(Complex dividend, Complex divisor);

// D = (1 - w^2 C1 C2 R1 R2) + j w (C1 R1 + C2 R1 + C2 R2), w = 2 pi f.
Complex NetworkPolynomial(double f, const Circuit& circuit);

// P = 1/D: the transfer from the input to the + input with the output held at zero.
Complex ForwardTransfer(Complex network);

// A = Fc / (Fc/Avo + j f); NaN when Avo or Fc is 0.
Complex OpenLoopGain(double f, double Fc, double Avo);

// Q = j w R1 C1 / D: the transfer from the output to the + input with the input held at zero.
Complex FeedbackTransfer(double f, double R1, double C1, Complex network);

// G = P / ((1 + 1/A) - Q), every step in the order of operations the program has always used.
Complex ClosedLoopGain(const Circuit& circuit, double f);

// |G| and its folded phase in degrees (no quadrant correction). Re G = 0 gives +90 or -90 by
// the sign of Im G, and 0 for G = 0.
Response ResponseOf(Complex gain);

// The transfer function: ResponseOf(ClosedLoopGain(circuit, f)).
Response ComputeResponse(const Circuit& circuit, double f);

// ComputeResponse at every frequency of frequencies, into magnitudes and phases (each as long
// as frequencies): the same results bit for bit, only sooner for many frequencies.
void ComputeResponses(const Circuit& circuit, std::span<const double> frequencies,
                      std::span<double> magnitudes, std::span<double> phases);
