// SPDX-License-Identifier: MIT
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/sweep_cache.h"
#include "core/transfer_function.h"
#include "tests/support/double_compare.h"
#include "tests/support/example_circuit.h"

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

void CopyInputs(const AnalysisState& from, AnalysisState& to) {
    StoreCircuit(to, CircuitOf(from));
    to.SampleCount = from.SampleCount;
}

double ResponseAt(double f, const AnalysisState& circuit, double Response::*result) {
    return ComputeResponse(CircuitOf(circuit), f).*result;
}

// Everything of a sweep that the user can see, compared exactly: the cache must give the very
// numbers of a fresh sweep.
void CompareVisibleResults(const AnalysisState& actual, const AnalysisState& expected) {
    COMPARE_DOUBLE(actual.MaxMagnitude, expected.MaxMagnitude, 0);
    COMPARE_DOUBLE(actual.MaxPhase, expected.MaxPhase, 0);
    COMPARE_DOUBLE(actual.Freq, expected.Freq, 0);
    COMPARE_DOUBLE(actual.Magnitude, expected.Magnitude, 0);
    COMPARE_DOUBLE(actual.PhaseDeg, expected.PhaseDeg, 0);
}

} // namespace

class TestFrequencySweep : public QObject {
    Q_OBJECT

private slots:
    void exampleSweep_data();
    void exampleSweep();
    void largestSampleCount();
    void sampleFrequencies_data();
    void sampleFrequencies();
    void maximaIgnoreSampleAboveMegahertz();
    void sweepWithoutAmplifierValue();
    void noGrid_data();
    void noGrid();
    void cacheMatchesFreshSweep_data();
    void cacheMatchesFreshSweep();
    void cacheSkipsUnchangedSweep();
    void cacheAcrossMissingGrid();
    void blockedMaximumIsTheFold_data();
    void blockedMaximumIsTheFold();
};

void TestFrequencySweep::exampleSweep_data() {
    QTest::addColumn<std::int32_t>("sampleCount");
    QTest::newRow("N 6") << 6;
    QTest::newRow("N 100") << 100;
    QTest::newRow("N 1000") << 1000;
}

// Whatever the density, the maxima are those of the samples from 1 Hz to 1 MHz: the gain in
// the flat part and the folded phase of the first sample past the natural frequency.
void TestFrequencySweep::exampleSweep() {
    QFETCH(std::int32_t, sampleCount);
    AnalysisState state;
    StoreExampleCircuit(state, sampleCount);

    SweepResponse(state);

    const auto size = static_cast<std::size_t>(sampleCount) + 3;
    QCOMPARE(state.MagnitudeSamples.size(), size);
    QCOMPARE(state.PhaseSamples.size(), size);
    COMPARE_DOUBLE_ABS(state.MagnitudeSamples.back(), 0, 0);
    COMPARE_DOUBLE_ABS(state.PhaseSamples.back(), 0, 0);
    COMPARE_DOUBLE_ABS(state.MaxMagnitude, 0.999995, 5e-7);
    COMPARE_DOUBLE_ABS(state.MaxPhase, 89.9615, 5e-5);

    // Freq, Magnitude and PhaseDeg are left at sample N + 1, one step above 1 MHz.
    const double lastFreq = std::pow(10.0, 6 + 6.0 / sampleCount);
    COMPARE_DOUBLE(state.Freq, lastFreq, 1e-13);
    COMPARE_DOUBLE(state.Magnitude, state.MagnitudeSamples[size - 2], 0);
    COMPARE_DOUBLE(state.PhaseDeg, state.PhaseSamples[size - 2], 0);
    COMPARE_DOUBLE(state.Magnitude, ResponseAt(state.Freq, state, &Response::Magnitude), 0);
    if (sampleCount == 1000) {
        COMPARE_DOUBLE_ABS(state.Freq, 1013911.39, 0.005);
    }
}

// The largest N the commands let through: 6 i stays within 32 bits and the grid is dense
// enough that the first sample past the natural frequency lies closer to it than 1000 Hz.
void TestFrequencySweep::largestSampleCount() {
    AnalysisState state;
    StoreExampleCircuit(state, kMaxSampleCount);

    SweepResponse(state);

    const auto size = static_cast<std::size_t>(kMaxSampleCount) + 3;
    QCOMPARE(state.MagnitudeSamples.size(), size);
    QCOMPARE(state.PhaseSamples.size(), size);
    COMPARE_DOUBLE_ABS(state.MagnitudeSamples.back(), 0, 0);
    COMPARE_DOUBLE_ABS(state.MaxMagnitude, 0.999995, 5e-7);
    QVERIFY2(state.MaxPhase > 89.9615 && state.MaxPhase <= 90,
             DescribeDouble(state.MaxPhase).toUtf8().constData());
    COMPARE_DOUBLE(state.Freq, std::pow(10.0, 6.000006), 1e-13);
}

void TestFrequencySweep::sampleFrequencies_data() {
    QTest::addColumn<std::int32_t>("sampleCount");
    QTest::newRow("N 1") << 1;
    QTest::newRow("N 6") << 6;
    QTest::newRow("N 7") << 7;
    QTest::newRow("N 1000") << 1000;
}

// Sample i lies at 10^(6 i / N) Hz, for i = 0 .. N + 1.
void TestFrequencySweep::sampleFrequencies() {
    QFETCH(std::int32_t, sampleCount);
    AnalysisState state;
    StoreExampleCircuit(state, sampleCount);

    SweepResponse(state);

    for (std::int32_t i = 0; i <= sampleCount + 1; ++i) {
        const double f = std::pow(10.0, 6.0 * i / sampleCount);
        const auto index = static_cast<std::size_t>(i);
        COMPARE_DOUBLE(state.MagnitudeSamples[index], ResponseAt(f, state, &Response::Magnitude),
                       1e-12);
        COMPARE_DOUBLE(state.PhaseSamples[index], ResponseAt(f, state, &Response::PhaseDeg), 1e-12);
    }
    if (sampleCount == 6) {
        const double decades[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
        for (std::size_t i = 0; i < std::size(decades); ++i) {
            COMPARE_DOUBLE(state.MagnitudeSamples[i],
                           ResponseAt(decades[i], state, &Response::Magnitude), 1e-12);
        }
        COMPARE_DOUBLE(state.Freq, 1e7, 1e-15);
    }
}

// A stage with a tall resonance at 10 MHz: sample N + 1 of N = 6 holds the largest modulus
// and phase of all, yet only samples 0 .. 6 count.
void TestFrequencySweep::maximaIgnoreSampleAboveMegahertz() {
    AnalysisState state;
    const double z = 0.05;
    const double omega0 = 2 * 3.14159265358979 * 1e7; // rad/s
    state.R1 = 1000;
    state.R2 = 1000;
    state.C1 = 1 / (z * omega0 * state.R1);
    state.C2 = z / (state.R1 * omega0);
    state.Avo = 1e12; // an amplifier fast enough not to matter
    state.Fc = 1e15;
    state.SampleCount = 6;

    SweepResponse(state);

    const auto first = state.MagnitudeSamples.begin();
    const double largestCounted = *std::max_element(first, first + 7);
    COMPARE_DOUBLE_ABS(state.MagnitudeSamples[7], 10, 0.01); // 1 / (2 z) at resonance
    COMPARE_DOUBLE(state.MaxMagnitude, largestCounted, 0);
    QVERIFY(state.MaxMagnitude < 1.1);

    const auto firstPhase = state.PhaseSamples.begin();
    COMPARE_DOUBLE(state.MaxPhase, *std::max_element(firstPhase, firstPhase + 7), 0);
    QVERIFY(state.PhaseSamples[7] > state.MaxPhase);
    // Below the resonance every counted phase lags, so the largest is the one at 1 Hz.
    COMPARE_DOUBLE(state.MaxPhase, state.PhaseSamples[0], 0);
    QVERIFY(state.MaxPhase < 0);
}

// The cursor read-out can sweep on a refused Avo of 0: no value anywhere, and no crash.
void TestFrequencySweep::sweepWithoutAmplifierValue() {
    AnalysisState state;
    StoreExampleCircuit(state, 100);
    state.Avo = 0;

    SweepResponse(state);

    QCOMPARE(state.MagnitudeSamples.size(), std::size_t{103});
    QVERIFY(std::all_of(state.MagnitudeSamples.begin(), state.MagnitudeSamples.end() - 1,
                        [](double value) { return std::isnan(value); }));
    QVERIFY(std::isnan(state.MaxMagnitude));
    QVERIFY(std::isnan(state.MaxPhase));
}

void TestFrequencySweep::noGrid_data() {
    QTest::addColumn<std::int32_t>("sampleCount");
    QTest::newRow("N 0") << 0;
    QTest::newRow("N -5") << -5;
    QTest::newRow("smallest int32") << kIntMin;
    QTest::newRow("one above the largest N") << kMaxSampleCount + 1;
    QTest::newRow("largest int32") << kIntMax;
}

// A sample count without a grid empties the arrays of the earlier sweep, gives the maxima no
// value and leaves the last evaluation alone.
void TestFrequencySweep::noGrid() {
    QFETCH(std::int32_t, sampleCount);
    AnalysisState state;
    StoreExampleCircuit(state, 100);
    SweepResponse(state);
    state.Freq = 1234;
    state.Magnitude = 0.5;
    state.PhaseDeg = -45;

    state.SampleCount = sampleCount;
    SweepResponse(state);

    QVERIFY(state.MagnitudeSamples.empty());
    QVERIFY(state.PhaseSamples.empty());
    QVERIFY(std::isnan(state.MaxMagnitude));
    QVERIFY(std::isnan(state.MaxPhase));
    COMPARE_DOUBLE(state.Freq, 1234, 0);
    COMPARE_DOUBLE(state.Magnitude, 0.5, 0);
    COMPARE_DOUBLE(state.PhaseDeg, -45, 0);
}

enum class ChangedInput { Nothing, R1, R2, C1, C2, Avo, Fc, SampleCount, AvoToZero };
Q_DECLARE_METATYPE(ChangedInput)

void TestFrequencySweep::cacheMatchesFreshSweep_data() {
    QTest::addColumn<ChangedInput>("change");
    QTest::newRow("nothing changed") << ChangedInput::Nothing;
    QTest::newRow("R1") << ChangedInput::R1;
    QTest::newRow("R2") << ChangedInput::R2;
    QTest::newRow("C1") << ChangedInput::C1;
    QTest::newRow("C2") << ChangedInput::C2;
    QTest::newRow("Avo") << ChangedInput::Avo;
    QTest::newRow("Fc") << ChangedInput::Fc;
    QTest::newRow("N") << ChangedInput::SampleCount;
    QTest::newRow("Avo to 0") << ChangedInput::AvoToZero;
}

// Between two read-outs a command evaluates other frequencies (and so moves Freq, Magnitude
// and PhaseDeg) and may store new inputs; the cache must then leave what a fresh sweep leaves.
void TestFrequencySweep::cacheMatchesFreshSweep() {
    QFETCH(ChangedInput, change);
    AnalysisState state;
    StoreExampleCircuit(state, 100);
    SweepCache sweeps;
    sweeps.SweepState(state);

    state.Freq = 1000; // as the verification command evaluates the frequency typed
    const Response response = ComputeResponse(CircuitOf(state), state.Freq);
    state.Magnitude = response.Magnitude;
    state.PhaseDeg = response.PhaseDeg;
    switch (change) {
    case ChangedInput::Nothing:
        break;
    case ChangedInput::R1:
        state.R1 = 4700;
        break;
    case ChangedInput::R2:
        state.R2 = 22000;
        break;
    case ChangedInput::C1:
        state.C1 = 47e-9;
        break;
    case ChangedInput::C2:
        state.C2 = 2.2e-9;
        break;
    case ChangedInput::Avo:
        state.Avo = 50;
        break;
    case ChangedInput::Fc:
        state.Fc = 1e4;
        break;
    case ChangedInput::SampleCount:
        state.SampleCount = 37;
        break;
    case ChangedInput::AvoToZero:
        state.Avo = 0;
        break;
    }
    sweeps.SweepState(state);

    AnalysisState fresh;
    CopyInputs(state, fresh);
    SweepResponse(fresh);
    CompareVisibleResults(state, fresh);
}

// A read-out with unchanged inputs costs no sweep; a changed input or Invalidate does.
void TestFrequencySweep::cacheSkipsUnchangedSweep() {
    AnalysisState state;
    StoreExampleCircuit(state, 100);
    SweepCache sweeps;
    sweeps.SweepState(state);

    // Only a sweep writes the sample arrays, so a mark in them shows whether one ran.
    constexpr double kMark = -1;
    state.MagnitudeSamples.Own()[1] = kMark;
    sweeps.SweepState(state);
    COMPARE_DOUBLE(state.MagnitudeSamples[1], kMark, 0);

    sweeps.Clear();
    sweeps.SweepState(state);
    QVERIFY(state.MagnitudeSamples[1] != kMark);

    state.MagnitudeSamples.Own()[1] = kMark;
    state.C2 = 10e-9;
    sweeps.SweepState(state);
    QVERIFY(state.MagnitudeSamples[1] != kMark);
}

// A count without a grid in between: the cache neither restores maxima that the missing grid
// voided nor keeps them once the grid is back.
void TestFrequencySweep::cacheAcrossMissingGrid() {
    AnalysisState state;
    StoreExampleCircuit(state, 100);
    SweepCache sweeps;
    sweeps.SweepState(state);

    state.SampleCount = 0;
    sweeps.SweepState(state);
    QVERIFY(std::isnan(state.MaxMagnitude));
    QVERIFY(state.MagnitudeSamples.empty());
    sweeps.SweepState(state);
    QVERIFY(std::isnan(state.MaxPhase));

    state.SampleCount = 100;
    sweeps.SweepState(state);
    AnalysisState fresh;
    CopyInputs(state, fresh);
    SweepResponse(fresh);
    CompareVisibleResults(state, fresh);
}

void TestFrequencySweep::blockedMaximumIsTheFold_data() {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    QTest::addColumn<std::vector<double>>("values");
    QTest::newRow("one value") << std::vector<double>{3};
    QTest::newRow("rising") << std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("falling") << std::vector<double>{9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("NaN first") << std::vector<double>{kNaN, 5, 7, 1, 9, 2, 3};
    QTest::newRow("NaN everywhere but first")
        << std::vector<double>{-2, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    QTest::newRow("NaN at every other place")
        << std::vector<double>{1, kNaN, 4, kNaN, 2, kNaN, 8, kNaN, 3, kNaN, 8, kNaN};
    QTest::newRow("0 then -0") << std::vector<double>{0.0, -0.0, -1, -0.0, 0.0, -0.0, -5};
    QTest::newRow("-0 then 0") << std::vector<double>{-0.0, 0.0, -1, 0.0, -0.0, 0.0, -5};
    QTest::newRow("zeros among NaN") << std::vector<double>{-3, kNaN, -0.0, kNaN, 0.0, kNaN, -0.0};
    QTest::newRow("-infinity only") << std::vector<double>{-kInf, -kInf, kNaN, -kInf, kNaN};
    QTest::newRow("+infinity") << std::vector<double>{1, kInf, 2, kInf, kNaN, 3};
    // Signed zeros and NaN scattered over a longer run, so that every block count splits them
    // differently.
    std::vector<double> scattered;
    for (int i = 0; i < 97; ++i) {
        const int kind = (i * 37 + 11) % 7;
        scattered.push_back(kind == 0   ? kNaN
                            : kind == 1 ? -0.0
                            : kind == 2 ? 0.0
                                        : -static_cast<double>((i * 13) % 5));
    }
    QTest::newRow("scattered zeros and NaN") << scattered;
}

// Folded in blocks and merged, the maximum is the one-thread fold, bit for bit, for every
// split: NaN first or at block starts, the last of equal zeros, blocks without a number.
void TestFrequencySweep::blockedMaximumIsTheFold() {
    QFETCH(std::vector<double>, values);
    const auto bits = [](double value) {
        std::uint64_t pattern = 0;
        std::memcpy(&pattern, &value, sizeof pattern);
        return pattern;
    };
    const double folded = SweepMaximum(values.data(), values.size());
    for (std::size_t blocks = 1; blocks <= values.size() + 2; ++blocks) {
        const double merged = BlockedSweepMaximum(values.data(), values.size(), blocks);
        QVERIFY2(bits(merged) == bits(folded) || (std::isnan(merged) && std::isnan(folded)),
                 qPrintable(QStringLiteral("%1 blocks: %2 instead of %3")
                                .arg(blocks)
                                .arg(DescribeDouble(merged), DescribeDouble(folded))));
    }
}

QTEST_APPLESS_MAIN(TestFrequencySweep)
#include "tst_frequency_sweep.moc"
