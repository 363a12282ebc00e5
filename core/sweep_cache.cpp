// SPDX-License-Identifier: MIT
#include "core/sweep_cache.h"

#include <cstring>

#include "core/transfer_function.h"

std::array<double, 6> SweepCache::ComponentsOf(const Circuit& circuit) {
    return {circuit.R1, circuit.R2, circuit.C1, circuit.C2, circuit.Avo, circuit.Fc};
}

bool SweepCache::Holds(const Circuit& circuit, std::int32_t n) const {
    // Bitwise, so that a NaN input equals itself and 0 and -0 stay apart.
    const std::array<double, 6> components = ComponentsOf(circuit);
    return m_valid && n == m_sampleCount &&
           std::memcmp(components.data(), m_components.data(), sizeof components) == 0;
}

std::shared_ptr<const SweepResult> SweepCache::Get(const Circuit& circuit, std::int32_t n) {
    if (Holds(circuit, n)) {
        return m_result;
    }
    m_storedInto = nullptr;
    // A result nobody else holds any more lends its arrays to the next sweep, so that a
    // sweep of the same size allocates nothing.
    std::shared_ptr<SweepResult> fresh;
    if (m_result != nullptr && m_result.use_count() == 1) {
        fresh = std::const_pointer_cast<SweepResult>(std::move(m_result));
    } else {
        fresh = std::make_shared<SweepResult>();
    }
    m_result.reset();
    m_valid = false;
    SweepInto(circuit, n, *fresh);
    m_components = ComponentsOf(circuit);
    m_sampleCount = n;
    m_result = std::move(fresh);
    m_valid = true;
    return m_result;
}

std::shared_ptr<const SweepResult> SweepCache::SweepState(AnalysisState& state) {
    const Circuit circuit = CircuitOf(state);
    if (!Holds(circuit, state.SampleCount) && m_result != nullptr &&
        state.MagnitudeSamples.Views(m_result->MagnitudeSamples)) {
        // The state lets go of the last result first, so that the new sweep can run in its
        // arrays instead of beside them.
        state.MagnitudeSamples.Adopt({});
        state.PhaseSamples.Adopt({});
    }
    std::shared_ptr<const SweepResult> result = Get(circuit, state.SampleCount);
    const bool stored = m_storedInto == &state &&
                        state.MagnitudeSamples.size() == result->MagnitudeSamples.size() &&
                        state.PhaseSamples.size() == result->PhaseSamples.size();
    if (!stored) {
        state.MagnitudeSamples.View(result, result->MagnitudeSamples);
        state.PhaseSamples.View(result, result->PhaseSamples);
    }
    StoreSweep(state, *result, false);
    m_storedInto = &state;
    return result;
}

bool SweepCache::HoldsPlotSamples(const AnalysisState& state, const Circuit& circuit,
                                  std::int32_t n, const PlotRange& range) const {
    const MarkedPlotSamples& marked = m_plotSamples;
    const std::array<double, 6> components = ComponentsOf(circuit);
    return marked.state == &state && marked.sampleCount == n && marked.range == range &&
           std::memcmp(components.data(), marked.components.data(), sizeof components) == 0 &&
           marked.magnitudes == state.PlotMagnitudes.data() &&
           marked.phases == state.PlotPhases.data() && marked.size == state.PlotMagnitudes.size() &&
           marked.size == state.PlotPhases.size();
}

void SweepCache::MarkPlotSamples(const AnalysisState& state, const Circuit& circuit, std::int32_t n,
                                 const PlotRange& range) {
    m_plotSamples = {&state,
                     ComponentsOf(circuit),
                     n,
                     range,
                     state.PlotMagnitudes.data(),
                     state.PlotPhases.data(),
                     state.PlotMagnitudes.size()};
}

void SweepCache::Clear() {
    // The result stays as room for the next sweep, for as long as nobody else holds it.
    m_valid = false;
    m_storedInto = nullptr;
    m_plotSamples = {};
}
