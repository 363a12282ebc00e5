// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "core/transfer_function.h"

// The capacitors that give the equal-resistor stage, with a real amplifier, exactly the cut-off
// and the damping asked for: the real -3 dB cut-off of the whole circuit (RealCutoffHz) is ft,
// and the damping of the dominant pole pair of its third-order denominator is zeta. Solved by
// Newton's method on log C1 and log C2 from the capacitors of the ideal design
// (DesignCapacitors), to 1e-12 relative.
//
// SI units: R in ohm, ft and Fc in Hz, the capacitors in farad. An amplifier with an infinite
// Avo and Fc is ideal: the result is the ideal design itself. Unset where no such pair exists
// (the search leaves positive finite capacitors, or does not converge), or where an input is
// not finite and above 0.
struct CompensatedCapacitors {
    double C1 = 0;
    double C2 = 0;
};
std::optional<CompensatedCapacitors> CompensatedDesign(double zeta, double ftHz, double R,
                                                       double avo, double fcHz);

// The damping of the dominant pole pair of the circuit's denominator (the pair the step model
// keeps together: the real pole is the one farthest from the others): -Re p / |p|. NaN without
// figures.
double DominantDamping(const Circuit& circuit);
