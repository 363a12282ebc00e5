// SPDX-License-Identifier: MIT
#pragma once

// The two capacitors of the equal-resistor stage, in nF. A value that the arithmetic cannot
// give as a finite number (a result beyond the range of double, such as C1 for |z| so large
// that z^2 is, or an input that is not finite) is NaN.
struct CapacitorDesign {
    double C1 = 0;
    double C2 = 0;
};

// z: damping factor; ft: wanted cut-off frequency in Hz; r: R = R1 = R2 in kohm.
// The callers refuse z, ft or r of exactly 0 before they ask.
CapacitorDesign DesignCapacitors(double z, double ft, double r);

// The ratio K = ft / f0 of the cut-off frequency ft (where |Vo/Vi| has fallen to 1/sqrt(2))
// to the natural frequency f0 for the damping factor z: sqrt(a + sqrt(a^2 + 1)) with
// a = 1 - 2 z^2. 1 for z = 1/sqrt(2); 1 / (2 |z|) once 2 z^2 is beyond the range of double.
double CutoffRatio(double z);

// What an equal-resistor stage built from c1 and c2 (nF) with R = R1 = R2 (kohm) gives: the
// formulas of DesignCapacitors run backwards (C1 C2 = (10^6 / (W R))^2, C2 / C1 = z^2), with
// the same 2 pi.
struct StageResponse {
    double naturalHz = 0; // f0 = W / 2 pi, W = 10^6 / (R sqrt(C1 C2))
    double damping = 0;   // z = sqrt(C2 / C1)
    double cutoffHz = 0;  // ft = K(z) f0
};
StageResponse ResponseOfParts(double c1, double c2, double r);

// The resistance in kohm proposed for a cut-off frequency ft in Hz; 0 for ft <= 0.5 Hz
// (and for NaN).
double SuggestedResistance(double ft);
