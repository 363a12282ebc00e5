#pragma once

#include <string_view>

#include "core/analysis_state.h"
#include "plot/plot_surface.h"

// Writes the level captions (from MaxMagnitude and MaxPhase) and the frequency captions of
// the fixed ranges into both caption strips of all six windows; shows none of them.
void LabelFixedAxes(const AnalysisState& state, PlotWindowSet& windows,
                    std::string_view decimalSeparator);

// The same, with frequency captions that start at 10^(LowDecade - 1) Hz.
void LabelCustomAxes(const AnalysisState& state, PlotWindowSet& windows,
                     std::string_view decimalSeparator);
