// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/plot_surface.h"
#include "plot/time_plot.h"

// The XY plot of the analysis windows, without widgets: its curves, shaded bands and levels, the
// visible range and how zoom and the cursor change it, the read-out of every curve at the
// cursor, the drawing through an abstract canvas (pixels, y grows downwards) and the CSV of the
// curves. The widget of ui/kit/ only turns events into these calls.

// How an axis maps its values: linearly, by decades (values above 0), or as 20·log10 of the
// value (a ratio drawn in dB on a linear scale).
enum class AxisScale { Linear, Logarithmic, Decibel };

struct XyAxis {
    std::string symbol; // "t", "f", "|Vo/Vi|"
    std::string unit;   // "s", "Hz", "" (a Decibel axis reads in "dB" whatever this says)
    AxisScale scale = AxisScale::Linear;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One curve through its samples.
struct XyCurve {
    std::string name;      // legend and read-out; empty: the y axis's symbol
    std::vector<double> x; // ascending
    std::vector<double> y; // as many as x; a value that is not finite breaks the curve
    Rgb colour;
    double width = 2;
    bool dashed = false;
    // The curve's own value at any abscissa of its range; without it the read-out
    // interpolates between the samples.
    std::function<double(double)> at;
};

// A shaded band between two curves over the same abscissas (an envelope).
struct XyBand {
    std::string name; // legend; empty: no legend entry
    std::vector<double> x;
    std::vector<double> low;
    std::vector<double> high;
    Rgb colour; // the fill, usually translucent
};

// A vertical dashed line across the box at x with its caption at the top (a cut-off, a peak).
struct XyMarker {
    double x = 0;
    std::string label;
    Rgb colour;
};

struct XyPlotModel {
    std::string title; // bold, above the box
    XyAxis xAxis;
    XyAxis yAxis;
    std::vector<XyCurve> curves;
    std::vector<XyBand> bands;
    std::vector<double> levels;    // dashed green lines across the box (a final value)
    std::vector<XyMarker> markers; // drawn under the curves; not read by the cursor
    bool yFromZero = true;         // the initial y range reaches 0
};

// What the view shows: x in the x axis's values, y in the y axis's displayed units (dB for a
// Decibel axis).
struct XyRange {
    double xLow = 0;
    double xHigh = 1;
    double yLow = 0;
    double yHigh = 1;
    friend bool operator==(const XyRange&, const XyRange&) = default;
};

// A value as its axis places it: 20·log10(value) on a Decibel axis, the value otherwise.
double Displayed(const XyAxis& axis, double value);

// The range of everything the model holds: x from the first to the last sample of all curves
// and bands, y over every finite value and level (and 0 where yFromZero), with 8 % of room above
// the highest point; a flat curve gets a span of 1. An empty model gives 0 .. 1 on both axes.
XyRange InitialRange(const XyPlotModel& model);

struct PixelRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The plot box in a picture of width x height pixels and the two axis mappings onto it.
struct XyFrame {
    PixelRect box;
    AxisMap x;
    AxisMap y; // displayed units
};
XyFrame FrameOf(const XyPlotModel& model, const XyRange& range, double width, double height);
XyRange RangeOf(const XyFrame& frame);

// The range zoomed by factor (below 1 in, above 1 out) about the pixel (px, py), which keeps
// its values; a logarithmic axis zooms by decades. A zoom in stops where a span would fall
// below a millionth of its value.
XyRange ZoomedAbout(const XyFrame& frame, double px, double py, double factor);
// The range of the box dragged from (x1, y1) to (x2, y2) pixels, clipped to the plot box;
// nothing for a box narrower or lower than 4 pixels (a click).
std::optional<XyRange> ZoomedToBox(const XyFrame& frame, double x1, double y1, double x2,
                                   double y2);

// The cursor: the abscissa under pixel px (held within the box), and where a key moves it:
// 2 pixels left or right (20 with Shift), Home and End to the ends of the range. From no cursor
// (NaN) a step starts at the middle of the box.
enum class CursorKey { Left, Right, Home, End };
double CursorAtPixel(const XyFrame& frame, double px);
double CursorAfterKey(const XyFrame& frame, double cursorX, CursorKey key, bool bigStep);
// The same for a cursor kept as a position along a scale from low to high (a read-out scale):
// step to the left or right, held within, Home and End to the ends; from NaN a step starts at
// the middle.
double PositionAfterKey(double position, CursorKey key, double step, double low, double high);

// The curve of model at x in the y axis's displayed units (dB on a Decibel axis): its own
// function, or the straight line between the displayed samples around x (on a logarithmic x
// axis, between their logarithms); NaN outside its samples.
double CurveValueAt(const XyPlotModel& model, const XyCurve& curve, double x);

// "t = 1,0485 ms ; Vo/Vi = 0,99": the cursor's abscissa, then each curve's name (or the y
// symbol) and value in displayed units, with five significant digits and decimalSeparator.
std::string ReadoutText(const XyPlotModel& model, double x, std::string_view decimalSeparator);

// What drawing needs of a picture; pixels from the upper-left corner, y grows downwards.
struct XyPen {
    Rgb colour;
    double width = 1;
    bool dashed = false;
};
enum class TextWeight { Regular, Bold };
class XyCanvas {
public:
    virtual ~XyCanvas() = default;
    virtual void FillRect(const PixelRect& rect, Rgb colour) = 0;
    virtual void StrokeRect(const PixelRect& rect, const XyPen& pen) = 0;
    virtual void DrawLine(PlotPoint from, PlotPoint to, const XyPen& pen) = 0;
    // One path through points; a point that is not finite breaks it.
    virtual void DrawPolyline(std::span<const PlotPoint> points, const XyPen& pen) = 0;
    virtual void FillPolygon(std::span<const PlotPoint> points, Rgb colour) = 0;
    virtual void FillCircle(PlotPoint centre, double radius, Rgb colour) = 0;
    // text with its baseline starting at at.
    virtual void DrawText(PlotPoint at, const std::string& text, TextWeight weight, Rgb colour) = 0;
    virtual double TextWidth(const std::string& text, TextWeight weight) = 0;
    virtual double LineHeight() = 0; // of the regular text
    virtual double Ascent() = 0;
    // Later drawing stays within rect; null lifts the clip.
    virtual void ClipTo(const PixelRect* rect) = 0;
};

struct XyViewState {
    XyRange range;
    bool grid = true;
    double cursorX = std::numeric_limits<double>::quiet_NaN(); // NaN: no cursor
};

// The grey margin, the white box, grid lines at the ticks (unless switched off), the tick
// labels in the engineering prefix of each axis, the axis names with their units, the title,
// the legend (for more than one curve or any band), the bands, levels and curves clipped to the
// box, the cursor with a dot on each curve, and the box's frame.
void DrawXyPlot(XyCanvas& canvas, const XyPlotModel& model, const XyViewState& view, double width,
                double height, std::string_view decimalSeparator);
// DrawXyPlot in two layers, for a view that keeps the first while only the cursor moves: the
// body (background, axes, legend, bands and curves), which leaves the canvas clipped to the
// plot box, then the cursor and the box's frame, drawn over it with that clip set.
void DrawXyPlotBody(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame, bool grid,
                    double width, double height, std::string_view decimalSeparator);
void DrawXyPlotCursor(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame,
                      double cursorX);

// Every curve and band as CSV in the C locale: a column of abscissas and a column per curve
// (and two per band) where they share their abscissas, otherwise an abscissa column before
// each; shortest round-trip numbers, the header names each column with its unit
// ("t [s]", "Vo/Vi", "|Vo/Vi| [dB]"); a shorter column ends in empty cells.
std::string CurvesCsv(const XyPlotModel& model);
