// SPDX-License-Identifier: MIT
#pragma once

#include "core/analysis_state.h"
#include "core/sweep_cache.h"
#include "plot/plot_data.h"
#include "plot/plot_surface.h"

// Plot coordinate system of Picture1: upper-left (0, 110), lower-right (110, 0); the data
// area is 0 to 100 on both axes (plot/plot_geometry.h).

// Draws the plot of record into picture, a function of the record alone: sets the plot scale
// and tells the picture the record (PlotPicture::SetRecord), draws the ticks of its
// DecadeCount, then the modulus (black) and the phase (red) at the N + 2 samples of its range
// (PlotSampleFrequency), on the full scales of the sweep of record.circuit over N steps that
// sweeps gives. The picture is not cleared first. Draws N + 1 segments of each curve, the last
// one ending at x = 100 (N + 1) / N, as polylines (PlotPicture::DrawPolyline) in pieces of a
// bounded size.
//
// Where the values give no curve, the plot keeps what it can:
// - N below 1 or above kMaxSampleCount has no grid: only the ticks are drawn;
// - a MaxMagnitude (MaxPhase) of 0 or not finite leaves out the modulus (phase) curve;
// - a segment with an end that is not finite is left out, and every segment is cut to the
//   box and one unit around it; segments inside are drawn exactly as computed.
void DrawPlot(PlotPicture& picture, const PlotRecord& record, SweepCache& sweeps);

// The plot commands' procedures. Both take the circuit, N and the range from the state, sweep
// it through sweeps into the state (SweepCache::SweepState: MaxMagnitude, MaxPhase, ...),
// store the plotted samples in PlotMagnitudes and PlotPhases (N + 3 elements, the last 0;
// emptied without a grid; over six decades from 1 Hz copied from the sweep, whose grid they
// share, and over another range those at a frequency of the sweep) and draw the window of
// DecadeCount decades as DrawPlot draws RecordOf(state) over the fixed or the custom range. A
// DecadeCount outside 1 to 6 has no window: nothing happens.
//
// The fixed range: DecadeCount decades from 1 Hz. The window is shown; the caller has
// cleared it.
void PlotFixedRange(AnalysisState& state, SweepCache& sweeps, PlotWindowSet& windows);

// The custom range, HighDecade - LowDecade decades from 10^(LowDecade - 1) Hz: sets
// DecadeCount, then clears, shows and draws that window.
void PlotCustomRange(AnalysisState& state, SweepCache& sweeps, PlotWindowSet& windows);
