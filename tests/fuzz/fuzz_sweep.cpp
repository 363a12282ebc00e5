// SPDX-License-Identifier: MIT
// SweepResponse and the sweep cache: no exception; every sample equals a fresh evaluation at its
// frequency 10^(6 i / N); the maxima are the largest of samples 0 to N; a refused N empties
// both arrays, makes both maxima NaN and leaves the last evaluation alone; and whatever the
// cache gives after a change of the inputs (or none) equals a fresh sweep, bit for bit.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <span>
#include <vector>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/sweep_cache.h"
#include "core/transfer_function.h"
#include "fuzz_check.h"
#include "fuzz_circuit.h"

namespace {

// Small N keep each run short; the refused values are any int32 outside 1 to kMaxSampleCount.
std::int32_t FuzzSampleCount(FuzzBytes& bytes) {
    const std::uint8_t mode = bytes.Byte();
    const auto bits = static_cast<std::int32_t>(bytes.Bits32());
    if (mode % 4 == 0) {
        if (HasSweepGrid(bits)) {
            return bits % 2 == 0 ? -bits : kMaxSampleCount + bits;
        }
        return bits;
    }
    return 1 + static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) % 200);
}

void SetCircuit(AnalysisState& state, const Circuit& circuit, std::int32_t sampleCount) {
    StoreCircuit(state, circuit);
    state.SampleCount = sampleCount;
}

bool SameSamples(std::span<const double> a, std::span<const double> b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// What the user can see of a sweep: both arrays, both maxima and the last evaluation.
bool SameVisible(const AnalysisState& a, const AnalysisState& b) {
    return SameSamples(a.MagnitudeSamples, b.MagnitudeSamples) &&
           SameSamples(a.PhaseSamples, b.PhaseSamples) &&
           SameBits(a.MaxMagnitude, b.MaxMagnitude) && SameBits(a.MaxPhase, b.MaxPhase) &&
           SameBits(a.Freq, b.Freq) && SameBits(a.Magnitude, b.Magnitude) &&
           SameBits(a.PhaseDeg, b.PhaseDeg);
}

// The largest of samples 0 to N; with a NaN among them, NaN or one of the samples.
void CheckMaximum(double maximum, std::span<const double> samples, std::int32_t n) {
    const auto first = samples.begin();
    const auto last = samples.begin() + n + 1;
    if (std::none_of(first, last, [](double v) { return std::isnan(v); })) {
        const double largest = *std::max_element(first, last);
        FUZZ_CHECK(maximum == largest, "maximum %s, largest sample %s", Hex(maximum).c_str(),
                   Hex(largest).c_str());
    } else {
        FUZZ_CHECK(std::isnan(maximum) ||
                       std::any_of(first, last, [&](double v) { return SameBits(v, maximum); }),
                   "maximum %s is no sample", Hex(maximum).c_str());
    }
}

void CheckFreshSweep(const Circuit& circuit, std::int32_t n) {
    AnalysisState state;
    SetCircuit(state, circuit, n);
    state.Freq = 123;
    state.Magnitude = 4;
    state.PhaseDeg = -5;
    state.MagnitudeSamples.Own().assign(7, 1.0);
    state.PhaseSamples.Own().assign(7, 2.0);
    SweepResponse(state);
    if (!HasSweepGrid(n)) {
        FUZZ_CHECK(state.MagnitudeSamples.empty() && state.PhaseSamples.empty() &&
                       std::isnan(state.MaxMagnitude) && std::isnan(state.MaxPhase),
                   "N %d swept", n);
        FUZZ_CHECK(state.Freq == 123 && state.Magnitude == 4 && state.PhaseDeg == -5,
                   "N %d changed the last evaluation", n);
        return;
    }
    const auto size = static_cast<std::size_t>(n) + 3;
    FUZZ_CHECK(state.MagnitudeSamples.size() == size && state.PhaseSamples.size() == size,
               "N %d gave %zu samples", n, state.MagnitudeSamples.size());
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        const double f = std::pow(10.0, static_cast<double>(6 * i) / static_cast<double>(n));
        const Response fresh = ComputeResponse(circuit, f);
        const auto at = static_cast<std::size_t>(i);
        FUZZ_CHECK(SameBits(state.MagnitudeSamples[at], fresh.Magnitude) &&
                       SameBits(state.PhaseSamples[at], fresh.PhaseDeg),
                   "sample %d of N %d", i, n);
        if (i == n + 1) {
            FUZZ_CHECK(SameBits(state.Freq, f) && SameBits(state.Magnitude, fresh.Magnitude) &&
                           SameBits(state.PhaseDeg, fresh.PhaseDeg),
                       "the last evaluation is not sample N + 1");
        }
    }
    FUZZ_CHECK(SameBits(state.MagnitudeSamples[size - 1], 0.0) &&
                   SameBits(state.PhaseSamples[size - 1], 0.0),
               "the element after sample N + 1 is not 0");
    CheckMaximum(state.MaxMagnitude, state.MagnitudeSamples, n);
    CheckMaximum(state.MaxPhase, state.PhaseSamples, n);
}

// A second circuit: the same, or one component changed to a value from the input (the same
// bits, 0 and -0, NaN and an ordinary value among them).
Circuit ChangedCircuit(FuzzBytes& bytes, Circuit circuit) {
    const std::uint8_t which = bytes.Byte() % 8;
    double* components[] = {&circuit.R1, &circuit.R2,  &circuit.C1,
                            &circuit.C2, &circuit.Avo, &circuit.Fc};
    if (which < 6) {
        const double previous = *components[which];
        const std::uint8_t kind = bytes.Byte() % 4;
        *components[which] = kind == 0   ? -previous
                             : kind == 1 ? std::nextafter(previous, 0.0)
                                         : bytes.Double();
    }
    return circuit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const Circuit first = FuzzCircuit(bytes);
    const std::int32_t firstN = FuzzSampleCount(bytes);
    const Circuit second = ChangedCircuit(bytes, first);
    const std::int32_t secondN = bytes.Byte() % 2 == 0 ? firstN : FuzzSampleCount(bytes);
    try {
        CheckFreshSweep(first, firstN);

        SweepCache sweeps;
        AnalysisState state;
        SetCircuit(state, first, firstN);
        sweeps.SweepState(state);
        // The program evaluates single frequencies into the same state between sweeps.
        state.Freq = 77;
        state.Magnitude = 0.5;
        state.PhaseDeg = 45;
        SetCircuit(state, second, secondN);
        sweeps.SweepState(state);

        AnalysisState fresh;
        SetCircuit(fresh, second, secondN);
        fresh.Freq = 77;
        fresh.Magnitude = 0.5;
        fresh.PhaseDeg = 45;
        SweepResponse(fresh);
        FUZZ_CHECK(SameVisible(state, fresh),
                   "cache after N %d then N %d differs from a fresh sweep", firstN, secondN);
    } catch (const std::exception& error) {
        FUZZ_CHECK(false, "exception: %s", error.what());
    } catch (...) {
        FUZZ_CHECK(false, "an exception");
    }
    return 0;
}
