#pragma once

// The two capacitors of the equal-resistor stage, in nF. A value that the arithmetic cannot
// give as a finite number (|z| so large that 1 - 2 z^2 is beyond the range of double, a result
// beyond the range of double, an input that is not finite) is NaN.
struct CapacitorDesign {
    double C1 = 0;
    double C2 = 0;
};

// z: damping factor; ft: wanted cut-off frequency in Hz; r: R = R1 = R2 in kohm.
// The callers refuse z, ft or r of exactly 0 before they ask.
CapacitorDesign DesignCapacitors(double z, double ft, double r);

// The resistance in kohm proposed for a cut-off frequency ft in Hz; 0 for ft <= 0.5 Hz
// (and for NaN).
double SuggestedResistance(double ft);
