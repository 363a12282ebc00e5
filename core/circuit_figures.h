// SPDX-License-Identifier: MIT
#pragma once

#include "core/transfer_function.h"

// Figures of a circuit that follow from its transfer function as a whole: the polynomial of the
// stage with its single-pole amplifier, the natural frequency and damping of the passive network,
// the gain at 0 Hz and the real -3 dB cut-off. Frequencies in Hz, with the program's 2 pi (kTwoPi),
// so that they agree with ComputeResponse.
//
// A figure that the circuit's values do not give (a component, Avo or Fc not finite or not above
// 0, or a search that finds nothing) is NaN: "no value".

// G(s) = 1 / (A3 s^3 + A2 s^2 + A1 s + A0), s in rad/s. With k = 1 + 1/Avo, the amplifier's
// time constant Ta = 1 / (2 pi Fc), B1 = R1 C1 + R1 C2 + R2 C2 and B2 = R1 R2 C1 C2:
// A0 = k, A1 = k B1 + Ta - R1 C1 (summed as C2 (R1 + R2) + B1 / Avo + Ta, with no difference),
// A2 = k B2 + Ta B1, A3 = Ta B2. It is the closed form of
// ComputeResponse: 1 / ((1 + 1/A) D - j w R1 C1).
struct Denominator {
    double A0 = 0;
    double A1 = 0;
    double A2 = 0;
    double A3 = 0;
};

// Whether every component, Avo and Fc is finite and above 0: only then has a circuit figures.
bool HasFigures(const Circuit& circuit);

// The denominator of G; every coefficient NaN without figures.
Denominator DenominatorOf(const Circuit& circuit);

// f0 = 1 / (2 pi sqrt(R1 R2 C1 C2)), Hz: the natural frequency of the passive network.
double NaturalFrequencyHz(const Circuit& circuit);

// zeta = C2 (R1 + R2) / (2 sqrt(R1 R2 C1 C2)): the damping of the passive network.
double DampingOf(const Circuit& circuit);

// |G| at 0 Hz: Avo / (1 + Avo).
double DcGain(const Circuit& circuit);

// The real -3 dB cut-off, Hz: the lowest frequency above the peak of |G| (0 Hz where |G| has no
// peak) at which |G| falls to DcGain / sqrt(2), found on ComputeResponse to 1e-12 relative.
double RealCutoffHz(const Circuit& circuit);

// The same crossing found on the squared modulus of the cubic alone, to 1e-15 relative in the
// square of the frequency, without RealCutoffHz's last search on ComputeResponse: what the
// analyses over many circuits take, some ten times sooner.
double CubicCutoffHz(const Circuit& circuit);

// The peak of |G| above 0 Hz, where the response rises above its value at 0 Hz: its frequency in
// Hz and its height |G| (plain ratio). Both NaN where |G| has no such peak.
struct ResponsePeak {
    double FrequencyHz = 0;
    double Magnitude = 0;
};
ResponsePeak PeakOf(const Circuit& circuit);
