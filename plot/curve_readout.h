// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "core/time_response.h"
#include "core/transfer_function.h"

// Reading the curve rather than the point under the cursor: the response of the plotted
// circuit at the cursor's frequency, where it lies in the plot, and the line the tooltip of
// Picture1 gains for it.

// The real phase is RealPhaseDeg of core/time_response.h: 0 at 0 Hz down to -270 degrees,
// equal to the folded phase modulo 180 degrees; NaN without figures.

struct CurvePoint {
    double frequencyHz = 0;
    double magnitude = 0;      // |Vo/Vi|, as ComputeResponse gives it
    double magnitudeDb = 0;    // 20 log10 |Vo/Vi|
    double foldedPhaseDeg = 0; // as ComputeResponse gives it and the phase curve is drawn
    double realPhaseDeg = 0;   // RealPhaseDeg (core/time_response.h)
};

CurvePoint CurvePointAt(const Circuit& circuit, double frequencyHz);

// The height of the point on the curve the read-out mode shows, in the read-out scale of
// Picture1 (y = 10000 is maxMagnitude, y = 5000 is 0 degrees and 9000 is +maxPhase): the
// inverse of ReadoutModulus and ReadoutPhase. The phase curve is the folded phase.
double CurveReadoutY(const CurvePoint& point, bool phaseMode, double maxMagnitude, double maxPhase);

// The tooltip's second line, with two decimals and decimalSeparator:
// "sulla curva: |Vo/Vi| = 0,71 (-3,01 dB) ; fase = -90,04°". A value without a number reads
// "n.d.", an infinite one "+∞" or "-∞".
std::string CurveReadoutLine(const CurvePoint& point, std::string_view decimalSeparator);
