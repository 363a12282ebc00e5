// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "plot/plot_surface.h"

// The plot coordinate system of Picture1, in user units: the upper-left corner of the box is
// (0, 110) and the lower-right corner (110, 0), so y grows upwards. The data area is 0 to 100
// on both axes; the strip of 10 units at the right and at the top is a margin. Frequency f
// lies at x = 100 (log10 f - o) / k for k decades from 10^o Hz.
//
// Every function below keeps the order of the floating-point operations of the plot, so
// that a point computed here is bit for bit the point that is drawn.

// Upper-left and lower-right corners of the user scale of Picture1 and of both caption strips.
inline constexpr double kPlotScaleLeft = 0;
inline constexpr double kPlotScaleTop = 110;
inline constexpr double kPlotScaleRight = 110;
inline constexpr double kPlotScaleBottom = 0;

// x of the bottom tick at the frequency multiplier * 10^decade Hz of a plot of decadeCount
// decades: 100 d / k + (100 / k) ln(m) / ln(10). decade 0 to k - 1, multiplier 2 to 10.
double BottomTickX(int decadeCount, int decade, int multiplier);

// The 9 k bottom ticks, one unit tall from (x, 1) to (x, 0), in ascending order of x; the
// last one at x = 100, none at x = 0. An empty list for a count outside 1 to 6.
std::vector<PlotLine> BottomTicks(int decadeCount);

// The ten left ticks, half a unit long from (0, y) to (0.5, y), for y = 100, 90, ..., 10.
std::vector<PlotLine> LeftTicks();

// Frequency in Hz of plotted sample i of sampleCount steps over decadeCount decades from 1 Hz:
// 10^((i k) / N), the product i k taken as a 32-bit integer.
double FixedSampleFrequency(std::int32_t sample, int decadeCount, std::int32_t sampleCount);

// The same from 10^(lowDecade - 1) Hz: 10^((lowDecade - 1) + (i k) / N).
double CustomSampleFrequency(std::int32_t sample, int decadeCount, std::int32_t sampleCount,
                             int lowDecade);

// The exponents of those frequencies, (i k) / N and (lowDecade - 1) + (i k) / N: each
// frequency is 10 raised to its exponent.
double FixedSampleExponent(std::int32_t sample, int decadeCount, std::int32_t sampleCount);
double CustomSampleExponent(std::int32_t sample, int decadeCount, std::int32_t sampleCount,
                            int lowDecade);

// x of sample i: (i / N) 100. Sample N lies at x = 100, sample N + 1 one step beyond.
// Inline, as the drawing of a curve takes it for every sample.
inline double SampleX(std::int32_t sample, std::int32_t sampleCount) {
    return (static_cast<double>(sample) / static_cast<double>(sampleCount)) * 100;
}

// Units per |Vo/Vi| and per degree: 100 / MaxMagnitude and 40 / MaxPhase. Functions of their
// argument alone, so that a loop over the samples of a curve works each out once.
[[gnu::const]] double ModulusScale(double maxMagnitude);
[[gnu::const]] double PhaseScale(double maxPhase);

// y of a modulus, (100 / MaxMagnitude) |Vo/Vi|: 0 at y = 0, MaxMagnitude at y = 100.
inline double ModulusY(double magnitude, double maxMagnitude) {
    return ModulusScale(maxMagnitude) * magnitude;
}

// y of a phase in degrees, (40 / MaxPhase) phase + 50: 0 degrees at y = 50, +MaxPhase at 90,
// -MaxPhase at 10.
inline double PhaseY(double phaseDeg, double maxPhase) {
    return PhaseScale(maxPhase) * phaseDeg + 50;
}

// The rectangle that every drawn line is kept inside: the box (0 to 110 on both axes) and one
// unit more on every side, so that nothing visible is lost and no far-off or non-finite
// coordinate reaches the drawing layer.
inline constexpr double kClipMin = -1;
inline constexpr double kClipMax = 111;

// Whether a coordinate lies within the clip rectangle's range, edges included.
inline bool InsideClip(double value) {
    return value >= kClipMin && value <= kClipMax;
}

// The part of a segment that lies within the clip rectangle, on the same straight line; both
// of its ends lie on or inside the rectangle, even for an end astronomically far off.
// A segment that lies inside already comes back unchanged, bit for bit; one with a
// coordinate that is not finite, or that misses the rectangle, gives nothing.
std::optional<PlotLine> ClipToPlotExtent(const PlotLine& line);
