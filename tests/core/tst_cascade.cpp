// SPDX-License-Identifier: MIT
#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "core/cascade.h"
#include "core/cascade_response.h"
#include "core/component_design.h"
#include "core/time_response.h"
#include "tests/support/double_compare.h"

namespace {

// Designs cascades of second-order stages, with a first-order section for odd orders, and compares
// them with the mathematics of each filter family. ChoiceOf builds the request, DesignCascade
// turns it into components, and CircuitOfCascade adds the amplifier; the gain, phase, delay and
// step functions then work on that circuit. Infinite gain and Fc stand for an ideal amplifier,
// where the closed formulas hold without a correction. The prototype formulas are worked out here
// separately from the design code, so that the two can disagree.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Defaults to 1 dB, 1 kHz and 10 kohm, which several tests rely on when they write 1000 or 10000
// directly. The stage order and the series keep the defaults of CascadeChoice.
CascadeChoice ChoiceOf(Approximation approximation, int order, double rippleDb = 1,
                       double ftHz = 1000, double rKohm = 10) {
    CascadeChoice choice;
    choice.approximation = approximation;
    choice.order = order;
    choice.rippleDb = rippleDb;
    choice.ftHz = ftHz;
    choice.rKohm = rKohm;
    return choice;
}

// A refused choice yields an empty circuit instead of a failure, so a caller notices it through
// the number of stages or the values that follow. The final false keeps the exact capacitors
// rather than the series ones.
CascadeCircuit IdealCascade(const CascadeChoice& choice) {
    const std::optional<CascadeDesign> design = DesignCascade(choice, 200000);
    return design ? CircuitOfCascade(*design, kInfinity, kInfinity, false) : CascadeCircuit{};
}

// The reverse Bessel polynomial at s, from its coefficients' closed form.
std::complex<double> BesselPolynomial(int n, std::complex<double> s) {
    // Horner's scheme, from the highest power down. tgamma(m + 1) is m!, so for n = 2 the
    // coefficients come out as 1, 3 and 3, that is s^2 + 3 s + 3. The highest one is 1 for every
    // n.
    std::complex<double> sum = 0;
    for (int k = n; k >= 0; --k) {
        const double a = std::tgamma(2 * n - k + 1) /
                         (std::pow(2.0, n - k) * std::tgamma(k + 1) * std::tgamma(n - k + 1));
        sum = sum * s + a;
    }
    return sum;
}

// The cosine form holds up to x = 1 and the hyperbolic one beyond, where acos has no real value.
// For n = 2, x = 0.5 gives -0.5 and x = 2 gives 7, both equal to 2 x^2 - 1. x must not be below
// -1; the callers pass positive ratios.
double Chebyshev(int n, double x) {
    return x <= 1 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
}

// The prototype's |H| at x = f / ft, with unity gain at 0 Hz as the cascade has it.
double PrototypeMagnitude(const CascadeChoice& choice, double x) {
    const int n = choice.order;
    switch (choice.approximation) {
    case Approximation::Butterworth:
        return 1 / std::sqrt(1 + std::pow(x, 2 * n));
    case Approximation::LinkwitzRiley:
        // The square of a Butterworth of order n / 2, whose root disappears; at x = 1 it gives one
        // half.
        return 1 / (1 + std::pow(x, n));
    case Approximation::Chebyshev: {
        // The square of the ripple factor: 3 dB gives 0.9953 and 0.5 dB gives 0.1220.
        const double e2 = std::pow(10, choice.rippleDb / 10) - 1;
        const double t = Chebyshev(n, x);
        // At x = 0 an even polynomial is 1 or -1, so the plain form would start at 1 / (1 + e2).
        // The factor lifts it to unity gain there, and the ripple then rises above 1. An odd
        // polynomial is 0 at x = 0 and needs no factor.
        return std::sqrt((n % 2 == 0 ? 1 + e2 : 1) / (1 + e2 * t * t));
    }
    case Approximation::Bessel: {
        // The cutoff in rad/s of the unscaled polynomial. Multiplying x by it moves the -3 dB
        // point to x = 1, and dividing by the value at 0 sets the gain there to 1.
        const double w = static_cast<double>(BesselCutoffRad(n));
        return std::abs(BesselPolynomial(n, 0) / BesselPolynomial(n, {0, x * w}));
    }
    }
    // Reached only by a value outside the four cases above.
    return 0;
}

// The pointer is used after the object returned by ApproximationKey is gone, and is printed with
// %s. The key's characters must therefore outlive that object and end in a null.
const char* NameOf(Approximation approximation) {
    return ApproximationKey(approximation).data();
}

} // namespace

Q_DECLARE_METATYPE(Approximation)

class TestCascade : public QObject {
    Q_OBJECT

private slots:
    void productEqualsPrototype_data() {
        QTest::addColumn<Approximation>("approximation");
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("ripple");
        for (const Approximation a : {Approximation::Butterworth, Approximation::Bessel,
                                      Approximation::Chebyshev, Approximation::LinkwitzRiley}) {
            for (int n = kMinCascadeOrder; n <= kMaxCascadeOrder; ++n) {
                // A Linkwitz-Riley filter is a squared Butterworth, so its order has to be even.
                if (a == Approximation::LinkwitzRiley && n % 2 == 1) {
                    continue;
                }
                // The ripple shapes the Chebyshev prototype alone; the other families get one row
                // per order. 0.01 and 3 dB are accepted, while refusedChoices has 0.009 and 3.01
                // turned down.
                const std::vector<double> ripples = a == Approximation::Chebyshev
                                                        ? std::vector<double>{0.01, 0.5, 3}
                                                        : std::vector<double>{1};
                for (const double ripple : ripples) {
                    QTest::addRow("%s %d, %g dB", NameOf(a), n, ripple) << a << n << ripple;
                }
            }
        }
    }

    // The stages' ideal gains, multiplied, are the prototype's at 200 frequencies over four
    // decades about ft.
    void productEqualsPrototype() {
        QFETCH(Approximation, approximation);
        QFETCH(int, order);
        QFETCH(double, ripple);
        // ft and R differ from the defaults on purpose: a cutoff or resistance fixed somewhere in
        // the design would show up as a wrong gain.
        const CascadeChoice choice = ChoiceOf(approximation, order, ripple, 2500, 4.7);
        const CascadeCircuit circuit = IdealCascade(choice);
        // Two orders per stage, the odd one left to the section: order 7 has three stages and a
        // section. This also catches the empty circuit of a refused choice.
        QCOMPARE(circuit.stages.size(), std::size_t(order / 2));
        QCOMPARE(circuit.section.has_value(), order % 2 == 1);
        for (int i = 0; i < 200; ++i) {
            // Even steps in the exponent, from 0.01 at i = 0 to 100 at i = 199. The factor 4.0
            // keeps the division in floating point.
            const double x = std::pow(10.0, -2 + 4.0 * i / 199);
            const Complex gain = CascadeGain(circuit, x * choice.ftHz);
            const double magnitude = std::hypot(gain.Re, gain.Im);
            const double expected = PrototypeMagnitude(choice, x);
            QVERIFY2(CloseEnough(magnitude, expected, 1e-9), DescribeMismatch(magnitude, expected));
        }
        // The magnitude can't tell a lag from a lead, so here the complex gains are compared.
        if (approximation == Approximation::Bessel) {
            // The phase as well, from the polynomial itself.
            const double w = static_cast<double>(BesselCutoffRad(order));
            for (int i = 0; i < 200; ++i) {
                const double x = std::pow(10.0, -2 + 4.0 * i / 199);
                const std::complex<double> h =
                    BesselPolynomial(order, 0) / BesselPolynomial(order, {0, x * w});
                const Complex gain = CascadeGain(circuit, x * choice.ftHz);
                const double error = std::abs(std::complex<double>(gain.Re, gain.Im) - h);
                // The error is measured against |h|, which is tiny far above ft at high orders; a
                // fixed limit would let almost anything pass there. The message shows just the
                // real parts.
                QVERIFY2(error <= 1e-9 * std::abs(h), DescribeMismatch(gain.Re, h.real()));
            }
        }
    }

    void butterworthQuality_data() {
        QTest::addColumn<int>("order");
        for (int n = kMinCascadeOrder; n <= kMaxCascadeOrder; ++n) {
            QTest::addRow("order %d", n) << n;
        }
    }

    // Q_k = 1 / (2 sin((2k - 1) pi / (2n))), the stages by ascending Q.
    void butterworthQuality() {
        QFETCH(int, order);
        const std::optional<CascadeDesign> design =
            DesignCascade(ChoiceOf(Approximation::Butterworth, order), 200000);
        QVERIFY(design);
        QCOMPARE(design->stages.size(), std::size_t(order / 2));
        for (std::size_t place = 0; place < design->stages.size(); ++place) {
            // Order 5 has k = 2 at place 0, giving Q = 1 / (2 sin 54 deg) = 0.618, and k = 1 at
            // place 1, giving 1.618.
            const int k = order / 2 - static_cast<int>(place); // the lowest Q has the largest k
            const double expected =
                1 / (2 * std::sin((2 * k - 1) * std::numbers::pi / (2 * order)));
            const CascadeStage& stage = design->stages[place];
            QVERIFY2(CloseEnough(stage.quality, expected, 1e-12),
                     DescribeMismatch(stage.quality, expected));
            // With no stage order requested, a stage stands at the place of its rank by Q.
            QCOMPARE(stage.rank, static_cast<int>(place));
            QVERIFY2(CloseEnough(stage.naturalHz, 1000, 1e-12),
                     DescribeMismatch(stage.naturalHz, 1000));
            // On equal resistors zeta = sqrt(C2 / C1) and Q = 1 / (2 zeta), hence C1 / C2 = 4 Q^2:
            // 1.53 and 10.47 for the two stages of order 5.
            const double ratio = stage.C1 / stage.C2;
            QVERIFY2(CloseEnough(ratio, 4 * expected * expected, 1e-12),
                     DescribeMismatch(ratio, 4 * expected * expected));
        }
        QCOMPARE(design->section.has_value(), order % 2 == 1);
        if (design->section) {
            // The real pole of an odd Butterworth lies at ft itself. On 10 kohm at 1 kHz that
            // takes a capacitor of 15.9 nF.
            QVERIFY(CloseEnough(design->section->poleHz, 1000, 1e-15));
            QVERIFY(CloseEnough(design->section->C, 1 / (kTwoPi * 1000 * 10000), 1e-15));
        }
    }

    void cutoffAtFt_data() {
        QTest::addColumn<Approximation>("approximation");
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("ft");
        // The other two families don't fall to -3 dB at ft: Linkwitz-Riley is at -6 dB there, and
        // Chebyshev is at the edge of its ripple.
        for (const Approximation a : {Approximation::Butterworth, Approximation::Bessel}) {
            for (int n = kMinCascadeOrder; n <= kMaxCascadeOrder; ++n) {
                QTest::addRow("%s %d", NameOf(a), n) << a << n << 1000.0;
            }
            // Frequencies far from 1 kHz show whether the cutoff search depends on the scale of
            // ft.
            QTest::addRow("%s 5 at 37 kHz", NameOf(a)) << a << 5 << 37000.0;
            QTest::addRow("%s 8 at 0.3 Hz", NameOf(a)) << a << 8 << 0.3;
        }
    }

    // With an ideal amplifier the whole falls to -3 dB at ft.
    void cutoffAtFt() {
        QFETCH(Approximation, approximation);
        QFETCH(int, order);
        QFETCH(double, ft);
        const double cutoff = CascadeCutoffHz(IdealCascade(ChoiceOf(approximation, order, 1, ft)));
        QVERIFY2(CloseEnough(cutoff, ft, 1e-9), DescribeMismatch(cutoff, ft));
    }

    void linkwitzRiley_data() {
        QTest::addColumn<int>("order");
        for (int n = 2; n <= 10; n += 2) {
            QTest::addRow("order %d", n) << n;
        }
    }

    // The square of Butterworth n/2: half the amplitude at ft, and -90 degrees per two orders.
    void linkwitzRiley() {
        QFETCH(int, order);
        const CascadeCircuit circuit = IdealCascade(ChoiceOf(Approximation::LinkwitzRiley, order));
        const Complex gain = CascadeGain(circuit, 1000);
        const double db = 20 * std::log10(std::hypot(gain.Re, gain.Im));
        QVERIFY2(CloseEnough(db, 20 * std::log10(0.5), 1e-9), DescribeMismatch(db, -6.0206));
        // Order 10 expects -450 degrees, beyond one full turn, so the phase has to be the
        // continuous one and not an angle taken from the gain.
        const double phase = CascadeRealPhaseDeg(circuit, 1000);
        QVERIFY2(CloseEnough(phase, -45.0 * order, 1e-9), DescribeMismatch(phase, -45.0 * order));
        QVERIFY(!circuit.section);
    }

    // Chebyshev is left out because its ft marks the ripple edge, and the two designs share ft
    // only where it is the -3 dB point.
    void loneStageIsCalcola_data() {
        QTest::addColumn<Approximation>("approximation");
        QTest::addColumn<double>("ft");
        QTest::addColumn<double>("r");
        QTest::newRow("butterworth 1 kHz, 10 kohm") << Approximation::Butterworth << 1000.0 << 10.0;
        QTest::newRow("butterworth 12.5 kHz, 2.7 kohm")
            << Approximation::Butterworth << 12500.0 << 2.7;
        QTest::newRow("bessel 1 kHz, 10 kohm") << Approximation::Bessel << 1000.0 << 10.0;
        QTest::newRow("bessel 3 Hz, 1000 kohm") << Approximation::Bessel << 3.0 << 1000.0;
    }

    // A second-order cascade is the one stage of "Calcola" for its zeta, ft and R, bit for bit.
    void loneStageIsCalcola() {
        QFETCH(Approximation, approximation);
        QFETCH(double, ft);
        QFETCH(double, r);
        const std::optional<CascadeDesign> design =
            DesignCascade(ChoiceOf(approximation, 2, 1, ft, r), 200000);
        QVERIFY(design);
        QCOMPARE(design->stages.size(), std::size_t(1));
        const CascadeStage& stage = design->stages.front();
        // ft is passed unchanged, also for Bessel, whose stage has a natural frequency different
        // from its cutoff. DesignCapacitors answers in nanofarads and the stage holds farads,
        // hence the 1e-9 below.
        const CapacitorDesign calcola = DesignCapacitors(stage.damping, ft, r);
        QCOMPARE(stage.C1, calcola.C1 * 1e-9);
        QCOMPARE(stage.C2, calcola.C2 * 1e-9);
        if (approximation == Approximation::Bessel) {
            // The polynomial s^2 + 3 s + 3 has w0 = sqrt(3) and w0 / Q = 3, so Q = 1 / sqrt(3) =
            // 0.577.
            QVERIFY(CloseEnough(stage.quality, 1 / std::sqrt(3.0), 1e-12));
        }
    }

    void refusedChoices_data() {
        QTest::addColumn<CascadeChoice>("choice");
        // Starts from a choice that is otherwise acceptable and changes just what the row names,
        // so a refusal can be put down to that change. Order 6 has three stages, which the last
        // rows need.
        const auto with = [](auto change) {
            CascadeChoice choice = ChoiceOf(Approximation::Chebyshev, 6, 0.5);
            change(choice);
            return choice;
        };
        QTest::newRow("order 1") << with([](CascadeChoice& s) { s.order = 1; });
        QTest::newRow("order 11") << with([](CascadeChoice& s) { s.order = 11; });
        QTest::newRow("linkwitz-riley odd") << with([](CascadeChoice& s) {
            s.approximation = Approximation::LinkwitzRiley;
            s.order = 5;
        });
        QTest::newRow("ripple below") << with([](CascadeChoice& s) { s.rippleDb = 0.009; });
        QTest::newRow("ripple above") << with([](CascadeChoice& s) { s.rippleDb = 3.01; });
        // A NaN is neither below nor above a limit, so the ripple has to be required inside its
        // range rather than refused outside it.
        QTest::newRow("ripple nan") << with([](CascadeChoice& s) { s.rippleDb = std::nan(""); });
        QTest::newRow("ft 0") << with([](CascadeChoice& s) { s.ftHz = 0; });
        QTest::newRow("ft infinite") << with([](CascadeChoice& s) { s.ftHz = kInfinity; });
        QTest::newRow("r negative") << with([](CascadeChoice& s) { s.rKohm = -1; });
        // For three stages the list must hold 0, 1 and 2 once each. This row repeats one, the next
        // is too short and the last goes out of range.
        QTest::newRow("order repeated") << with([](CascadeChoice& s) { s.stageOrder = {0, 0, 1}; });
        QTest::newRow("order short") << with([](CascadeChoice& s) { s.stageOrder = {1, 0}; });
        QTest::newRow("order out of range") << with([](CascadeChoice& s) {
            s.stageOrder = {0, 1, 3};
        });
    }

    void refusedChoices() {
        QFETCH(CascadeChoice, choice);
        QVERIFY(!ValidCascadeChoice(choice));
        // The design must refuse by itself, without relying on the caller having asked
        // ValidCascadeChoice first.
        QVERIFY(!DesignCascade(choice, 200000));
    }

    // The ripple does not matter without Chebyshev, and a reordered chain has the same stages.
    void reorderedStages() {
        CascadeChoice choice = ChoiceOf(Approximation::Chebyshev, 7, 3);
        const std::optional<CascadeDesign> ascending = DesignCascade(choice, 200000);
        // The entry at each place names the rank of the stage put there, so the stage of highest Q
        // now comes first.
        choice.stageOrder = {2, 0, 1};
        const std::optional<CascadeDesign> reordered = DesignCascade(choice, 200000);
        QVERIFY(ascending && reordered);
        QVERIFY(ascending->stages[0].quality < ascending->stages[1].quality);
        QVERIFY(ascending->stages[1].quality < ascending->stages[2].quality);
        for (std::size_t place = 0; place < 3; ++place) {
            const CascadeStage& moved = reordered->stages[place];
            QCOMPARE(moved.rank, choice.stageOrder[place]);
            // Looks the stage up in the ascending design by its rank: place 0 has rank 2 and must
            // carry the C1 of stage 2. Reordering moves the stages without redesigning them.
            QCOMPARE(moved.C1, ascending->stages[static_cast<std::size_t>(moved.rank)].C1);
        }
        // The highest-Q stage of a 3 dB Chebyshev needs C1 / C2 far above 100.
        QVERIFY(ascending->stages[2].ratioWarning);
        QVERIFY(!ascending->stages[0].ratioWarning);
        // The same response in any order with an ideal amplifier.
        const CascadeCircuit a = CircuitOfCascade(*ascending, kInfinity, kInfinity, false);
        const CascadeCircuit b = CircuitOfCascade(*reordered, kInfinity, kInfinity, false);
        // One point well inside the band, one just below the edge, the edge itself and one beyond
        // it.
        for (const double f : {100.0, 990.0, 1000.0, 3000.0}) {
            const Complex ga = CascadeGain(a, f);
            const Complex gb = CascadeGain(b, f);
            // Multiplying the same gains in another order rounds differently, so equality can't be
            // asked for.
            QVERIFY(CloseEnough(ga.Re, gb.Re, 1e-12, 1e-15));
            QVERIFY(CloseEnough(ga.Im, gb.Im, 1e-12, 1e-15));
        }
        // Chebyshev would refuse a ripple of 0. The stage order set above stays in force and still
        // fits, as order 7 has three stages in either family.
        choice.rippleDb = 0;
        choice.approximation = Approximation::Butterworth;
        QVERIFY(DesignCascade(choice, 200000));
    }

    void besselRoots_data() {
        QTest::addColumn<int>("order");
        for (int n = kMinCascadeOrder; n <= kMaxCascadeOrder; ++n) {
            QTest::addRow("order %d", n) << n;
        }
    }

    // Roots of the polynomial, in conjugate pairs, whose delay at 0 Hz (sum of -1/p) is 1.
    void besselRoots() {
        QFETCH(int, order);
        const std::vector<std::complex<long double>> roots = BesselRoots(order);
        QCOMPARE(roots.size(), std::size_t(order));
        long double delay = 0;
        for (const std::complex<long double>& root : roots) {
            // A root in the left half-plane belongs to a part of the step that dies away; one on
            // the right would grow.
            QVERIFY(root.real() < 0);
            const std::complex<double> p(static_cast<double>(root.real()),
                                         static_cast<double>(root.imag()));
            // The residue is judged against the value at 0, which climbs steeply with the order: 3
            // for order 2 and 654729075 for order 10. A fixed limit could not serve both.
            QVERIFY(std::abs(BesselPolynomial(order, p)) <
                    1e-9 * BesselPolynomial(order, 0).real());
            // The imaginary parts cancel within each pair, so the real parts are enough. For order
            // 2 the sum is the ratio of the last two coefficients, 3 / 3 = 1.
            delay += (-1.0L / root).real();
            // Looks for exact equality, so both members of a pair must carry the same digits. The
            // real root of an odd order finds itself, as 0 and -0 compare equal.
            const auto conjugate = std::find(roots.begin(), roots.end(), std::conj(root));
            QVERIFY(conjugate != roots.end());
        }
        QVERIFY(CloseEnough(static_cast<double>(delay), 1, 1e-15));
    }

    void stepOfOneStage_data() {
        QTest::addColumn<double>("zeta");
        QTest::newRow("butterworth") << std::sqrt(0.5);
        QTest::newRow("ringing") << 0.1;
        QTest::newRow("overdamped") << 1.5;
    }

    // One stage of a cascade steps, lags and delays as the program's own stage.
    void stepOfOneStage() {
        QFETCH(double, zeta);
        const CapacitorDesign c = DesignCapacitors(zeta, 1000, 10);
        CascadeCircuit circuit;
        // The amplifier is stated in the stage and again in the cascade, and the two must agree
        // for the comparison to mean anything. The factors 1e-9 turn nanofarads into farads.
        circuit.stages.push_back({10000, 10000, c.C1 * 1e-9, c.C2 * 1e-9, 200000, 3e6});
        circuit.Avo = 200000;
        circuit.Fc = 3e6;
        const double span = CascadeStepSpanSeconds(circuit);
        const std::vector<StepSample> cascade = CascadeStepSamples(circuit, span, 500);
        // Same span and same count, so sample i falls at the same instant in both lists.
        const std::vector<StepSample> single = StepSamples(circuit.stages.front(), span, 500);
        QCOMPARE(cascade.size(), single.size());
        for (std::size_t i = 0; i < cascade.size(); ++i) {
            QVERIFY2(CloseEnough(cascade[i].value, single[i].value, 0, 1e-11),
                     DescribeMismatch(cascade[i].value, single[i].value));
        }
        // Covers the flat band, both sides of the stage's frequency, the amplifier's 3 MHz and
        // well above it, where the lag of all the poles has built up.
        for (const double f : {1.0, 999.0, 1000.0, 1e5, 3e6, 1e8}) {
            const double phase = CascadeRealPhaseDeg(circuit, f);
            const double expected = RealPhaseDeg(circuit.stages.front(), f);
            QVERIFY2(CloseEnough(phase, expected, 1e-9, 1e-12), DescribeMismatch(phase, expected));
            const double delay = CascadeGroupDelaySeconds(circuit, f);
            QCOMPARE(delay, GroupDelaySeconds(circuit.stages.front(), f));
        }
    }

    void stepSettles_data() {
        QTest::addColumn<Approximation>("approximation");
        QTest::addColumn<int>("order");
        QTest::newRow("linkwitz-riley 6") << Approximation::LinkwitzRiley << 6;
        QTest::newRow("bessel 9") << Approximation::Bessel << 9;
        QTest::newRow("chebyshev 10") << Approximation::Chebyshev << 10;
    }

    // Repeated poles, a section and a high Q: the step starts at rest and settles on the gain
    // at 0 Hz; the delay at 0 Hz is the sum of the elements'.
    void stepSettles() {
        QFETCH(Approximation, approximation);
        QFETCH(int, order);
        const std::optional<CascadeDesign> design =
            DesignCascade(ChoiceOf(approximation, order, 1), 200000);
        QVERIFY(design);
        const CascadeCircuit circuit = CircuitOfCascade(*design, 200000, 3e6, false);
        const double span = CascadeStepSpanSeconds(circuit);
        const int count = CascadeStepSampleCount(circuit, span);
        // The count was worked out for one span and is spread over three: the samples lie farther
        // apart, but the last one is late enough to have settled.
        const std::vector<StepSample> samples = CascadeStepSamples(circuit, 3 * span, count);
        QCOMPARE(samples.front().value, 0.0);
        // A response of sixth order or more leaves rest very flat, so the second sample is still
        // close to zero.
        QVERIFY(std::fabs(samples[1].value) < 1e-6);
        // The target is CascadeDcGain and not 1, because an amplifier with a gain of 200000 leaves
        // the stages slightly off unity.
        QVERIFY2(CloseEnough(samples.back().value, CascadeDcGain(circuit), 1e-9),
                 DescribeMismatch(samples.back().value, CascadeDcGain(circuit)));
        double delay = 0;
        for (const Circuit& stage : circuit.stages) {
            delay += GroupDelaySeconds(stage, 0);
        }
        // What the stages don't account for is the section's share, which may not be negative.
        // Orders 6 and 10 have no section, so there the stages alone must make up the total.
        const double sectionDelay =
            circuit.section ? CascadeGroupDelaySeconds(circuit, 0) - delay : 0;
        QVERIFY(sectionDelay >= 0);
        QVERIFY(CloseEnough(CascadeGroupDelaySeconds(circuit, 0), delay + sectionDelay, 1e-15));
    }

    void groupDelayIsPhaseSlope_data() {
        QTest::addColumn<bool>("ideal");
        QTest::addColumn<double>("f");
        for (const bool ideal : {true, false}) {
            for (const double f : {10.0, 700.0, 1000.0, 1300.0, 20000.0}) {
                QTest::addRow("%s, %g Hz", ideal ? "ideal" : "real amplifier", f) << ideal << f;
            }
        }
    }

    // -d(phase)/dw by central differences of the real phase.
    void groupDelayIsPhaseSlope() {
        QFETCH(bool, ideal);
        QFETCH(double, f);
        // Order 5 gives two stages and a section, so both kinds of element take part in the slope.
        const std::optional<CascadeDesign> design =
            DesignCascade(ChoiceOf(Approximation::Chebyshev, 5, 0.5), 200000);
        const CascadeCircuit circuit = ideal
                                           ? CircuitOfCascade(*design, kInfinity, kInfinity, false)
                                           : CircuitOfCascade(*design, 200000, 3e6, false);
        // Small enough for the curvature to drop out, yet large enough for the difference of two
        // phases to keep its digits: 0.01 Hz at 1 kHz.
        const double h = f * 1e-5;
        // The phases are in degrees over an interval of 2 h hertz; kTwoPi turns the hertz into
        // rad/s and pi / 180 turns the degrees into radians, which leaves seconds.
        const double slope =
            (CascadeRealPhaseDeg(circuit, f + h) - CascadeRealPhaseDeg(circuit, f - h)) /
            (2 * h * kTwoPi) * std::numbers::pi / 180;
        const double delay = CascadeGroupDelaySeconds(circuit, f);
        QVERIFY2(CloseEnough(delay, -slope, 1e-6), DescribeMismatch(delay, -slope));
        // The curves at a single frequency must agree with the functions that take one frequency,
        // so the tabled path and the direct one are held together.
        const CascadeCurves curves = EvaluateCascade(circuit, std::vector<double>{f});
        QCOMPARE(curves.delaySeconds[0], delay);
        QVERIFY(CloseEnough(curves.phaseDeg[0], CascadeRealPhaseDeg(circuit, f), 1e-12));
    }

    // E-series values replace the exact ones where asked, and the series is the cascade's.
    void seriesValues() {
        CascadeChoice choice = ChoiceOf(Approximation::Butterworth, 5);
        choice.series = ESeries::E12;
        const std::optional<CascadeDesign> design = DesignCascade(choice, 200000);
        // Checked from the outside in, since each part may be looked into only once the one before
        // it is known to exist.
        QVERIFY(design && design->section && design->section->CSeries);
        // The final true picks the series values. The section's exact capacitor is about 15.9 nF,
        // and the nearest E12 value is 15 nF.
        const CascadeCircuit built = CircuitOfCascade(*design, 200000, 3e6, true);
        QCOMPARE(built.section->C, design->section->CSeries->value);
        for (std::size_t k = 0; k < built.stages.size(); ++k) {
            QCOMPARE(built.stages[k].C1, design->stages[k].C1Series->value);
            // C1 is compared with the value stored in the design, C2 with a fresh search in E12,
            // so a design that stored values of another series would be noticed.
            QCOMPARE(built.stages[k].C2,
                     NearestStandardValue(design->stages[k].C2, ESeries::E12)->value);
            QVERIFY(design->stages[k].neededFcHz > 0);
        }
    }
};

// No application object is created, so the tests must do without an event loop.
QTEST_APPLESS_MAIN(TestCascade)
#include "tst_cascade.moc"
