// SPDX-License-Identifier: MIT
#include "ui/tolerance_picture.h"

#include "ui/kit/picture_path.h"
#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "plot/plot_geometry.h"
#include "ui/forms/controls.h"

namespace {

// Lays out and paints the picture of a tolerance analysis and delivers it as an image or as SVG.
// TolerancePictureOf gathers the curves and captions, and PaintTolerancePicture derives its
// rectangles from the size through TolerancePictureLayoutOf and draws with the painter it is
// given. Both output functions go through that one painting function, so they share the same
// drawing. A null picture is allowed and gives the frame, ticks and legend without curves or
// captions.
constexpr int kLevelStripWidth = 72;
constexpr int kFrequencyStripHeight = 22;
constexpr int kLegendHeight = 22;
constexpr int kMargin = 6;

const QColor kPhaseCaptionColour(255, 0, 0);

// Maps user scale units to pixels of box. The y axis is turned over because pixels count
// downwards: y = kPlotScaleTop falls on the top edge and y = 0 on the bottom. On a scale of 110,
// in a box 220 pixels wide, x = 55 lies 110 pixels right of box.left().
QPointF ToPixels(const QRect& box, double x, double y) {
    return {box.left() + x / kPlotScaleRight * box.width(),
            box.top() + (kPlotScaleTop - y) / kPlotScaleTop * box.height()};
}

void DrawPolyline(QPainter& painter, const QRect& box, const std::vector<PlotPoint>& points) {
    QPainterPath path;
    bool open = false;
    for (const PlotPoint& point : points) {
        // A point that is not finite breaks the line, and the next finite one starts a new
        // stretch, so a gap is not bridged. For finite, NaN, finite, finite only the last two
        // points are joined.
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            open = false;
            continue;
        }
        const QPointF pixel = ToPixels(box, point.x, point.y);
        if (open) {
            path.lineTo(pixel);
        } else {
            path.moveTo(pixel);
            open = true;
        }
    }
    painter.drawPath(path);
}

void DrawCaptions(QPainter& painter, const QRect& strip,
                  const std::vector<CaptionPlacement>& captions, const QColor& colour) {
    painter.setPen(colour);
    for (const CaptionPlacement& caption : captions) {
        // Captions use the scale of the plot box. Since the level strip shares the box's top and
        // height, and the frequency strip its left edge and width, a caption lines up with the
        // tick at the same coordinate.
        const QPointF topLeft = ToPixels(strip, caption.left, caption.top);
        // The text area reaches 40 pixels past the strip's right edge, which leaves room for a
        // caption that starts close to it.
        painter.drawText(QRectF(topLeft, QSizeF(strip.right() - topLeft.x() + 40, 16)),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(caption.text));
    }
}

void DrawLegendEntry(QPainter& painter, QPoint at, const QPen& pen, const QString& text) {
    painter.setPen(pen);
    // The sample line is 28 pixels long at half the height of the 16 pixel row; the text starts 6
    // pixels after it.
    painter.drawLine(at + QPoint(0, 8), at + QPoint(28, 8));
    painter.setPen(Qt::black);
    painter.drawText(QRect(at + QPoint(34, 0), QSize(220, 16)), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
}

} // namespace

TolerancePicture TolerancePictureOf(const ToleranceResult& result, const PlotRecord& record,
                                    ReadoutMode mode, std::string_view decimalSeparator) {
    TolerancePicture picture;
    // The curves come first because the level captions below need their fullScale.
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

// Stacks the plot box, the frequency strip and the legend, with the level strip to the left of the
// box. At 800 × 600 the box is 800 - 72 - 12 = 716 wide and 600 - 22 - 22 - 12 = 544 high,
// starting at (78, 6); the frequency strip then starts at y = 550 and the legend at y = 572.
TolerancePictureLayout TolerancePictureLayoutOf(QSize size) {
    TolerancePictureLayout layout;
    // At least 10 pixels remain for the box, so no rectangle for ticks and curves gets a zero or
    // negative size. A width of 60 would give -24 and is raised to 10; the layout is then wider
    // than the size asked for.
    const int plotWidth = std::max(10, size.width() - kLevelStripWidth - 2 * kMargin);
    const int plotHeight =
        std::max(10, size.height() - kFrequencyStripHeight - kLegendHeight - 2 * kMargin);
    layout.levelStrip = QRect(kMargin, kMargin, kLevelStripWidth, plotHeight);
    layout.plotBox = QRect(kMargin + kLevelStripWidth, kMargin, plotWidth, plotHeight);
    // QRect::bottom() is the last row inside the rectangle, so adding 1 makes the strip adjoin the
    // box without overlap.
    layout.frequencyStrip =
        QRect(layout.plotBox.left(), layout.plotBox.bottom() + 1, plotWidth, kFrequencyStripHeight);
    layout.legend = QRect(kMargin, layout.frequencyStrip.bottom() + 1, size.width() - 2 * kMargin,
                          kLegendHeight);
    return layout;
}

void PaintTolerancePicture(QPainter& painter, QSize size, const TolerancePicture* picture) {
    const TolerancePictureLayout layout = TolerancePictureLayoutOf(size);
    // The outer save and restore give the caller's painter back its pen and font; the inner pair
    // below confines the clipping to the plot box.
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), QColor(224, 224, 224));
    painter.fillRect(layout.plotBox, Qt::white);
    painter.setPen(QPen(Qt::darkGray, 1));
    // A one pixel outline covers one pixel more than the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the frame inside the box.
    painter.drawRect(layout.plotBox.adjusted(0, 0, -1, -1));
    painter.setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));

    // The plot box: the user scale 0 .. 110 on both axes, clipped to the box.
    painter.save();
    // Curve parts beyond the user scale are cut off here instead of running over the strips and
    // the legend.
    painter.setClipRect(layout.plotBox);
    painter.setPen(QPen(Qt::black, 1));
    std::vector<PlotLine> ticks = LeftTicks();
    // Without a picture there is no decade count to go by, so the empty frame shows the ticks of
    // six decades.
    const std::vector<PlotLine> bottom = BottomTicks(picture ? picture->decadeCount : 6);
    ticks.insert(ticks.end(), bottom.begin(), bottom.end());
    for (const PlotLine& tick : ticks) {
        painter.drawLine(ToPixels(layout.plotBox, tick.x1, tick.y1),
                         ToPixels(layout.plotBox, tick.x2, tick.y2));
    }
    if (picture != nullptr) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        const TolerancePlotCurves& curves = picture->curves;
        // Drawn from back to front: the Monte Carlo envelope, the dashed corner curves, then the
        // nominal curve, which stays visible where they coincide.
        painter.setPen(QPen(kMonteCarloColour, 1.2));
        DrawPolyline(painter, layout.plotBox, curves.monteCarloLow);
        DrawPolyline(painter, layout.plotBox, curves.monteCarloHigh);
        QPen corner(kCornerColour, 1.2, Qt::DashLine);
        painter.setPen(corner);
        DrawPolyline(painter, layout.plotBox, curves.cornerLow);
        DrawPolyline(painter, layout.plotBox, curves.cornerHigh);
        painter.setPen(QPen(kNominalColour, 1.6));
        DrawPolyline(painter, layout.plotBox, curves.nominal);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.restore();

    if (picture != nullptr) {
        // Captions are drawn after the clipping is lifted, as they lie outside the plot box. The
        // level captions are red for a phase plot and black for a modulus plot.
        DrawCaptions(painter, layout.levelStrip, picture->levelCaptions,
                     picture->phase ? kPhaseCaptionColour : QColor(Qt::black));
        DrawCaptions(painter, layout.frequencyStrip, picture->frequencyCaptions, Qt::black);
    }
    painter.setPen(Qt::black);
    painter.drawText(
        QRect(layout.frequencyStrip.right() - 40, layout.frequencyStrip.top() + 2, 40, 16),
        Qt::AlignRight | Qt::AlignTop, QStringLiteral("[Hz]"));

    // Shifting by the level strip's width aligns the legend with the plot box's left edge (6 + 72
    // = 78), and 3 pixels centre a 16 pixel row in the 22 pixel band.
    const QPoint legend = layout.legend.topLeft() + QPoint(kLevelStripWidth, 3);
    DrawLegendEntry(painter, legend, QPen(kNominalColour, 1.6), QStringLiteral("nominale"));
    DrawLegendEntry(painter, legend + QPoint(130, 0), QPen(kMonteCarloColour, 1.2),
                    QStringLiteral("inviluppo Monte Carlo"));
    DrawLegendEntry(painter, legend + QPoint(330, 0), QPen(kCornerColour, 1.2, Qt::DashLine),
                    QStringLiteral("caso peggiore (angoli)"));
    painter.restore();
}

// Repaints at the requested size instead of scaling an existing image, so the layout is worked out
// anew for that size.
QImage TolerancePictureImage(const TolerancePicture* picture, QSize size, double devicePixelRatio) {
    return kit::PictureImage(
        [picture](QPainter& painter, QSize area) {
            painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
            PaintTolerancePicture(painter, area, picture);
        },
        size, devicePixelRatio);
}

// Runs the same painting function on the SVG painter, so a change to the drawing reaches both
// formats.
QByteArray TolerancePictureSvg(const TolerancePicture* picture, QSize size) {
    return kit::PictureSvg(
        [picture](QPainter& painter, QSize area) { PaintTolerancePicture(painter, area, picture); },
        size, QStringLiteral("Analisi di tolleranza"));
}
