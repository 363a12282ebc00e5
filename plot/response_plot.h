#pragma once

#include <cstdint>

#include "core/analysis_state.h"
#include "plot/plot_surface.h"

// Plot coordinate system of Picture1: upper-left (0, 110), lower-right (110, 0); the data
// area is 0 to 100 on both axes.

// Draws ticks, modulus (black) and phase (red) over DecadeCount decades from 1 Hz into the
// window of state.DecadeCount, which it shows. The caller has cleared that window. The
// parameters are the state fields of the same names; Freq is overwritten.
void PlotFixedRange(AnalysisState& state, PlotWindowSet& windows, double& Freq, const double& Fc,
                    const double& Avo, const std::int32_t& SampleCount, const double& C1,
                    const double& C2, const double& R1, const double& R2);

// The same over HighDecade - LowDecade decades from 10^(LowDecade - 1) Hz; sets DecadeCount,
// clears, shows and draws that window.
void PlotCustomRange(AnalysisState& state, PlotWindowSet& windows, double& Freq, const double& Fc,
                     const double& Avo, const std::int32_t& SampleCount, const double& C1,
                     const double& C2, const double& R1, const double& R2);
