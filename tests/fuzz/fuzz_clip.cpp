// SPDX-License-Identifier: MIT
// ClipToPlotExtent: a segment inside the rectangle comes back bit for bit; a kept segment has
// both ends on or inside the rectangle, on the segment's line; a segment that clearly misses
// the rectangle is dropped and one that clearly crosses it is kept. "Clearly" is decided in
// long double with margins that grow with the distances involved, since no double clip can
// resolve a cut finer than the rounding of its coordinates.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "fuzz_check.h"
#include "plot/plot_geometry.h"

namespace {

bool InRectangle(double x, double y) {
    return x >= kClipMin && x <= kClipMax && y >= kClipMin && y <= kClipMax;
}

// A coordinate from the input: any double, one of the values where clipping is delicate, or
// a plot-like value.
double FuzzCoordinate(FuzzBytes& bytes) {
    // clang-format off
    static constexpr double kDelicate[] = {
        kClipMin, kClipMax, 0, 50, 100, 110, -2, 112, 1e6, -1e6, 1e100, -1.74e100, 1e300, -1e300,
        DBL_MAX, -DBL_MAX,
        0x1.0000000000001p0 * kClipMin, 0x1.fffffffffffffp-1 * kClipMin, // just outside, just inside
        0x1.fffffffffffffp-1 * kClipMax, 0x1.0000000000001p0 * kClipMax};
    // clang-format on
    const std::uint8_t mode = bytes.Byte();
    switch (mode % 4) {
    case 0:
        return bytes.Double();
    case 1:
        return kDelicate[bytes.Byte() % std::size(kDelicate)];
    case 2:
        return ((mode & 4) ? -1 : 1) * bytes.LogUniform(1e-3, 1e308);
    default:
        return bytes.Uniform(-300, 400);
    }
}

struct Point {
    long double x, y;
};

// Signed area of (b - a) x (c - a), taken from whichever end of the segment lies nearer c so
// that the far end's size does not swamp the result; and that distance (max norm).
long double Orientation(const PlotLine& line, Point c, long double& nearDistance) {
    const Point a{line.x1, line.y1};
    const Point b{line.x2, line.y2};
    const long double toA = std::max(fabsl(c.x - a.x), fabsl(c.y - a.y));
    const long double toB = std::max(fabsl(c.x - b.x), fabsl(c.y - b.y));
    const Point from = toA <= toB ? a : b;
    nearDistance = std::min(toA, toB);
    return (b.x - a.x) * (c.y - from.y) - (b.y - a.y) * (c.x - from.x);
}

enum class Verdict { Misses, Crosses, Unclear };

Verdict Judge(const PlotLine& line) {
    if (std::max(line.x1, line.x2) < kClipMin || std::min(line.x1, line.x2) > kClipMax ||
        std::max(line.y1, line.y2) < kClipMin || std::min(line.y1, line.y2) > kClipMax) {
        return Verdict::Misses; // beside the rectangle: exact
    }
    if (InRectangle(line.x1, line.y1) || InRectangle(line.x2, line.y2)) {
        return Verdict::Crosses;
    }
    const long double length = hypotl(static_cast<long double>(line.x2) - line.x1,
                                      static_cast<long double>(line.y2) - line.y1);
    int above = 0;
    int below = 0;
    for (const Point corner : {Point{kClipMin, kClipMin}, Point{kClipMax, kClipMin},
                               Point{kClipMax, kClipMax}, Point{kClipMin, kClipMax}}) {
        long double nearDistance = 0;
        const long double distance = Orientation(line, corner, nearDistance) / length;
        const long double margin = 2e-9L * (1 + nearDistance);
        if (distance > margin) {
            ++above;
        } else if (distance < -margin) {
            ++below;
        }
    }
    if (above == 4 || below == 4) {
        return Verdict::Misses;
    }
    // Corners clearly on both sides, and the segment's box reaching into the rectangle by
    // more than a margin: the segment crosses it.
    const double inset = 1e-9;
    const bool boxOverlaps = std::max(line.x1, line.x2) >= kClipMin + inset &&
                             std::min(line.x1, line.x2) <= kClipMax - inset &&
                             std::max(line.y1, line.y2) >= kClipMin + inset &&
                             std::min(line.y1, line.y2) <= kClipMax - inset;
    return above > 0 && below > 0 && boxOverlaps ? Verdict::Crosses : Verdict::Unclear;
}

// (x, y) on the segment's line and within its box, to the rounding of its coordinates: a few
// ulp of the coordinates of the nearer end and of the way from that end to the point.
bool OnSegment(const PlotLine& line, double x, double y) {
    const Point point{x, y};
    const auto reach = [&](double ex, double ey) {
        return std::max(std::fabs(ex), std::fabs(ey)) +
               std::max(fabsl(point.x - ex), fabsl(point.y - ey));
    };
    const long double tolerance =
        1e-8L * (1 + std::min(reach(line.x1, line.y1), reach(line.x2, line.y2)));
    const long double length = hypotl(static_cast<long double>(line.x2) - line.x1,
                                      static_cast<long double>(line.y2) - line.y1);
    long double nearDistance = 0;
    const bool onLine =
        length == 0 || fabsl(Orientation(line, point, nearDistance)) / length <= tolerance;
    const bool inBox = x >= std::min(line.x1, line.x2) - tolerance &&
                       x <= std::max(line.x1, line.x2) + tolerance &&
                       y >= std::min(line.y1, line.y2) - tolerance &&
                       y <= std::max(line.y1, line.y2) + tolerance;
    return onLine && inBox;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    PlotLine line{};
    line.x1 = FuzzCoordinate(bytes);
    line.y1 = FuzzCoordinate(bytes);
    line.x2 = FuzzCoordinate(bytes);
    line.y2 = FuzzCoordinate(bytes);
    const std::optional<PlotLine> kept = ClipToPlotExtent(line);
    const auto describe = [&] {
        static char text[512];
        std::snprintf(text, sizeof text, "(%s, %s)-(%s, %s) gives %s", Hex(line.x1).c_str(),
                      Hex(line.y1).c_str(), Hex(line.x2).c_str(), Hex(line.y2).c_str(),
                      kept ? (Hex(kept->x1) + ", " + Hex(kept->y1) + " - " + Hex(kept->x2) + ", " +
                              Hex(kept->y2))
                                 .c_str()
                           : "nothing");
        return text;
    };

    if (InRectangle(line.x1, line.y1) && InRectangle(line.x2, line.y2)) {
        FUZZ_CHECK(kept && std::memcmp(&*kept, &line, sizeof line) == 0, "%s", describe());
        return 0;
    }
    if (!std::isfinite(line.x1) || !std::isfinite(line.y1) || !std::isfinite(line.x2) ||
        !std::isfinite(line.y2)) {
        FUZZ_CHECK(!kept, "%s", describe());
        return 0;
    }
    if (kept) {
        FUZZ_CHECK(InRectangle(kept->x1, kept->y1) && InRectangle(kept->x2, kept->y2), "%s",
                   describe());
        FUZZ_CHECK(OnSegment(line, kept->x1, kept->y1) && OnSegment(line, kept->x2, kept->y2), "%s",
                   describe());
    }
    const Verdict verdict = Judge(line);
    FUZZ_CHECK(verdict != Verdict::Misses || !kept, "%s, but the segment misses", describe());
    FUZZ_CHECK(verdict != Verdict::Crosses || kept, "%s, but the segment crosses", describe());
    return 0;
}
