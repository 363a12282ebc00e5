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

double FixedSampleFrequency(std::int32_t sample, int decadeCount, std::int32_t sampleCount) {
    const std::int32_t steps = sample * decadeCount;
    return std::pow(10.0, static_cast<double>(steps) / static_cast<double>(sampleCount));
}

double CustomSampleFrequency(std::int32_t sample, int decadeCount, std::int32_t sampleCount,
                             int lowDecade) {
    const std::int32_t steps = sample * decadeCount;
    return std::pow(10.0, static_cast<double>(lowDecade - 1) +
                              static_cast<double>(steps) / static_cast<double>(sampleCount));
}

double SampleX(std::int32_t sample, std::int32_t sampleCount) {
    return (static_cast<double>(sample) / static_cast<double>(sampleCount)) * 100;
}

double ModulusScale(double maxMagnitude) {
    return 100 / maxMagnitude;
}

double PhaseScale(double maxPhase) {
    return 40 / maxPhase;
}

double ModulusY(double magnitude, double maxMagnitude) {
    return ModulusScale(maxMagnitude) * magnitude;
}

double PhaseY(double phaseDeg, double maxPhase) {
    return PhaseScale(maxPhase) * phaseDeg + 50;
}

namespace {

bool Inside(double value) {
    return value >= kClipMin && value <= kClipMax;
}

// The side of the clip rectangle where a clipped segment enters or leaves it.
enum class Edge { None, Left, Right, Bottom, Top };

// One edge of the Liang-Barsky clip: the segment p1 + t (p2 - p1) stays on the inner side of
// the edge where t p <= q. Narrows [enter, leave] and notes the edge that set each end; false
// when nothing is left.
bool ClipEdge(double p, double q, Edge edge, double& enter, Edge& enterEdge, double& leave,
              Edge& leaveEdge) {
    if (p == 0) {
        return q >= 0;
    }
    const double t = q / p;
    if (p < 0 && t > enter) {
        enter = t;
        enterEdge = edge;
    } else if (p > 0 && t < leave) {
        leave = t;
        leaveEdge = edge;
    }
    return enter <= leave;
}

} // namespace

std::optional<PlotLine> ClipToPlotExtent(const PlotLine& line) {
    if (Inside(line.x1) && Inside(line.y1) && Inside(line.x2) && Inside(line.y2)) {
        return line;
    }
    if (!std::isfinite(line.x1) || !std::isfinite(line.y1) || !std::isfinite(line.x2) ||
        !std::isfinite(line.y2)) {
        return std::nullopt;
    }
    // Differences are taken of halved coordinates, so that two finite ends far apart cannot
    // overflow; halving is exact, and the ratios q / p are those of the full values.
    const double halfDx = line.x2 * 0.5 - line.x1 * 0.5;
    const double halfDy = line.y2 * 0.5 - line.y1 * 0.5;
    const double halfMin = kClipMin * 0.5;
    const double halfMax = kClipMax * 0.5;
    double enter = 0;
    double leave = 1;
    Edge enterEdge = Edge::None;
    Edge leaveEdge = Edge::None;
    if (!ClipEdge(-halfDx, line.x1 * 0.5 - halfMin, Edge::Left, enter, enterEdge, leave,
                  leaveEdge) ||
        !ClipEdge(halfDx, halfMax - line.x1 * 0.5, Edge::Right, enter, enterEdge, leave,
                  leaveEdge) ||
        !ClipEdge(-halfDy, line.y1 * 0.5 - halfMin, Edge::Bottom, enter, enterEdge, leave,
                  leaveEdge) ||
        !ClipEdge(halfDy, halfMax - line.y1 * 0.5, Edge::Top, enter, enterEdge, leave, leaveEdge)) {
        return std::nullopt;
    }
    // A cut end lies exactly on the edge that cut it; its other coordinate follows the line
    // and is kept on the rectangle, which rounding could otherwise miss by an ulp.
    const auto at = [&](double t, Edge edge, double& x, double& y) {
        x = std::clamp(line.x1 + 2 * (t * halfDx), kClipMin, kClipMax);
        y = std::clamp(line.y1 + 2 * (t * halfDy), kClipMin, kClipMax);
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
    };
    PlotLine clipped = line;
    if (enterEdge != Edge::None) {
        at(enter, enterEdge, clipped.x1, clipped.y1);
    }
    if (leaveEdge != Edge::None) {
        at(leave, leaveEdge, clipped.x2, clipped.y2);
    }
    return clipped;
}
