// SPDX-License-Identifier: MIT
#include "core/circuit_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Positive(double value) {
    return std::isfinite(value) && value > 0;
}

// |P(j w w0)|^2 / A0^2 as a polynomial in u = w^2 (w the frequency over w0 = 1/sqrt(R1 R2 C1 C2)):
// p(u) = C3 u^3 + C2 u^2 + C1 u + 1, so that |G|^2 = |G(0)|^2 / p(u).
struct SquaredModulus {
    double C3 = 0;
    double C2 = 0;
    double C1 = 0;
    double operator()(double u) const { return ((C3 * u + C2) * u + C1) * u + 1; }
    double Slope(double u) const { return (3 * C3 * u + 2 * C2) * u + C1; }
    double Curvature(double u) const { return 6 * C3 * u + 2 * C2; }
};

// The polynomial of a circuit with figures, and w0 in rad/s.
SquaredModulus SquaredModulusOf(const Circuit& circuit, double& w0) {
    const Denominator d = DenominatorOf(circuit);
    w0 = 1 / (std::sqrt(circuit.R1 * circuit.C1) * std::sqrt(circuit.R2 * circuit.C2));
    // Normalised coefficients a_k = A_k w0^k / A0 (a0 = 1).
    const double a1 = d.A1 * w0 / d.A0;
    const double a2 = d.A2 * w0 * w0 / d.A0;
    const double a3 = d.A3 * w0 * w0 * w0 / d.A0;
    // |1 + a1 (jw) + a2 (jw)^2 + a3 (jw)^3|^2 = (1 - a2 u)^2 + u (a1 - a3 u)^2.
    return {a3 * a3, a2 * a2 - 2 * a1 * a3, a1 * a1 - 2 * a2};
}

// The real roots above 0 of the slope of p, in ascending order; count is how many.
int CriticalPoints(const SquaredModulus& p, double roots[2]) {
    const double a = 3 * p.C3;
    const double b = 2 * p.C2;
    const double c = p.C1;
    double found[2];
    int count = 0;
    if (a == 0) {
        if (b != 0) {
            found[count++] = -c / b;
        }
    } else {
        const double discriminant = b * b - 4 * a * c;
        if (discriminant >= 0) {
            // The stable pair of formulas: no difference of nearly equal numbers.
            const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
            found[count++] = q / a;
            if (q != 0) {
                found[count++] = c / q;
            }
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (std::isfinite(found[i]) && found[i] > 0) {
            roots[kept++] = found[i];
        }
    }
    if (kept == 2 && roots[0] > roots[1]) {
        std::swap(roots[0], roots[1]);
    }
    return kept;
}

// u of the peak of |G|: the minimum of p above 0 where it lies below p(0) = 1, else 0.
double PeakU(const SquaredModulus& p) {
    double roots[2];
    const int count = CriticalPoints(p, roots);
    double peak = 0;
    double lowest = 1;
    for (int i = 0; i < count; ++i) {
        if (p.Curvature(roots[i]) > 0 && p(roots[i]) < lowest) {
            lowest = p(roots[i]);
            peak = roots[i];
        }
    }
    return peak;
}

// Bisects the sign change of f(x) - level between lo (below level) and hi (at or above it) until
// the two ends are neighbours in the doubles or within relative of each other.
template <typename F>
double Bisect(const F& f, double lo, double hi, double level, double relative) {
    for (int i = 0; i < 2000 && hi - lo > relative * hi; ++i) {
        const double middle = lo + (hi - lo) / 2;
        if (middle <= lo || middle >= hi) {
            break;
        }
        if (f(middle) < level) {
            lo = middle;
        } else {
            hi = middle;
        }
    }
    return lo + (hi - lo) / 2;
}

} // namespace

bool HasFigures(const Circuit& circuit) {
    return Positive(circuit.R1) && Positive(circuit.R2) && Positive(circuit.C1) &&
           Positive(circuit.C2) && Positive(circuit.Avo) && Positive(circuit.Fc);
}

Denominator DenominatorOf(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return {kNaN, kNaN, kNaN, kNaN};
    }
    const double k = 1 + 1 / circuit.Avo;
    const double ta = 1 / (kTwoPi * circuit.Fc);
    const double b1 = circuit.R1 * circuit.C1 + circuit.R1 * circuit.C2 + circuit.R2 * circuit.C2;
    const double b2 = circuit.R1 * circuit.R2 * circuit.C1 * circuit.C2;
    // A1 = k B1 + Ta - R1 C1 summed without the difference: k B1 - R1 C1 = C2 (R1 + R2) + B1 / Avo,
    // all terms positive, so a large R1 C1 cannot cancel the rest away.
    const double a1 = circuit.C2 * (circuit.R1 + circuit.R2) + b1 / circuit.Avo + ta;
    return {k, a1, k * b2 + ta * b1, ta * b2};
}

double NaturalFrequencyHz(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return kNaN;
    }
    const double root = std::sqrt(circuit.R1 * circuit.C1) * std::sqrt(circuit.R2 * circuit.C2);
    const double f0 = 1 / (kTwoPi * root);
    return std::isfinite(f0) && f0 > 0 ? f0 : kNaN;
}

double DampingOf(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return kNaN;
    }
    const double root = std::sqrt(circuit.R1 * circuit.C1) * std::sqrt(circuit.R2 * circuit.C2);
    const double zeta = circuit.C2 * (circuit.R1 + circuit.R2) / (2 * root);
    return std::isfinite(zeta) && zeta > 0 ? zeta : kNaN;
}

double DcGain(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return kNaN;
    }
    return circuit.Avo / (1 + circuit.Avo);
}

double CubicCutoffHz(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return kNaN;
    }
    double w0 = 0;
    const SquaredModulus p = SquaredModulusOf(circuit, w0);
    if (!std::isfinite(p.C3) || !std::isfinite(p.C2) || !std::isfinite(p.C1) ||
        !std::isfinite(w0) || !(w0 > 0)) {
        return kNaN;
    }
    // |G| = |G(0)| / sqrt(2) where p(u) = 2. Above the peak p rises on each stretch between its
    // critical points; the first stretch that reaches 2 holds the crossing.
    constexpr double kLevel = 2;
    double lo = PeakU(p);
    double hi = kNaN;
    double roots[2];
    const int count = CriticalPoints(p, roots);
    for (int i = 0; i < count; ++i) {
        if (roots[i] <= lo) {
            continue;
        }
        if (p(roots[i]) >= kLevel) {
            hi = roots[i];
            break;
        }
        lo = roots[i];
    }
    if (std::isnan(hi)) {
        hi = std::max(2 * lo, 1.0);
        while (p(hi) < kLevel) {
            lo = hi;
            hi *= 2;
            if (!std::isfinite(hi)) {
                return kNaN;
            }
        }
    }
    const double u = Bisect(p, lo, hi, kLevel, 1e-15);
    const double estimate = std::sqrt(u) * w0 / kTwoPi;
    return std::isfinite(estimate) && estimate > 0 ? estimate : kNaN;
}

double RealCutoffHz(const Circuit& circuit) {
    const double estimate = CubicCutoffHz(circuit);
    if (std::isnan(estimate)) {
        return kNaN;
    }

    // The crossing on the program's response itself, in a narrow bracket around the estimate.
    const double target = ComputeResponse(circuit, 0).Magnitude / std::sqrt(2.0);
    const auto falling = [&circuit](double f) { return -ComputeResponse(circuit, f).Magnitude; };
    for (double width = 1e-9; width <= 1e-3; width *= 10) {
        const double fLo = estimate * (1 - width);
        const double fHi = estimate * (1 + width);
        if (falling(fLo) < -target && falling(fHi) >= -target) {
            return Bisect(falling, fLo, fHi, -target, 1e-14);
        }
    }
    return estimate;
}

ResponsePeak PeakOf(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return {kNaN, kNaN};
    }
    double w0 = 0;
    const SquaredModulus p = SquaredModulusOf(circuit, w0);
    const double u = PeakU(p);
    if (!(u > 0) || !std::isfinite(w0)) {
        return {kNaN, kNaN};
    }
    const double f = std::sqrt(u) * w0 / kTwoPi;
    return {f, ComputeResponse(circuit, f).Magnitude};
}
