// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"

struct Circuit; // core/transfer_function.h

// The last sweep, kept so that asking again with the same inputs costs nothing: the plot
// commands, the verification command, every cursor move and the exports all ask for the sweep
// of a circuit and N, and most ask for the one asked for just before. One lives beside the
// program's AnalysisState and as long as it. It serves one thread (the windows'); work on
// other threads calls Sweep itself.
class SweepCache {
public:
    // Sweep(circuit, n): the very object handed out last when circuit and n are those of the
    // last call, compared bitwise (a NaN component equals itself, 0 and -0 differ); else a
    // sweep afresh.
    std::shared_ptr<const SweepResult> Get(const Circuit& circuit, std::int32_t n);

    // The sweep of the circuit and N the state holds, stored into the state (StoreSweep), so
    // that the state holds what a fresh SweepResponse leaves. The state's sample arrays view
    // the result's (one copy of the samples for both); they are set again only when this
    // cache has not stored this very result into this state already, which holds as long as
    // nothing else writes them (SweepResponse neither).
    std::shared_ptr<const SweepResult> SweepState(AnalysisState& state);

    // The plotted samples of a plot (PlotMagnitudes, PlotPhases) are a function of its circuit,
    // N and range alone. A plot command that stored the samples of `range` (the plot's decade
    // count, whether it is a custom range, and its low decade) for circuit and n into state marks
    // them; asking again, it finds them there and evaluates nothing, while the arrays are the
    // very ones it marked (the same storage and size). Bitwise as Get.
    struct PlotRange {
        std::int32_t decadeCount = 0;
        bool customRange = false;
        std::int32_t lowDecade = 0;
        friend bool operator==(const PlotRange&, const PlotRange&) = default;
    };
    bool HoldsPlotSamples(const AnalysisState& state, const Circuit& circuit, std::int32_t n,
                          const PlotRange& range) const;
    void MarkPlotSamples(const AnalysisState& state, const Circuit& circuit, std::int32_t n,
                         const PlotRange& range);

    // Forgets the last sweep and the marked plot samples, so that the next call sweeps afresh.
    void Clear();

private:
    static std::array<double, 6> ComponentsOf(const Circuit& circuit);
    bool Holds(const Circuit& circuit, std::int32_t n) const;

    // The inputs of m_result: R1, R2, C1, C2, Avo, Fc and N.
    std::array<double, 6> m_components{};
    std::int32_t m_sampleCount = 0;
    std::shared_ptr<const SweepResult> m_result;
    bool m_valid = false; // m_result is the sweep of the inputs above (else only room to reuse)
    // The state whose sample arrays hold m_result's, if any.
    const AnalysisState* m_storedInto = nullptr;

    // The plot samples marked last: the state, their inputs and the arrays that held them.
    struct MarkedPlotSamples {
        const AnalysisState* state = nullptr;
        std::array<double, 6> components{};
        std::int32_t sampleCount = 0;
        PlotRange range;
        const double* magnitudes = nullptr;
        const double* phases = nullptr;
        std::size_t size = 0;
    };
    MarkedPlotSamples m_plotSamples;
};
