// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "core/analysis_state.h"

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
void SweepResponse(AnalysisState& state);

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
