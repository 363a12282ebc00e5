// SPDX-License-Identifier: MIT
#include "core/component_design.h"

#include <cmath>

#include "core/transfer_function.h"

namespace {

// K in double, or in long double for the capacitors' second try.
template <typename Real> Real CutoffRatioIn(Real z) {
    const Real a = 1 - 2 * z * z;
    if (a < 0) {
        // a + S cancels for a large negative a; it equals 1 / (S - a), and S - a =
        // |a| (1 + sqrt(1 + 1/a^2)) is a sum of positive terms. Its root is taken factor by
        // factor, so that neither a^2 nor S - a can overflow; |a| is at least 2^-52 here
        // (a is 1 minus an even multiple of 2^-53), so 1/a^2 stays finite.
        if (!std::isfinite(a)) {
            // 2 z^2 is beyond the range of double, yet K is not: S - a = 4 z^2 to far below
            // the last bit, so K = 1 / (2 |z|).
            return Real(0.5) / std::fabs(z);
        }
        const Real inverse = 1 / a;
        return 1 / (std::sqrt(-a) * std::sqrt(1 + std::sqrt(1 + inverse * inverse)));
    }
    const Real s = std::sqrt(a * a + 1);
    return std::sqrt(a + s);
}

} // namespace

double CutoffRatio(double z) {
    return CutoffRatioIn(z);
}

CapacitorDesign DesignCapacitors(double z, double ft, double r) {
    const double k = CutoffRatio(z); // ft / f0
    const double nan = std::nan("");
    if (!(k > 0) || !std::isfinite(z) || !std::isfinite(ft) || !std::isfinite(r)) {
        // K = 0 would make W infinite and both capacitors a misleading 0.
        return {nan, nan};
    }
    const double twoPiFt = ft * kTwoPi;
    const double w = twoPiFt / k; // natural angular frequency, rad/s
    const double zw = z * w;
    const double zwr = zw * r;
    const double rw = r * w;
    const double zMega = z * 1000000.0;
    const double c1 = 1000000.0 / zwr;
    const double c2 = zMega / rw;
    // z, ft and R are finite and not 0, so neither capacitor can be 0: a 0 or an infinity comes
    // from a step that underflowed or overflowed, and would be a misleading value; a step
    // below the normal doubles has lost digits.
    const auto computable = [](double c) { return std::isfinite(c) && c != 0; };
    const bool normalSteps = std::isnormal(k) && std::isnormal(twoPiFt) && std::isnormal(w) &&
                             std::isnormal(zw) && std::isnormal(zwr) && std::isnormal(rw) &&
                             std::isnormal(zMega);
    if (normalSteps && computable(c1) && computable(c2)) {
        return {c1, c2};
    }
    // The same formulas once more in long double, whose wider exponent holds every step for
    // finite inputs, rounded to double once: a capacitor that has a value as a double gets it,
    // any other is NaN.
    const long double wideZ = z;
    const long double wideW = static_cast<long double>(ft) * kTwoPi / CutoffRatioIn(wideZ);
    const double wideC1 = static_cast<double>(1000000.0L / ((wideZ * wideW) * r));
    const double wideC2 = static_cast<double>((wideZ * 1000000.0L) / (r * wideW));
    return {computable(wideC1) ? wideC1 : nan, computable(wideC2) ? wideC2 : nan};
}

StageResponse ResponseOfParts(double c1, double c2, double r) {
    const double w = 1000000.0 / (r * std::sqrt(c1 * c2)); // natural angular frequency, rad/s
    const double naturalHz = w / kTwoPi;
    const double damping = std::sqrt(c2 / c1);
    return {naturalHz, damping, naturalHz * CutoffRatio(damping)};
}

double SuggestedResistance(double ft) {
    struct Band {
        double upperHz; // the band includes its upper bound and excludes the lower one
        double kohm;
    };
    static constexpr Band kBands[] = {{0.5, 0},   {5, 10000},   {50, 1000},   {500, 100},
                                      {5000, 10}, {50000, 2.7}, {100000, 1.8}};
    if (!(ft > 0.5)) {
        return 0;
    }
    for (const Band& band : kBands) {
        if (ft <= band.upperHz) {
            return band.kohm;
        }
    }
    return 0.1;
}
