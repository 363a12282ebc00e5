// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "plot/plot_surface.h"

struct Circuit; // core/transfer_function.h

// Plot coordinate system of Picture1: upper-left (0, 110), lower-right (110, 0); the data
// area is 0 to 100 on both axes (plot/plot_geometry.h).

// Draws ticks, modulus (black) and phase (red) over DecadeCount decades from 1 Hz into the
// window of state.DecadeCount, which it shows. The caller has cleared that window. circuit
// and sampleCount (N) are those the state holds (CircuitOf(state), SampleCount), from which
// memo sweeps for MaxMagnitude and MaxPhase (or puts back the last sweep's results). Then
// N + 2 samples go into PlotMagnitudes and PlotPhases (N + 3 elements): over six decades from
// 1 Hz they lie on the sweep's grid and are copied from its samples, elsewhere they are
// evaluated. Draws N + 1 segments of each curve, the last one ending at x = 100 (N + 1) / N,
// as polylines (PlotPicture::DrawPolyline) in pieces of a bounded size.
//
// Where the values give no curve, the plot keeps what it can:
// - a DecadeCount outside 1 to 6 has no window: nothing happens;
// - N below 1 or above kMaxSampleCount has no grid: the ticks are drawn, both sample arrays
//   are emptied, the sweep leaves NaN maxima, and no curve is drawn;
// - a MaxMagnitude (MaxPhase) of 0 or not finite leaves out the modulus (phase) curve;
// - a segment with an end that is not finite is left out, and every segment is cut to the
//   box and one unit around it; segments inside are drawn exactly as computed.
void PlotFixedRange(AnalysisState& state, SweepMemo& memo, PlotWindowSet& windows,
                    const Circuit& circuit, std::int32_t sampleCount);

// The same over HighDecade - LowDecade decades from 10^(LowDecade - 1) Hz: sets DecadeCount,
// then clears, shows and draws that window. Sample i lies at 10^((LowDecade - 1) + i k / N) Hz
// and, as in the fixed range, at x = 100 i / N.
void PlotCustomRange(AnalysisState& state, SweepMemo& memo, PlotWindowSet& windows,
                     const Circuit& circuit, std::int32_t sampleCount);
