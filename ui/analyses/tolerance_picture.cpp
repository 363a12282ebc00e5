// SPDX-License-Identifier: MIT
#include "ui/analyses/tolerance_picture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "plot/plot_geometry.h"
#include "ui/forms/controls.h"

namespace {

constexpr int kLevelStripWidth = 72;
constexpr int kFrequencyStripHeight = 22;
constexpr int kLegendHeight = 22;
constexpr int kMargin = 6;

const QColor kPhaseCaptionColour(255, 0, 0);

// A point of the user scale in pixels of box, which shows the part range of the scale. At the
// whole scale the very arithmetic of the plot windows' user scale.
QPointF ToPixels(const QRect& box, const XyRange& range, double x, double y) {
    return {box.left() + (x - range.xLow) / (range.xHigh - range.xLow) * box.width(),
            box.top() + (range.yHigh - y) / (range.yHigh - range.yLow) * box.height()};
}

// The range that moves along one axis only: the level strip and the left ticks follow the
// zoom of y, the frequency strip and the bottom ticks that of x.
XyRange AlongY(const XyRange& range) {
    return {kWholeTolerancePlot.xLow, kWholeTolerancePlot.xHigh, range.yLow, range.yHigh};
}
XyRange AlongX(const XyRange& range) {
    return {range.xLow, range.xHigh, kWholeTolerancePlot.yLow, kWholeTolerancePlot.yHigh};
}

// How far, in pixels, a caption may stand beyond its strip's ends and still be drawn: the
// captions of the whole plot all stand within it, and a zoom leaves out those it moved away.
constexpr double kCaptionSlack = 4;
// Half the height of a caption's line, from its top to its middle.
constexpr double kCaptionMiddle = 8;

void DrawPolyline(QPainter& painter, const QRect& box, const XyRange& range,
                  const std::vector<PlotPoint>& points) {
    QPainterPath path;
    bool open = false;
    for (const PlotPoint& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            open = false;
            continue;
        }
        const QPointF pixel = ToPixels(box, range, point.x, point.y);
        if (open) {
            path.lineTo(pixel);
        } else {
            path.moveTo(pixel);
            open = true;
        }
    }
    painter.drawPath(path);
}

// The captions of a strip; range: the part of the strip's user scale shown, which moves along
// one axis only, vertical for the level strip. A caption whose middle (a level) or left end (a
// frequency) the zoom moved off the strip is left out.
void DrawCaptions(QPainter& painter, const QRect& strip, const XyRange& range,
                  const std::vector<CaptionPlacement>& captions, const QColor& colour,
                  bool vertical) {
    painter.setPen(colour);
    for (const CaptionPlacement& caption : captions) {
        const QPointF topLeft = ToPixels(strip, range, caption.left, caption.top);
        const bool within = vertical
                                ? topLeft.y() + kCaptionMiddle >= strip.top() - kCaptionSlack &&
                                      topLeft.y() + kCaptionMiddle <= strip.bottom() + kCaptionSlack
                                : topLeft.x() >= strip.left() - kCaptionSlack &&
                                      topLeft.x() <= strip.right() + kCaptionSlack;
        if (!within) {
            continue;
        }
        painter.drawText(QRectF(topLeft, QSizeF(strip.right() - topLeft.x() + 40, 16)),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(caption.text));
    }
}

void DrawLegendEntry(QPainter& painter, QPoint at, const QPen& pen, const QString& text) {
    painter.setPen(pen);
    painter.drawLine(at + QPoint(0, 8), at + QPoint(28, 8));
    painter.setPen(Qt::black);
    painter.drawText(QRect(at + QPoint(34, 0), QSize(220, 16)), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
}

} // namespace

TolerancePicture TolerancePictureOf(const ToleranceResult& result, const PlotRecord& record,
                                    ReadoutMode mode, std::string_view decimalSeparator) {
    TolerancePicture picture;
    picture.curves = TolerancePlot(result, mode);
    picture.decadeCount = record.DecadeCount;
    picture.phase = mode == ReadoutMode::Phase;
    picture.levelCaptions = TolerancePlotLevelCaptions(record.DecadeCount, picture.curves.fullScale,
                                                       mode, decimalSeparator);
    picture.frequencyCaptions =
        record.CustomRange
            ? CustomFrequencyCaptions(record.DecadeCount, record.LowDecade, decimalSeparator)
            : FixedFrequencyCaptions(record.DecadeCount);
    return picture;
}

TolerancePictureLayout TolerancePictureLayoutOf(QSize size) {
    TolerancePictureLayout layout;
    const int plotWidth = std::max(10, size.width() - kLevelStripWidth - 2 * kMargin);
    const int plotHeight =
        std::max(10, size.height() - kFrequencyStripHeight - kLegendHeight - 2 * kMargin);
    layout.levelStrip = QRect(kMargin, kMargin, kLevelStripWidth, plotHeight);
    layout.plotBox = QRect(kMargin + kLevelStripWidth, kMargin, plotWidth, plotHeight);
    layout.frequencyStrip =
        QRect(layout.plotBox.left(), layout.plotBox.bottom() + 1, plotWidth, kFrequencyStripHeight);
    layout.legend = QRect(kMargin, layout.frequencyStrip.bottom() + 1, size.width() - 2 * kMargin,
                          kLegendHeight);
    return layout;
}

namespace {

// The ticks of the plot windows, which are this plot's grid: the level ticks stay at the left
// edge and the frequency ticks at the bottom edge of the box whatever the zoom.
void DrawTicks(QPainter& painter, const QRect& box, const XyRange& range, int decadeCount) {
    painter.setPen(QPen(Qt::black, 1));
    for (const PlotLine& tick : LeftTicks()) {
        painter.drawLine(ToPixels(box, AlongY(range), tick.x1, tick.y1),
                         ToPixels(box, AlongY(range), tick.x2, tick.y2));
    }
    for (const PlotLine& tick : BottomTicks(decadeCount)) {
        painter.drawLine(ToPixels(box, AlongX(range), tick.x1, tick.y1),
                         ToPixels(box, AlongX(range), tick.x2, tick.y2));
    }
}

void DrawCurves(QPainter& painter, const QRect& box, const XyRange& range,
                const TolerancePlotCurves& curves) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kMonteCarloColour, 1.2));
    DrawPolyline(painter, box, range, curves.monteCarloLow);
    DrawPolyline(painter, box, range, curves.monteCarloHigh);
    QPen corner(kCornerColour, 1.2, Qt::DashLine);
    painter.setPen(corner);
    DrawPolyline(painter, box, range, curves.cornerLow);
    DrawPolyline(painter, box, range, curves.cornerHigh);
    painter.setPen(QPen(kNominalColour, 1.6));
    DrawPolyline(painter, box, range, curves.nominal);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void DrawLegend(QPainter& painter, const QRect& legendArea) {
    const QPoint legend = legendArea.topLeft() + QPoint(kLevelStripWidth, 3);
    DrawLegendEntry(painter, legend, QPen(kNominalColour, 1.6), QStringLiteral("nominale"));
    DrawLegendEntry(painter, legend + QPoint(130, 0), QPen(kMonteCarloColour, 1.2),
                    QStringLiteral("inviluppo Monte Carlo"));
    DrawLegendEntry(painter, legend + QPoint(330, 0), QPen(kCornerColour, 1.2, Qt::DashLine),
                    QStringLiteral("caso peggiore (angoli)"));
}

// The cursor at cursorX (user scale), a dotted line across the plot box; none for NaN.
void DrawCursorLine(QPainter& painter, const QRect& plotBox, const XyRange& range, double cursorX) {
    if (std::isfinite(cursorX)) {
        const double x = ToPixels(plotBox, range, cursorX, 0).x();
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter.drawLine(QPointF(x, plotBox.top()), QPointF(x, plotBox.bottom()));
    }
}

} // namespace

void PaintTolerancePicture(QPainter& painter, QSize size, const TolerancePicture* picture,
                           const XyRange& range, bool grid, double cursorX) {
    const TolerancePictureLayout layout = TolerancePictureLayoutOf(size);
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), QColor(224, 224, 224));
    painter.fillRect(layout.plotBox, Qt::white);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(layout.plotBox.adjusted(0, 0, -1, -1));
    painter.setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));

    // The plot box: the part range of the user scale, clipped to the box.
    painter.save();
    painter.setClipRect(layout.plotBox);
    if (grid) {
        DrawTicks(painter, layout.plotBox, range, picture ? picture->decadeCount : 6);
    }
    if (picture != nullptr) {
        DrawCurves(painter, layout.plotBox, range, picture->curves);
    }
    DrawCursorLine(painter, layout.plotBox, range, cursorX);
    painter.restore();

    if (picture != nullptr) {
        DrawCaptions(painter, layout.levelStrip, AlongY(range), picture->levelCaptions,
                     picture->phase ? kPhaseCaptionColour : QColor(Qt::black), true);
        DrawCaptions(painter, layout.frequencyStrip, AlongX(range), picture->frequencyCaptions,
                     Qt::black, false);
    }
    painter.setPen(Qt::black);
    painter.drawText(
        QRect(layout.frequencyStrip.right() - 40, layout.frequencyStrip.top() + 2, 40, 16),
        Qt::AlignRight | Qt::AlignTop, QStringLiteral("[Hz]"));
    DrawLegend(painter, layout.legend);
    painter.restore();
}

XyFrame TolerancePlotRenderer::frame(const XyRange& range, double width, double height) const {
    const QRect box =
        TolerancePictureLayoutOf(QSize(static_cast<int>(width), static_cast<int>(height))).plotBox;
    XyFrame frame;
    frame.box = {static_cast<double>(box.left()), static_cast<double>(box.top()),
                 static_cast<double>(box.width()), static_cast<double>(box.height())};
    frame.x = {range.xLow, range.xHigh, frame.box.left, frame.box.right(), false};
    frame.y = {range.yLow, range.yHigh, frame.box.bottom(), frame.box.top, false};
    return frame;
}

void TolerancePlotRenderer::paint(QPainter& painter, QSize size, const XyViewState& view) const {
    PaintTolerancePicture(painter, size, m_picture ? &*m_picture : nullptr, view.range, view.grid,
                          view.cursorX);
}

void TolerancePlotRenderer::paintCursor(QPainter& painter, QSize size,
                                        const XyViewState& view) const {
    const QRect plotBox = TolerancePictureLayoutOf(size).plotBox;
    painter.save();
    painter.setClipRect(plotBox);
    DrawCursorLine(painter, plotBox, view.range, view.cursorX);
    painter.restore();
}

QString TolerancePlotRenderer::title() const {
    return QStringLiteral("Analisi di tolleranza");
}

double TolerancePlotRenderer::cursorAfterKey(const XyFrame& frame, double cursorX, CursorKey key,
                                             bool bigStep) const {
    // The data area 0 .. 100 of the user scale, as much of it as is shown.
    const double low = std::max(frame.x.low, 0.0);
    const double high = std::min(frame.x.high, 100.0);
    const double step = (frame.x.high - frame.x.low) / kPlotScaleRight * (bigStep ? 10 : 1);
    return PositionAfterKey(cursorX, key, step, low, std::max(low, high));
}
