// SPDX-License-Identifier: MIT
#include "ui/plot_picture.h"

#include <algorithm>

#include "ui/kit/picture_path.h"
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <qdrawutil.h>

#include "ui/forms/picture_box.h"
#include "ui/plot_export.h"
#include "ui/plot_form.h"

namespace {

// Between the plot area and the legend, and around the picture's lower edge.
constexpr int kLegendGap = 8;
constexpr int kMargin = 4;

const QWidget* Child(const PlotForm& window, const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name));
}

QRect GeometryOf(const PlotForm& window, std::initializer_list<const char*> names) {
    QRect area;
    for (const char* name : names) {
        if (const QWidget* widget = Child(window, name)) {
            area |= widget->geometry();
        }
    }
    return area;
}

QColor WindowGrey(const PlotForm& window) {
    return window.palette().color(window.backgroundRole());
}

// The labels of a caption strip, cut at its edges as in the window.
void RenderStripCaptions(QPainter& painter, const forms::PictureBox& strip, QPoint stripAt) {
    painter.save();
    painter.fillRect(QRect(stripAt, strip.size()), strip.background());
    painter.setClipRect(QRect(stripAt, strip.size()));
    for (QLabel* label : strip.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isVisibleTo(&strip)) {
            label->render(&painter, stripAt + label->pos(), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    painter.restore();
}

} // namespace

PlotPictureLayout PictureLayoutOf(const PlotForm& window) {
    PlotPictureLayout layout;
    layout.plotArea = GeometryOf(window, {"Picture1", "Picture3", "Picture4"});
    layout.legend = GeometryOf(window, {"Line8", "Label15", "Line22", "Label16"});
    const int width = std::max(layout.plotArea.width(), layout.legend.width());
    layout.legendAt = QPoint(width - layout.legend.width(), layout.plotArea.height() + kLegendGap);
    layout.size = QSize(width, layout.legendAt.y() + layout.legend.height() + kMargin);
    return layout;
}

QImage PlotPictureImage(PlotForm& window) {
    const PlotPictureLayout layout = PictureLayoutOf(window);
    const qreal ratio = window.devicePixelRatioF();
    // A pixmap, as the window's own grab and back buffer draw into.
    QPixmap image(layout.size * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(WindowGrey(window));
    // The window draws itself there, onto the image as onto its own back buffer, without the
    // focus border and the marker.
    forms::PictureBox* plotBox = window.plotBox();
    QWidget* marker = plotBox->findChild<QWidget*>(QStringLiteral("CurveMarker"));
    const bool markerShown = marker && marker->isVisible();
    if (markerShown) {
        marker->hide();
    }
    plotBox->setFocusShown(false);
    window.render(&image, QPoint(0, 0), QRegion(layout.plotArea),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    plotBox->setFocusShown(true);
    if (markerShown) {
        marker->show();
    }
    window.render(&image, layout.legendAt, QRegion(layout.legend),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image.toImage();
}

namespace {

void PaintPlotPicture(QPainter& painter, PlotForm& window, const PlotPictureLayout& layout,
                      const std::optional<PlotRecord>& plot, SweepCache& sweeps) {
    painter.fillRect(QRect(QPoint(0, 0), layout.size), WindowGrey(window));
    const QPoint origin = layout.plotArea.topLeft();
    for (const char* name : {"Picture3", "Picture4"}) {
        if (const auto* strip = qobject_cast<const forms::PictureBox*>(Child(window, name))) {
            RenderStripCaptions(painter, *strip, strip->pos() - origin);
        }
    }
    // The plot box: its sunken border as the window draws it, the plot inside as paths.
    forms::PictureBox* plotBox = window.plotBox();
    const QRect box(plotBox->pos() - origin, plotBox->size());
    qDrawWinPanel(&painter, box, plotBox->palette(), true);
    const QRect inner = plotBox->contentsRect().translated(box.topLeft());
    painter.save();
    painter.setClipRect(inner);
    painter.translate(inner.topLeft());
    DrawPlotVector(painter, plot.value_or(PlotRecord{}), inner.size(), sweeps);
    painter.restore();
    // The legend: its lines as filled shapes, its captions as text.
    const QPoint legendShift = layout.legendAt - layout.legend.topLeft();
    for (const char* name : {"Line8", "Line22"}) {
        if (const QWidget* line = Child(window, name)) {
            painter.fillRect(line->geometry().translated(legendShift),
                             line->palette().color(QPalette::Window));
        }
    }
    for (const char* name : {"Label15", "Label16"}) {
        if (auto* label = const_cast<QWidget*>(Child(window, name))) {
            label->render(&painter, label->pos() + legendShift, QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
}

} // namespace

QByteArray PlotPictureSvg(PlotForm& window, const std::optional<PlotRecord>& plot,
                          SweepCache& sweeps) {
    const PlotPictureLayout layout = PictureLayoutOf(window);
    // One pixel of the picture is 1/96 inch, as on a standard screen.
    return kit::PictureSvg(
        [&](QPainter& painter, QSize) { PaintPlotPicture(painter, window, layout, plot, sweeps); },
        layout.size, QStringLiteral("modulo e fase di Vo/Vi"), 96);
}
