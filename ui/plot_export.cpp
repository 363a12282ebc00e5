// SPDX-License-Identifier: MIT
#include "ui/plot_export.h"

#include "ui/kit/picture_path.h"
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include "plot/response_plot.h"
#include "ui/forms/picture_box.h"
#include "ui/plot_colours.h"

namespace {

// Picture1 as the plot procedures see it, drawing into a painter on a vector device: each
// batch of lines one path, its segments joined where one ends at the start of the next.
class VectorPicture final : public PlotPicture {
public:
    VectorPicture(QPainter& painter, QSize size)
        : m_painter(painter)
        , m_size(size) {}

    void SetScale(double x1, double y1, double x2, double y2) override {
        m_scale = forms::UserScale(x1, y1, x2, y2, QSizeF(m_size));
    }

    void DrawLines(std::span<const PlotLine> lines, LineColour colour) override {
        QPainterPath path;
        QPointF last;
        for (const PlotLine& line : lines) {
            const QPointF from = m_scale.toPixels(QPointF(line.x1, line.y1));
            const QPointF to = m_scale.toPixels(QPointF(line.x2, line.y2));
            if (path.elementCount() == 0 || from != last) {
                path.moveTo(from);
            }
            path.lineTo(to);
            last = to;
        }
        if (path.isEmpty()) {
            return;
        }
        QPen pen(PlotLineColour(colour));
        pen.setCosmetic(true);
        pen.setWidth(1);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(path);
    }

    void Clear() override { m_painter.fillRect(QRect(QPoint(0, 0), m_size), Qt::white); }

private:
    QPainter& m_painter;
    QSize m_size;
    forms::UserScale m_scale{0, 0, 1, 1, QSizeF(1, 1)};
};

} // namespace

QByteArray PngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

QByteArray PlotSvg(const PlotRecord& record, QSize size, SweepCache& sweeps) {
    // One pixel of the picture is 1/96 inch, as on a standard screen.
    return kit::PictureSvg(
        [&](QPainter& painter, QSize) { DrawPlotVector(painter, record, size, sweeps); }, size,
        QStringLiteral("modulo e fase di Vo/Vi"), 96);
}

void DrawPlotVector(QPainter& painter, const PlotRecord& record, QSize size, SweepCache& sweeps) {
    VectorPicture picture(painter, size);
    picture.Clear();
    DrawPlot(picture, record, sweeps);
}
