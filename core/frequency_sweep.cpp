#include "core/frequency_sweep.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/transfer_function.h"

void SweepResponse(AnalysisState& state) {
    const std::int32_t n = state.SampleCount;
    if (!HasSweepGrid(n)) {
        state.MagnitudeSamples.clear();
        state.PhaseSamples.clear();
        state.MaxMagnitude = std::numeric_limits<double>::quiet_NaN();
        state.MaxPhase = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const auto size = static_cast<std::size_t>(n) + 3;
    state.MagnitudeSamples.assign(size, 0.0);
    state.PhaseSamples.assign(size, 0.0);
    const Circuit circuit = CircuitOf(state);
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        state.Freq = std::pow(10.0, static_cast<double>(6 * i) / static_cast<double>(n));
        const Response response = ComputeResponse(circuit, state.Freq);
        state.Magnitude = response.Magnitude;
        state.PhaseDeg = response.PhaseDeg;
        state.MagnitudeSamples[static_cast<std::size_t>(i)] = response.Magnitude;
        state.PhaseSamples[static_cast<std::size_t>(i)] = response.PhaseDeg;
    }
    state.MaxMagnitude = state.MagnitudeSamples[0];
    for (std::size_t i = 0; i <= static_cast<std::size_t>(n); ++i) {
        if (state.MagnitudeSamples[i] >= state.MaxMagnitude) {
            state.MaxMagnitude = state.MagnitudeSamples[i];
        }
    }
    state.MaxPhase = state.PhaseSamples[0];
    for (std::size_t i = 0; i <= static_cast<std::size_t>(n); ++i) {
        if (state.PhaseSamples[i] >= state.MaxPhase) {
            state.MaxPhase = state.PhaseSamples[i];
        }
    }
}

SweepMemo::Inputs SweepMemo::InputsOf(const AnalysisState& state) {
    return {state.R1, state.R2, state.C1, state.C2, state.Avo, state.Fc, state.SampleCount};
}

bool SweepMemo::Same(const Inputs& a, const Inputs& b) {
    // Bitwise, so that a NaN input equals itself and 0 and -0 stay apart.
    const double da[] = {a.R1, a.R2, a.C1, a.C2, a.Avo, a.Fc};
    const double db[] = {b.R1, b.R2, b.C1, b.C2, b.Avo, b.Fc};
    return std::memcmp(da, db, sizeof da) == 0 && a.SampleCount == b.SampleCount;
}

void SweepMemo::Run(AnalysisState& state) {
    const Inputs now = InputsOf(state);
    if (!HasSweepGrid(now.SampleCount)) {
        // Without a grid the sweep costs nothing and leaves Freq alone: always run it.
        SweepResponse(state);
        m_valid = false;
        return;
    }
    if (m_valid && Same(now, m_inputs) &&
        state.MagnitudeSamples.size() == static_cast<std::size_t>(now.SampleCount) + 3) {
        state.MaxMagnitude = m_maxMagnitude;
        state.MaxPhase = m_maxPhase;
        state.Freq = m_freq;
        state.Magnitude = m_magnitude;
        state.PhaseDeg = m_phaseDeg;
        return;
    }
    SweepResponse(state);
    m_valid = true;
    m_inputs = now;
    m_maxMagnitude = state.MaxMagnitude;
    m_maxPhase = state.MaxPhase;
    m_freq = state.Freq;
    m_magnitude = state.Magnitude;
    m_phaseDeg = state.PhaseDeg;
}
