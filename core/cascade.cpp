// SPDX-License-Identifier: MIT
#include "core/cascade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>

#include "core/component_design.h"
#include "core/time_response.h"

namespace {

using LongComplex = std::complex<long double>;

// Designs a low-pass cascade: second-order stages, plus a first-order section when the order is
// odd. PolesOf gives the poles relative to the cut-off, in closed form except for Bessel, whose
// roots are found by iteration and scaled by BesselCutoffRad. DesignCascade sorts the pairs by Q,
// places them in the chosen order and has DesignStage turn each into capacitors, and only there do
// the poles meet the real cut-off ftHz. CircuitOfCascade then turns a finished design into
// component values, exact or from the series.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A pair of poles as the stage sees it: natural frequency |p| (units of the cut-off) and damping
// -Re p / |p|.
struct PolePair {
    double naturalRad = 0;
    double damping = 0;
};

// Each conjugate pair is held once. Real poles are held as positive distances, so a pole at -1 is
// stored as 1. DesignCascade builds a section from the first real pole only, so a builder must not
// leave more than one here.
struct Poles {
    std::vector<PolePair> pairs;
    std::vector<double> realPoles;
};

bool ValidOrder(Approximation approximation, int order) {
    if (order < kMinCascadeOrder || order > kMaxCascadeOrder) {
        return false;
    }
    // Linkwitz-Riley is built from Butterworth of order / 2, and an odd order would lose a pole in
    // that integer division.
    return approximation != Approximation::LinkwitzRiley || order % 2 == 0;
}

bool ValidRipple(double rippleDb) {
    return rippleDb >= kMinRippleDb && rippleDb <= kMaxRippleDb;
}

// k counts from 1. For order 4, k = 1 and 2 give 22.5 and 67.5 degrees, so Butterworth dampings of
// 0.3827 and 0.9239. With k up to order / 2 the angle stays below 90 degrees, the place of an odd
// order's real pole.
double Angle(int k, int order) {
    return (2 * k - 1) * std::numbers::pi / (2 * order);
}

Poles ButterworthPoles(int order) {
    // Every pole on the unit circle: |p| = 1 exactly, zeta = sin theta_k.
    Poles poles;
    for (int k = 1; k <= order / 2; ++k) {
        poles.pairs.push_back({1, std::sin(Angle(k, order))});
    }
    if (order % 2 == 1) {
        poles.realPoles.push_back(1);
    }
    return poles;
}

// The magnitude must not be 0. The conjugate pole would give the same pair, so callers pass one of
// the two.
PolePair PairOf(LongComplex pole) {
    const long double magnitude = std::abs(pole);
    return {static_cast<double>(magnitude), static_cast<double>(-pole.real() / magnitude)};
}

Poles ChebyshevPoles(int order, double rippleDb) {
    // Sets the gain at the band edge w = 1 to rippleDb below the maximum: 3 dB gives sqrt(1.99526
    // - 1) = 0.9976. A ripple of 0 would make epsilon 0 and the next line divide by it, so the
    // ripple is checked in PolesOf first.
    const long double epsilon = std::sqrt(std::pow(10.0L, rippleDb / 10.0L) - 1);
    const long double v = std::asinh(1 / epsilon) / order;
    Poles poles;
    for (int k = 1; k <= order / 2; ++k) {
        const long double theta = (2 * k - 1) * std::numbers::pi_v<long double> / (2 * order);
        // The poles lie on an ellipse with half-axes sinh v and cosh v, so unlike Butterworth's
        // the pairs differ in natural frequency as well as in damping.
        poles.pairs.push_back(
            PairOf({-std::sinh(v) * std::sin(theta), std::cosh(v) * std::cos(theta)}));
    }
    if (order % 2 == 1) {
        poles.realPoles.push_back(static_cast<double>(std::sinh(v)));
    }
    return poles;
}

// The reverse Bessel polynomial's coefficients a_0 ... a_n, exact in 64-bit integers up to
// n = 10 (20! < 2^64).
std::vector<long double> BesselCoefficients(int order) {
    const auto factorial = [](int m) {
        std::uint64_t product = 1;
        for (int i = 2; i <= m; ++i) {
            product *= static_cast<std::uint64_t>(i);
        }
        return product;
    };
    std::vector<long double> coefficients;
    for (int k = 0; k <= order; ++k) {
        // a_k = (2n - k)! / (2^(n-k) k! (n-k)!). Both integer divisions below are exact, since the
        // first quotient is a_k (n-k)!. For n = 2 the results are 3, 3, 1, that is s^2 + 3 s + 3.
        const std::uint64_t divisor = (std::uint64_t{1} << (order - k)) * factorial(k);
        coefficients.push_back(
            static_cast<long double>(factorial(2 * order - k) / divisor / factorial(order - k)));
    }
    return coefficients;
}

// The polynomial and its derivative at z (Horner).
std::pair<LongComplex, LongComplex> Evaluate(const std::vector<long double>& coefficients,
                                             LongComplex z) {
    LongComplex value = 0;
    LongComplex derivative = 0;
    for (std::size_t k = coefficients.size(); k-- > 0;) {
        // Must come before the value is updated, because the derivative's recurrence needs the
        // value of the previous step.
        derivative = derivative * z + value;
        value = value * z + coefficients[k];
    }
    return {value, derivative};
}

// The roots of a polynomial with a_n != 0 by Aberth-Ehrlich's simultaneous iteration.
std::vector<LongComplex> AberthRoots(const std::vector<long double>& coefficients) {
    const auto degree = static_cast<int>(coefficients.size()) - 1;
    // Start on a circle of the roots' geometric mean radius, turned off the real axis.
    const long double radius = std::pow(coefficients.front() / coefficients.back(), 1.0L / degree);
    std::vector<LongComplex> roots;
    for (int k = 0; k < degree; ++k) {
        roots.push_back(
            std::polar(radius, (2 * std::numbers::pi_v<long double> * k + 0.4L) / degree));
    }
    // The loop normally ends when the largest relative step is tiny; the 500 rounds bound it where
    // rounding keeps the steps above that threshold.
    for (int iteration = 0; iteration < 500; ++iteration) {
        long double largestStep = 0;
        for (int k = 0; k < degree; ++k) {
            const auto [value, derivative] = Evaluate(coefficients, roots[k]);
            if (value == LongComplex(0)) {
                continue;
            }
            const LongComplex ratio = value / derivative;
            LongComplex repulsion = 0;
            for (int j = 0; j < degree; ++j) {
                if (j != k) {
                    // Pushes this estimate away from the others, so that two of them do not settle
                    // on the same root as separate Newton iterations could. Roots already moved in
                    // this round enter with their new values.
                    repulsion += 1.0L / (roots[k] - roots[j]);
                }
            }
            const LongComplex step = ratio / (1.0L - ratio * repulsion);
            roots[k] -= step;
            largestStep = std::max(largestStep, std::abs(step) / std::abs(roots[k]));
        }
        if (largestStep < 1e-19L) {
            break;
        }
    }
    // A few Newton steps take each root to the last bits of long double.
    for (LongComplex& root : roots) {
        for (int step = 0; step < 3; ++step) {
            const auto [value, derivative] = Evaluate(coefficients, root);
            if (derivative != LongComplex(0)) {
                root -= value / derivative;
            }
        }
    }
    return roots;
}

Poles BesselPoles(int order) {
    const long double cutoff = BesselCutoffRad(order);
    Poles poles;
    for (const LongComplex& root : BesselRoots(order)) {
        // Dividing by the cut-off moves the -3 dB point to 1. Roots below the real axis are
        // skipped, as their upper partners stand for both. The exact comparison with 0 in the next
        // branch works because BesselRoots makes the real root exactly real.
        if (root.imag() > 0) {
            poles.pairs.push_back(PairOf(root / cutoff));
        } else if (root.imag() == 0) {
            poles.realPoles.push_back(static_cast<double>(-root.real() / cutoff));
        }
    }
    return poles;
}

Poles PolesOf(Approximation approximation, int order, double rippleDb) {
    if (!ValidOrder(approximation, order) ||
        (approximation == Approximation::Chebyshev && !ValidRipple(rippleDb))) {
        // An invalid choice gives no poles at all, which PrototypePolesOf passes on as an empty
        // result.
        return {};
    }
    switch (approximation) {
    case Approximation::Butterworth:
        return ButterworthPoles(order);
    case Approximation::Bessel:
        return BesselPoles(order);
    case Approximation::Chebyshev:
        return ChebyshevPoles(order, rippleDb);
    case Approximation::LinkwitzRiley:
        break;
    }
    // The square of Butterworth n / 2: each pair twice, and its real pole twice as one stage
    // (s + 1)^2, zeta = 1.
    const Poles half = ButterworthPoles(order / 2);
    // For order 6, Butterworth 3 has a pair with zeta 0.5 and a real pole, which gives stages with
    // zeta 0.5, 0.5 and 1. The result has order / 2 pairs and no real pole, in line with
    // StageCountOf.
    Poles poles;
    for (const PolePair& pair : half.pairs) {
        poles.pairs.push_back(pair);
        poles.pairs.push_back(pair);
    }
    if (!half.realPoles.empty()) {
        poles.pairs.push_back({1, 1});
    }
    return poles;
}

// The pairs by ascending Q (descending damping), equal ones in the order of the approximation.
std::vector<PolePair> ByAscendingQ(std::vector<PolePair> pairs) {
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const PolePair& a, const PolePair& b) { return a.damping > b.damping; });
    return pairs;
}

CascadeStage DesignStage(const PolePair& pair, const CascadeChoice& choice, bool loneStage,
                         double avo) {
    CascadeStage stage;
    stage.damping = pair.damping;
    stage.quality = 1 / (2 * pair.damping);
    stage.naturalHz = choice.ftHz * pair.naturalRad;
    // A lone stage of a -3 dB approximation has its cut-off at ft itself: "Calcola" for ft.
    const bool atCutoff = loneStage && (choice.approximation == Approximation::Butterworth ||
                                        choice.approximation == Approximation::Bessel);
    stage.cutoffHz = atCutoff ? choice.ftHz : stage.naturalHz * CutoffRatio(pair.damping);
    const double z = pair.damping;
    // The response peaks only for zeta below 0.7071; otherwise the peak fields keep their
    // defaults. For zeta = 0.5 the peak lies at 0.7071 f0 and is 1.25 dB high.
    if (2 * z * z < 1) {
        stage.peakHz = stage.naturalHz * std::sqrt(1 - 2 * z * z);
        stage.peakDb = -20 * std::log10(2 * z * std::sqrt(1 - z * z));
    }
    // The resistance goes in as kilohms and the capacitors come back in nF; the stage stores
    // farads, so the series search and the circuit below work in farads too.
    const CapacitorDesign capacitors = DesignCapacitors(z, stage.cutoffHz, choice.rKohm); // nF
    stage.C1 = capacitors.C1 * 1e-9;
    stage.C2 = capacitors.C2 * 1e-9;
    stage.C1Series = NearestStandardValue(stage.C1, choice.series);
    stage.C2Series = NearestStandardValue(stage.C2, choice.series);
    const double r = choice.rKohm * 1000;
    stage.neededFcHz = NeededCrossoverHz({r, r, stage.C1, stage.C2, avo, 1});
    // With equal resistors zeta = sqrt(C2 / C1), so the ratio grows as 1 / zeta^2: 4 for zeta 0.5,
    // 100 for zeta 0.1. The exact capacitors are compared, not the series values.
    stage.ratioWarning = stage.C1 / stage.C2 > kMaxCapacitorRatio;
    return stage;
}

} // namespace

std::string_view ApproximationKey(Approximation approximation) {
    switch (approximation) {
    case Approximation::Butterworth:
        return "butterworth";
    case Approximation::Bessel:
        return "bessel";
    case Approximation::Chebyshev:
        return "chebyshev";
    case Approximation::LinkwitzRiley:
        return "linkwitz-riley";
    }
    return "";
}

// Searching through ApproximationKey keeps both directions in step, but a new approximation must
// be added to the list here as well. The match is exact, including case.
std::optional<Approximation> ApproximationOfKey(std::string_view key) {
    for (const Approximation approximation :
         {Approximation::Butterworth, Approximation::Bessel, Approximation::Chebyshev,
          Approximation::LinkwitzRiley}) {
        if (key == ApproximationKey(approximation)) {
            return approximation;
        }
    }
    return std::nullopt;
}

// The integer division leaves out an odd order's real pole: order 5 has two stages and a
// first-order section. This must agree with the number of pairs from PolesOf, because stageOrder
// is checked against it.
int StageCountOf(int order) {
    return order / 2;
}

bool ValidCascadeChoice(const CascadeChoice& choice) {
    if (!ValidOrder(choice.approximation, choice.order) ||
        (choice.approximation == Approximation::Chebyshev && !ValidRipple(choice.rippleDb))) {
        return false;
    }
    const auto positive = [](double value) { return std::isfinite(value) && value > 0; };
    if (!positive(choice.ftHz) || !positive(choice.rKohm)) {
        return false;
    }
    // An empty order stands for ascending Q, which DesignCascade fills in.
    if (choice.stageOrder.empty()) {
        return true;
    }
    std::vector<int> sorted = choice.stageOrder;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(static_cast<std::size_t>(StageCountOf(choice.order)));
    std::iota(identity.begin(), identity.end(), 0);
    // Accepts only a permutation of 0 .. stages - 1. For order 6, {2, 0, 1} passes and {0, 0, 1}
    // does not. DesignCascade indexes its pairs with these numbers without a further check.
    return sorted == identity;
}

PrototypePoles PrototypePolesOf(Approximation approximation, int order, double rippleDb) {
    const Poles poles = PolesOf(approximation, order, rippleDb);
    PrototypePoles prototype;
    for (const PolePair& pair : poles.pairs) {
        const double re = -pair.damping * pair.naturalRad;
        // Rounding could take a damping of 1 slightly above it; the max keeps the square root from
        // giving NaN.
        const double im =
            pair.naturalRad * std::sqrt(std::max(0.0, 1 - pair.damping * pair.damping));
        prototype.pairs.emplace_back(re, im);
    }
    prototype.realPoles = poles.realPoles;
    return prototype;
}

std::vector<std::complex<long double>> BesselRoots(int order) {
    if (order < kMinCascadeOrder || order > kMaxCascadeOrder) {
        return {};
    }
    std::vector<LongComplex> roots = AberthRoots(BesselCoefficients(order));
    // The coefficients are real: the roots come in conjugate pairs, and for an odd order one
    // is real. Make the pairs exact conjugates and the real one exactly real.
    std::sort(roots.begin(), roots.end(),
              [](const LongComplex& a, const LongComplex& b) { return a.imag() < b.imag(); });
    const std::size_t count = roots.size();
    // Sorted by imaginary part, the lowest root is the partner of the highest, and so on inwards.
    // For order 3, roots 0 and 2 form the pair and root 1 is the real one.
    for (std::size_t k = 0; k < count / 2; ++k) {
        LongComplex& lower = roots[k];
        LongComplex& upper = roots[count - 1 - k];
        const LongComplex mean((lower.real() + upper.real()) / 2,
                               (upper.imag() - lower.imag()) / 2);
        upper = mean;
        lower = std::conj(mean);
    }
    if (count % 2 == 1) {
        roots[count / 2] = roots[count / 2].real();
    }
    return roots;
}

long double BesselCutoffRad(int order) {
    if (order < kMinCascadeOrder || order > kMaxCascadeOrder) {
        return std::numeric_limits<long double>::quiet_NaN();
    }
    const std::vector<long double> coefficients = BesselCoefficients(order);
    // |theta(j w)|^2 rises with w from a_0^2: bisect for 2 a_0^2 on [0, 2n].
    const long double target = 2 * coefficients.front() * coefficients.front();
    long double low = 0;
    long double high = 2.0L * order;
    for (int step = 0; step < 200; ++step) {
        const long double middle = (low + high) / 2;
        // No representable number is left between the ends, so further halving would change
        // nothing.
        if (middle == low || middle == high) {
            break;
        }
        // std::norm is the squared modulus, which is what the target holds.
        const long double power = std::norm(Evaluate(coefficients, {0, middle}).first);
        (power < target ? low : high) = middle;
    }
    return (low + high) / 2;
}

std::optional<CascadeDesign> DesignCascade(const CascadeChoice& choice, double avo) {
    if (!ValidCascadeChoice(choice)) {
        return std::nullopt;
    }
    const Poles poles = PolesOf(choice.approximation, choice.order, choice.rippleDb);
    const std::vector<PolePair> sorted = ByAscendingQ(poles.pairs);
    CascadeDesign design;
    design.choice = choice;
    design.R = choice.rKohm * 1000;
    // True only for a single pair without a section, where the stage's cut-off is that of the
    // whole filter.
    const bool loneStage = sorted.size() == 1 && poles.realPoles.empty();
    for (std::size_t place = 0; place < sorted.size(); ++place) {
        // place is the position in the cascade and rank the index by ascending Q. With stageOrder
        // {1, 0} the stage of higher Q comes first.
        const int rank =
            choice.stageOrder.empty() ? static_cast<int>(place) : choice.stageOrder[place];
        CascadeStage stage =
            DesignStage(sorted[static_cast<std::size_t>(rank)], choice, loneStage, avo);
        stage.rank = rank;
        design.stages.push_back(stage);
    }
    if (!poles.realPoles.empty()) {
        FirstOrderSection section;
        section.poleHz = choice.ftHz * poles.realPoles.front();
        // A 1000 Hz pole with 10 kilohms needs about 15.9 nF.
        section.C = 1 / (kTwoPi * section.poleHz * design.R);
        section.CSeries = NearestStandardValue(section.C, choice.series);
        design.section = section;
    }
    return design;
}

CascadeCircuit CircuitOfCascade(const CascadeDesign& design, double avo, double fcHz,
                                bool seriesValues) {
    const auto valueOf = [seriesValues](double exact, const std::optional<StandardValue>& near) {
        // A capacitor without a series value falls back to its exact one, so a circuit asked for
        // in series values can mix the two.
        return seriesValues && near ? near->value : exact;
    };
    CascadeCircuit circuit;
    circuit.Avo = avo;
    circuit.Fc = fcHz;
    for (const CascadeStage& stage : design.stages) {
        circuit.stages.push_back({design.R, design.R, valueOf(stage.C1, stage.C1Series),
                                  valueOf(stage.C2, stage.C2Series), avo, fcHz});
    }
    // Without a design section, as for an even order, the circuit's section stays unset.
    if (design.section) {
        circuit.section =
            SectionParts{design.R, valueOf(design.section->C, design.section->CSeries)};
    }
    return circuit;
}

// Both must be infinite: a finite Avo or Fc alone already makes the amplifier a real one. A NaN in
// either gives false.
bool IdealAmplifier(const CascadeCircuit& circuit) {
    return circuit.Avo == kInfinity && circuit.Fc == kInfinity;
}
