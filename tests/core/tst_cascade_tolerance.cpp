// SPDX-License-Identifier: MIT
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/cascade.h"
#include "core/cascade_response.h"
#include "core/cascade_tolerance.h"
#include "core/frequency_sweep.h"
#include "core/tolerance.h"

namespace {

// Exercises the tolerance analysis of a cascade: its independence from the number of threads, its
// exact collapse to the nominal circuit at zero tolerance, the way a single run draws its parts,
// and its refusals and cancellation. Nominal builds the circuit to be varied and Grid the
// frequencies at which the analysis takes magnitudes. Where results must be identical, the tests
// compare the bits of the doubles, not rounded values.
CascadeCircuit Nominal(Approximation approximation, int order) {
    CascadeChoice choice;
    choice.approximation = approximation;
    choice.order = order;
    choice.ftHz = 1000;
    choice.rKohm = 10;
    return CircuitOfCascade(*DesignCascade(choice, 200000), 200000, 3e6, false);
}

std::vector<double> Grid() {
    std::vector<double> frequencies;
    for (int i = 0; i <= 200; ++i) {
        // 201 points evenly spaced on a logarithmic scale over three decades: i = 0 gives 10 Hz, i
        // = 100 about 316 Hz and i = 200 gives 10 kHz. The 3.0 keeps the division from being done
        // in integers.
        frequencies.push_back(std::pow(10.0, 1 + 3.0 * i / 200));
    }
    return frequencies;
}

// Every number of a result as its bits, in one list, so that two results compare bit for bit.
std::vector<std::uint64_t> BitsOf(const CascadeToleranceResult& result) {
    // Takes the cut-off of each run, the two magnitude envelopes and six cut-off statistics, in a
    // fixed order so that equal positions mean the same quantity. Unlike ==, bits tell 0.0 from
    // -0.0 and let a NaN match an identical NaN.
    std::vector<std::uint64_t> bits;
    const auto add = [&bits](double value) { bits.push_back(std::bit_cast<std::uint64_t>(value)); };
    for (const auto* list : {&result.runCutoffHz, &result.minMagnitude, &result.maxMagnitude}) {
        for (const double value : *list) {
            add(value);
        }
    }
    for (const double value : {result.cutoffMinimum, result.cutoffMaximum, result.cutoffMean,
                               result.cutoffSigma, result.cutoffLow, result.cutoffHigh}) {
        add(value);
    }
    return bits;
}

} // namespace

Q_DECLARE_METATYPE(ToleranceDistribution)

class TestCascadeTolerance : public QObject {
    Q_OBJECT

private slots:
    void threadsGiveTheSameBits_data() {
        QTest::addColumn<ToleranceDistribution>("distribution");
        QTest::addColumn<int>("order");
        QTest::newRow("uniform, order 7") << ToleranceDistribution::Uniform << 7;
        QTest::newRow("gaussian, order 10") << ToleranceDistribution::Gaussian << 10;
    }

    // One thread, two and all of them: the same numbers, bit for bit.
    void threadsGiveTheSameBits() {
        QFETCH(ToleranceDistribution, distribution);
        QFETCH(int, order);
        const CascadeCircuit nominal = Nominal(Approximation::Butterworth, order);
        const std::vector<double> grid = Grid();
        CascadeToleranceSettings settings;
        settings.distribution = distribution;
        settings.runs = 777; // not a whole number of blocks
        settings.seed = 20261225;
        std::vector<std::vector<std::uint64_t>> results;
        // Only the thread count changes between passes, 0 standing for all of them; seed, runs and
        // grid stay the same. Floating-point sums depend on the order of addition, so a result
        // that depended on how runs are shared out could differ in its last bits.
        for (const int threads : {1, 2, 0}) {
            settings.threads = threads;
            const auto result = AnalyseCascadeTolerance(nominal, settings, grid);
            // A failed QVERIFY returns from the test, so the dereference below is reached only
            // with a result.
            QVERIFY(result);
            results.push_back(BitsOf(*result));
        }
        QVERIFY(results[0] == results[1]);
        QVERIFY(results[0] == results[2]);
    }

    // Without tolerances every run is the nominal cascade: no spread at all.
    void zeroToleranceHasNoSpread() {
        const CascadeCircuit nominal = Nominal(Approximation::Chebyshev, 9);
        const std::vector<double> grid = Grid();
        CascadeToleranceSettings settings;
        // With 0 percent the factor applied to a part is 1 + 0 * spread, exactly 1, whatever is
        // drawn. That is why the checks below can ask for identical bits.
        settings.resistorPercent = 0;
        settings.capacitorPercent = 0;
        settings.distribution = ToleranceDistribution::Gaussian;
        settings.runs = 100;
        const auto result = AnalyseCascadeTolerance(nominal, settings, grid);
        QVERIFY(result);
        const auto same = [](double a, double b) {
            return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        };
        // Has to be checked first: by bits a NaN cut-off would equal itself, and the loop below
        // would pass without any real frequency.
        QVERIFY(std::isfinite(result->nominalCutoffHz));
        for (const double f : result->runCutoffHz) {
            QVERIFY(same(f, result->nominalCutoffHz));
        }
        QVERIFY(same(result->cutoffSigma, 0));
        QVERIFY(same(result->cutoffMinimum, result->cutoffMaximum));
        for (std::size_t i = 0; i < grid.size(); ++i) {
            QVERIFY(same(result->minMagnitude[i], result->nominalMagnitudes[i]));
            QVERIFY(same(result->maxMagnitude[i], result->nominalMagnitudes[i]));
        }
    }

    // Each part is drawn from the shared stream at its own value number, within its tolerance.
    void partsFollowTheStream() {
        const CascadeCircuit nominal = Nominal(Approximation::Bessel, 5);
        CascadeToleranceSettings settings;
        settings.resistorPercent = 2;
        settings.capacitorPercent = 10;
        settings.seed = 7;
        const CascadeCircuit run = SampledCascade(nominal, settings, 41);
        // Recomputes a part from its nominal value, with the seed 7 and run 41 used for the
        // sampled circuit. A spread of 0.5 at 10 percent, for example, multiplies the value by
        // 1.05.
        const auto expected = [&](double value, double percent, std::uint64_t index) {
            return value *
                   (1 + percent / 100 * ToleranceSpread(settings.distribution, 7, 41, index));
        };
        QCOMPARE(run.section->R, expected(nominal.section->R, 2, 0));
        QCOMPARE(run.section->C, expected(nominal.section->C, 10, 1));
        // The section uses indices 0 and 1, then each stage takes four. The second stage therefore
        // starts at 2 + 4 = 6, which puts its R2 at 7 and its C2 at 9. Changing this numbering
        // changes the circuits a given seed produces.
        QCOMPARE(run.stages[1].R2, expected(nominal.stages[1].R2, 2, 7));
        QCOMPARE(run.stages[1].C2, expected(nominal.stages[1].C2, 10, 9));
        QVERIFY(run.stages[0].C1 != nominal.stages[0].C1);
        QVERIFY(std::fabs(run.stages[0].C1 / nominal.stages[0].C1 - 1) <= 0.1);
        // The amplifier's gain is not a toleranced part and passes through unchanged.
        QCOMPARE(run.Avo, nominal.Avo);
    }

    void refusals_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<qint64>("runs");
        QTest::newRow("no runs") << 1.0 << qint64(0);
        QTest::newRow("too many runs") << 1.0 << qint64(kMaxToleranceRuns + 1);
        QTest::newRow("negative tolerance") << -1.0 << qint64(10);
        // The upper limit is itself excluded: at 100 percent a spread of -1 would give the factor
        // 1 - 1 = 0 and a part of value zero.
        QTest::newRow("tolerance 100") << 100.0 << qint64(10);
        // NaN makes every ordered comparison false, so a test for values outside the range does
        // not catch it by itself.
        QTest::newRow("tolerance nan") << std::nan("") << qint64(10);
    }

    void refusals() {
        QFETCH(double, percent);
        QFETCH(qint64, runs);
        CascadeToleranceSettings settings;
        settings.capacitorPercent = percent;
        settings.runs = runs;
        QVERIFY(!AnalyseCascadeTolerance(Nominal(Approximation::Butterworth, 4), settings, Grid()));
    }

    // A progress that answers false ends the analysis without a result.
    void cancelled() {
        CascadeToleranceSettings settings;
        settings.runs = 5000;
        // A single thread keeps the plain int counter free of concurrent calls and the number of
        // calls exact.
        settings.threads = 1;
        int calls = 0;
        const auto result =
            AnalyseCascadeTolerance(Nominal(Approximation::Butterworth, 4), settings, Grid(),
                                    [&calls](std::int64_t, std::int64_t) { return ++calls < 3; });
        QVERIFY(!result);
        // The callback agrees twice and refuses on its third call. A count of exactly 3 shows that
        // it is not called again after the refusal.
        QCOMPARE(calls, 3);
    }
};

QTEST_APPLESS_MAIN(TestCascadeTolerance)
#include "tst_cascade_tolerance.moc"
