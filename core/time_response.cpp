// SPDX-License-Identifier: MIT
#include "core/time_response.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The normalised denominator p(x) = a3 x^3 + a2 x^2 + a1 x + 1, x = s / w0.
struct Cubic {
    double a1 = 0;
    double a2 = 0;
    double a3 = 0;
    double operator()(double x) const { return ((a3 * x + a2) * x + a1) * x + 1; }
    double Slope(double x) const { return (3 * a3 * x + 2 * a2) * x + a1; }
};

// The real root of p in [lo, hi] (p(lo) < 0 < p(hi)) by Newton's method kept inside a bracket
// that bisection shrinks whenever a Newton step would leave it or gains too little.
double BracketedRoot(const Cubic& p, double lo, double hi) {
    double x = lo + (hi - lo) / 2;
    for (int i = 0; i < 400; ++i) {
        const double value = p(x);
        if (value == 0) {
            return x;
        }
        if (value < 0) {
            lo = x;
        } else {
            hi = x;
        }
        const double slope = p.Slope(x);
        double next = slope != 0 ? x - value / slope : kNaN;
        if (!(next > lo && next < hi)) {
            next = lo + (hi - lo) / 2;
        }
        if (next == x || next <= lo || next >= hi) {
            return x;
        }
        if (std::fabs(next - x) <= 1e-17 * std::fabs(x)) {
            return next;
        }
        x = next;
    }
    return x;
}

// A few Newton steps on p from x, each kept only while it lowers |p|.
double Polished(const Cubic& p, double x) {
    for (int i = 0; i < 8; ++i) {
        const double slope = p.Slope(x);
        if (slope == 0) {
            break;
        }
        const double next = x - p(x) / slope;
        if (!(std::fabs(p(next)) < std::fabs(p(x)))) {
            break;
        }
        x = next;
    }
    return x;
}

// The monic quadratic x^2 + beta x + gamma that remains of p after the real root r: gamma from
// the product of the roots, beta by the deflation (from the leading or from the constant
// coefficient) whose sum cancels less.
void Deflate(const Cubic& p, double r, double& beta, double& gamma) {
    gamma = -1 / (p.a3 * r);
    const double forward = p.a2 / p.a3 + r; // from the leading coefficient
    const double forwardCondition = (std::fabs(p.a2 / p.a3) + std::fabs(r)) / std::fabs(forward);
    const double backwardSum = -1 / r - p.a1; // from the constant term
    const double backward = backwardSum / (r * p.a3);
    const double backwardCondition = (std::fabs(1 / r) + std::fabs(p.a1)) / std::fabs(backwardSum);
    beta = forwardCondition <= backwardCondition ? forward : backward;
}

// e^(alpha t) cosh(delta t) and e^(alpha t) sinh(delta t) / delta from alpha and delta^2, with
// no division by delta: they stay exact as the pair becomes a double pole (delta -> 0), where
// E1 = t e^(alpha t).
struct PairModes {
    double e0 = 0;
    double e1 = 0;
};
PairModes PairModesAt(double alpha, double spread2, double t) {
    if (spread2 >= 0) {
        const double delta = std::sqrt(spread2);
        const double dt = delta * t;
        if (dt < 1) {
            const double decay = std::exp(alpha * t);
            const double ratio = dt > 0 ? std::sinh(dt) / dt : 1.0;
            return {decay * std::cosh(dt), decay * t * ratio};
        }
        // Both exponentials apart, so that cosh and sinh cannot overflow.
        const double slow = std::exp((alpha + delta) * t);
        const double fast = std::exp(-2 * dt); // at most e^-2
        return {slow * (1 + fast) / 2, slow * (1 - fast) / (2 * delta)};
    }
    const double eta = std::sqrt(-spread2);
    const double decay = std::exp(alpha * t);
    const double et = eta * t;
    const double ratio = et > 0 ? std::sin(et) / et : 1.0;
    return {decay * std::cos(et), decay * t * ratio};
}

// y / finalValue - 1 at t (units of 1/w0): the transient of the step.
double Transient(const StepModel& m, double t) {
    const PairModes pair = PairModesAt(m.pairCentre, m.pairSpread2, t);
    return m.realWeight * std::exp(m.realPole * t) + m.pairWeight0 * pair.e0 +
           m.pairWeight1 * pair.e1;
}

// d(Transient)/dt: dE0/dt = alpha E0 + delta^2 E1, dE1/dt = alpha E1 + E0.
double TransientSlope(const StepModel& m, double t) {
    const PairModes pair = PairModesAt(m.pairCentre, m.pairSpread2, t);
    const double alpha = m.pairCentre;
    return m.realWeight * m.realPole * std::exp(m.realPole * t) +
           (m.pairWeight0 * alpha + m.pairWeight1) * pair.e0 +
           (m.pairWeight0 * m.pairSpread2 + m.pairWeight1 * alpha) * pair.e1;
}

// The root of f(t) = level between a and b where f(a) - level and f(b) - level differ in sign,
// bisected until the ends are neighbouring doubles.
template <typename F> double Crossing(const F& f, double a, double b, double level) {
    const bool risingAtA = f(a) < level;
    for (int i = 0; i < 1100; ++i) {
        const double middle = a + (b - a) / 2;
        if (middle <= a || middle >= b) {
            break;
        }
        if ((f(middle) < level) == risingAtA) {
            a = middle;
        } else {
            b = middle;
        }
    }
    return a + (b - a) / 2;
}

// The extrema of the step and the points between which it is monotone, units of 1/w0.
struct StepShape {
    std::vector<double> ends; // 0, the extrema up to settledAt, then settledAt
    double largest = 0;       // the largest Transient at an extremum (any time)
    double largestAt = kNaN;  // where it is
    bool complete = true;     // false: the scan stopped short of settledAt (a Q in the millions)
    double step = 0;          // the scan's step before settledAt
};

// Where |Transient| is certainly below 0.9 %: a bound of every mode's size, doubled in time
// until it falls below that.
double SettledBound(const StepModel& m) {
    const bool complex = m.pairSpread2 < 0;
    const double slowPair = m.pairCentre + (complex ? 0.0 : std::sqrt(m.pairSpread2));
    const double inverseEta = complex ? 1 / std::sqrt(-m.pairSpread2) : kNaN;
    const auto bound = [&](double t) {
        const double e1Scale = complex ? std::min(t, inverseEta) : t;
        return std::fabs(m.realWeight) * std::exp(m.realPole * t) +
               std::exp(slowPair * t) *
                   (std::fabs(m.pairWeight0) + std::fabs(m.pairWeight1) * e1Scale);
    };
    double t = 1 / std::min(-m.realPole, -slowPair);
    for (int i = 0; i < 2000 && !(bound(t) < 0.009); ++i) {
        t *= 2;
    }
    return t;
}

StepShape ShapeOf(const StepModel& m, double settledAt) {
    StepShape shape;
    shape.ends.push_back(0);
    shape.step = settledAt / 512;
    if (m.pairSpread2 < 0) {
        // Only an oscillating pair gives the step extrema: with real poles alone the impulse
        // response is a convolution of positive exponentials, so the step rises monotonically.
        const double period = 2 * std::numbers::pi / std::sqrt(-m.pairSpread2);
        const double fine = std::min(period / 64, settledAt / 512);
        const double coarse = period / 64;
        shape.step = fine;
        // The first peak may lie beyond settledAt when the pair oscillates slowly; look there
        // too unless its overshoot e^(alpha pi / eta) is below the range of double.
        const double firstPeakExponent = m.pairCentre * period / 2;
        const double horizon =
            firstPeakExponent > -745 ? std::max(settledAt, 1.25 * period) : settledAt;
        double t = 0;
        double slope = TransientSlope(m, t);
        constexpr long kMostSteps = 2000000; // about a quarter of a second
        long step = 0;
        for (; t < horizon && step < kMostSteps; ++step) {
            const double next = t + (t < settledAt ? fine : coarse);
            const double nextSlope = TransientSlope(m, next);
            if ((slope > 0 && nextSlope <= 0) || (slope < 0 && nextSlope >= 0)) {
                const double at =
                    Crossing([&m](double x) { return TransientSlope(m, x); }, t, next, 0.0);
                const double value = Transient(m, at);
                if (at < settledAt) {
                    shape.ends.push_back(at);
                }
                if (slope > 0 && value > shape.largest) {
                    shape.largest = value;
                    shape.largestAt = at;
                }
            }
            t = next;
            slope = nextSlope;
        }
        shape.complete = t >= settledAt;
    }
    shape.ends.push_back(settledAt);
    return shape;
}

// Whether the check holds for the transient at every point from `from` to `to` in steps of
// half the scan's: a second look, so that an extremum the scan stepped over cannot hand out a
// crossing that is not the first or the last.
template <typename Check>
bool HoldsBetween(const StepModel& m, const StepShape& shape, double from, double to,
                  const Check& check) {
    const double step = shape.step / 2;
    if (!(step > 0) || (to - from) / step > 8000000) {
        return false;
    }
    for (double t = from + step; t < to; t += step) {
        if (!check(Transient(m, t))) {
            return false;
        }
    }
    return true;
}

// The first time the transient rises through level (between -1 and 0), units of 1/w0.
double FirstRise(const StepModel& m, const StepShape& shape, double level) {
    for (std::size_t i = 0; i + 1 < shape.ends.size(); ++i) {
        const double a = shape.ends[i];
        const double b = shape.ends[i + 1];
        if (Transient(m, a) < level && Transient(m, b) >= level) {
            const double at = Crossing([&m](double x) { return Transient(m, x); }, a, b, level);
            const bool first =
                HoldsBetween(m, shape, 0, at, [level](double value) { return value < level; });
            return first ? at : kNaN;
        }
    }
    return kNaN;
}

// The last time |transient| equals band, units of 1/w0.
double LastExit(const StepModel& m, const StepShape& shape, double band) {
    for (std::size_t i = shape.ends.size() - 1; i-- > 0;) {
        const double a = shape.ends[i];
        const double value = Transient(m, a);
        if (std::fabs(value) > band) {
            const double level = value > 0 ? band : -band;
            const double at =
                Crossing([&m](double x) { return Transient(m, x); }, a, shape.ends[i + 1], level);
            // Rounding may put the transient a few ulps above the band right at the crossing.
            const bool last = HoldsBetween(m, shape, at, shape.ends.back(), [band](double v) {
                return std::fabs(v) <= band * (1 + 1e-12);
            });
            return last ? at : kNaN;
        }
    }
    return kNaN;
}

double ContinuousPhaseRad(const StepModel& m, double nu) {
    double phase = std::atan2(nu, -m.realPole);
    if (m.pairSpread2 < 0) {
        const double eta = std::sqrt(-m.pairSpread2);
        phase += std::atan2(nu - eta, -m.pairCentre) + std::atan2(nu + eta, -m.pairCentre);
    } else {
        const double delta = std::sqrt(m.pairSpread2);
        phase += std::atan2(nu, -(m.pairCentre + delta)) + std::atan2(nu, -(m.pairCentre - delta));
    }
    return -phase;
}

// -sigma / (sigma^2 + (nu - eta)^2), written so that sigma^2 cannot overflow.
double PoleDelay(double sigma, double offset) {
    const double a = std::fabs(sigma);
    const double b = std::fabs(offset);
    const double big = std::max(a, b);
    const double ra = a / big;
    const double rb = b / big;
    return (a / big) / (big * (ra * ra + rb * rb));
}

} // namespace

StepModel StepModelOf(const Circuit& circuit) {
    StepModel model;
    if (!HasFigures(circuit)) {
        return model;
    }
    const Denominator d = DenominatorOf(circuit);
    const double w0 = 1 / (std::sqrt(circuit.R1 * circuit.C1) * std::sqrt(circuit.R2 * circuit.C2));
    const Cubic p{d.A1 * w0 / d.A0, d.A2 * w0 * w0 / d.A0, d.A3 * w0 * w0 * w0 / d.A0};
    if (!std::isfinite(w0) || !(w0 > 0) || !(p.a3 > 0) || !std::isfinite(p.a3) ||
        !std::isfinite(p.a2) || !std::isfinite(p.a1)) {
        return model;
    }

    // Every coefficient is positive, so the real roots are negative: p(0) = 1 and p is
    // negative beyond Cauchy's bound of the roots.
    const double bound = 1 + std::max({p.a2 / p.a3, p.a1 / p.a3, 1 / p.a3});
    if (!std::isfinite(bound) || !(p(-bound) < 0)) {
        return model;
    }
    double r = BracketedRoot(p, -bound, 0);
    double beta = 0;
    double gamma = 0;
    Deflate(p, r, beta, gamma);
    double alpha = -beta / 2;
    double spread2 = alpha * alpha - gamma;
    if (spread2 > 0) {
        // Three real roots: keep together the two that lie closest, and take the third as r.
        const double q = -(beta + std::copysign(std::sqrt(beta * beta - 4 * gamma), beta)) / 2;
        double roots[3] = {r, q, gamma / q};
        std::sort(roots, roots + 3);
        const double lowGap = roots[1] - roots[0];
        const double highGap = roots[2] - roots[1];
        const double isolated = lowGap > highGap ? roots[0] : roots[2];
        if (isolated != r) {
            r = Polished(p, isolated);
            Deflate(p, r, beta, gamma);
            alpha = -beta / 2;
            spread2 = alpha * alpha - gamma;
        }
    }
    const double slowPair = alpha + (spread2 > 0 ? std::sqrt(spread2) : 0.0);
    if (!(r < 0) || !(slowPair < 0) || !std::isfinite(alpha) || !std::isfinite(spread2)) {
        return model;
    }

    // 1 / (x p(x)) = 1/x + cr / (x - r) + (u x + v) / (x^2 + beta x + gamma), whose inverse
    // transform is 1 + cr e^(r t) + u E0 + (v + u alpha) E1; v + u alpha = u beta / 2 - cr r.
    double distance = 0; // (r - alpha)^2 - delta^2 as a product or a sum, without cancellation
    if (spread2 >= 0) {
        const double delta = std::sqrt(spread2);
        distance = (r - alpha - delta) * (r - alpha + delta);
    } else {
        distance = (r - alpha) * (r - alpha) - spread2;
    }
    const double cr = 1 / (p.a3 * r * distance);
    const double u = -(1 + cr);
    model.valid = std::isfinite(cr);
    model.naturalRad = w0;
    model.finalValue = 1 / d.A0;
    model.realPole = r;
    model.pairCentre = alpha;
    model.pairSpread2 = spread2;
    model.realWeight = cr;
    model.pairWeight0 = u;
    model.pairWeight1 = u * beta / 2 - cr * r;
    return model;
}

double StepValue(const StepModel& model, double seconds) {
    if (!model.valid) {
        return kNaN;
    }
    if (!(seconds > 0)) {
        return std::isnan(seconds) ? kNaN : 0.0;
    }
    return model.finalValue * (1 + Transient(model, seconds * model.naturalRad));
}

double StepSlope(const StepModel& model, double seconds) {
    if (!model.valid) {
        return kNaN;
    }
    if (!(seconds > 0)) {
        return std::isnan(seconds) ? kNaN : 0.0;
    }
    return model.finalValue * model.naturalRad * TransientSlope(model, seconds * model.naturalRad);
}

PoleSet PolesOf(const StepModel& model) {
    PoleSet poles;
    const double w0 = model.valid ? model.naturalRad : kNaN;
    poles.real = model.realPole * w0;
    const double alpha = model.pairCentre * w0;
    if (model.pairSpread2 >= 0) {
        const double delta = std::sqrt(model.pairSpread2) * w0;
        poles.pairRe[0] = alpha - delta;
        poles.pairRe[1] = alpha + delta;
    } else {
        const double eta = std::sqrt(-model.pairSpread2) * w0;
        poles.pairRe[0] = poles.pairRe[1] = alpha;
        poles.pairIm[0] = eta;
        poles.pairIm[1] = -eta;
    }
    return poles;
}

double GroupDelaySeconds(const StepModel& m, double f) {
    if (!m.valid || !std::isfinite(f)) {
        return kNaN;
    }
    const double nu = std::fabs(f * kTwoPi / m.naturalRad);
    double delay = PoleDelay(m.realPole, nu);
    if (m.pairSpread2 < 0) {
        const double eta = std::sqrt(-m.pairSpread2);
        delay += PoleDelay(m.pairCentre, nu - eta) + PoleDelay(m.pairCentre, nu + eta);
    } else {
        const double delta = std::sqrt(m.pairSpread2);
        delay += PoleDelay(m.pairCentre + delta, nu) + PoleDelay(m.pairCentre - delta, nu);
    }
    return delay / m.naturalRad;
}

double GroupDelaySeconds(const Circuit& circuit, double f) {
    return GroupDelaySeconds(StepModelOf(circuit), f);
}

namespace {
// How far the folded phase, brought by whole half-turns next to the poles' phase, may lie from it
// and still be the response's own value: rounding leaves them some 1e-10 degrees apart.
constexpr double kFoldedAgreementDeg = 1;
} // namespace

double RealPhaseDeg(const Circuit& circuit, const StepModel& model, double f) {
    if (!model.valid || !std::isfinite(f) || f < 0) {
        return kNaN;
    }
    return RealPhaseFromFolded(model, f, ComputeResponse(circuit, f).PhaseDeg);
}

double RealPhaseFromFolded(const StepModel& model, double f, double folded) {
    if (!model.valid || !std::isfinite(f) || f < 0) {
        return kNaN;
    }
    const double continuous =
        ContinuousPhaseRad(model, f * kTwoPi / model.naturalRad) * 180 / std::numbers::pi;
    const double turns = std::round((folded - continuous) / 180);
    double real = folded - 180 * turns;
    // Where the response rounds to nothing or to the wrong side of 0 (a G of 0 has the folded
    // phase 0), the folded value says nothing of the phase: the poles' phase stands.
    if (!std::isfinite(real) || std::fabs(real - continuous) > kFoldedAgreementDeg) {
        real = continuous;
    }
    // Each pole of the left half-plane lags by 0 to 90 degrees.
    return std::clamp(real, -270.0, 0.0);
}

double RealPhaseDeg(const Circuit& circuit, double f) {
    return RealPhaseDeg(circuit, StepModelOf(circuit), f);
}

double LargestMagnitude(const Circuit& circuit) {
    const ResponsePeak peak = PeakOf(circuit);
    return std::isfinite(peak.Magnitude) ? peak.Magnitude : DcGain(circuit);
}

namespace {

// The circuit with an amplifier so fast that its pole changes nothing a double can hold.
Circuit WithFastAmplifier(const Circuit& circuit) {
    Circuit fast = circuit;
    fast.Fc = NaturalFrequencyHz(circuit) * 1e30;
    return fast;
}

double ErrorAgainst(const Circuit& circuit, double cutoff, double largest) {
    const double cutoffError = std::fabs(RealCutoffHz(circuit) / cutoff - 1);
    const double largestError = std::fabs(LargestMagnitude(circuit) / largest - 1);
    if (std::isnan(cutoffError) || std::isnan(largestError)) {
        return kNaN;
    }
    return std::max(cutoffError, largestError);
}

} // namespace

double AmplifierError(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return kNaN;
    }
    const Circuit fast = WithFastAmplifier(circuit);
    return ErrorAgainst(circuit, RealCutoffHz(fast), LargestMagnitude(fast));
}

double NeededCrossoverHz(const Circuit& circuit) {
    if (!HasFigures(circuit)) {
        return kNaN;
    }
    const Circuit fast = WithFastAmplifier(circuit);
    const double cutoff = RealCutoffHz(fast);
    const double largest = LargestMagnitude(fast);
    if (!HasFigures(fast) || !std::isfinite(cutoff) || !std::isfinite(largest)) {
        return kNaN;
    }
    constexpr double kLimit = 0.01;
    Circuit trial = circuit;
    const auto error = [&](double fc) {
        trial.Fc = fc;
        return ErrorAgainst(trial, cutoff, largest);
    };
    // From an amplifier fast enough to change less than the limit...
    double high = cutoff * 1e6;
    while (!(error(high) <= kLimit)) {
        high *= 10;
        if (!(high < fast.Fc)) {
            return kNaN;
        }
    }
    // ...down in small steps to the first that changes more.
    const double step = std::pow(2.0, 0.25);
    double low = high / step;
    for (int i = 0; error(low) <= kLimit; ++i) {
        if (i > 2000 || !(low > 0)) {
            return kNaN;
        }
        high = low;
        low /= step;
    }
    // Bisection on log Fc: error(low) > limit >= error(high).
    while (high / low - 1 > 1e-9) {
        const double middle = std::sqrt(low) * std::sqrt(high);
        if (middle <= low || middle >= high) {
            break;
        }
        if (error(middle) <= kLimit) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return high;
}

namespace {

// A figure beyond the range of double (an overflowed A1 / A0, say) is no value, not infinity;
// so is a 0 where the figure is above 0 for every circuit (an underflow).
TimeFigures FiniteOnly(TimeFigures figures) {
    for (double* positive :
         {&figures.naturalHz, &figures.damping, &figures.quality, &figures.dcGain,
          &figures.cutoffHz, &figures.peakHz, &figures.finalValue, &figures.peakSeconds,
          &figures.riseSeconds, &figures.settling2Seconds, &figures.settling1Seconds,
          &figures.delayAtDcSeconds, &figures.neededFcHz}) {
        if (!(*positive > 0)) {
            *positive = kNaN;
        }
    }
    for (double* figure : {&figures.naturalHz, &figures.damping, &figures.quality, &figures.dcGain,
                           &figures.cutoffHz, &figures.peakHz, &figures.peakDb, &figures.finalValue,
                           &figures.overshootPercent, &figures.peakSeconds, &figures.riseSeconds,
                           &figures.settling2Seconds, &figures.settling1Seconds,
                           &figures.delayAtDcSeconds, &figures.neededFcHz}) {
        if (!std::isfinite(*figure)) {
            *figure = kNaN;
        }
    }
    return figures;
}

// Whether a value that stands `excess` above a final one, relative to it, can be told from that
// value in doubles: (1 + excess) must be above 1, that is excess at least the epsilon of double
// (2.2e-16). A smaller overshoot or peak is an artefact of the exact formulas that no sample of
// the response shows (zeta = 1 with a real op-amp: 1.5e-88 %, a peak 31 times the settling
// time); it is no overshoot and no peak.
bool ShowsAboveFinal(double excess) {
    return excess >= std::numeric_limits<double>::epsilon();
}

TimeFigures ComputeFigures(const Circuit& circuit) {
    TimeFigures figures;
    figures.naturalHz = NaturalFrequencyHz(circuit);
    figures.damping = DampingOf(circuit);
    figures.quality = 1 / (2 * figures.damping);
    figures.dcGain = DcGain(circuit);
    figures.cutoffHz = RealCutoffHz(circuit);
    const ResponsePeak peak = PeakOf(circuit);
    if (ShowsAboveFinal(peak.Magnitude / figures.dcGain - 1)) {
        figures.peakHz = peak.FrequencyHz;
        figures.peakDb = 20 * std::log10(peak.Magnitude);
    } else {
        figures.peakHz = kNaN;
        figures.peakDb = kNaN;
    }
    const Denominator d = DenominatorOf(circuit);
    figures.delayAtDcSeconds = d.A1 / d.A0;
    figures.neededFcHz = NeededCrossoverHz(circuit);

    const StepModel model = StepModelOf(circuit);
    figures.finalValue = model.valid ? model.finalValue : kNaN;
    figures.overshootPercent = kNaN;
    figures.peakSeconds = kNaN;
    figures.riseSeconds = kNaN;
    figures.settling2Seconds = kNaN;
    figures.settling1Seconds = kNaN;
    if (!model.valid) {
        return figures;
    }
    const double w0 = model.naturalRad;
    const double settledAt = SettledBound(model);
    const StepShape shape = ShapeOf(model, settledAt);
    figures.overshootPercent = 0;
    if (ShowsAboveFinal(shape.largest)) {
        figures.overshootPercent = shape.largest * 100;
        figures.peakSeconds = shape.largestAt / w0;
    }
    figures.riseSeconds = (FirstRise(model, shape, -0.1) - FirstRise(model, shape, -0.9)) / w0;
    if (shape.complete) {
        // Without every extremum up to settledAt the last crossing is not known.
        figures.settling2Seconds = LastExit(model, shape, 0.02) / w0;
        figures.settling1Seconds = LastExit(model, shape, 0.01) / w0;
    }
    return figures;
}

} // namespace

TimeFigures TimeFiguresOf(const Circuit& circuit) {
    return FiniteOnly(ComputeFigures(circuit));
}

double StepSpanSeconds(const TimeFigures& figures) {
    const double tenConstants = 10 / (figures.damping * kTwoPi * figures.naturalHz);
    const double span = std::max(tenConstants, 1.2 * figures.settling1Seconds);
    return std::isfinite(span) && span > 0 ? span : kNaN;
}

std::vector<StepSample> StepSamples(const Circuit& circuit, double spanSeconds, int count) {
    std::vector<StepSample> samples;
    const StepModel model = StepModelOf(circuit);
    if (!model.valid || count < 1 || !std::isfinite(spanSeconds) || !(spanSeconds > 0)) {
        return samples;
    }
    samples.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const double t = spanSeconds * i / count;
        samples.push_back({t, StepValue(model, t)});
    }
    return samples;
}

int StepSampleCount(const Circuit& circuit, double spanSeconds) {
    constexpr int kFewest = 2000;
    constexpr int kMost = 100000;
    const StepModel model = StepModelOf(circuit);
    if (!model.valid || !(model.pairSpread2 < 0) || !std::isfinite(spanSeconds)) {
        return kFewest;
    }
    const double period = 2 * std::numbers::pi / (std::sqrt(-model.pairSpread2) * model.naturalRad);
    const double wanted = std::ceil(32 * spanSeconds / period);
    return static_cast<int>(std::clamp(wanted, double{kFewest}, double{kMost}));
}

std::vector<DelaySample> DelaySamples(const Circuit& circuit, std::span<const double> frequencies) {
    std::vector<DelaySample> samples;
    const StepModel model = StepModelOf(circuit);
    samples.reserve(frequencies.size());
    for (const double f : frequencies) {
        samples.push_back({f, GroupDelaySeconds(model, f)});
    }
    return samples;
}
