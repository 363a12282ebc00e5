// SPDX-License-Identifier: MIT
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/sweep_cache.h"
#include "core/transfer_function.h"
#include "sweep_reference_data.h"

// Every sweep of the reference table gives the recorded bits, on one thread, on two, on an
// odd count, on one short of all the machine has and on all: maxima, the values the sweep
// leaves behind, and both sample arrays.

namespace {

std::uint64_t BitsOf(double value) {
    if (std::isnan(value)) {
        return 0x7ff8000000000000u;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// FNV-1a over the bytes of each bit pattern, lowest byte first.
std::uint64_t HashOf(std::span<const double> values) {
    std::uint64_t hash = 14695981039346656037u;
    for (const double value : values) {
        const std::uint64_t bits = BitsOf(value);
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xff;
            hash *= 1099511628211u;
        }
    }
    return hash;
}

QByteArray Hex(std::uint64_t bits) {
    return QByteArray::number(static_cast<qulonglong>(bits), 16);
}

#define COMPARE_BITS(actual, expected)                                                             \
    QVERIFY2(                                                                                      \
        BitsOf(actual) == (expected),                                                              \
        QByteArray(#actual " has the bits " + Hex(BitsOf(actual)) + ", recorded " + Hex(expected)) \
            .constData())

} // namespace

class TestSweepReference : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetSweepThreads(0); }
    void recordedSweeps_data();
    void recordedSweeps();
    void recordedSweepsAsValues_data() { recordedSweeps_data(); }
    void recordedSweepsAsValues();
};

void TestSweepReference::recordedSweeps_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("threads");
    const int all = MaxSweepThreads();
    // One short of all: a pool of its own beside the process's default one.
    std::vector<int> counts;
    for (const int threads : {1, 2, 3, std::max(1, all - 1), all}) {
        if (std::find(counts.begin(), counts.end(), threads) != counts.end()) {
            continue; // already in the table
        }
        counts.push_back(threads);
        for (int row = 0; row < static_cast<int>(std::size(kSweepReferences)); ++row) {
            QTest::addRow("%s, %d threads", kSweepReferences[row].name, threads) << row << threads;
        }
    }
}

void TestSweepReference::recordedSweeps() {
    QFETCH(int, row);
    QFETCH(int, threads);
    SetSweepThreads(threads);
    const SweepReference& reference = kSweepReferences[row];
    AnalysisState state;
    StoreCircuit(state, {reference.R1, reference.R2, reference.C1, reference.C2, reference.Avo,
                         reference.Fc});
    state.SampleCount = reference.sampleCount;
    state.Freq = 1234;
    state.Magnitude = 0.5;
    state.PhaseDeg = -45;

    SweepResponse(state);

    COMPARE_BITS(state.MaxMagnitude, reference.maxMagnitude);
    COMPARE_BITS(state.MaxPhase, reference.maxPhase);
    COMPARE_BITS(state.Freq, reference.freq);
    COMPARE_BITS(state.Magnitude, reference.magnitude);
    COMPARE_BITS(state.PhaseDeg, reference.phaseDeg);
    const std::size_t size = HasSweepGrid(reference.sampleCount)
                                 ? static_cast<std::size_t>(reference.sampleCount) + 3
                                 : 0;
    QCOMPARE(state.MagnitudeSamples.size(), size);
    QCOMPARE(state.PhaseSamples.size(), size);
    QCOMPARE(HashOf(state.MagnitudeSamples), reference.magnitudeHash);
    QCOMPARE(HashOf(state.PhaseSamples), reference.phaseHash);
}

// The pure sweep gives the recorded bits as a value, and so does the cache, on a miss and on
// the hit that follows it.
void TestSweepReference::recordedSweepsAsValues() {
    QFETCH(int, row);
    QFETCH(int, threads);
    SetSweepThreads(threads);
    const SweepReference& reference = kSweepReferences[row];
    const Circuit circuit{reference.R1, reference.R2,  reference.C1,
                          reference.C2, reference.Avo, reference.Fc};
    const SweepResult pure = Sweep(circuit, reference.sampleCount);
    SweepCache sweeps;
    const std::shared_ptr<const SweepResult> missed = sweeps.Get(circuit, reference.sampleCount);
    const std::shared_ptr<const SweepResult> hit = sweeps.Get(circuit, reference.sampleCount);
    QCOMPARE(hit.get(), missed.get());

    for (const SweepResult* result : {&pure, missed.get()}) {
        QCOMPARE(result->SampleCount, reference.sampleCount);
        COMPARE_BITS(result->MaxMagnitude, reference.maxMagnitude);
        COMPARE_BITS(result->MaxPhase, reference.maxPhase);
        if (HasSweepGrid(reference.sampleCount)) {
            COMPARE_BITS(result->Freq, reference.freq);
            COMPARE_BITS(result->Magnitude, reference.magnitude);
            COMPARE_BITS(result->PhaseDeg, reference.phaseDeg);
        }
        QCOMPARE(HashOf(result->MagnitudeSamples), reference.magnitudeHash);
        QCOMPARE(HashOf(result->PhaseSamples), reference.phaseHash);
    }
}

QTEST_APPLESS_MAIN(TestSweepReference)
#include "tst_sweep_reference.moc"
