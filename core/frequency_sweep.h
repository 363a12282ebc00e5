// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "core/analysis_state.h"

struct Circuit; // core/transfer_function.h

// The decades the sweep covers, 1 Hz to 1 MHz. It is also the most decades a plot shows, and
// so the number of plot windows: one for each count of decades, Form2 (1) to Form7 (6).
inline constexpr int kSweepDecades = 6;

// The largest sample count the program serves: a sweep of this size takes a few tens of
// milliseconds and about 16 MB for its two arrays. The commands refuse a larger N.
inline constexpr std::int32_t kMaxSampleCount = 1000000;

// Whether N sample steps make a sweep grid: N below 1 has none (N = 0 would divide 0 by 0),
// and N above kMaxSampleCount is more than the program serves.
inline constexpr bool HasSweepGrid(std::int32_t sampleCount) {
    return sampleCount >= 1 && sampleCount <= kMaxSampleCount;
}

// Samples G from 1 Hz to 1 MHz at 10^(6 i / N) Hz for i = 0 .. N + 1 (N = SampleCount) into
// MagnitudeSamples and PhaseSamples (N + 3 elements, the last one stays 0), and sets
// MaxMagnitude and MaxPhase to the largest of samples 0 .. N. Freq, Magnitude and PhaseDeg
// are left at sample N + 1.
//
// An N below 1 or above kMaxSampleCount has no grid: both arrays are emptied and both maxima
// become NaN ("no value"); Freq, Magnitude and PhaseDeg are left as they were.
//
// The samples are evaluated in contiguous blocks of a few thousand, which oneTBB threads take
// as they become free. Each sample is the same function of its index on every thread, and
// the blocks' maxima are merged in order by the rule of the one-thread fold (SweepMaximum),
// so every result is the same bit for bit whatever the number of threads.
void SweepResponse(AnalysisState& state);

// Fills frequencies[k] with the frequency in Hz of sample first + k.
using FrequencyFill = std::function<void(std::size_t first, std::span<double> frequencies)>;

// ComputeResponse of circuit at samples 0 .. count - 1, at the frequencies that fill gives,
// into magnitudes[0 .. count - 1] and phases[0 .. count - 1]: in blocks over the threads
// as the sweep does (fill is called from several threads at once), each result the same bit
// for bit.
void EvaluateSamples(const Circuit& circuit, std::size_t count, const FrequencyFill& fill,
                     double* magnitudes, double* phases);

// Sweeps with fewer sample frequencies than this stay on one thread, so that a small sweep
// (the usual N = 1000 is one block) never waits for threads to wake; at 20,000 samples, five
// blocks, 15 threads already take a quarter of the time of one (measured).
inline constexpr std::int32_t kParallelSweepSamples = 20000;

// The number of threads the sweep and EvaluateSamples use: 0 (the default) chooses by the
// number of samples, one thread below kParallelSweepSamples and from there on
// MaxSweepThreads(); a positive count is used for every number of samples (of more than one
// block). For tests and benchmarks.
void SetSweepThreads(int count);
// The threads available to the sweep: oneTBB's default concurrency, the cores that the
// process may run on.
int MaxSweepThreads();

// The largest of values[0 .. count - 1] by the fold of the sweep: start with the first value,
// and take each value that is >= the largest so far. A NaN first value stays NaN; a later
// NaN is passed over; of equal values (0 and -0 too) the last one wins. count >= 1.
double SweepMaximum(const double* values, std::size_t count);
// The same fold over the values split into `blocks` contiguous blocks (1 or more), each
// folded on its own and the blocks' maxima merged in order: the same result, bit for bit.
double BlockedSweepMaximum(const double* values, std::size_t count, std::size_t blocks);

// Runs SweepResponse only when one of its inputs (R1, R2, C1, C2, Avo, Fc, SampleCount)
// differs from the last sweep this object ran; otherwise it puts back the maxima and the
// values of the last sample that sweep left, so that every value the user can see is the
// one a fresh sweep gives.
class SweepMemo {
public:
    void Run(AnalysisState& state);
    // Forgets the last sweep, so that the next Run sweeps afresh.
    void Invalidate() { m_valid = false; }

private:
    struct Inputs {
        double R1, R2, C1, C2, Avo, Fc;
        std::int32_t SampleCount;
    };
    static Inputs InputsOf(const AnalysisState& state);
    static bool Same(const Inputs& a, const Inputs& b);

    bool m_valid = false;
    Inputs m_inputs{};
    double m_maxMagnitude = 0;
    double m_maxPhase = 0;
    double m_freq = 0;
    double m_magnitude = 0;
    double m_phaseDeg = 0;
};
