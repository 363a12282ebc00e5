// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/analysis_state.h"
#include "core/sweep_cache.h"

// Read-out scale of Picture1: upper-left (0, 11000), lower-right (11000, 0), the plot scale
// times 100. The data area is 0 to 10000 on both axes; one decade is 10000 / k units wide.
inline constexpr double kReadoutScale = 11000;
// The read-out units of the data area on both axes, 0 to 10000: the plot's 100 times 100.
inline constexpr double kReadoutDataUnits = 10000;
// y of the phase 0, halfway up the data area.
inline constexpr double kReadoutZeroPhaseY = 5000;
// The stretch of the phase read-out: the plot draws +MaxPhase at y = 9000, 4000 units above
// the phase 0, and 4000 times 1.25 is the 5000 that the read-out divides by.
inline constexpr double kReadoutPhaseStretch = 1.25;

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

// The texts for the cursor at x, y in the read-out scale of the window of decadeCount
// decades over a plot of the given range (customRange with lowDecade, or from 1 Hz), on the
// full scales maxMagnitude and maxPhase: the frequency and the modulus or phase under it, both
// with two decimals and decimalSeparator, and the tooltip "f= " frequency " ; " prefix value.
// A NaN full scale reads "n.d.".
ReadoutTexts ReadoutAt(int decadeCount, bool customRange, int lowDecade, double maxMagnitude,
                       double maxPhase, ReadoutMode mode, float x, float y,
                       std::string_view decimalSeparator);

// The read-out of a cursor move: sweeps the circuit and N the state holds through sweeps into
// the state (SweepCache::SweepState), then ReadoutAt on its maxima. The frequency follows the
// range of the last plot command (CustomRange, LowDecade), not the window.
ReadoutTexts CursorReadout(AnalysisState& state, SweepCache& sweeps, int decadeCount,
                           ReadoutMode mode, float x, float y, std::string_view decimalSeparator);
