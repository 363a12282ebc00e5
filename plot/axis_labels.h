// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/analysis_state.h"
#include "plot/plot_surface.h"

// Both caption strips of a plot window have the user scale of the plot: upper-left (0, 110),
// lower-right (110, 0), y growing upwards. Left and Top place a label's top-left corner in
// those units, so its text hangs below Top.

// One caption label: its control name, its text and the place of its top-left corner.
struct CaptionPlacement {
    std::string_view label;
    std::string text;
    float left;
    float top;
    friend bool operator==(const CaptionPlacement&, const CaptionPlacement&) = default;
};

// Label2 to Label7 of the left strip of the window of decadeCount decades: MaxMagnitude and
// its half ("0.00E+00"), phase 0 ("0.00"), -MaxPhase ("0.00°"), +MaxPhase ("+0.00°") and
// the fixed "0" of the magnitude zero. Form2 (one decade) places Label3 and Label4 one unit
// closer to each other. A NaN maximum shows as "n.d.".
std::vector<CaptionPlacement> LevelCaptions(int decadeCount, double maxMagnitude, double maxPhase,
                                            std::string_view decimalSeparator);

// The frequency captions of the bottom strip for 1 Hz to 10^decadeCount Hz, lowest first, all
// at Top 97: "1" to "1M" with "k" and "M". Form2 marks 1, 2, 5, 10 Hz, Form3 also 5 Hz. Empty
// for a count outside 1 to 6.
std::vector<CaptionPlacement> FixedFrequencyCaptions(int decadeCount);

// The same labels and places for a range that starts at P = 10^(lowDecade - 1) Hz: each text
// is P times the frequency of the fixed caption, as a whole number in plain digits.
std::vector<CaptionPlacement> CustomFrequencyCaptions(int decadeCount, int lowDecade,
                                                      std::string_view decimalSeparator);

// P * multiplier in the pattern "0", P = 10^(lowDecade - 1) Hz; rounding to the nearest whole
// number turns a power of ten computed a little low into the exact number.
std::string CustomFrequencyCaption(int lowDecade, double multiplier,
                                   std::string_view decimalSeparator);

// Writes the level captions (from MaxMagnitude and MaxPhase) and the frequency captions of
// the fixed ranges into both caption strips of all six windows, Form2 to Form7 in this order;
// shows none of them. For each strip: its scale, then caption, Left and Top of each label.
void LabelFixedAxes(const AnalysisState& state, PlotWindowSet& windows,
                    std::string_view decimalSeparator);

// The same, with frequency captions that start at 10^(LowDecade - 1) Hz.
void LabelCustomAxes(const AnalysisState& state, PlotWindowSet& windows,
                     std::string_view decimalSeparator);
