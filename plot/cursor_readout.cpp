// SPDX-License-Identifier: MIT
#include "plot/cursor_readout.h"

#include <cmath>

#include "core/numeric_text.h"

double ReadoutFixedFrequency(int decadeCount, double x) {
    return std::pow(10.0, static_cast<double>(decadeCount) * x / 10000);
}

double ReadoutCustomFrequency(int decadeCount, int lowDecade, double x) {
    return std::pow(10.0, static_cast<double>(decadeCount) * x / 10000 +
                              static_cast<double>(lowDecade - 1));
}

double ReadoutModulus(double y, double maxMagnitude) {
    return y * maxMagnitude / 10000;
}

double ReadoutPhase(double y, double maxPhase) {
    return ((y - 5000) * 1.25) * maxPhase / 5000;
}

std::string_view ReadoutValuePrefix(int decadeCount, ReadoutMode mode) {
    const bool form7 = decadeCount == kSweepDecades;
    if (mode == ReadoutMode::Modulus) {
        return form7 ? "|Vo/Vi| = " : "|Vo/Vi|= ";
    }
    return form7 ? "fase di Vo/Vi = " : "fase Vo/Vi = ";
}

ReadoutTexts CursorReadout(AnalysisState& state, SweepMemo& memo, int decadeCount, ReadoutMode mode,
                           float x, float y, std::string_view decimalSeparator) {
    const double cursorX = x;
    const double cursorY = y;
    const double frequency = state.CustomRange == 1
                                 ? ReadoutCustomFrequency(decadeCount, state.LowDecade, cursorX)
                                 : ReadoutFixedFrequency(decadeCount, cursorX);
    memo.Run(state);
    const double value = mode == ReadoutMode::Modulus ? ReadoutModulus(cursorY, state.MaxMagnitude)
                                                      : ReadoutPhase(cursorY, state.MaxPhase);

    ReadoutTexts texts;
    texts.frequency = FormatNumber(frequency, patterns::kTwoDecimals, decimalSeparator);
    texts.value = FormatNumber(value, patterns::kTwoDecimals, decimalSeparator);
    texts.tooltip = "f= " + texts.frequency + " ; ";
    texts.tooltip += ReadoutValuePrefix(decadeCount, mode);
    texts.tooltip += texts.value;
    return texts;
}
