// SPDX-License-Identifier: MIT
// The XY plot of the analysis windows without widgets: its initial range, zoom by wheel and by
// box, the cursor keys, the read-out of every curve, the drawing through a recording canvas and
// the CSV of the curves.
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "plot/xy_plot.h"
#include "tests/support/double_compare.h"

namespace {

// Checks the XY plot through the functions its window would call: a model of curves, bands and
// markers gives an initial range, a range and a picture size give a frame, and the frame turns
// mouse and key positions into new ranges or cursor values. Drawing goes to a canvas that records
// the calls, so the tests can look at coordinates and texts without a screen. NaN plays two parts:
// as a sample it is a gap in a curve, as a cursor it means that there is none. The expected
// numbers rest on one picture size, 600 by 400.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Without a name the curve goes by the y axis's symbol in the read-out and the CSV, and it is the
// name that tells curves apart in the legend.
XyCurve CurveOf(std::vector<double> x, std::vector<double> y, std::string name = {}) {
    XyCurve curve;
    curve.name = std::move(name);
    curve.x = std::move(x);
    curve.y = std::move(y);
    return curve;
}

// Every model has the time in seconds across and a ratio without unit upwards; tests that need
// other axes or markers change the model afterwards.
XyPlotModel ModelOf(AxisScale xScale, AxisScale yScale, std::vector<XyCurve> curves) {
    XyPlotModel model;
    model.title = "Prova";
    model.xAxis = {"t", "s", xScale};
    model.yAxis = {"Vo/Vi", "", yScale};
    model.curves = std::move(curves);
    return model;
}

// Every call the drawing makes, with texts 6 pixels a character wide and 12 high.
struct RecordingCanvas final : XyCanvas {
    struct Line {
        PlotPoint from, to;
        XyPen pen;
    };
    std::vector<Line> lines;
    std::vector<std::vector<PlotPoint>> polylines;
    std::vector<std::vector<PlotPoint>> polygons;
    std::vector<std::string> texts;
    int circles = 0;

    // The empty bodies are calls that no test examines: filled and stroked rectangles and the
    // clipping.
    void FillRect(const PixelRect&, Rgb) override {}
    void StrokeRect(const PixelRect&, const XyPen&) override {}
    void DrawLine(PlotPoint from, PlotPoint to, const XyPen& pen) override {
        lines.push_back({from, to, pen});
    }
    void DrawPolyline(std::span<const PlotPoint> points, const XyPen&) override {
        // A span does not own its points, so they are copied; the caller's buffer may be gone when
        // the test looks at them.
        polylines.emplace_back(points.begin(), points.end());
    }
    void FillPolygon(std::span<const PlotPoint> points, Rgb) override {
        polygons.emplace_back(points.begin(), points.end());
    }
    void FillCircle(PlotPoint, double, Rgb) override { ++circles; }
    void DrawText(PlotPoint, const std::string& text, TextWeight, Rgb) override {
        texts.push_back(text);
    }
    double TextWidth(const std::string& text, TextWeight) override {
        // A fixed width keeps the layout independent of installed fonts. size() counts bytes, so a
        // letter such as µ, two bytes in UTF-8, is 12 wide.
        return 6.0 * static_cast<double>(text.size());
    }
    double LineHeight() override { return 12; }
    double Ascent() override { return 9; }
    void ClipTo(const PixelRect*) override {}

    int gridLines() const {
        int count = 0;
        for (const Line& line : lines) {
            // Grid lines are recognised by their colour alone, so it must stay the grey the
            // drawing uses for the grid and for no other line.
            count += line.pen.colour == Rgb{215, 215, 215} ? 1 : 0;
        }
        return count;
    }
    bool hasText(const std::string& text) const {
        // Only a complete text matches: a search for "uno" does not find a longer caption that
        // contains it.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

} // namespace

// The table of a data slot needs these as column types. The macros stand outside the unnamed
// namespace and before the class that uses the types.
Q_DECLARE_METATYPE(XyPlotModel)
Q_DECLARE_METATYPE(XyRange)
Q_DECLARE_METATYPE(AxisScale)
Q_DECLARE_METATYPE(CursorKey)

class TestXyPlot : public QObject {
    Q_OBJECT

private slots:
    void initialRange_data() {
        QTest::addColumn<XyPlotModel>("model");
        QTest::addColumn<XyRange>("range");
        XyPlotModel step =
            ModelOf(AxisScale::Linear, AxisScale::Linear, {CurveOf({0, 1e-3, 2e-3}, {0, 1.2, 1})});
        step.levels = {1};
        // 1.2 * 1.08 = 1.296; the level at 1 lies below the peak and does not move the range.
        // addRow takes a printf format, hence the doubled per cent sign.
        QTest::addRow("step from 0, 8 %% above the peak") << step << XyRange{0, 2e-3, 0, 1.296};
        QTest::addRow("below zero")
            << ModelOf(AxisScale::Linear, AxisScale::Linear, {CurveOf({1, 2}, {-1, 1})})
            << XyRange{1, 2, -1, 1.16};
        QTest::addRow("flat zero curve: a span of 1")
            << ModelOf(AxisScale::Linear, AxisScale::Linear, {CurveOf({1, 2}, {0, 0})})
            << XyRange{1, 2, 0, 1};
        QTest::addRow("empty model") << XyPlotModel{} << XyRange{0, 1, 0, 1};
        XyPlotModel decibel =
            ModelOf(AxisScale::Logarithmic, AxisScale::Decibel, {CurveOf({1, 10}, {1, 0.1})});
        // With yFromZero off the axis starts at the lowest value. The margin is added in decibels:
        // 1 and 0.1 are 0 and -20 dB, and 8 % of 20 is 1.6.
        decibel.yFromZero = false;
        QTest::addRow("dB axis in dB") << decibel << XyRange{1, 10, -20, 1.6};
        XyPlotModel logarithmic = ModelOf(AxisScale::Logarithmic, AxisScale::Linear,
                                          {CurveOf({0, 10, 1000}, {kNaN, 2, 4})});
        logarithmic.yFromZero = false;
        // The sample at x = 0 has no logarithm, so x starts at 10; y runs from 2 to 4 and gains
        // 0.08 * 2.
        QTest::addRow("log x passes over 0, NaN passed over")
            << logarithmic << XyRange{10, 1000, 2, 4.16};
    }
    void initialRange() {
        QFETCH(XyPlotModel, model);
        QFETCH(XyRange, range);
        const XyRange actual = InitialRange(model);
        COMPARE_DOUBLE(actual.xLow, range.xLow, 1e-15);
        COMPARE_DOUBLE(actual.xHigh, range.xHigh, 1e-15);
        COMPARE_DOUBLE(actual.yLow, range.yLow, 1e-15);
        COMPARE_DOUBLE(actual.yHigh, range.yHigh, 1e-15);
    }

    // The values under the mouse stay where they are; the span shrinks by the factor (by
    // decades on a logarithmic axis); zooming back out restores the range.
    void zoomKeepsThePointUnderTheMouse_data() {
        QTest::addColumn<AxisScale>("xScale");
        QTest::addColumn<double>("factor");
        QTest::addRow("linear, in") << AxisScale::Linear << 0.8;
        QTest::addRow("linear, out") << AxisScale::Linear << 2.0;
        QTest::addRow("logarithmic, in") << AxisScale::Logarithmic << 0.5;
        QTest::addRow("logarithmic, out") << AxisScale::Logarithmic << 1.25;
    }
    void zoomKeepsThePointUnderTheMouse() {
        QFETCH(AxisScale, xScale);
        QFETCH(double, factor);
        const XyPlotModel model = ModelOf(xScale, AxisScale::Linear, {});
        // The x range begins at 1 because the same range serves the logarithmic rows. The point
        // 200, 150 lies inside the box but off its centre, so a zoom about the middle would fail.
        const XyFrame before = FrameOf(model, {1, 1e6, -1, 3}, 600, 400);
        const double px = 200;
        const double py = 150;
        // Both frames have the same picture size and so the same box, which is what makes their
        // pixels comparable.
        const XyFrame after = FrameOf(model, ZoomedAbout(before, px, py, factor), 600, 400);
        COMPARE_DOUBLE(after.x.FromPixel(px), before.x.FromPixel(px), 1e-12);
        COMPARE_DOUBLE(after.y.FromPixel(py), before.y.FromPixel(py), 1e-12);
        const bool log = xScale == AxisScale::Logarithmic;
        const auto span = [log](const AxisMap& axis) {
            // On a logarithmic axis the factor acts on decades: six of them times 0.5 leave three.
            return log ? std::log10(axis.high / axis.low) : axis.high - axis.low;
        };
        COMPARE_DOUBLE(span(after.x), span(before.x) * factor, 1e-12);
        COMPARE_DOUBLE(after.y.high - after.y.low, 4 * factor, 1e-12);
        const XyRange back = ZoomedAbout(after, px, py, 1 / factor);
        // The tolerance is wider than above: on the linear axis the low end, 1, is left over from
        // sums with numbers up to 1e6, where neighbouring doubles are already about 1e-10 apart.
        COMPARE_DOUBLE(back.xLow, 1.0, 1e-9);
        COMPARE_DOUBLE(back.xHigh, 1e6, 1e-9);
    }

    void zoomInStopsAtAMillionth() {
        const XyPlotModel model = ModelOf(AxisScale::Linear, AxisScale::Linear, {});
        // The x span is a millionth of the values on it, the limit below which a zoom in leaves an
        // axis alone.
        const XyRange tiny{1, 1 + 1e-6, 0, 1};
        const XyRange zoomed = ZoomedAbout(FrameOf(model, tiny, 600, 400), 300, 200, 0.5);
        QCOMPARE(zoomed.xLow, tiny.xLow);
        QCOMPARE(zoomed.xHigh, tiny.xHigh);
        // Each axis has its own limit: y still has room and shrinks although x stays put.
        QVERIFY(zoomed.yHigh - zoomed.yLow < 1);
    }

    void boxZoom_data() {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("zooms");
        // The box of a 600 x 400 picture: 74 .. 582 across, 26 .. 356 down.
        QTest::addRow("dragged right and down") << QPointF(74, 26) << QPointF(328, 191) << true;
        QTest::addRow("dragged left and up") << QPointF(328, 191) << QPointF(74, 26) << true;
        // The corner at 0, 0 is moved to the box's corner at 74, 26, so no value outside the
        // present range gets in.
        QTest::addRow("past the box: clipped") << QPointF(0, 0) << QPointF(328, 191) << true;
        QTest::addRow("a click") << QPointF(100, 100) << QPointF(102, 101) << false;
        // 200 pixels wide but only 2 high: both sides must be long enough, or the span of one axis
        // would collapse.
        QTest::addRow("a flat box") << QPointF(100, 100) << QPointF(300, 102) << false;
    }
    void boxZoom() {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(bool, zooms);
        const XyPlotModel model = ModelOf(AxisScale::Linear, AxisScale::Linear, {});
        const XyFrame frame = FrameOf(model, {0, 10, 0, 2}, 600, 400);
        const std::optional<XyRange> range = ZoomedToBox(frame, from.x(), from.y(), to.x(), to.y());
        QCOMPARE(range.has_value(), zooms);
        // Without a range there is nothing to dereference, so the ends are compared only for rows
        // that zoom.
        if (zooms) {
            COMPARE_DOUBLE(range->xLow, 0.0, 1e-12);
            COMPARE_DOUBLE(range->xHigh, 5.0, 1e-12);
            COMPARE_DOUBLE(range->yLow, 1.0, 1e-12);
            COMPARE_DOUBLE(range->yHigh, 2.0, 1e-12);
        }
    }

    void cursorKeys_data() {
        QTest::addColumn<double>("cursor");
        QTest::addColumn<CursorKey>("key");
        QTest::addColumn<bool>("big");
        QTest::addColumn<double>("expected");
        // 0 .. 508 over a box 508 pixels wide: a pixel is 1.
        QTest::addRow("no cursor, Right: the middle and 2 px")
            << kNaN << CursorKey::Right << false << 256.0;
        QTest::addRow("Left") << 100.0 << CursorKey::Left << false << 98.0;
        // Shift makes the step ten times as long, 20 pixels instead of 2.
        QTest::addRow("Shift+Right") << 100.0 << CursorKey::Right << true << 120.0;
        // 1 - 2 would be -1, outside the box; the cursor is held at the edge and does not vanish.
        QTest::addRow("Left at the edge stays") << 1.0 << CursorKey::Left << false << 0.0;
        QTest::addRow("Right at the edge stays") << 508.0 << CursorKey::Right << true << 508.0;
        QTest::addRow("Home") << 100.0 << CursorKey::Home << false << 0.0;
        QTest::addRow("End from no cursor") << kNaN << CursorKey::End << false << 508.0;
    }
    void cursorKeys() {
        QFETCH(double, cursor);
        QFETCH(CursorKey, key);
        QFETCH(bool, big);
        QFETCH(double, expected);
        const XyFrame frame =
            FrameOf(ModelOf(AxisScale::Linear, AxisScale::Linear, {}), {0, 508, 0, 1}, 600, 400);
        COMPARE_DOUBLE(CursorAfterKey(frame, cursor, key, big), expected, 1e-12);
    }

    // A read-out scale of 0 to 10000 in steps of 100.
    void positionKeys_data() {
        QTest::addColumn<double>("position");
        QTest::addColumn<CursorKey>("key");
        QTest::addColumn<double>("expected");
        QTest::addRow("Left") << 5000.0 << CursorKey::Left << 4900.0;
        // As with the cursor, NaN stands for no position: the middle, 5000, plus one step.
        QTest::addRow("Right from nothing: the middle") << kNaN << CursorKey::Right << 5100.0;
        // The step is cut short at the end of the scale: 50 - 100 is held at 0.
        QTest::addRow("Left at the start stays") << 50.0 << CursorKey::Left << 0.0;
        QTest::addRow("Right at the end stays") << 10000.0 << CursorKey::Right << 10000.0;
        QTest::addRow("Home") << 700.0 << CursorKey::Home << 0.0;
        QTest::addRow("End") << kNaN << CursorKey::End << 10000.0;
    }
    void positionKeys() {
        QFETCH(double, position);
        QFETCH(CursorKey, key);
        QFETCH(double, expected);
        QCOMPARE(PositionAfterKey(position, key, 100, 0, 10000), expected);
    }

    void curveValueAt_data() {
        QTest::addColumn<bool>("logarithmic");
        QTest::addColumn<bool>("function");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("value");
        QTest::addRow("on a sample") << false << false << 10.0 << 1.0;
        // 55 is halfway between the samples at 10 and 100, hence 1.5.
        QTest::addRow("between samples") << false << false << 55.0 << 1.5;
        // The square root of 1000 is 10^1.5, halfway between 10 and 100 in decades. Interpolated
        // linearly it would give about 1.24, so this row shows that the axis's scale decides.
        QTest::addRow("between samples, by decades") << true << false << std::sqrt(1000.0) << 1.5;
        QTest::addRow("first sample") << false << false << 1.0 << 0.0;
        // Nothing is extrapolated: outside the samples the value is NaN.
        QTest::addRow("before the samples") << false << false << 0.5 << kNaN;
        QTest::addRow("after the samples") << false << false << 101.0 << kNaN;
        QTest::addRow("the curve's own function") << false << true << 55.0 << 110.0;
    }
    void curveValueAt() {
        QFETCH(bool, logarithmic);
        QFETCH(bool, function);
        QFETCH(double, x);
        QFETCH(double, value);
        XyCurve curve = CurveOf({1, 10, 100}, {0, 1, 2});
        if (function) {
            // The curve's own function takes precedence over its samples, which would give 1.5 at
            // 55 where the function gives 110.
            curve.at = [](double at) { return 2 * at; };
        }
        const XyPlotModel model = ModelOf(logarithmic ? AxisScale::Logarithmic : AxisScale::Linear,
                                          AxisScale::Linear, {});
        // Some rows expect NaN, so the comparison has to accept two NaNs as equal, which == would
        // not.
        COMPARE_DOUBLE(CurveValueAt(model, curve, x), value, 1e-12);
    }

    void readout_data() {
        QTest::addColumn<XyPlotModel>("model");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        QTest::addRow("one curve: the y symbol")
            << ModelOf(AxisScale::Linear, AxisScale::Linear, {CurveOf({0, 2e-3}, {0, 1.5})}) << ","
            << 1e-3 << "t = 1 ms ; Vo/Vi = 0,75";
        XyPlotModel bode =
            ModelOf(AxisScale::Logarithmic, AxisScale::Decibel,
                    {CurveOf({1, 100}, {1, 0.01}, "reale"), CurveOf({1, 100}, {1, 0.1}, "ideale")});
        bode.xAxis = {"f", "Hz", AxisScale::Logarithmic};
        QTest::addRow("two curves in dB")
            << bode << "." << 10.0 << "f = 10 Hz ; reale = -20 dB ; ideale = -10 dB";
        QTest::addRow("past a curve")
            << bode << "." << 1000.0 << "f = 1 kHz ; reale = n.d. ; ideale = n.d.";
    }
    void readout() {
        QFETCH(XyPlotModel, model);
        QFETCH(QString, separator);
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ReadoutText(model, x, separator.toStdString())), text);
    }

    void drawing_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("twoCurves");
        QTest::addRow("grid, one curve") << true << false;
        QTest::addRow("no grid, one curve") << false << false;
        QTest::addRow("grid, two curves with a legend") << true << true;
    }
    // Grid lines at every tick and none without the grid; the axis names in their prefix; a
    // legend only where curves must be told apart; a NaN breaks the curve; a dot on each curve
    // at the cursor.
    void drawing() {
        QFETCH(bool, grid);
        QFETCH(bool, twoCurves);
        std::vector<XyCurve> curves = {CurveOf({0, 1e-3, 2e-3}, {0, kNaN, 1}, "uno")};
        if (twoCurves) {
            curves.push_back(CurveOf({0, 2e-3}, {0, 0.5}, "due"));
        }
        XyPlotModel model = ModelOf(AxisScale::Linear, AxisScale::Linear, curves);
        model.xAxis = {"t", "s", AxisScale::Linear};
        RecordingCanvas canvas;
        const XyRange range{0, 2e-3, 0, 1.08};
        // The cursor at 1.5 ms lies between the NaN at 1 ms and the last sample of the first
        // curve; on the second curve it reads 0.375.
        DrawXyPlot(canvas, model, {range, grid, 1.5e-3}, 600, 400, ",");
        const XyFrame frame = FrameOf(model, range, 600, 400);
        // The counts wanted, 8 across and 6 upwards, must be the ones the drawing passes to
        // LinearTicks, or the numbers of lines differ.
        const std::size_t ticks = LinearTicks(0, 2e-3, 8).size() + LinearTicks(0, 1.08, 6).size();
        QCOMPARE(canvas.gridLines(), grid ? static_cast<int>(ticks) : 0);
        QVERIFY(canvas.hasText("t [ms]"));
        QVERIFY(canvas.hasText("0,5"));
        QVERIFY(canvas.hasText("Prova"));
        QCOMPARE(canvas.hasText("due"), twoCurves);
        QCOMPARE(canvas.hasText("uno"), twoCurves);
        // A gap does not split a curve into several polylines: there is one call for each curve,
        // with the NaN left among its points for the canvas to deal with.
        QCOMPARE(canvas.polylines.size(), curves.size());
        QVERIFY(std::isnan(canvas.polylines[0][1].y));
        // The last abscissa, 2 ms, is the end of the range and so falls on the right edge of the
        // box.
        COMPARE_DOUBLE(canvas.polylines[0][2].x, frame.box.right(), 1e-12);
        COMPARE_DOUBLE(canvas.polylines[0][2].y, frame.y.ToPixel(1), 1e-12);
        // No dot where the interpolation meets the NaN; the second curve has one.
        QCOMPARE(canvas.circles, twoCurves ? 1 : 0);
    }

    void bandsAreFilledBetweenTheirEdges() {
        XyPlotModel model = ModelOf(AxisScale::Linear, AxisScale::Linear, {});
        model.bands.push_back({"inviluppo", {0, 1, 2}, {0, 0, 0}, {1, 2, 1}, {0, 0, 255, 60}});
        RecordingCanvas canvas;
        const XyRange range = InitialRange(model);
        DrawXyPlot(canvas, model, {range, true, kNaN}, 600, 400, ".");
        QCOMPARE(canvas.polygons.size(), std::size_t{1});
        // Three abscissas on two edges make six corners. The upper edge comes first, so point 1 is
        // its peak of 2 and point 3 is already on the lower edge.
        QCOMPARE(canvas.polygons[0].size(), std::size_t{6});
        const XyFrame frame = FrameOf(model, range, 600, 400);
        COMPARE_DOUBLE(canvas.polygons[0][1].y, frame.y.ToPixel(2), 1e-12);
        COMPARE_DOUBLE(canvas.polygons[0][3].y, frame.y.ToPixel(0), 1e-12);
        // A band is named in the picture even when the model has no curves.
        QVERIFY(canvas.hasText("inviluppo"));
    }

    // A marker is a dashed vertical line across the box at its abscissa with its caption; one
    // outside the logarithmic axis's values draws nothing; the cursor does not read markers.
    void markersAreVerticalLinesWithCaptions() {
        std::vector<XyCurve> curves(1);
        curves[0].name = "uno";
        curves[0].x = {1, 1e6};
        curves[0].y = {0, 1};
        XyPlotModel model = ModelOf(AxisScale::Logarithmic, AxisScale::Linear, curves);
        model.markers = {
            {1000, "ft", {90, 90, 90}}, {1100, "f0", {90, 90, 90}}, {-1, "nessuno", {90, 90, 90}}};
        RecordingCanvas canvas;
        const XyRange range{1, 1e6, 0, 1};
        DrawXyPlot(canvas, model, {range, false, kNaN}, 600, 400, ".");
        const XyFrame frame = FrameOf(model, range, 600, 400);
        std::vector<RecordingCanvas::Line> dashed;
        for (const RecordingCanvas::Line& line : canvas.lines) {
            // Colour and dash together single out the markers among all the lines drawn; the
            // markers must keep the model's order for the indices below.
            if (line.pen.dashed && line.pen.colour == Rgb{90, 90, 90})
                dashed.push_back(line);
        }
        QCOMPARE(dashed.size(), std::size_t{2});
        COMPARE_DOUBLE(dashed[0].from.x, frame.x.ToPixel(1000), 1e-12);
        // A tolerance of 0 asks for equality: a vertical line has the very same x at both ends,
        // and it spans the box from edge to edge.
        COMPARE_DOUBLE(dashed[0].to.x, dashed[0].from.x, 0);
        COMPARE_DOUBLE(dashed[0].from.y, frame.box.top, 0);
        COMPARE_DOUBLE(dashed[0].to.y, frame.box.bottom(), 0);
        QVERIFY(canvas.hasText("ft") && canvas.hasText("f0") && !canvas.hasText("nessuno"));
        // The same curves without markers must give the same text.
        QCOMPARE(
            ReadoutText(model, 1000, "."),
            ReadoutText(ModelOf(AxisScale::Logarithmic, AxisScale::Linear, curves), 1000, "."));
    }

    void csv_data() {
        QTest::addColumn<XyPlotModel>("model");
        QTest::addColumn<QString>("csv");
        QTest::addRow("shared abscissas")
            << ModelOf(AxisScale::Linear, AxisScale::Linear,
                       {CurveOf({0, 0.1}, {1, 1.0 / 3}, "a"), CurveOf({0, 0.1}, {2, kNaN}, "b")})
            << "t [s],a,b\n0,1,2\n0.1,0.3333333333333333,nan\n";
        XyPlotModel decibel = ModelOf(AxisScale::Logarithmic, AxisScale::Decibel,
                                      {CurveOf({1, 10}, {1, 0.1}), CurveOf({1}, {10}, "x, y")});
        // Curves with different abscissas each bring their own x column, and the shorter one is
        // filled up with empty fields. Values are in decibels, 10 becoming 20. A name with a comma
        // is quoted together with its unit, or it would split into two fields.
        QTest::addRow("own abscissas, dB, a quoted name")
            << decibel << "t [s],Vo/Vi [dB],t [s],\"x, y [dB]\"\n1,0,1,20\n10,-20,,\n";
    }
    void csv() {
        QFETCH(XyPlotModel, model);
        QFETCH(QString, csv);
        QCOMPARE(QString::fromStdString(CurvesCsv(model)), csv);
    }
};

// The main function it makes creates no application object, which is enough as the tests open no
// window. The include after it brings in moc's output, needed because the Q_OBJECT class is
// defined in a source file.
QTEST_APPLESS_MAIN(TestXyPlot)
#include "tst_xy_plot.moc"
