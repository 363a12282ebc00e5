// SPDX-License-Identifier: MIT
// The cache of sweeps: the same result object for the same circuit and N, a fresh sweep for
// any other (compared bitwise, so that 0 and -0 differ and a NaN equals itself), results that
// stay as they were handed out, and the state filled as a fresh sweep fills it.

#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/sweep_cache.h"
#include "core/transfer_function.h"
#include "tests/support/example_circuit.h"

namespace {

// The example circuit of the shared helper.
Circuit ExampleCircuit() {
    AnalysisState state;
    StoreExampleCircuit(state);
    return CircuitOf(state);
}

const Circuit kExample = ExampleCircuit();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(std::span<const double> a, std::span<const double> b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Everything of two sweeps, bit for bit.
bool SameSweep(const SweepResult& a, const SweepResult& b) {
    return a.SampleCount == b.SampleCount && SameBits(a.MagnitudeSamples, b.MagnitudeSamples) &&
           SameBits(a.PhaseSamples, b.PhaseSamples) && SameBits(a.MaxMagnitude, b.MaxMagnitude) &&
           SameBits(a.MaxPhase, b.MaxPhase) && SameBits(a.Freq, b.Freq) &&
           SameBits(a.Magnitude, b.Magnitude) && SameBits(a.PhaseDeg, b.PhaseDeg);
}

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestSweepCache : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetSweepThreads(0); }

    // Marked plot samples are found again only for the same state, circuit (bitwise), N and
    // range, and only while the state's arrays are the storage that was marked.
    void plotSamplesFoundAgain_data() {
        QTest::addColumn<Circuit>("circuit");
        QTest::addColumn<std::int32_t>("sampleCount");
        QTest::addColumn<int>("decadeCount");
        QTest::addColumn<bool>("customRange");
        QTest::addColumn<int>("lowDecade");
        QTest::addColumn<bool>("reallocate");
        QTest::addColumn<bool>("held");
        QTest::newRow("the same") << kExample << 1000 << 3 << false << 1 << false << true;
        Circuit sameBits = kExample;
        sameBits.Avo = std::nextafter(sameBits.Avo, 0.0);
        QTest::newRow("Avo one ulp down") << sameBits << 1000 << 3 << false << 1 << false << false;
        Circuit other = kExample;
        other.C1 = std::nextafter(other.C1, 1.0);
        QTest::newRow("C1 one ulp up") << other << 1000 << 3 << false << 1 << false << false;
        QTest::newRow("another N") << kExample << 999 << 3 << false << 1 << false << false;
        QTest::newRow("another window") << kExample << 1000 << 2 << false << 1 << false << false;
        QTest::newRow("custom range") << kExample << 1000 << 3 << true << 1 << false << false;
        QTest::newRow("another low decade")
            << kExample << 1000 << 3 << false << 2 << false << false;
        QTest::newRow("arrays reallocated") << kExample << 1000 << 3 << false << 1 << true << false;
    }
    void plotSamplesFoundAgain() {
        QFETCH(Circuit, circuit);
        QFETCH(std::int32_t, sampleCount);
        QFETCH(int, decadeCount);
        QFETCH(bool, customRange);
        QFETCH(int, lowDecade);
        QFETCH(bool, reallocate);
        QFETCH(bool, held);
        AnalysisState state;
        state.PlotMagnitudes.assign(1003, 1.0);
        state.PlotPhases.assign(1003, 2.0);
        SweepCache cache;
        const SweepCache::PlotRange marked{3, false, 1};
        QVERIFY(!cache.HoldsPlotSamples(state, kExample, 1000, marked));
        cache.MarkPlotSamples(state, kExample, 1000, marked);
        if (reallocate) {
            state.PlotMagnitudes = std::vector<double>(1003, 1.0);
        }
        QCOMPARE(cache.HoldsPlotSamples(state, circuit, sampleCount,
                                        {decadeCount, customRange, lowDecade}),
                 held);
        AnalysisState otherState;
        QVERIFY(!cache.HoldsPlotSamples(otherState, kExample, 1000, marked));
        cache.Clear();
        QVERIFY(!cache.HoldsPlotSamples(state, kExample, 1000, marked));
    }

    // Asked again with the same inputs, the cache hands back the very object, also for a
    // circuit holding NaN (the same bits) and for an N without a grid.
    void hitIsTheSameObject_data() {
        QTest::addColumn<Circuit>("circuit");
        QTest::addColumn<std::int32_t>("sampleCount");
        QTest::newRow("example, N 1000") << kExample << 1000;
        Circuit nanCircuit = kExample;
        nanCircuit.C2 = kNaN;
        QTest::newRow("NaN C2") << nanCircuit << 1000;
        Circuit negativeZero = kExample;
        negativeZero.Avo = -0.0;
        QTest::newRow("Avo -0") << negativeZero << 100;
        QTest::newRow("N 0, no grid") << kExample << 0;
    }
    void hitIsTheSameObject() {
        QFETCH(Circuit, circuit);
        QFETCH(std::int32_t, sampleCount);
        SweepCache sweeps;
        const std::shared_ptr<const SweepResult> first = sweeps.Get(circuit, sampleCount);
        const std::shared_ptr<const SweepResult> second = sweeps.Get(circuit, sampleCount);
        QCOMPARE(second.get(), first.get());
        QVERIFY(SameSweep(*first, Sweep(circuit, sampleCount)));
    }

    // Any changed input is a miss, and the new result is the fresh sweep of the new inputs,
    // while the result handed out before stays as it was.
    void changedInputIsAMiss_data() {
        QTest::addColumn<Circuit>("changed");
        QTest::addColumn<std::int32_t>("sampleCount");
        const auto with = [](double Circuit::*component, double value) {
            Circuit circuit = kExample;
            circuit.*component = value;
            return circuit;
        };
        QTest::newRow("R1") << with(&Circuit::R1, 4700) << 1000;
        QTest::newRow("R2") << with(&Circuit::R2, 22000) << 1000;
        QTest::newRow("C1") << with(&Circuit::C1, 47e-9) << 1000;
        QTest::newRow("C2") << with(&Circuit::C2, 2.2e-9) << 1000;
        QTest::newRow("Avo") << with(&Circuit::Avo, 50) << 1000;
        QTest::newRow("Fc") << with(&Circuit::Fc, 1e4) << 1000;
        QTest::newRow("N") << kExample << 1001;
        QTest::newRow("N without a grid") << kExample << 0;
        QTest::newRow("R1 one ulp more")
            << with(&Circuit::R1, std::nextafter(kExample.R1, 1e300)) << 1000;
        QTest::newRow("C2 NaN") << with(&Circuit::C2, kNaN) << 1000;
    }
    void changedInputIsAMiss() {
        QFETCH(Circuit, changed);
        QFETCH(std::int32_t, sampleCount);
        SweepCache sweeps;
        const std::shared_ptr<const SweepResult> before = sweeps.Get(kExample, 1000);
        const SweepResult beforeCopy = *before;
        const std::shared_ptr<const SweepResult> after = sweeps.Get(changed, sampleCount);
        QVERIFY(after.get() != before.get());
        QVERIFY(SameSweep(*after, Sweep(changed, sampleCount)));
        QVERIFY(SameSweep(*before, beforeCopy));
    }

    // 0 and -0 are different inputs, though they give the same samples; so are two NaN of
    // different bits.
    void zerosAndNaNToldApartByBits() {
        SweepCache sweeps;
        Circuit zero = kExample;
        zero.Avo = 0.0;
        Circuit negativeZero = kExample;
        negativeZero.Avo = -0.0;
        const std::shared_ptr<const SweepResult> first = sweeps.Get(zero, 100);
        const std::shared_ptr<const SweepResult> second = sweeps.Get(negativeZero, 100);
        QVERIFY(second.get() != first.get());
        QVERIFY(SameSweep(*second, *first)); // no value either way

        Circuit quiet = kExample;
        quiet.Fc = std::numeric_limits<double>::quiet_NaN();
        Circuit negativeQuiet = kExample;
        negativeQuiet.Fc = -std::numeric_limits<double>::quiet_NaN();
        const std::shared_ptr<const SweepResult> third = sweeps.Get(quiet, 100);
        QVERIFY(sweeps.Get(quiet, 100).get() == third.get());
        QVERIFY(sweeps.Get(negativeQuiet, 100).get() != third.get());
    }

    // A result nobody holds lends its room to the next sweep; what comes back is still the
    // fresh sweep of the new inputs, at a smaller and at a larger N too.
    void reusedRoomGivesFreshSweeps() {
        SweepCache sweeps;
        Circuit circuit = kExample;
        for (const std::int32_t n : {1000, 1000, 37, 25000, 6}) {
            circuit.R1 += 100;
            const SweepResult result = *sweeps.Get(circuit, n);
            QVERIFY(SameSweep(result, Sweep(circuit, n)));
        }
    }

    // Clear forgets the last sweep: the next call sweeps afresh, with the same result.
    void clearSweepsAfresh() {
        SweepCache sweeps;
        const std::shared_ptr<const SweepResult> first = sweeps.Get(kExample, 1000);
        sweeps.Clear();
        const std::shared_ptr<const SweepResult> second = sweeps.Get(kExample, 1000);
        QVERIFY(second.get() != first.get());
        QVERIFY(SameSweep(*second, *first));
    }

    // The same result on one thread and on several, for a sweep of many blocks.
    void resultIndependentOfThreads() {
        SetSweepThreads(1);
        const SweepResult one = Sweep(kExample, 100000);
        SetSweepThreads(3);
        const SweepResult three = Sweep(kExample, 100000);
        QVERIFY(SameSweep(one, three));
    }

    // SweepState fills the state as SweepResponse does, whatever the state held before, and
    // hands back the result of the state's inputs.
    void stateHoldsWhatASweepLeaves_data() {
        QTest::addColumn<std::int32_t>("sampleCount");
        QTest::newRow("N 1000") << 1000;
        QTest::newRow("N 0, no grid") << 0;
    }
    void stateHoldsWhatASweepLeaves() {
        QFETCH(std::int32_t, sampleCount);
        SweepCache sweeps;
        AnalysisState state;
        AnalysisState fresh;
        for (AnalysisState* target : {&state, &fresh}) {
            StoreExampleCircuit(*target, 200);
            SweepResponse(*target); // samples of another N before
            target->SampleCount = sampleCount;
            target->Freq = 1234;
        }
        sweeps.Get(CircuitOf(state), sampleCount); // cached, never stored into this state
        const std::shared_ptr<const SweepResult> result = sweeps.SweepState(state);
        SweepResponse(fresh);
        QVERIFY(result.get() == sweeps.Get(CircuitOf(state), sampleCount).get());
        QVERIFY(SameBits(state.MagnitudeSamples, fresh.MagnitudeSamples));
        QVERIFY(SameBits(state.PhaseSamples, fresh.PhaseSamples));
        QVERIFY(SameBits(state.MaxMagnitude, fresh.MaxMagnitude));
        QVERIFY(SameBits(state.MaxPhase, fresh.MaxPhase));
        QVERIFY(SameBits(state.Freq, fresh.Freq));
        QVERIFY(SameBits(state.Magnitude, fresh.Magnitude));
        QVERIFY(SameBits(state.PhaseDeg, fresh.PhaseDeg));
    }

    // The state's sample arrays are the cache's result itself, not a copy; a change of a
    // component sweeps into the same arrays once the state lets go of them; a writer into the
    // state's arrays gets a copy of its own and leaves the cache's result alone.
    void stateSharesTheResultsSamples() {
        SweepCache sweeps;
        AnalysisState state;
        StoreExampleCircuit(state, 1000);
        std::shared_ptr<const SweepResult> first = sweeps.SweepState(state);
        QCOMPARE(state.MagnitudeSamples.data(), first->MagnitudeSamples.data());
        QCOMPARE(state.PhaseSamples.data(), first->PhaseSamples.data());
        const double* arrays = first->MagnitudeSamples.data();
        const SweepResult before = *first;

        state.C2 = 10e-9;
        first.reset();
        const std::shared_ptr<const SweepResult> second = sweeps.SweepState(state);
        QCOMPARE(second->MagnitudeSamples.data(), arrays);
        QCOMPARE(state.MagnitudeSamples.data(), arrays);
        QVERIFY(!SameSweep(*second, before));

        state.MagnitudeSamples.Own()[1] = -1;
        QVERIFY(state.MagnitudeSamples.data() != arrays);
        QVERIFY(second->MagnitudeSamples[1] != -1);
    }

    // One cache serving two states fills each of them, though the result is the same.
    void twoStatesEachFilled() {
        SweepCache sweeps;
        AnalysisState first;
        AnalysisState second;
        StoreExampleCircuit(first, 100);
        StoreExampleCircuit(second, 100);
        sweeps.SweepState(first);
        sweeps.SweepState(second);
        QCOMPARE(second.MagnitudeSamples.size(), std::size_t{103});
        QVERIFY(SameBits(second.MagnitudeSamples, first.MagnitudeSamples));
    }
};

QTEST_APPLESS_MAIN(TestSweepCache)
#include "tst_sweep_cache.moc"
