// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "core/analysis_state.h"

struct Circuit; // core/transfer_function.h

// The decades the sweep covers, 1 Hz to 1 MHz. It is also the most decades a plot shows, and
// so the number of plot windows: one for each count of decades, Form2 (1) to Form7 (6).
inline constexpr int kSweepDecades = 6;

// The largest sample count the program serves: a sweep of this size holds two arrays of a
// million doubles, 8 MB each. The commands refuse a larger N.
inline constexpr std::int32_t kMaxSampleCount = 1000000;

// Whether N sample steps make a sweep grid: N below 1 has none (N = 0 would divide 0 by 0),
// and N above kMaxSampleCount is more than the program serves.
inline constexpr bool HasSweepGrid(std::int32_t sampleCount) {
    return sampleCount >= 1 && sampleCount <= kMaxSampleCount;
}

// What a sweep of a circuit over N steps gives: the samples of G from 1 Hz to 1 MHz at
// 10^(6 i / N) Hz for i = 0 .. N + 1, their maxima, and sample N + 1, in the form in which the
// sweep leaves them in AnalysisState.
struct SweepResult {
    std::int32_t SampleCount = 0; // N
    // N + 3 elements: samples 0 .. N + 1, then a last one that stays 0. Empty without a grid.
    std::vector<double> MagnitudeSamples; // |Vo/Vi|
    std::vector<double> PhaseSamples;     // folded phase, degrees
    // The largest of samples 0 .. N by the fold of SweepMaximum; NaN ("no value") without a
    // grid.
    double MaxMagnitude = std::numeric_limits<double>::quiet_NaN();
    double MaxPhase = std::numeric_limits<double>::quiet_NaN();
    // Sample N + 1: its frequency in Hz, |Vo/Vi| and phase. Only with a grid.
    double Freq = 0;
    double Magnitude = 0;
    double PhaseDeg = 0;

    bool HasGrid() const { return HasSweepGrid(SampleCount); }
};

// The sweep of circuit over n steps. An n below 1 or above kMaxSampleCount has no grid: no
// samples and NaN maxima.
//
// The samples are evaluated in contiguous blocks of a few thousand, which oneTBB threads take
// as they become free. Each sample is the same function of its index on every thread, and
// the blocks' maxima are merged in order by the rule of the one-thread fold (SweepMaximum),
// so every result is the same bit for bit whatever the number of threads.
SweepResult Sweep(const Circuit& circuit, std::int32_t n);

// The same into result, reusing the room its arrays have.
void SweepInto(const Circuit& circuit, std::int32_t n, SweepResult& result);

// Stores a sweep into the fields of the state that the sweep writes: MagnitudeSamples,
// PhaseSamples, MaxMagnitude and MaxPhase, and with a grid Freq, Magnitude and PhaseDeg at
// sample N + 1 (without one they are left as they were). withSamples false leaves the two
// arrays alone, for a state that holds this result's samples already.
void StoreSweep(AnalysisState& state, const SweepResult& result, bool withSamples = true);

// The sweep of the circuit and N that the state holds (R1, R2, C1, C2, Avo, Fc,
// SampleCount), stored into the state: Sweep then StoreSweep.
void SweepResponse(AnalysisState& state);

// The exponent of sweep sample i of n steps, 6 i / N: the sample lies at 10^(6 i / N) Hz.
// A sample of another grid whose exponent has the same bits lies at the very same frequency.
double SweepExponent(std::int32_t sample, std::int32_t n);

// The samples of a block of the sweep (the last block of a grid may hold fewer).
inline constexpr std::size_t kSampleBlockSize = 4096;

// Calls work(begin, end) for each block of samples 0 .. count - 1 (contiguous, of
// kSampleBlockSize samples each but the last), spread over the threads as the sweep spreads
// its blocks (work is called from several threads at once, each block once).
using SampleBlockWork = std::function<void(std::size_t begin, std::size_t end)>;
void ForEachSampleBlock(std::size_t count, const SampleBlockWork& work);

// Fills frequencies[k] with the frequency in Hz of sample first + k.
using FrequencyFill = std::function<void(std::size_t first, std::span<double> frequencies)>;

// ComputeResponse of circuit at samples 0 .. count - 1, at the frequencies that fill gives,
// into magnitudes[0 .. count - 1] and phases[0 .. count - 1]: in blocks over the threads
// as the sweep does (fill is called from several threads at once), each result the same bit
// for bit.
void EvaluateSamples(const Circuit& circuit, std::size_t count, const FrequencyFill& fill,
                     double* magnitudes, double* phases);

// Sweeps with fewer sample frequencies than this stay on one thread, so that a small sweep
// (the usual N = 1000 is one block) never waits for threads to wake; from about five blocks
// on, several threads are well worth waking (bench/ measures both sides).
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
