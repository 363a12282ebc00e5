// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <complex>

#include "core/transfer_function.h"

// G of the circuit at f Hz in long double, by the model of ClosedLoopGain as one closed
// expression, G = 1 / ((1 + 1/A) D - j w R1 C1), with the program's 2 pi: the reference the
// double evaluations are held to.
inline std::complex<long double> LongDoubleGain(const Circuit& c, long double f) {
    using Number = long double;
    using Value = std::complex<Number>;
    const Number w = f * static_cast<Number>(kTwoPi);
    const Number r1 = c.R1, r2 = c.R2, c1 = c.C1, c2 = c.C2;
    const Value network(1 - w * w * c1 * c2 * r1 * r2, w * (c1 * r1 + c2 * r1 + c2 * r2));
    const Value amplifier = static_cast<Number>(c.Fc) /
                            Value(static_cast<Number>(c.Fc) / static_cast<Number>(c.Avo), f);
    return Number{1} / ((Number{1} + Number{1} / amplifier) * network - Value(0, w * r1 * c1));
}

inline double LongDoubleMagnitude(const Circuit& c, double f) {
    return static_cast<double>(std::abs(LongDoubleGain(c, f)));
}

// The folded phase in degrees, with the program's pi (3.14159265358979) as ResponseOf has it.
inline double LongDoublePhase(const Circuit& c, double f) {
    const std::complex<long double> g = LongDoubleGain(c, f);
    return static_cast<double>(std::atan(g.imag() / g.real()) * 180 / 3.14159265358979L);
}

// The real -3 dB cut-off in long double: the crossing of |G| = |G(0)| / sqrt(2) bisected to the
// last bit of a long double within near * (1 -+ 1e-6), near a cut-off found otherwise.
inline double LongDoubleCutoffHz(const Circuit& c, double near) {
    const long double level = std::abs(LongDoubleGain(c, 0)) / std::sqrt(2.0L);
    long double lo = near * (1 - 1e-6L);
    long double hi = near * (1 + 1e-6L);
    for (int i = 0; i < 80; ++i) {
        const long double middle = (lo + hi) / 2;
        (std::abs(LongDoubleGain(c, middle)) > level ? lo : hi) = middle;
    }
    return static_cast<double>((lo + hi) / 2);
}
