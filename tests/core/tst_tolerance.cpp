// SPDX-License-Identifier: MIT
// The tolerance analysis: exact figures where nothing varies, the same numbers on any number of
// threads, a pinned stream of sampled values, sensitivities against their closed forms and
// against finite differences, the corners bounding the Monte Carlo envelope, statistics against
// an independent calculation, the yield's interval and cancelling.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/circuit_figures.h"
#include "core/tolerance.h"
#include "core/tolerance_report.h"
#include "tests/support/double_compare.h"
#include "tests/support/long_double_response.h"
#include "tests/support/tolerance_grid.h"

namespace {

// Field order is R1, R2, C1, C2, Avo, Fc, as in the tolerance arrays below. C2 / C1 is exactly one
// half, so the damping is sqrt(0.5) = 0.7071 and f0 comes to about 1 kHz. That puts the example
// right on the 0.707 threshold of the low damping flag, which several tests count on.
Circuit ExampleCircuit() {
    return {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
}

// A design of damping zeta and natural frequency f0 (Hz) on R1 = R2 = r, with the amplifier.
Circuit Design(double zeta, double f0, double r, double avo = 200000, double fc = 3e6) {
    // zeta = C2 (2r) / (2 r sqrt(C1 C2)) = sqrt(C2 / C1); f0 = 1 / (2 pi r sqrt(C1 C2)).
    const double product = 1 / (kTwoPi * f0 * r);
    // product stands for sqrt(C1 C2). Dividing it by zeta for C1 and multiplying it by zeta for C2
    // leaves their product, and so f0, unchanged while C2 / C1 becomes zeta squared: zeta 2 gives
    // C2 = 4 C1.
    return {r, r, product / zeta, product * zeta, avo, fc};
}

// Stricter than ==: 0.0 and -0.0 differ here, and a NaN equals a NaN of the same bits. Tests that
// demand identical results use this rather than a tolerance.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The sizes are compared first so that memcmp never reads past the shorter list. Two empty lists
// count as equal without calling memcmp, since data() of an empty vector may be null.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Two envelopes match only when their four curves do, bit for bit and sample by sample.
bool SameBits(const ResponseEnvelope& a, const ResponseEnvelope& b) {
    return SameBits(a.minMagnitude, b.minMagnitude) && SameBits(a.maxMagnitude, b.maxMagnitude) &&
           SameBits(a.minPhase, b.minPhase) && SameBits(a.maxPhase, b.maxPhase);
}

// Flattens the statistics, the sensitivities and the yield into one list, always in the same
// order, so that two results can be compared with a single SameBits. The figures of the single
// runs and the envelopes are not in it; the thread test compares those separately.
std::vector<double> StatisticsOf(const ToleranceResult& r) {
    std::vector<double> all;
    for (const FigureStatistics& s : r.statistics) {
        all.insert(all.end(),
                   {s.nominal, s.minimum, s.maximum, s.mean, s.standardDeviation, s.lowPercentile,
                    s.highPercentile, s.cornerMinimum, s.cornerMaximum});
    }
    // One row per figure, one column per toleranced value: sensitivities[1][3] is that of zeta to
    // C2.
    for (const auto& row : r.sensitivities) {
        all.insert(all.end(), row.begin(), row.end());
    }
    all.insert(all.end(), {r.yield, r.yieldLow, r.yieldHigh});
    return all;
}

// For tests that need a result: an empty optional ends the whole program through qFatal instead of
// failing one row. Tests that expect a refusal or a cancelled analysis therefore call
// AnalyseTolerance themselves.
ToleranceResult Analyse(const Circuit& circuit, const ToleranceSettings& settings,
                        const ToleranceGrid& grid) {
    std::optional<ToleranceResult> result = AnalyseTolerance(circuit, settings, grid);
    if (!result) {
        qFatal("the analysis gave no result");
    }
    // Moves the vectors out of the optional, which is about to go out of scope, instead of copying
    // them.
    return *std::move(result);
}

} // namespace

// QTest columns store their values through QMetaType, and the macro has to stand outside any
// namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(Circuit)
Q_DECLARE_METATYPE(ToleranceDistribution)

class TestTolerance : public QObject {
    Q_OBJECT

private slots:
    // QTest runs these slots in the order of declaration, and a slot named X_data fills the table
    // of rows for X. A renamed test needs its _data slot renamed with it, or its QFETCH finds no
    // columns.
    void withoutToleranceEverythingIsNominal_data();
    void withoutToleranceEverythingIsNominal();
    void runsAgreeWithLongDouble_data();
    void runsAgreeWithLongDouble();
    void sameResultsOnAnyNumberOfThreads_data();
    void sameResultsOnAnyNumberOfThreads();
    void pinnedStreamForSeedOne_data();
    void pinnedStreamForSeedOne();
    void sampledValuesStayWithinTolerance();
    void idealSensitivitiesAreClosedForms_data();
    void idealSensitivitiesAreClosedForms();
    void cutoffSensitivitiesAgreeWithFiniteDifferences_data();
    void cutoffSensitivitiesAgreeWithFiniteDifferences();
    void cornersBoundTheMonteCarloEnvelope_data();
    void cornersBoundTheMonteCarloEnvelope();
    void lowDampingIsFlagged_data();
    void lowDampingIsFlagged();
    void naturalFrequencyStatisticsHold();
    void quantileInterpolatesOrderStatistics_data();
    void quantileInterpolatesOrderStatistics();
    void wilsonInterval_data();
    void wilsonInterval();
    void yieldCountsRunsWithinBothTargets();
    void invalidSettingsGiveNothing_data();
    void invalidSettingsGiveNothing();
    void progressReportsAndCancels();
    void cancelIsSeenWithinATask_data();
    void cancelIsSeenWithinATask();
    void jsonHoldsEveryFigure();
    void csvTextsReadBack();
    void textNamesEveryFigure();
};

void TestTolerance::withoutToleranceEverythingIsNominal_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<ToleranceDistribution>("distribution");
    QTest::newRow("example, uniform") << ExampleCircuit() << ToleranceDistribution::Uniform;
    QTest::newRow("example, gaussian") << ExampleCircuit() << ToleranceDistribution::Gaussian;
    QTest::newRow("peaking 0.3, uniform")
        << Design(0.3, 2000, 4700) << ToleranceDistribution::Uniform;
    QTest::newRow("overdamped 2, gaussian")
        << Design(2, 50, 100000) << ToleranceDistribution::Gaussian;
}

// With zero tolerances each run draws the nominal circuit, so spread in any figure could only come
// from the arithmetic. The count of 333 makes the mean a real check: a plain sum of 333 equal
// doubles, divided by 333, need not give the same double back.
void TestTolerance::withoutToleranceEverythingIsNominal() {
    QFETCH(Circuit, circuit);
    QFETCH(ToleranceDistribution, distribution);
    ToleranceSettings settings;
    settings.tolerancePercent = {0, 0, 0, 0, 0, 0};
    settings.distribution = distribution;
    settings.runs = 333;
    const ToleranceResult result = Analyse(circuit, settings, Grid(4, 400));

    // When no value varies the corners of the tolerance box coincide, and only one is expected to
    // be kept.
    QCOMPARE(result.corners.size(), std::size_t{1});
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        const FigureStatistics& s = result.statistics[f];
        const double nominal = result.nominalFigures.values[f];
        // Checked first because SameBits would accept two identical NaNs as a match.
        QVERIFY(std::isfinite(nominal));
        for (const double value : {s.nominal, s.minimum, s.maximum, s.mean, s.lowPercentile,
                                   s.highPercentile, s.cornerMinimum, s.cornerMaximum}) {
            QVERIFY2(SameBits(value, nominal), DescribeMismatch(value, nominal).constData());
        }
        // Exactly zero, not a rounding residue such as 1e-17, and not -0.0 either.
        QVERIFY(SameBits(s.standardDeviation, 0.0));
    }
    // The corners evaluate the response as the plot does; the runs on the cubic agree with it
    // to a few units in the last place.
    const ResponseEnvelope& corner = result.cornerEnvelope;
    QVERIFY(SameBits(corner.minMagnitude, result.nominalMagnitudes));
    QVERIFY(SameBits(corner.maxMagnitude, result.nominalMagnitudes));
    QVERIFY(SameBits(corner.minPhase, result.nominalPhases));
    QVERIFY(SameBits(corner.maxPhase, result.nominalPhases));
    const ResponseEnvelope& runs = result.monteCarloEnvelope;
    for (std::size_t i = 0; i < result.nominalMagnitudes.size(); ++i) {
        // Compared with a tolerance against the nominal curve, but the lowest and highest run must
        // agree to the bit, because the runs all evaluate the same circuit in the same way.
        COMPARE_DOUBLE(runs.minMagnitude[i], result.nominalMagnitudes[i], 1e-13);
        QVERIFY(SameBits(runs.minMagnitude[i], runs.maxMagnitude[i]));
        COMPARE_DOUBLE(runs.minPhase[i], result.nominalPhases[i], 1e-13);
        QVERIFY(SameBits(runs.minPhase[i], runs.maxPhase[i]));
    }
    // A run equal to the nominal circuit deviates by nothing from the default targets, so each one
    // passes.
    QCOMPARE(result.yield, 1.0);
}

void TestTolerance::runsAgreeWithLongDouble_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<ToleranceDistribution>("distribution");
    QTest::newRow("example, uniform") << ExampleCircuit() << ToleranceDistribution::Uniform;
    // At zeta 0.03 the ideal stage peaks at about 1 / (2 * 0.03) = 16.7 times its gain at 0 Hz,
    // where small errors in the coefficients show most.
    QTest::newRow("sharp resonance 0.03, gaussian")
        << Design(0.03, 2000, 4700) << ToleranceDistribution::Gaussian;
    QTest::newRow("overdamped 2, uniform")
        << Design(2, 50, 100000) << ToleranceDistribution::Uniform;
}

// Every run's ft and largest |Vo/Vi| and the Monte Carlo envelope against the same circuits
// evaluated in long double.
void TestTolerance::runsAgreeWithLongDouble() {
    QFETCH(Circuit, circuit);
    QFETCH(ToleranceDistribution, distribution);
    ToleranceSettings settings;
    // In percent, in the order R1, R2, C1, C2, Avo, Fc.
    settings.tolerancePercent = {1, 2, 5, 5, 20, 10};
    settings.distribution = distribution;
    settings.runs = 60;
    const ToleranceGrid grid = Grid(6, 600);
    const ToleranceResult result = Analyse(circuit, settings, grid);
    const std::size_t size = grid.frequencies.size();
    // A modulus is never negative, so 0 can start its maximum; a phase can be, so its maximum has
    // to start from minus infinity.
    std::vector<double> lowest(size, INFINITY), highest(size, 0);
    std::vector<double> leastPhase(size, INFINITY), mostPhase(size, -INFINITY);
    for (std::int64_t run = 0; run < settings.runs; ++run) {
        // The circuit of a run is recomputed from the nominal circuit, the settings and the run's
        // number alone. That lets the test rebuild exactly what the analysis evaluated without the
        // analysis storing it.
        const Circuit sampled = SampledCircuit(circuit, settings, run);
        double peak = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const double magnitude = LongDoubleMagnitude(sampled, grid.frequencies[i]);
            const double phase = LongDoublePhase(sampled, grid.frequencies[i]);
            // Only the samples below countedSamples compete for the peak; the remaining ones still
            // enter the envelope. Counting them here would give a peak the analysis does not
            // report.
            peak = i < grid.countedSamples ? std::max(peak, magnitude) : peak;
            lowest[i] = std::min(lowest[i], magnitude);
            highest[i] = std::max(highest[i], magnitude);
            leastPhase[i] = std::min(leastPhase[i], phase);
            mostPhase[i] = std::max(mostPhase[i], phase);
        }
        // runFigures is indexed by figure first and by run second.
        const auto figure = [&](ToleranceFigure f) {
            return result.runFigures[static_cast<std::size_t>(f)][static_cast<std::size_t>(run)];
        };
        COMPARE_DOUBLE(figure(ToleranceFigure::PeakMagnitude), peak, 1e-13);
        const double ft = figure(ToleranceFigure::Cutoff);
        COMPARE_DOUBLE(ft, LongDoubleCutoffHz(sampled, ft), 1e-13);
    }
    const ResponseEnvelope& envelope = result.monteCarloEnvelope;
    for (std::size_t i = 0; i < size; ++i) {
        COMPARE_DOUBLE(envelope.minMagnitude[i], lowest[i], 1e-13);
        COMPARE_DOUBLE(envelope.maxMagnitude[i], highest[i], 1e-13);
        // Next to 0 the folded phase loses digits in any evaluation in doubles (where Im G
        // changes sign): there 1e-11 degrees.
        QVERIFY2(CloseEnough(envelope.minPhase[i], leastPhase[i], 1e-13, 1e-11),
                 DescribeMismatch(envelope.minPhase[i], leastPhase[i]).constData());
        QVERIFY2(CloseEnough(envelope.maxPhase[i], mostPhase[i], 1e-13, 1e-11),
                 DescribeMismatch(envelope.maxPhase[i], mostPhase[i]).constData());
    }
}

// In blocks of 64 runs, 5000 runs leave 8 for the last block and 4999 leave 7, so unevenly filled
// blocks are covered. A single run leaves nothing to share among threads.
void TestTolerance::sameResultsOnAnyNumberOfThreads_data() {
    QTest::addColumn<ToleranceDistribution>("distribution");
    QTest::addColumn<qint64>("runs");
    QTest::newRow("uniform, 5000 runs") << ToleranceDistribution::Uniform << qint64{5000};
    QTest::newRow("gaussian, 4999 runs") << ToleranceDistribution::Gaussian << qint64{4999};
    QTest::newRow("uniform, one run") << ToleranceDistribution::Uniform << qint64{1};
}

// Rounding makes a floating-point sum depend on the order of its terms, so results that match to
// the bit require the partial sums to be combined in an order that does not depend on which thread
// finishes first. Only the thread count changes between the analyses.
void TestTolerance::sameResultsOnAnyNumberOfThreads() {
    QFETCH(ToleranceDistribution, distribution);
    QFETCH(qint64, runs);
    ToleranceSettings settings;
    settings.tolerancePercent = {1, 2, 5, 5, 20, 10};
    settings.distribution = distribution;
    settings.runs = runs;
    settings.seed = 12345;
    const ToleranceGrid grid = Grid(6, 300);
    settings.threads = 1;
    // The result of a single thread is the reference for the other two thread settings.
    const ToleranceResult one = Analyse(ExampleCircuit(), settings, grid);
    for (const int threads : {2, 0}) {
        settings.threads = threads;
        const ToleranceResult other = Analyse(ExampleCircuit(), settings, grid);
        for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
            QVERIFY(SameBits(one.runFigures[f], other.runFigures[f]));
        }
        QVERIFY(SameBits(StatisticsOf(one), StatisticsOf(other)));
        QVERIFY(SameBits(one.monteCarloEnvelope, other.monteCarloEnvelope));
        QVERIFY(SameBits(one.cornerEnvelope, other.cornerEnvelope));
    }
}

void TestTolerance::pinnedStreamForSeedOne_data() {
    // The values of the first runs for seed 1, 10 % on every value of the example: the stream
    // of the generator, recorded so that a change to it cannot pass unnoticed.
    QTest::addColumn<ToleranceDistribution>("distribution");
    QTest::addColumn<qint64>("run");
    // The included file continues this function body with the rows, which must follow the column
    // order above. The six numbers of a row stand in the index order of ValueOf.
    QTest::addColumn<QList<double>>("values");
#include "tolerance_stream.inc"
}

// The recorded numbers belong to this exact combination of example circuit, tolerances and seed.
// Changing one of them here, or the way a draw is turned into a value, makes the list stale even
// if the generator itself is untouched.
void TestTolerance::pinnedStreamForSeedOne() {
    QFETCH(ToleranceDistribution, distribution);
    QFETCH(qint64, run);
    QFETCH(QList<double>, values);
    ToleranceSettings settings;
    settings.tolerancePercent = {10, 10, 10, 10, 10, 10};
    settings.distribution = distribution;
    settings.seed = 1;
    const Circuit sampled = SampledCircuit(ExampleCircuit(), settings, run);
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        // Compared to the bit, since a tolerance could hide a change in the last digits of the
        // transform. A row needs at least kTolerancedValueCount numbers, because the list is
        // indexed without a check of its length.
        QVERIFY2(SameBits(ValueOf(sampled, value), values[static_cast<qsizetype>(value)]),
                 DescribeMismatch(ValueOf(sampled, value), values[static_cast<qsizetype>(value)])
                     .constData());
    }
}

void TestTolerance::sampledValuesStayWithinTolerance() {
    ToleranceSettings settings;
    settings.tolerancePercent = {1, 2, 5, 10, 20, 30};
    const Circuit nominal = ExampleCircuit();
    for (const auto distribution :
         {ToleranceDistribution::Uniform, ToleranceDistribution::Gaussian}) {
        settings.distribution = distribution;
        // Uniform: within +-t; Gaussian: within the 8.6 sigma the transform can reach.
        const double reach = distribution == ToleranceDistribution::Uniform ? 1.0 : 8.6 / 3;
        // Collects the relative deviations of value 3, C2. Uniform over +-10 % has a sigma of 0.1
        // / sqrt(3) = 0.0577, and over 20000 runs the mean has a standard error of 0.0004. The
        // limit of 0.002 below is nearly five times that, yet would still show a biased generator.
        double sum = 0;
        for (std::int64_t run = 0; run < 20000; ++run) {
            const Circuit sampled = SampledCircuit(nominal, settings, run);
            for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
                const double relative = ValueOf(sampled, value) / ValueOf(nominal, value) - 1;
                QVERIFY(std::abs(relative) <= settings.tolerancePercent[value] / 100 * reach);
                QVERIFY(ValueOf(sampled, value) > 0);
            }
            sum += ValueOf(sampled, 3) / ValueOf(nominal, 3) - 1;
        }
        // C2 at 10 %: the mean lies near 0 (the standard error is below 0.0005).
        QVERIFY(std::abs(sum / 20000) < 0.002);
    }
}

void TestTolerance::idealSensitivitiesAreClosedForms_data() {
    QTest::addColumn<Circuit>("circuit");
    // The closed forms ignore the amplifier. A crossover of 1e15 Hz stays far above even the last
    // row, whose f0 is about 277 MHz, so the amplifier's share remains below the tolerance of
    // 1e-6.
    const auto ideal = [](double r1, double r2, double c1, double c2) {
        return Circuit{r1, r2, c1, c2, 1e12, 1e15};
    };
    QTest::newRow("example") << ideal(10000, 10000, 22.508e-9, 11.254e-9);
    QTest::newRow("unequal resistors") << ideal(4700, 22000, 47e-9, 3.3e-9);
    QTest::newRow("peaking") << ideal(1000, 1000, 100e-9, 1e-9);
    QTest::newRow("overdamped, high f") << ideal(100, 330, 1e-12, 10e-12);
}

void TestTolerance::idealSensitivitiesAreClosedForms() {
    QFETCH(Circuit, circuit);
    const double r1 = circuit.R1;
    const double r2 = circuit.R2;
    // From zeta = C2 (R1 + R2) / (2 sqrt(R1 R2 C1 C2)): the logarithmic derivative by R1 is R1 /
    // (R1 + R2) - 1/2, which is this share. With 4700 and 22000 ohm it is -17300 / 53400 = -0.324
    // for R1 and +0.324 for R2; equal resistors give 0.
    const double resistorShare = (r1 - r2) / (2 * (r1 + r2));
    // f0: -1/2 to each part; zeta: +1/2 to C2, -1/2 to C1, +-(R1 - R2) / (2 (R1 + R2)).
    const double f0[kTolerancedValueCount] = {-0.5, -0.5, -0.5, -0.5, 0, 0};
    const double zeta[kTolerancedValueCount] = {resistorShare, -resistorShare, -0.5, 0.5, 0, 0};
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        // The second argument picks the figure: 0 is f0, 1 is zeta and 2 is ft. The comparison is
        // absolute because several expected values are 0, where a relative tolerance would have no
        // meaning.
        COMPARE_DOUBLE_ABS(LogSensitivity(circuit, 0, value), f0[value], 1e-6);
        COMPARE_DOUBLE_ABS(LogSensitivity(circuit, 1, value), zeta[value], 1e-6);
    }
}

void TestTolerance::cutoffSensitivitiesAgreeWithFiniteDifferences_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::newRow("example") << ExampleCircuit();
    // The crossover is only 50 times f0 here, so Avo and fc have a real influence on ft and their
    // two sensitivities are tested on more than values near 0.
    QTest::newRow("peaking, slow amplifier") << Design(0.3, 20000, 4700, 1e5, 1e6);
    QTest::newRow("overdamped") << Design(1.5, 300, 33000);
    QTest::newRow("unequal resistors") << Circuit{4700, 22000, 47e-9, 3.3e-9, 1e5, 1e7};
}

void TestTolerance::cutoffSensitivitiesAgreeWithFiniteDifferences() {
    QFETCH(Circuit, circuit);
    // One-sided steps of 1e-5 in x on either side, ft taken straight from the program: the mean
    // of the two slopes is the derivative to about 1e-8, far finer than the 1e-5 asked.
    const double ft = RealCutoffHz(circuit);
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        constexpr double step = 1e-5;
        // Both copies start again from the untouched circuit on each pass, so that exactly one
        // value is moved at a time.
        Circuit up = circuit;
        Circuit down = circuit;
        SetValue(up, value, ValueOf(circuit, value) * (1 + step));
        SetValue(down, value, ValueOf(circuit, value) * (1 - step));
        // Dividing by ft as well as by the relative step gives the relative change of ft per
        // relative change of the value, the same logarithmic form as LogSensitivity.
        const double slope = (RealCutoffHz(up) - RealCutoffHz(down)) / (2 * step) / ft;
        COMPARE_DOUBLE_ABS(LogSensitivity(circuit, 2, value), slope, 1e-5);
    }
}

// The rows keep the damping above 0.707 at the corners. The closest is 0.75: with C2 5 % low and
// C1 5 % high it falls to 0.75 * sqrt(0.95 / 1.05) = 0.713. A row with less damping would fail the
// lowDamping check of the test.
void TestTolerance::cornersBoundTheMonteCarloEnvelope_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<ToleranceDistribution>("distribution");
    QTest::addColumn<double>("amplifierPercent"); // the tolerance of Avo and fc
    QTest::newRow("0.8, uniform") << Design(0.8, 1000, 10000) << ToleranceDistribution::Uniform
                                  << 0.0;
    QTest::newRow("0.75, gaussian")
        << Design(0.75, 1000, 10000) << ToleranceDistribution::Gaussian << 0.0;
    QTest::newRow("critical, uniform")
        << Design(1.0, 300, 22000) << ToleranceDistribution::Uniform << 0.0;
    QTest::newRow("overdamped 3, gaussian")
        << Design(3, 20000, 1000) << ToleranceDistribution::Gaussian << 0.0;
    QTest::newRow("critical on a slow amplifier of 20 %, uniform")
        << Design(1.0, 20000, 4700, 1e5, 1e6) << ToleranceDistribution::Uniform << 20.0;
}

// Two analyses are compared: the runs of result against the corners of box. For uniform draws both
// use the same tolerances; for Gaussian draws the box has to be widened first.
void TestTolerance::cornersBoundTheMonteCarloEnvelope() {
    QFETCH(Circuit, circuit);
    QFETCH(ToleranceDistribution, distribution);
    QFETCH(double, amplifierPercent);
    ToleranceSettings settings;
    settings.distribution = distribution;
    settings.runs = 4000;
    settings.tolerancePercent = {1, 1, 5, 5, amplifierPercent, amplifierPercent};
    const ToleranceResult result = Analyse(circuit, settings, Grid(6, 600));
    // Gaussian draws beyond 3 sigma leave the box: those runs are not bounded by its corners.
    if (distribution == ToleranceDistribution::Gaussian) {
        // The tolerance is 3 sigma, so a box three times as wide reaches 9 sigma and contains the
        // 8.6 sigma a draw can reach. The Gaussian rows have an amplifier tolerance of 0; one
        // above 10 % would triple past the accepted 30 %, and Analyse would end the program.
        settings.tolerancePercent = {3, 3, 15, 15, 3 * amplifierPercent, 3 * amplifierPercent};
    }
    const ToleranceResult box = Analyse(circuit, settings, Grid(6, 600));
    // Below a damping of 0.707 the modulus has a peak near f0. As f0 moves across a fixed
    // frequency, the largest modulus can then occur inside the box rather than at a corner, and
    // the bounds below need not hold.
    QVERIFY(!result.lowDamping);
    const ResponseEnvelope& mc = result.monteCarloEnvelope;
    const ResponseEnvelope& wc = box.cornerEnvelope;
    // Both analyses were given the same grid, so index i means the same frequency in the two
    // envelopes.
    for (std::size_t i = 0; i < result.grid.frequencies.size(); ++i) {
        QVERIFY2(mc.minMagnitude[i] >= wc.minMagnitude[i] &&
                     mc.maxMagnitude[i] <= wc.maxMagnitude[i],
                 qPrintable(QStringLiteral("modulus at %1 Hz").arg(result.grid.frequencies[i])));
        QVERIFY2(mc.minPhase[i] >= wc.minPhase[i] && mc.maxPhase[i] <= wc.maxPhase[i],
                 qPrintable(QStringLiteral("phase at %1 Hz").arg(result.grid.frequencies[i])));
    }
    // The single figures obey the same bound: the lowest and highest run lie between the extremes
    // found at the corners of the box.
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        QVERIFY(result.statistics[f].minimum >= box.statistics[f].cornerMinimum);
        QVERIFY(result.statistics[f].maximum <= box.statistics[f].cornerMaximum);
    }
}

// The example has a damping of 0.7071, so a small rise of C1 or fall of C2 already puts a corner
// below the threshold. The row at 0.8 shows that the default tolerances alone do not raise the
// flag.
void TestTolerance::lowDampingIsFlagged_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<bool>("flagged");
    QTest::newRow("Butterworth, a corner below 0.707") << ExampleCircuit() << true;
    QTest::newRow("peaking 0.5") << Design(0.5, 1000, 10000) << true;
    QTest::newRow("0.8, every corner above") << Design(0.8, 1000, 10000) << false;
}

// The flag is about the corners, not the draws, so ten runs are enough.
void TestTolerance::lowDampingIsFlagged() {
    QFETCH(Circuit, circuit);
    QFETCH(bool, flagged);
    ToleranceSettings settings;
    settings.runs = 10;
    QCOMPARE(Analyse(circuit, settings, Grid(3, 100)).lowDamping, flagged);
}

void TestTolerance::naturalFrequencyStatisticsHold() {
    // Uniform +-5 % on C1 and C2 alone: f0 = K / sqrt(C1 C2) with C = c (1 + a u), u uniform on
    // [-1, 1], a = 0.05. With E[(1 + a u)^-1/2] = (sqrt(1 + a) - sqrt(1 - a)) / a and
    // E[(1 + a u)^-1] = ln((1 + a) / (1 - a)) / (2 a), mean and variance follow in closed form.
    ToleranceSettings settings;
    // With only C1 and C2 varying, f0 depends on two independent factors of the same distribution,
    // which is what makes its moments simple products.
    settings.tolerancePercent = {0, 0, 5, 5, 0, 0};
    settings.runs = 100000;
    const Circuit circuit = ExampleCircuit();
    // f0 follows from the component values and not from the sweep, so a tiny grid keeps 100000
    // runs quick.
    const ToleranceResult result = Analyse(circuit, settings, Grid(1, 10));
    const double a = 0.05;
    const double f0 = NaturalFrequencyHz(circuit);
    const double halfMoment = (std::sqrt(1 + a) - std::sqrt(1 - a)) / a;
    const double fullMoment = std::log((1 + a) / (1 - a)) / (2 * a);
    // C1 and C2 are drawn independently, so the expectation of the product is the product of two
    // equal expectations, hence the square. For a = 0.05 the half moment is 1.000313: the mean
    // lies about 0.63 Hz above an f0 of 1000 Hz.
    const double mean = f0 * halfMoment * halfMoment;
    // E[f0^2] - E[f0]^2, where E[f0^2] again is a product over the two capacitors. The resulting
    // sigma is about 2.04 % of f0, some 20.4 Hz at 1 kHz.
    const double variance = f0 * f0 * fullMoment * fullMoment - mean * mean;
    const double sigma = std::sqrt(variance);

    const FigureStatistics& s = result.statistics[0];
    const double n = static_cast<double>(settings.runs);
    // The standard error of the standard deviation, from the runs' fourth central moment.
    double fourth = 0;
    // Taken about the exact mean rather than the sample's, and divided by n term by term so that
    // the sum is already the moment.
    for (const double x : result.runFigures[0]) {
        fourth += std::pow(x - mean, 4) / n;
    }
    // The variance of a sample variance is about (fourth - sigma^4) / n; dividing its root by 2
    // sigma carries it over to the standard deviation.
    const double sigmaError = std::sqrt(fourth - variance * variance) / (2 * sigma * std::sqrt(n));
    // Three standard errors are about 3 * 20.4 / 316 = 0.19 Hz. That is less than the 0.63 Hz
    // between the mean and the nominal f0, so reporting the nominal value as the mean would fail.
    QVERIFY2(std::abs(s.mean - mean) <= 3 * sigma / std::sqrt(n),
             DescribeMismatch(s.mean, mean).constData());
    QVERIFY2(std::abs(s.standardDeviation - sigma) <= 3 * sigmaError,
             DescribeMismatch(s.standardDeviation, sigma).constData());
    // The extremes of f0 lie at the corners.
    QVERIFY(s.minimum >= s.cornerMinimum && s.maximum <= s.cornerMaximum);
    // The percentiles are at 0.135 % and 99.865 %. Of 100000 runs some 135 lie beyond each, which
    // is why they can be required to fall strictly inside the extremes.
    QVERIFY(s.lowPercentile > s.minimum && s.highPercentile < s.maximum);
}

// The expected values put the quantile at position p (n - 1) of the sorted list and interpolate
// linearly. The median of four is at 0.5 * 3 = 1.5, halfway between 2 and 3; p = 0.05 of 11 values
// is at 0.5, halfway between 0 and 1. Several lists are unsorted on purpose.
void TestTolerance::quantileInterpolatesOrderStatistics_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("expected");
    QTest::newRow("one value") << QList<double>{7} << 0.99865 << 7.0;
    QTest::newRow("lowest") << QList<double>{3, 1, 2} << 0.0 << 1.0;
    QTest::newRow("highest") << QList<double>{3, 1, 2} << 1.0 << 3.0;
    QTest::newRow("median of four") << QList<double>{4, 1, 3, 2} << 0.5 << 2.5;
    QTest::newRow("between the first two of 11")
        << QList<double>{10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 0.05 << 0.5;
    // An empty list has no quantile: NaN is expected, not 0, which could be taken for a figure.
    QTest::newRow("empty") << QList<double>{} << 0.5 << std::nan("");
}

void TestTolerance::quantileInterpolatesOrderStatistics() {
    QFETCH(QList<double>, values);
    QFETCH(double, p);
    QFETCH(double, expected);
    const std::vector<double> list(values.begin(), values.end());
    COMPARE_DOUBLE(Quantile(list, p), expected, 1e-15);
}

void TestTolerance::wilsonInterval_data() {
    QTest::addColumn<qint64>("passed");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // Reference values of the 95 % Wilson score interval (z = 1.959964).
    QTest::newRow("none of 10") << qint64{0} << qint64{10} << 0.0 << 0.27753280;
    QTest::newRow("half of 10") << qint64{5} << qint64{10} << 0.23659309 << 0.76340691;
    // With no failures the lower bound reduces to n / (n + z^2) = 10 / 13.8415 = 0.72247, the
    // mirror image of the upper bound for none of 10.
    QTest::newRow("all of 10") << qint64{10} << qint64{10} << 0.72246720 << 1.0;
    // Away from one half the interval is lopsided: it reaches 0.0153 below 0.95 but only 0.0119
    // above it.
    QTest::newRow("950 of 1000") << qint64{950} << qint64{1000} << 0.93468618 << 0.96186974;
    QTest::newRow("none of 1000") << qint64{0} << qint64{1000} << 0.0 << 0.00382676;
    QTest::newRow("all of 1000") << qint64{1000} << qint64{1000} << 0.99617324 << 1.0;
}

void TestTolerance::wilsonInterval() {
    QFETCH(qint64, passed);
    QFETCH(qint64, total);
    QFETCH(double, low);
    QFETCH(double, high);
    const WilsonInterval interval = Wilson95(passed, total);
    // The references carry eight decimals, so 1e-7 is about as close as they can be checked.
    COMPARE_DOUBLE_ABS(interval.low, low, 1e-7);
    COMPARE_DOUBLE_ABS(interval.high, high, 1e-7);
    // None and all are the bounds themselves, not a few ulps from them.
    if (passed == 0)
        QCOMPARE(interval.low, 0.0);
    if (passed == total)
        QCOMPARE(interval.high, 1.0);
}

// Counts the passing runs again from the figures of the single runs. The limits of 5 % on ft and
// 10 % on zeta, and the nominal values as targets, are the defaults of the settings; a change to
// those defaults has to be made here too.
void TestTolerance::yieldCountsRunsWithinBothTargets() {
    ToleranceSettings settings;
    settings.runs = 2000;
    const ToleranceResult result = Analyse(ExampleCircuit(), settings, Grid(3, 100));
    const auto& ft = result.runFigures[2];
    const auto& zeta = result.runFigures[1];
    std::int64_t passed = 0;
    for (std::size_t i = 0; i < ft.size(); ++i) {
        // Adds 1 only when both conditions hold for the same run, so a run that meets one target
        // alone does not count. A deviation exactly at the limit passes.
        passed += std::abs(ft[i] / result.nominalFigures.values[2] - 1) <= 0.05 &&
                  std::abs(zeta[i] / result.nominalFigures.values[1] - 1) <= 0.10;
    }
    COMPARE_DOUBLE(result.yield, static_cast<double>(passed) / 2000, 1e-12);
    QVERIFY(result.yield > 0 && result.yield < 1);
    // Strict on both sides only because the yield is neither 0 nor 1; at those ends one bound of
    // the interval equals the yield itself.
    QVERIFY(result.yieldLow < result.yield && result.yield < result.yieldHigh);

    // To pass now, ft would have to come within 5 % of ten times its nominal value, which no run
    // gets near, so the yield must be exactly 0.
    settings.targetFtHz = 10 * result.nominalFigures.values[2];
    QCOMPARE(Analyse(ExampleCircuit(), settings, Grid(3, 100)).yield, 0.0);
}

void TestTolerance::invalidSettingsGiveNothing_data() {
    // The number selects a case of the switch in the test. A new row needs a case of its own:
    // without one the settings stay valid and the test fails.
    QTest::addColumn<int>("which");
    QTest::newRow("negative tolerance") << 0;
    QTest::newRow("tolerance above 30 %") << 1;
    QTest::newRow("NaN tolerance") << 2;
    QTest::newRow("no runs") << 3;
    QTest::newRow("too many runs") << 4;
    QTest::newRow("negative yield tolerance") << 5;
}

void TestTolerance::invalidSettingsGiveNothing() {
    QFETCH(int, which);
    ToleranceSettings settings;
    switch (which) {
    case 0:
        settings.tolerancePercent[0] = -1;
        break;
    case 1:
        settings.tolerancePercent[3] = 30.5;
        break;
    case 2:
        // Comparisons with NaN are false, so a check written as below 0 or above 30 would let it
        // through; this case guards against that.
        settings.tolerancePercent[5] = std::nan("");
        break;
    case 3:
        settings.runs = 0;
        break;
    case 4:
        // One more than the largest accepted count, to pin the limit itself.
        settings.runs = kMaxToleranceRuns + 1;
        break;
    case 5:
        settings.ftTolerancePercent = -5;
        break;
    }
    // Both are required: the check reports the settings as invalid, and the analysis refuses them
    // by itself even when its caller did not ask the check first.
    QVERIFY(!ValidToleranceSettings(settings));
    QVERIFY(!AnalyseTolerance(ExampleCircuit(), settings, Grid(1, 10)).has_value());
}

void TestTolerance::progressReportsAndCancels() {
    ToleranceSettings settings;
    settings.runs = 3000;
    std::vector<std::int64_t> reported;
    // Returning false cancels, so a wrong total on a single call would leave the analysis without
    // a result and fail the test. The list is filled without a lock, which requires the calls to
    // come one at a time.
    const auto keepGoing = [&reported](std::int64_t done, std::int64_t total) {
        reported.push_back(done);
        return total == 3000;
    };
    QVERIFY(AnalyseTolerance(ExampleCircuit(), settings, Grid(2, 50), keepGoing).has_value());
    QVERIFY(!reported.empty());
    // Equal neighbours are allowed: the count of finished runs may repeat but must not go back.
    QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    QCOMPARE(reported.back(), std::int64_t{3000});

    int calls = 0;
    const auto cancel = [&calls](std::int64_t, std::int64_t) {
        ++calls;
        return false;
    };
    // One thread makes the number of calls predictable, so that it can be compared exactly.
    settings.threads = 1;
    QVERIFY(!AnalyseTolerance(ExampleCircuit(), settings, Grid(2, 50), cancel).has_value());
    QCOMPARE(calls, 1); // after the first block, and no block after it
}

void TestTolerance::cancelIsSeenWithinATask_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<qint64>("firstDone");
    // A coarse grid: asked after the first block of 64 runs. A grid so fine that one run is
    // 300,000 evaluations: asked within the first run, before any run is done.
    QTest::newRow("N = 50, after a block") << 50 << qint64{64};
    QTest::newRow("N = 300000, within the first run") << 300000 << qint64{0};
}

void TestTolerance::cancelIsSeenWithinATask() {
    QFETCH(int, n);
    QFETCH(qint64, firstDone);
    ToleranceSettings settings;
    // Ten blocks of 64, so a cancel after the first leaves plenty of work that must not be done.
    settings.runs = 640;
    settings.threads = 1;
    std::vector<std::int64_t> reported;
    const auto cancel = [&reported](std::int64_t done, std::int64_t) {
        reported.push_back(done);
        return false;
    };
    QVERIFY(!AnalyseTolerance(ExampleCircuit(), settings, Grid(6, n), cancel).has_value());
    // One call only: after the refusal the analysis must not ask again. The second row also shows
    // that a callback has to cope with a count of 0 finished runs.
    QCOMPARE(reported.size(), std::size_t{1});
    QCOMPARE(reported.front(), firstDone);
}

void TestTolerance::jsonHoldsEveryFigure() {
    ToleranceSettings settings;
    settings.runs = 200;
    settings.seed = 7;
    const ToleranceResult result = Analyse(ExampleCircuit(), settings, Grid(3, 100));
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(ToleranceJson(result)), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = document.object();
    QCOMPARE(root.value("prove").toInt(), 200);
    QCOMPARE(root.value("seme").toInt(), 7);
    const QJsonObject figures = root.value("figure").toObject();
    // QJsonObject returns its keys sorted, so the expected lists are alphabetical whatever the
    // order in the text.
    QCOMPARE(figures.keys(), (QStringList{"f0", "ft", "modulo_max", "zeta"}));
    for (const QString& name : figures.keys()) {
        QCOMPARE(figures.value(name).toObject().keys(),
                 (QStringList{"angoli_max", "angoli_min", "max", "media", "min", "nominale",
                              "p0_135", "p99_865", "sigma"}));
    }
    // Compared for equality, which holds only if the text carries enough digits to read back as
    // the same double.
    QCOMPARE(figures.value("ft").toObject().value("media").toDouble(), result.statistics[2].mean);
    const QJsonObject sensitivities = root.value("sensibilita").toObject();
    // The largest modulus has statistics but no sensitivities, hence three names here against four
    // above.
    QCOMPARE(sensitivities.keys(), (QStringList{"f0", "ft", "zeta"}));
    QCOMPARE(sensitivities.value("zeta").toObject().value("C2").toDouble(),
             result.sensitivities[1][3]);
    const QJsonObject yield = root.value("resa").toObject();
    QCOMPARE(yield.value("frazione").toDouble(), result.yield);
    QCOMPARE(yield.value("ic95").toArray().size(), 2);
}

void TestTolerance::csvTextsReadBack() {
    ToleranceSettings settings;
    settings.runs = 5;
    const ToleranceResult result = Analyse(ExampleCircuit(), settings, Grid(1, 10));
    // The text ends in a newline; without SkipEmptyParts the split would add an empty last line
    // and the counts below would be one too high.
    const QStringList envelope =
        QString::fromStdString(ToleranceEnvelopeCsv(result)).split('\n', Qt::SkipEmptyParts);
    // Samples 0 to N of the grid of N = 10: the one past the range's end is left out.
    QCOMPARE(envelope.size(), 1 + 11);
    QCOMPARE(envelope.last().split(',')[0].toDouble(), result.grid.frequencies[10]);
    QCOMPARE(envelope[0].count(','), 10);
    const QStringList second = envelope[2].split(',');
    QCOMPARE(second[0].toDouble(), result.grid.frequencies[1]);
    QCOMPARE(second[3].toDouble(), result.monteCarloEnvelope.maxMagnitude[1]);

    const QStringList runs =
        QString::fromStdString(ToleranceRunsCsv(result)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(runs.size(), 1 + 5);
    const QStringList last = runs[5].split(',');
    // One column for the run's number, six for its values and four for its figures. Value k is in
    // column 1 + k and figure k in column 7 + k: C1, value 2, is in column 3, and ft, figure 2, in
    // column 9.
    QCOMPARE(last.size(), 11);
    // Runs are numbered from 0, so the fifth and last is run 4, the number SampledCircuit needs to
    // rebuild it.
    QCOMPARE(last[0], QStringLiteral("4"));
    QCOMPARE(last[3].toDouble(), SampledCircuit(ExampleCircuit(), result.settings, 4).C1);
    QCOMPARE(last[9].toDouble(), result.runFigures[2][4]);
    // The fewest digits that read back as the same double: 0.1 rather than its 17-digit form.
    // Exponents keep two digits.
    QCOMPARE(ShortestNumber(0.1), std::string("0.1"));
    QCOMPARE(ShortestNumber(1e-9), std::string("1e-09"));
}

void TestTolerance::textNamesEveryFigure() {
    ToleranceSettings settings;
    settings.runs = 50;
    const ToleranceResult result = Analyse(ExampleCircuit(), settings, Grid(3, 30));
    const QString text = QString::fromStdString(ToleranceText(result));
    // The seed and the distribution are left at their defaults, so this line also fixes those.
    QVERIFY(text.startsWith("Analisi di tolleranza: 50 prove, seme 1, distribuzione uniforme"));
    // The leading newline requires each name to start a line; the same letters within another line
    // do not count.
    for (const char* row : {"\nf0 [Hz]", "\n\u03B6", "\nft [Hz]", "\n|Vo/Vi| max", "\nResa: "}) {
        QVERIFY2(text.contains(QString::fromUtf8(row)), row);
    }
    // Pins the layout of the table: the name padded to 11 characters, then the nominal value with
    // six significant digits, right-aligned in 12.
    QVERIFY(text.contains(QString::fromStdString(
        "ft [Hz]" + std::string(4, ' ') +
        QString::number(result.statistics[2].nominal, 'g', 6).rightJustified(12).toStdString())));
    // The closed forms with R1 = R2: the resistors cancel out of zeta. Their zeros must be printed
    // without a minus sign, so a tiny negative result that rounds to -0.000000 would fail here.
    QVERIFY(text.contains("\u03B6: R1 0.000000 R2 0.000000 C1 -0.500000 C2 0.500000"));
    QVERIFY(text.contains("Attenzione")); // a corner of the example lies below 0.707
}

// The tests need no application object or event loop, so this main creates none. The .moc file is
// included after it because a class with Q_OBJECT defined in a .cpp file gets its meta-object code
// that way.
QTEST_APPLESS_MAIN(TestTolerance)
#include "tst_tolerance.moc"
