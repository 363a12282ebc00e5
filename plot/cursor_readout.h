#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"

// Read-out scale of Picture1: upper-left (0, 11000), lower-right (11000, 0), the plot scale
// times 100.
inline constexpr double kReadoutScale = 11000;

enum class ReadoutMode { Modulus, Phase };

struct ReadoutTexts {
    std::string frequency; // for Label18 (modulus mode) or Label20 (phase mode)
    std::string value;     // for Label19 or Label21
    std::string tooltip;   // for Picture1
};

// Runs the sweep (through memo) and turns the cursor position x, y in the read-out scale of
// the window of decadeCount decades into the frequency and the modulus or phase under it.
ReadoutTexts CursorReadout(AnalysisState& state, SweepMemo& memo, int decadeCount, ReadoutMode mode,
                           float x, float y, std::string_view decimalSeparator);
