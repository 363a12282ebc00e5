// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct PlotRecord; // plot/plot_data.h

// What plotting needs of a plot window. plot/ draws and captions only through these
// interfaces; ui/ implements them over widgets, and tests implement them as recorders.

// Colours of plot lines: the box's foreground (text) colour, black, for ticks and the
// modulus curve, and light red (255, 0, 0) for the phase curve.
enum class LineColour { Foreground, Red };

// A straight segment in the user units of the picture it is drawn into.
struct PlotLine {
    double x1, y1, x2, y2;
    friend bool operator==(const PlotLine&, const PlotLine&) = default;
};

// A point in the user units of the picture it is drawn into.
struct PlotPoint {
    double x, y;
};

// Appends the segments of the polyline through points to segments: one from each point to the
// next, none to or from a point that is not finite (a break).
inline void AddPolylineSegments(std::span<const PlotPoint> points,
                                std::vector<PlotLine>& segments) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PlotPoint& a = points[i - 1];
        const PlotPoint& b = points[i];
        if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) {
            segments.push_back({a.x, a.y, b.x, b.y});
        }
    }
}

// The polylines of one part of a curve, gathered on any thread for the picture to draw later.
class PolylinePart {
public:
    virtual ~PolylinePart() = default;
    // A polyline as PlotPicture::DrawPolyline takes it.
    virtual void AddPolyline(std::span<const PlotPoint> points) = 0;
};

// The plot box Picture1: a persistent picture with a user scale.
class PlotPicture {
public:
    virtual ~PlotPicture() = default;
    // User scale from the upper-left corner (x1, y1) to the lower-right corner (x2, y2) of
    // the inner area.
    virtual void SetScale(double x1, double y1, double x2, double y2) = 0;
    // What the plot about to be drawn is drawn from (circuit, N, range); a picture may keep it
    // until it is cleared, so that the plot can be had again. By default it is passed over.
    virtual void SetRecord(const PlotRecord& /*record*/) {}
    // Draws every line, solid and 1 pixel wide, into the persistent picture. The lines are
    // finite and lie within the box's extent (plot/ clips them first).
    virtual void DrawLines(std::span<const PlotLine> lines, LineColour colour) = 0;
    // Draws the polyline through points, solid and 1 pixel wide: a segment from each point to
    // the next, each exactly as DrawLines would draw it. A point that is not finite is a
    // break: it joins neither neighbour. The other points lie within the box's extent. plot/
    // hands over a curve in pieces of a few thousand points; by default they go to DrawLines
    // as segments.
    virtual void DrawPolyline(std::span<const PlotPoint> points, LineColour colour) {
        std::vector<PlotLine> segments;
        segments.reserve(points.size());
        AddPolylineSegments(points, segments);
        DrawLines(segments, colour);
    }
    // A picture of opaque lines one pixel wide on whole pixels shows a curve the same however
    // its polylines are cut and in whatever order those of one colour come; such a picture
    // may take a curve in parts, prepared at once on several threads. CurveParts gives count
    // empty parts (made on the picture's thread, filled on any), or none where the picture
    // draws polylines only as they come (a recorder, a vector picture, a smooth curve): then
    // the curve goes to DrawPolyline piece by piece. DrawParts draws the filled parts in their
    // order.
    virtual std::vector<std::unique_ptr<PolylinePart>> CurveParts(std::size_t /*count*/) {
        return {};
    }
    virtual void DrawParts(std::span<const std::unique_ptr<PolylinePart>> /*parts*/,
                           LineColour /*colour*/) {}
    // Wipes the picture to the background colour (the empty picture of the hidden box).
    virtual void Clear() = 0;
    // The curves of a record are a function of the record and the picture's size alone. After
    // SetRecord, DrawKeptCurves draws the curves the picture drew last for that very record
    // again, exactly as it drew them, if it kept them, so that their points need not be worked
    // out; false when it did not. CurvesDrawn says that the record's curves are all drawn, so
    // that a picture may keep them. By default nothing is kept.
    virtual bool DrawKeptCurves(const PlotRecord& /*record*/) { return false; }
    virtual void CurvesDrawn() {}
};

// A caption strip (Picture3 beside the plot, Picture4 under it) holding labels whose
// top-left corners are placed in the strip's user units.
class CaptionStrip {
public:
    virtual ~CaptionStrip() = default;
    virtual void SetScale(double x1, double y1, double x2, double y2) = 0;
    // label is the control's name in its window, for example "Label2" or "Label29".
    virtual void SetCaption(std::string_view label, const std::string& text) = 0;
    virtual void SetLeft(std::string_view label, float left) = 0;
    virtual void SetTop(std::string_view label, float top) = 0;
};

// One plot window, Form2 (1 decade) to Form7 (6 decades).
class PlotWindowSurface {
public:
    virtual ~PlotWindowSurface() = default;
    virtual PlotPicture& Picture() = 0;         // Picture1
    virtual CaptionStrip& LevelStrip() = 0;     // Picture3
    virtual CaptionStrip& FrequencyStrip() = 0; // Picture4
    // Shows the window without blocking the main window.
    virtual void Show() = 0;
};

// The six plot windows. Window() creates a window in its start state on first reference,
// without showing it.
class PlotWindowSet {
public:
    virtual ~PlotWindowSet() = default;
    // decadeCount 1 to 6.
    virtual PlotWindowSurface& Window(int decadeCount) = 0;
};
