// SPDX-License-Identifier: MIT
#include "plot/plot_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/frequency_sweep.h"

double BottomTickX(int decadeCount, int decade, int multiplier) {
    const double k = decadeCount;
    return 100.0 * decade / k +
           (100.0 / k) * std::log(static_cast<double>(multiplier)) / std::log(10.0);
}

std::vector<PlotLine> BottomTicks(int decadeCount) {
    std::vector<PlotLine> ticks;
    if (decadeCount < 1 || decadeCount > kSweepDecades) {
        return ticks;
    }
    ticks.reserve(static_cast<std::size_t>(9 * decadeCount));
    for (int decade = 0; decade < decadeCount; ++decade) {
        for (int multiplier = 2; multiplier <= 10; ++multiplier) {
            const double x = BottomTickX(decadeCount, decade, multiplier);
            ticks.push_back({x, 1, x, 0});
        }
    }
    return ticks;
}

std::vector<PlotLine> LeftTicks() {
    std::vector<PlotLine> ticks;
    ticks.reserve(10);
    for (int y = 100; y >= 10; y -= 10) {
        ticks.push_back({0, static_cast<double>(y), 0.5, static_cast<double>(y)});
    }
    return ticks;
}

double FixedSampleExponent(std::int32_t sample, int decadeCount, std::int32_t sampleCount) {
    const std::int32_t steps = sample * decadeCount;
    return static_cast<double>(steps) / static_cast<double>(sampleCount);
}

double CustomSampleExponent(std::int32_t sample, int decadeCount, std::int32_t sampleCount,
                            int lowDecade) {
    const std::int32_t steps = sample * decadeCount;
    return static_cast<double>(lowDecade - 1) +
           static_cast<double>(steps) / static_cast<double>(sampleCount);
}

double FixedSampleFrequency(std::int32_t sample, int decadeCount, std::int32_t sampleCount) {
    return std::pow(10.0, FixedSampleExponent(sample, decadeCount, sampleCount));
}

double CustomSampleFrequency(std::int32_t sample, int decadeCount, std::int32_t sampleCount,
                             int lowDecade) {
    return std::pow(10.0, CustomSampleExponent(sample, decadeCount, sampleCount, lowDecade));
}

double ModulusScale(double maxMagnitude) {
    return 100 / maxMagnitude;
}

double PhaseScale(double maxPhase) {
    return 40 / maxPhase;
}

namespace {

bool Inside(const PlotLine& line) {
    return InsideClip(line.x1) && InsideClip(line.y1) && InsideClip(line.x2) && InsideClip(line.y2);
}

// The side of the clip rectangle where a clipped segment enters or leaves it.
enum class Edge { None, Left, Right, Bottom, Top };

// The Liang-Barsky clip of p1 + t (p2 - p1): the part within the rectangle is enter <= t <=
// leave, each end noted with the edge that set it (None: the segment's own end).
struct ClipRange {
    double enter = 0;
    double leave = 1;
    Edge enterEdge = Edge::None;
    Edge leaveEdge = Edge::None;
    bool parallelOutside = false; // parallel to an edge and beyond it: misses for certain

    bool Meets() const { return !parallelOutside && enter <= leave; }
};

// One edge: the segment stays on the inner side of the edge where t p <= q.
void ClipEdge(double p, double q, Edge edge, ClipRange& range) {
    if (p == 0) {
        range.parallelOutside = range.parallelOutside || q < 0;
        return;
    }
    const double t = q / p;
    if (p < 0 && t > range.enter) {
        range.enter = t;
        range.enterEdge = edge;
    } else if (p > 0 && t < range.leave) {
        range.leave = t;
        range.leaveEdge = edge;
    }
}

// Differences are taken of halved coordinates, so that two finite ends far apart cannot
// overflow; halving is exact, and the ratios q / p are those of the full values.
double HalfDifference(double from, double to) {
    return to * 0.5 - from * 0.5;
}

ClipRange ClipParameters(const PlotLine& line) {
    const double halfDx = HalfDifference(line.x1, line.x2);
    const double halfDy = HalfDifference(line.y1, line.y2);
    const double halfMin = kClipMin * 0.5;
    const double halfMax = kClipMax * 0.5;
    ClipRange range;
    ClipEdge(-halfDx, line.x1 * 0.5 - halfMin, Edge::Left, range);
    ClipEdge(halfDx, halfMax - line.x1 * 0.5, Edge::Right, range);
    ClipEdge(-halfDy, line.y1 * 0.5 - halfMin, Edge::Bottom, range);
    ClipEdge(halfDy, halfMax - line.y1 * 0.5, Edge::Top, range);
    return range;
}

// The point at t of the line, cut by edge: it lies exactly on that edge; its other
// coordinate follows the line and is kept on the rectangle, which rounding could otherwise
// miss by an ulp. Edge::None leaves (x, y) as they are.
void CutAt(const PlotLine& line, double t, Edge edge, double& x, double& y) {
    if (edge == Edge::None) {
        return;
    }
    x = std::clamp(line.x1 + 2 * (t * HalfDifference(line.x1, line.x2)), kClipMin, kClipMax);
    y = std::clamp(line.y1 + 2 * (t * HalfDifference(line.y1, line.y2)), kClipMin, kClipMax);
    switch (edge) {
    case Edge::Left:
        x = kClipMin;
        break;
    case Edge::Right:
        x = kClipMax;
        break;
    case Edge::Bottom:
        y = kClipMin;
        break;
    case Edge::Top:
        y = kClipMax;
        break;
    case Edge::None:
        break;
    }
}

// Whether the coordinate that a cut at t computes along its edge, p1 + 2 t (half difference),
// is good to a billionth of a unit: it is within about 4 ulp of |p1| + |2 t (half difference)|.
bool CutIsAccurate(const PlotLine& line, double t, Edge edge) {
    if (edge == Edge::None) {
        return true;
    }
    const bool alongY = edge == Edge::Left || edge == Edge::Right;
    const double from = alongY ? line.y1 : line.x1;
    const double half =
        alongY ? HalfDifference(line.y1, line.y2) : HalfDifference(line.x1, line.x2);
    return 0x1p-51 * (std::fabs(from) + 2 * std::fabs(t * half)) <= 1e-9;
}

// The clip for a segment whose cuts lie so near an end, as a fraction of its length, that
// the fraction rounds to 0 or 1 (an end far off, or a hair outside), whose range is narrower
// than its rounding, or whose cut is taken far from the end it is computed from. The segment is
// clipped from either end, and each cut is taken from the run that sees it in the nearer half,
// where its fraction keeps its digits; so is the decision whether anything is left. A
// fraction that still rounds to 0 leaves its end within 1e-15 of the edge, and the end is
// then kept on the rectangle.
std::optional<PlotLine> ClipFromBothEnds(const PlotLine& line) {
    const PlotLine reversed{line.x2, line.y2, line.x1, line.y1};
    const ClipRange forward = ClipParameters(line);
    const ClipRange backward = ClipParameters(reversed);
    const bool firstCutNear = forward.enter <= 0.5;
    const bool secondCutNear = backward.enter <= 0.5;
    if (forward.parallelOutside || (!firstCutNear && !secondCutNear)) {
        return std::nullopt;
    }
    const bool meets = firstCutNear && secondCutNear ? forward.Meets() && backward.Meets()
                       : firstCutNear                ? forward.Meets()
                                                     : backward.Meets();
    if (!meets) {
        return std::nullopt;
    }
    PlotLine clipped = line;
    if (firstCutNear) {
        CutAt(line, forward.enter, forward.enterEdge, clipped.x1, clipped.y1);
    } else {
        CutAt(reversed, backward.leave, backward.leaveEdge, clipped.x1, clipped.y1);
    }
    if (secondCutNear) {
        CutAt(reversed, backward.enter, backward.enterEdge, clipped.x2, clipped.y2);
    } else {
        CutAt(line, forward.leave, forward.leaveEdge, clipped.x2, clipped.y2);
    }
    for (double* coordinate : {&clipped.x1, &clipped.y1, &clipped.x2, &clipped.y2}) {
        *coordinate = std::clamp(*coordinate, kClipMin, kClipMax);
    }
    return clipped;
}

} // namespace

std::optional<PlotLine> ClipToPlotExtent(const PlotLine& line) {
    if (Inside(line)) {
        return line;
    }
    if (!std::isfinite(line.x1) || !std::isfinite(line.y1) || !std::isfinite(line.x2) ||
        !std::isfinite(line.y2)) {
        return std::nullopt;
    }
    // Both ends beyond the same edge: decided exactly, since a fraction q / p that rounds to
    // 0 or 1 could make such a segment seem to touch the edge.
    if (std::max(line.x1, line.x2) < kClipMin || std::min(line.x1, line.x2) > kClipMax ||
        std::max(line.y1, line.y2) < kClipMin || std::min(line.y1, line.y2) > kClipMax) {
        return std::nullopt;
    }
    // Each fraction q / p is within 1.5 ulp of its exact value, so that a range wider than
    // 4 ulp exists for certain. A narrower one is decided from both ends when 4 ulp of the
    // segment's length amount to more than a billionth of a unit.
    const ClipRange range = ClipParameters(line);
    const double halfLength = std::max(std::fabs(HalfDifference(line.x1, line.x2)),
                                       std::fabs(HalfDifference(line.y1, line.y2)));
    const double rounding = 0x1p-51 * range.leave;
    const bool resolved = range.leave - range.enter > rounding || rounding * halfLength <= 0.5e-9;
    if (range.Meets() && resolved && CutIsAccurate(line, range.enter, range.enterEdge) &&
        CutIsAccurate(line, range.leave, range.leaveEdge)) {
        PlotLine clipped = line;
        CutAt(line, range.enter, range.enterEdge, clipped.x1, clipped.y1);
        CutAt(line, range.leave, range.leaveEdge, clipped.x2, clipped.y2);
        if (Inside(clipped)) {
            return clipped;
        }
    }
    return ClipFromBothEnds(line);
}
