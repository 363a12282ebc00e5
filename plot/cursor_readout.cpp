// SPDX-License-Identifier: MIT
#include "plot/cursor_readout.h"

#include <cmath>

#include "core/numeric_text.h"

// Converts a cursor position in the plot into the frequency and the modulus or phase there, as
// texts. CursorReadout first brings the sweep up to date, then passes its maxima to ReadoutAt,
// which picks the formula by range and by mode. ReadoutAt formats each number once and builds the
// tooltip from those same texts, so the tooltip and the labels cannot disagree.
double ReadoutFixedFrequency(int decadeCount, double x) {
    return std::pow(10.0, static_cast<double>(decadeCount) * x / kReadoutDataUnits);
}

// The start of the range is added in the exponent: two decades from lowDecade 3 at x = 5000 give
// 10^(1 + 2) = 1000 Hz.
double ReadoutCustomFrequency(int decadeCount, int lowDecade, double x) {
    return std::pow(10.0, static_cast<double>(decadeCount) * x / kReadoutDataUnits +
                              static_cast<double>(lowDecade - 1));
}

double ReadoutModulus(double y, double maxMagnitude) {
    return y * maxMagnitude / kReadoutDataUnits;
}

// With maxPhase 90, y = 9000 gives 4000 * 1.25 * 90 / 5000 = 90 degrees and y = 1000 gives -90.
double ReadoutPhase(double y, double maxPhase) {
    return ((y - kReadoutZeroPhaseY) * kReadoutPhaseStretch) * maxPhase / kReadoutZeroPhaseY;
}

std::string_view ReadoutValuePrefix(int decadeCount, ReadoutMode mode) {
    const bool form7 = decadeCount == kSweepDecades;
    if (mode == ReadoutMode::Modulus) {
        return form7 ? "|Vo/Vi| = " : "|Vo/Vi|= ";
    }
    return form7 ? "fase di Vo/Vi = " : "fase Vo/Vi = ";
}

ReadoutTexts ReadoutAt(int decadeCount, bool customRange, int lowDecade, double maxMagnitude,
                       double maxPhase, ReadoutMode mode, float x, float y,
                       std::string_view decimalSeparator) {
    const double cursorX = x;
    const double cursorY = y;
    const double frequency = customRange ? ReadoutCustomFrequency(decadeCount, lowDecade, cursorX)
                                         : ReadoutFixedFrequency(decadeCount, cursorX);
    const double value = mode == ReadoutMode::Modulus ? ReadoutModulus(cursorY, maxMagnitude)
                                                      : ReadoutPhase(cursorY, maxPhase);

    ReadoutTexts texts;
    texts.frequency = FormatNumber(frequency, patterns::kTwoDecimals, decimalSeparator);
    texts.value = FormatNumber(value, patterns::kTwoDecimals, decimalSeparator);
    texts.tooltip = "f= " + texts.frequency + " ; ";
    texts.tooltip += ReadoutValuePrefix(decadeCount, mode);
    texts.tooltip += texts.value;
    return texts;
}

ReadoutTexts CursorReadout(AnalysisState& state, SweepCache& sweeps, int decadeCount,
                           ReadoutMode mode, float x, float y, std::string_view decimalSeparator) {
    // The shared pointer keeps the sweep result alive while its maxima are read below.
    const std::shared_ptr<const SweepResult> sweep = sweeps.SweepState(state);
    // Only the value 1 of CustomRange selects the custom range.
    return ReadoutAt(decadeCount, state.CustomRange == 1, state.LowDecade, sweep->MaxMagnitude,
                     sweep->MaxPhase, mode, x, y, decimalSeparator);
}
