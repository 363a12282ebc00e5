// SPDX-License-Identifier: MIT
#include "plot/xy_plot.h"

#include <algorithm>
#include <cmath>

#include "core/figure_text.h"
#include "core/numeric_text.h"
#include "core/standard_values.h"

namespace {

// Draws an x-y plot on a canvas and works out its ranges, zooming, cursor movement, read-out and
// CSV. A range and the picture's size become a frame (FrameOf), whose two axis maps turn values
// into pixels for drawing and pixels back into values for the mouse and keys. Y values pass
// through Displayed first, so ranges, frames and curve read-outs hold decibels on a Decibel axis.
// NaN means no value, no place or no cursor. DrawXyPlotBody must run before DrawXyPlotCursor,
// which draws over it and lifts the clipping it leaves set.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pixels between the edges of a picture and its plot box.
constexpr double kLeftMargin = 74;
constexpr double kRightMargin = 18;
constexpr double kTopMargin = 26;
// Has to hold the tick labels, one text line below the box, and the x axis's name, two lines and 4
// pixels below it.
constexpr double kBottomMargin = 44;

constexpr Rgb kBackground{224, 224, 224};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrid{215, 215, 215};
constexpr Rgb kLevel{0, 128, 0};
constexpr Rgb kCursor{0, 0, 255};

// The smallest span a zoom in leaves, relative to the values at its ends.
constexpr double kSmallestSpan = 1e-6;

// A Decibel axis does not count as logarithmic: Displayed has already taken the logarithm, so its
// decibels are spaced evenly.
bool Logarithmic(const XyAxis& axis) {
    return axis.scale == AxisScale::Logarithmic;
}

std::string AxisUnit(const XyAxis& axis) {
    return axis.scale == AxisScale::Decibel ? std::string("dB") : axis.unit;
}

// The extent of values into low, high; only finite values (above 0 on a logarithmic axis).
void Widen(double& low, double& high, const XyAxis& axis, double value) {
    const double shown = Displayed(axis, value);
    // The test is made on the displayed value, so a 0 on a Decibel axis, which becomes minus
    // infinity, is skipped instead of stretching the range without limit.
    if (!std::isfinite(shown) || (Logarithmic(axis) && !(shown > 0))) {
        return;
    }
    // The first accepted value replaces the NaN that stands for an empty extent; after that the
    // extent only grows.
    low = std::isnan(low) ? shown : std::min(low, shown);
    high = std::isnan(high) ? shown : std::max(high, shown);
}

void WidenAll(double& low, double& high, const XyAxis& axis, const std::vector<double>& values) {
    for (const double value : values) {
        Widen(low, high, axis, value);
    }
}

// One axis's span zoomed about value at share of the way, by factor.
void ZoomAxis(double& low, double& high, bool logarithmic, double value, double factor) {
    if (logarithmic) {
        // Works on exponents, so that value keeps its place on the axis. For 1 to 10000 about 100
        // with factor 0.5, the exponents 0, 4 and 2 give 1 and 3, a new span of 10 to 1000.
        const double a = std::log10(low);
        const double b = std::log10(high);
        const double c = std::log10(value);
        // Here the smallest span is measured in decades. Only zooming in is stopped, so a view at
        // the limit can still be widened.
        if (factor < 1 && (b - a) * factor < kSmallestSpan) {
            return;
        }
        low = std::pow(10.0, c - (c - a) * factor);
        high = std::pow(10.0, c + (b - c) * factor);
        return;
    }
    // Measuring the span against the larger end lets an axis of nanoseconds zoom as deep as one of
    // seconds, and stops before the ends are too close for a double to tell apart.
    const double scale = std::max(std::fabs(low), std::fabs(high));
    if (factor < 1 && (high - low) * factor < kSmallestSpan * scale) {
        return;
    }
    // For 0 to 10 about 2 with factor 0.5 the span becomes 1 to 6; the value 2 stays a fifth of
    // the way along.
    const double newLow = value - (value - low) * factor;
    high = value + (high - value) * factor;
    low = newLow;
}

// A tick label: the value in the axis's prefix, four significant digits, no trailing zeros.
std::string TickText(double value, int exponent, std::string_view separator) {
    return FormatSignificant(value / std::pow(10.0, exponent), 4, separator, true);
}

std::vector<double> TicksOf(const AxisMap& axis, int wanted) {
    // The wanted count matters for a linear axis only; a logarithmic one gets a tick at each power
    // of ten in its range.
    return axis.logarithmic ? DecadeTicks(axis.low, axis.high)
                            : LinearTicks(axis.low, axis.high, wanted);
}

// The power of ten a linear axis is labelled in: none for a logarithmic axis, a Decibel axis
// or an axis without a unit.
int LabelExponent(const XyAxis& axis, const AxisMap& map) {
    if (map.logarithmic || axis.scale == AxisScale::Decibel || axis.unit.empty()) {
        return 0;
    }
    // The end of larger magnitude decides, so an axis from -5e-3 to 2e-3 is labelled in
    // thousandths.
    return EngineeringExponent(std::max(std::fabs(map.low), std::fabs(map.high)));
}

// "t [ms]", "τ [µs]", "|Vo/Vi| [dB]", "Vo/Vi".
std::string AxisName(const XyAxis& axis, int exponent) {
    const std::string unit = AxisUnit(axis);
    if (unit.empty()) {
        return axis.symbol;
    }
    // Exponent 0 has an empty prefix. The CSV headers rely on this: they pass 0 and so name the
    // plain unit of their unscaled numbers.
    return axis.symbol + " [" + std::string(PrefixOf(exponent)) + unit + "]";
}

void DrawGrid(XyCanvas& canvas, const XyFrame& frame, const std::vector<double>& xTicks,
              const std::vector<double>& yTicks) {
    const XyPen pen{kGrid, 1, false};
    for (const double tick : xTicks) {
        const double px = frame.x.ToPixel(tick);
        canvas.DrawLine({px, frame.box.top}, {px, frame.box.bottom()}, pen);
    }
    for (const double tick : yTicks) {
        const double py = frame.y.ToPixel(tick);
        canvas.DrawLine({frame.box.left, py}, {frame.box.right(), py}, pen);
    }
}

void DrawAxes(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame, bool grid,
              std::string_view separator) {
    // The same lists serve the grid and the labels, so a grid line and its label cannot drift
    // apart.
    const std::vector<double> xTicks = TicksOf(frame.x, 8);
    const std::vector<double> yTicks = TicksOf(frame.y, 6);
    if (grid) {
        DrawGrid(canvas, frame, xTicks, yTicks);
    }
    // These exponents scale the tick labels and also pick the prefix in the axis name; both uses
    // must agree or the axis would read wrong by a power of 1000.
    const int xExponent = LabelExponent(model.xAxis, frame.x);
    const int yExponent = LabelExponent(model.yAxis, frame.y);
    const double line = canvas.LineHeight();
    for (const double tick : xTicks) {
        // A decade as its number in the prefix of its own power of 1000: 1, 10, 100, 1k...
        const int decade = EngineeringExponent(tick);
        const std::string label =
            frame.x.logarithmic ? TickText(tick, decade, separator) + std::string(PrefixOf(decade))
                                : TickText(tick, xExponent, separator);
        // The measured width centres the label under its tick.
        const double width = canvas.TextWidth(label, TextWeight::Regular);
        canvas.DrawText({frame.x.ToPixel(tick) - width / 2, frame.box.bottom() + line}, label,
                        TextWeight::Regular, kBlack);
    }
    for (const double tick : yTicks) {
        const int decade = EngineeringExponent(tick);
        const std::string label =
            frame.y.logarithmic ? TickText(tick, decade, separator) + std::string(PrefixOf(decade))
                                : TickText(tick, yExponent, separator);
        const double width = canvas.TextWidth(label, TextWeight::Regular);
        // Right-aligned 6 pixels from the box. Half the ascent moves the baseline below the tick,
        // so that the middle of the digits is level with it.
        canvas.DrawText(
            {frame.box.left - width - 6, frame.y.ToPixel(tick) + canvas.Ascent() / 2 - 1}, label,
            TextWeight::Regular, kBlack);
    }
    const std::string xName = AxisName(model.xAxis, xExponent);
    canvas.DrawText({frame.box.right() - canvas.TextWidth(xName, TextWeight::Regular),
                     frame.box.bottom() + 2 * line + 4},
                    xName, TextWeight::Regular, kBlack);
    // The y axis's name in the upper-left corner, the title after it from the box's left edge
    // on, or further right where a long name would reach it.
    const std::string yName = AxisName(model.yAxis, yExponent);
    // A name 80 pixels wide gives 6 + 80 + 12 = 98, beyond the box's left edge at 74, so the title
    // starts at 98.
    const double titleLeft =
        std::max(frame.box.left, 6 + canvas.TextWidth(yName, TextWeight::Bold) + 12);
    canvas.DrawText({titleLeft, kTopMargin - 8}, model.title, TextWeight::Bold, kBlack);
    canvas.DrawText({6, kTopMargin - 8}, yName, TextWeight::Bold, kBlack);
}

// The legend, right-aligned in the margin above the box: a short line of each curve's colour
// (a square of each band's) and its name.
void DrawLegend(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame) {
    // A single curve with no band needs no key to tell it apart.
    if (model.curves.size() < 2 && model.bands.empty()) {
        return;
    }
    constexpr double kSample = 16;
    constexpr double kGap = 12;
    double right = frame.box.right();
    const double baseline = kTopMargin - 8;
    // Places one entry to the left of those already drawn and moves right on for the next. A name
    // 40 pixels wide uses 40 + 4 + 16 + 12 = 72 pixels; an entry without a name takes no room.
    const auto entry = [&](const std::string& name, auto drawSample) {
        if (name.empty()) {
            return;
        }
        const double width = canvas.TextWidth(name, TextWeight::Regular);
        canvas.DrawText({right - width, baseline}, name, TextWeight::Regular, kBlack);
        drawSample(right - width - 4 - kSample);
        right -= width + 4 + kSample + kGap;
    };
    // Entries are placed from the right, so both lists are walked backwards. Read from left to
    // right, the legend shows the curves and then the bands, each in the model's order.
    for (auto band = model.bands.rbegin(); band != model.bands.rend(); ++band) {
        entry(band->name, [&](double left) {
            canvas.FillRect({left, baseline - 9, kSample, 9}, band->colour);
        });
    }
    for (auto curve = model.curves.rbegin(); curve != model.curves.rend(); ++curve) {
        entry(curve->name, [&](double left) {
            canvas.DrawLine({left, baseline - 4}, {left + kSample, baseline - 4},
                            {curve->colour, curve->width, curve->dashed});
        });
    }
}

// Converts y to its displayed form but takes x as it is. A point that has no place on the axes,
// such as one at 0 or below on a logarithmic axis, comes back as NaN in both coordinates.
PlotPoint PixelOf(const XyPlotModel& model, const XyFrame& frame, double x, double y) {
    const double shown = Displayed(model.yAxis, y);
    if (!std::isfinite(x) || !std::isfinite(shown) || (frame.x.logarithmic && !(x > 0)) ||
        (frame.y.logarithmic && !(shown > 0))) {
        return {kNaN, kNaN};
    }
    return {frame.x.ToPixel(x), frame.y.ToPixel(shown)};
}

void DrawBands(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame) {
    for (const XyBand& band : model.bands) {
        std::vector<PlotPoint> upper;
        std::vector<PlotPoint> lower;
        const std::size_t count = std::min({band.x.size(), band.low.size(), band.high.size()});
        for (std::size_t i = 0; i < count; ++i) {
            const PlotPoint high = PixelOf(model, frame, band.x[i], band.high[i]);
            const PlotPoint low = PixelOf(model, frame, band.x[i], band.low[i]);
            // low.x needs no test, as it comes from the same x as high.x. A sample lacking either
            // edge is dropped from both lists, which keeps them paired.
            if (std::isfinite(high.x) && std::isfinite(high.y) && std::isfinite(low.y)) {
                upper.push_back(high);
                lower.push_back(low);
            }
        }
        // The lower edge is added backwards so that the outline runs out along the top and returns
        // along the bottom; in forward order it would cross itself.
        upper.insert(upper.end(), lower.rbegin(), lower.rend());
        // One usable sample gives only two corners, which enclose no area.
        if (upper.size() >= 3) {
            canvas.FillPolygon(upper, band.colour);
        }
    }
}

void DrawMarkers(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame) {
    // Each caption a line lower than the one before, so that markers close together stay legible.
    double captionLine = 1;
    for (const XyMarker& marker : model.markers) {
        // A marker skipped here takes no caption line, while one outside the visible range still
        // does, so captions keep their height as the view moves sideways.
        if (!std::isfinite(marker.x) || (frame.x.logarithmic && !(marker.x > 0))) {
            continue;
        }
        const double px = frame.x.ToPixel(marker.x);
        canvas.DrawLine({px, frame.box.top}, {px, frame.box.bottom()}, {marker.colour, 1, true});
        canvas.DrawText({px + 3, frame.box.top + captionLine * canvas.LineHeight()}, marker.label,
                        TextWeight::Regular, marker.colour);
        ++captionLine;
    }
}

void DrawCurves(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame) {
    // Levels and markers are drawn first, so the curves lie on top of them.
    const XyPen levelPen{kLevel, 1, true};
    for (const double level : model.levels) {
        const double py = frame.y.ToPixel(Displayed(model.yAxis, level));
        canvas.DrawLine({frame.box.left, py}, {frame.box.right(), py}, levelPen);
    }
    DrawMarkers(canvas, model, frame);
    for (const XyCurve& curve : model.curves) {
        std::vector<PlotPoint> points;
        const std::size_t count = std::min(curve.x.size(), curve.y.size());
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // A point without a place stays in the list as NaN, unlike in DrawBands, so the gap is
            // still there for the canvas to see.
            points.push_back(PixelOf(model, frame, curve.x[i], curve.y[i]));
        }
        canvas.DrawPolyline(points, {curve.colour, curve.width, curve.dashed});
    }
}

void DrawCursor(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame, double cursorX) {
    // A cursor that is not finite means none is set; one outside the visible range is not drawn
    // but keeps its value in the view.
    if (!std::isfinite(cursorX) || cursorX < frame.x.low || cursorX > frame.x.high) {
        return;
    }
    const double px = frame.x.ToPixel(cursorX);
    canvas.DrawLine({px, frame.box.top}, {px, frame.box.bottom()}, {kCursor, 1, false});
    for (const XyCurve& curve : model.curves) {
        // The value is already in displayed form. Passing it through Displayed again, or through
        // PixelOf, would take the logarithm twice on a Decibel axis.
        const double value = CurveValueAt(model, curve, cursorX);
        if (std::isfinite(value) && (!frame.y.logarithmic || value > 0)) {
            canvas.FillCircle({px, frame.y.ToPixel(value)}, 3.5, kCursor);
        }
    }
}

// A CSV cell: quoted where it holds a comma or a quote.
std::string Cell(const std::string& text) {
    if (text.find_first_of(",\"") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the text is doubled, so a"b becomes "a""b".
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// One column before it is written out. Columns may differ in length; CurvesCsv fills the shorter
// ones with empty cells.
struct CsvColumn {
    std::string header;
    std::vector<double> values;
};

// Writes x once when all curves and bands have exactly equal x values, and otherwise puts each
// one's own x column before its values. The comparison is element by element, so a NaN among the x
// values also leads to separate columns.
std::vector<CsvColumn> CsvColumns(const XyPlotModel& model) {
    const std::vector<double>* shared =
        !model.curves.empty() ? &model.curves.front().x
                              : (!model.bands.empty() ? &model.bands.front().x : nullptr);
    // With neither curves nor bands, shared is null and this starts as false. The loops below then
    // do not run and the null pointer is never read.
    bool same = shared != nullptr;
    for (const XyCurve& curve : model.curves) {
        same = same && curve.x == *shared;
    }
    for (const XyBand& band : model.bands) {
        same = same && band.x == *shared;
    }
    const std::string xHeader = AxisName(model.xAxis, 0);
    // The columns hold displayed values, so the numbers agree with the unit in their header, dB on
    // a Decibel axis.
    const auto shown = [&model](const std::vector<double>& values) {
        std::vector<double> result;
        for (const double value : values) {
            result.push_back(Displayed(model.yAxis, value));
        }
        return result;
    };
    const auto yHeader = [&model](const std::string& name) {
        // A curve without a name is headed by the y axis's symbol.
        const XyAxis axis{name.empty() ? model.yAxis.symbol : name, model.yAxis.unit,
                          model.yAxis.scale};
        return AxisName(axis, 0);
    };
    std::vector<CsvColumn> columns;
    if (same) {
        columns.push_back({xHeader, *shared});
    }
    for (const XyCurve& curve : model.curves) {
        if (!same) {
            columns.push_back({xHeader, curve.x});
        }
        columns.push_back({yHeader(curve.name), shown(curve.y)});
    }
    for (const XyBand& band : model.bands) {
        if (!same) {
            columns.push_back({xHeader, band.x});
        }
        columns.push_back({yHeader(band.name + " min"), shown(band.low)});
        columns.push_back({yHeader(band.name + " max"), shown(band.high)});
    }
    return columns;
}

} // namespace

// On a Decibel axis 10 becomes 20 and 0.1 becomes -20. A 0 gives minus infinity and a negative
// value NaN, so callers have to test the result for being finite.
double Displayed(const XyAxis& axis, double value) {
    return axis.scale == AxisScale::Decibel ? 20 * std::log10(value) : value;
}

// Collects the extent of all curves, bands and levels, then makes sure each axis has a span. An
// axis without a usable value keeps the defaults of XyRange.
XyRange InitialRange(const XyPlotModel& model) {
    double xLow = kNaN;
    double xHigh = kNaN;
    // A stand-alone axis for the x values, logarithmic or linear but never Decibel, so that
    // Displayed leaves x unchanged.
    const XyAxis xValues{"", "",
                         Logarithmic(model.xAxis) ? AxisScale::Logarithmic : AxisScale::Linear};
    double low = model.yFromZero ? 0 : kNaN;
    double high = low;
    for (const XyCurve& curve : model.curves) {
        WidenAll(xLow, xHigh, xValues, curve.x);
        WidenAll(low, high, model.yAxis, curve.y);
    }
    for (const XyBand& band : model.bands) {
        WidenAll(xLow, xHigh, xValues, band.x);
        WidenAll(low, high, model.yAxis, band.low);
        WidenAll(low, high, model.yAxis, band.high);
    }
    // Levels count as well, so that a level line beyond the curves is still in view.
    WidenAll(low, high, model.yAxis, model.levels);
    XyRange range;
    if (!std::isnan(xLow)) {
        range.xLow = xLow;
        // A single x value would give a span of 0, which an axis map cannot divide by.
        range.xHigh = xHigh > xLow ? xHigh : xLow + 1;
    }
    if (std::isnan(low)) {
        return range;
    }
    // A little room above the highest point; a flat curve still gets a scale.
    range.yLow = low;
    if (Logarithmic(model.yAxis)) {
        // The room is 8 percent of the height in decades: 1 to 100 gets 100 * 100^0.08, about
        // 144.5. On the linear branch below, 0 to 10 ends at 10.8.
        range.yHigh = high > low ? high * std::pow(high / low, 0.08) : low * 10;
    } else {
        range.yHigh = high > low ? high + 0.08 * (high - low) : low + 1;
    }
    return range;
}

XyFrame FrameOf(const XyPlotModel& model, const XyRange& range, double width, double height) {
    XyFrame frame;
    frame.box = {kLeftMargin, kTopMargin, width - kLeftMargin - kRightMargin,
                 height - kTopMargin - kBottomMargin};
    // Keeps each span above 0 even for a range that is empty or reversed, since the axis maps
    // divide by it.
    const double xHigh = range.xHigh > range.xLow ? range.xHigh : range.xLow + 1;
    const double yHigh = range.yHigh > range.yLow ? range.yHigh : range.yLow + 1;
    // A logarithmic axis whose range starts at 0 or below is mapped linearly, because its
    // logarithm would not exist. Code that works on a frame therefore asks the map, not the model,
    // whether it is logarithmic.
    frame.x = {range.xLow, xHigh, frame.box.left, frame.box.right(),
               Logarithmic(model.xAxis) && range.xLow > 0};
    // Runs from the bottom pixel to the top one, since pixels count downwards while values grow
    // upwards.
    frame.y = {range.yLow, yHigh, frame.box.bottom(), frame.box.top,
               Logarithmic(model.yAxis) && range.yLow > 0};
    return frame;
}

XyRange RangeOf(const XyFrame& frame) {
    return {frame.x.low, frame.x.high, frame.y.low, frame.y.high};
}

// A factor below 1 zooms in and one above 1 zooms out, with the point under the pixel staying in
// place. A pixel outside the box acts as the nearest edge. The axes are handled separately, so one
// at its smallest span does not hold back the other.
XyRange ZoomedAbout(const XyFrame& frame, double px, double py, double factor) {
    XyRange range = RangeOf(frame);
    const double x = frame.x.FromPixel(std::clamp(px, frame.box.left, frame.box.right()));
    const double y = frame.y.FromPixel(std::clamp(py, frame.box.top, frame.box.bottom()));
    ZoomAxis(range.xLow, range.xHigh, frame.x.logarithmic, x, factor);
    ZoomAxis(range.yLow, range.yHigh, frame.y.logarithmic, y, factor);
    return range;
}

std::optional<XyRange> ZoomedToBox(const XyFrame& frame, double x1, double y1, double x2,
                                   double y2) {
    const auto clampX = [&frame](double x) {
        return std::clamp(x, frame.box.left, frame.box.right());
    };
    const auto clampY = [&frame](double y) {
        return std::clamp(y, frame.box.top, frame.box.bottom());
    };
    // The corners may come in any order. They are cut to the box before the size is tested, so a
    // drag wholly in a margin shrinks to nothing and gives no range.
    const double left = clampX(std::min(x1, x2));
    const double right = clampX(std::max(x1, x2));
    const double top = clampY(std::min(y1, y2));
    const double bottom = clampY(std::max(y1, y2));
    // In pixels; a click, or a drag that is narrow in either direction, does not zoom.
    constexpr double kSmallestBox = 4;
    if (right - left < kSmallestBox || bottom - top < kSmallestBox) {
        return std::nullopt;
    }
    // The bottom pixel gives the low end of y, since the y axis runs upwards.
    return XyRange{frame.x.FromPixel(left), frame.x.FromPixel(right), frame.y.FromPixel(bottom),
                   frame.y.FromPixel(top)};
}

double CursorAtPixel(const XyFrame& frame, double px) {
    return frame.x.FromPixel(std::clamp(px, frame.box.left, frame.box.right()));
}

double PositionAfterKey(double position, CursorKey key, double step, double low, double high) {
    // Without a position yet, the arrow keys start from the middle: between 74 and 474, Right with
    // step 2 goes to 276.
    const double current = std::isfinite(position) ? position : (low + high) / 2;
    switch (key) {
    case CursorKey::Left:
        return std::max(low, current - step);
    case CursorKey::Right:
        return std::min(high, current + step);
    case CursorKey::Home:
        return low;
    case CursorKey::End:
        return high;
    }
    return position;
}

double CursorAfterKey(const XyFrame& frame, double cursorX, CursorKey key, bool bigStep) {
    // The ends are the range's own values, not values mapped back from pixels.
    if (key == CursorKey::Home) {
        return frame.x.low;
    }
    if (key == CursorKey::End) {
        return frame.x.high;
    }
    // The step is taken in pixels, so a key press moves the cursor equally far on the screen at
    // any zoom and on a logarithmic axis.
    const double current = std::isfinite(cursorX) ? frame.x.ToPixel(cursorX) : kNaN;
    return frame.x.FromPixel(
        PositionAfterKey(current, key, bigStep ? 20 : 2, frame.box.left, frame.box.right()));
}

// Gives the value in displayed form, NaN outside the curve's x values. They must be in ascending
// order, as both the end tests and the binary search rely on it.
double CurveValueAt(const XyPlotModel& model, const XyCurve& curve, double x) {
    // The negated comparisons are also true for a NaN x.
    if (curve.x.empty() || !(x >= curve.x.front()) || !(x <= curve.x.back())) {
        return kNaN;
    }
    // A curve with its own function is evaluated exactly at x instead of being interpolated
    // between samples, but still only within its x values.
    if (curve.at) {
        return Displayed(model.yAxis, curve.at(x));
    }
    const bool logarithmicX = Logarithmic(model.xAxis);
    const auto y = [&model, &curve](std::size_t i) { return Displayed(model.yAxis, curve.y[i]); };
    const std::size_t count = std::min(curve.x.size(), curve.y.size());
    const auto after = std::lower_bound(curve.x.begin(), curve.x.begin() + count, x);
    const auto i = static_cast<std::size_t>(after - curve.x.begin());
    // Reached when x lies beyond the last sample that has a y, where the y values are fewer than
    // the x values.
    if (i >= count) {
        return kNaN;
    }
    // An exact hit needs no interpolation, and index 0 has no earlier neighbour to interpolate
    // from.
    if (curve.x[i] == x || i == 0) {
        return y(i);
    }
    const auto place = [logarithmicX](double value) {
        return logarithmicX ? std::log10(value) : value;
    };
    // The share follows the x axis's own spacing, as the drawn segment does: between 10 and 1000,
    // x = 100 is halfway on a logarithmic axis but only 90 / 990 on a linear one.
    const double share =
        (place(x) - place(curve.x[i - 1])) / (place(curve.x[i]) - place(curve.x[i - 1]));
    // Both ends are already displayed values, so on a Decibel axis the interpolation is linear in
    // decibels, like the line on the screen.
    return y(i - 1) + share * (y(i) - y(i - 1));
}

std::string ReadoutText(const XyPlotModel& model, double x, std::string_view decimalSeparator) {
    std::string text =
        model.xAxis.symbol + " = " + FormatQuantity(x, 5, decimalSeparator, model.xAxis.unit);
    for (const XyCurve& curve : model.curves) {
        const double value = CurveValueAt(model, curve, x);
        // Decibels get neither a prefix nor the axis's own unit, so they are formatted here, and a
        // value that is not finite becomes "n.d.".
        const std::string shown =
            model.yAxis.scale != AxisScale::Decibel
                ? FormatQuantity(value, 5, decimalSeparator, model.yAxis.unit)
                : (std::isfinite(value)
                       ? FormatSignificant(value, 5, decimalSeparator, true) + " dB"
                       : std::string("n.d."));
        text += " ; " + (curve.name.empty() ? model.yAxis.symbol : curve.name) + " = " + shown;
    }
    return text;
}

void DrawXyPlotBody(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame, bool grid,
                    double width, double height, std::string_view decimalSeparator) {
    // Lifts any clipping left from earlier drawing, which would otherwise cut off the background
    // and the labels in the margins.
    canvas.ClipTo(nullptr);
    canvas.FillRect({0, 0, width, height}, kBackground);
    canvas.FillRect(frame.box, kWhite);
    DrawAxes(canvas, model, frame, grid, decimalSeparator);
    DrawLegend(canvas, model, frame);
    // From here on, parts of bands and curves outside the visible range are cut at the box. The
    // clipping is still set on return, and DrawXyPlotCursor draws its line and dots within it.
    canvas.ClipTo(&frame.box);
    DrawBands(canvas, model, frame);
    DrawCurves(canvas, model, frame);
}

void DrawXyPlotCursor(XyCanvas& canvas, const XyPlotModel& model, const XyFrame& frame,
                      double cursorX) {
    DrawCursor(canvas, model, frame, cursorX);
    // The border comes last and without clipping, so it covers the ends of curves that reach the
    // edge and its line is drawn at full width.
    canvas.ClipTo(nullptr);
    canvas.StrokeRect(frame.box, {kBlack, 1, false});
}

void DrawXyPlot(XyCanvas& canvas, const XyPlotModel& model, const XyViewState& view, double width,
                double height, std::string_view decimalSeparator) {
    // The body and the cursor must share one frame, or the cursor would not sit on the curves.
    const XyFrame frame = FrameOf(model, view.range, width, height);
    DrawXyPlotBody(canvas, model, frame, view.grid, width, height, decimalSeparator);
    DrawXyPlotCursor(canvas, model, frame, view.cursorX);
}

std::string CurvesCsv(const XyPlotModel& model) {
    const std::vector<CsvColumn> columns = CsvColumns(model);
    std::string csv;
    std::size_t rows = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Only the headers can hold commas or quotes, since names and symbols are free text.
        csv += (c > 0 ? "," : "") + Cell(columns[c].header);
        rows = std::max(rows, columns[c].values.size());
    }
    csv += '\n';
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) {
                csv += ',';
            }
            // A column that has ended leaves its cell empty, but the comma is still written, so
            // the later columns stay in place.
            if (row < columns[c].values.size()) {
                csv += ShortestNumber(columns[c].values[row]);
            }
        }
        csv += '\n';
    }
    return csv;
}
