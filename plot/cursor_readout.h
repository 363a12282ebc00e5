// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"

// Read-out scale of Picture1: upper-left (0, 11000), lower-right (11000, 0), the plot scale
// times 100. The data area is 0 to 10000 on both axes; one decade is 10000 / k units wide.
inline constexpr double kReadoutScale = 11000;

enum class ReadoutMode { Modulus, Phase };

struct ReadoutTexts {
    std::string frequency; // for Label18 (modulus mode) or Label20 (phase mode)
    std::string value;     // for Label19 or Label21
    std::string tooltip;   // for Picture1
};

// Frequency in Hz under read-out x in a window of decadeCount decades: 10^(k x / 10000) for a
// fixed range from 1 Hz, 10^(k x / 10000 + (lowDecade - 1)) for a custom range. Nothing is
// clamped; an x far off gives 0 or +infinity, a NaN x gives NaN.
double ReadoutFixedFrequency(int decadeCount, double x);
double ReadoutCustomFrequency(int decadeCount, int lowDecade, double x);

// Value under read-out y: |Vo/Vi| = y MaxMagnitude / 10000 (y = 10000 is MaxMagnitude), and
// the phase in degrees ((y - 5000) 1.25) MaxPhase / 5000 (y = 5000 is 0, 9000 is +MaxPhase).
double ReadoutModulus(double y, double maxMagnitude);
double ReadoutPhase(double y, double maxPhase);

// The text before the value in the tooltip: "|Vo/Vi|= " or "fase Vo/Vi = " in Form2 to Form6,
// "|Vo/Vi| = " or "fase di Vo/Vi = " in Form7 (six decades).
std::string_view ReadoutValuePrefix(int decadeCount, ReadoutMode mode);

// Runs the sweep (through memo) and turns the cursor position x, y in the read-out scale of
// the window of decadeCount decades into the frequency and the modulus or phase under it,
// all with two decimals and decimalSeparator. The frequency follows the range of the last
// plot command (CustomRange, LowDecade), not the window. The tooltip is
// "f= " frequency " ; " prefix value. A value the sweep cannot give (NaN maxima) reads "n.d.".
ReadoutTexts CursorReadout(AnalysisState& state, SweepMemo& memo, int decadeCount, ReadoutMode mode,
                           float x, float y, std::string_view decimalSeparator);
