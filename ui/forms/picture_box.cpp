// SPDX-License-Identifier: MIT
#include "ui/forms/picture_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>
#include <QtMath>

#include "ui/forms/context_menu_key.h"

namespace forms {

namespace {

// Qt's raster painting runs AVX code that may leave the upper halves of the vector registers
// in use. Until they are cleared, every SSE instruction that follows waits on them, which made
// the arithmetic of a curve's points after each painted piece two to three times slower. The
// program's own code uses no upper halves, so clearing them changes no value.
void ClearUpperVectorHalves() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) {
        asm volatile("vzeroupper");
    }
#endif
}

} // namespace

UserScale::UserScale(double x1, double y1, double x2, double y2, QSizeF pixelSize)
    : m_x1(x1)
    , m_y1(y1)
    , m_x2(x2)
    , m_y2(y2)
    , m_size(pixelSize) {}

UserScale UserScale::resized(QSizeF pixelSize) const {
    return UserScale(m_x1, m_y1, m_x2, m_y2, pixelSize);
}

PictureBox::PictureBox(QWidget* parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::NoFrame);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    fitScale();
}

void PictureBox::setBorder(Border border) {
    // The classic two-pixel sunken edge of a picture box.
    setFrameStyle(border == Border::Sunken ? (QFrame::WinPanel | QFrame::Sunken) : QFrame::NoFrame);
    if (m_image.isNull()) {
        fitScale();
    } else {
        fitImage();
    }
}

void PictureBox::setBackground(const QColor& colour) {
    m_background = colour;
    clear();
}

void PictureBox::setCrosshair(bool crosshair) {
    if (crosshair) {
        setCursor(Qt::CrossCursor);
    } else {
        unsetCursor();
    }
}

void PictureBox::setScale(double x1, double y1, double x2, double y2) {
    m_hasUserScale = true;
    m_scale = UserScale(x1, y1, x2, y2, scaledArea());
    m_scaleSize = scaledArea().toSize();
}

void PictureBox::drawLines(std::span<const QLineF> userLines, const QColor& colour) {
    drawLines(
        userLines.size(), [userLines](std::size_t i) { return userLines[i]; }, colour);
}

void PictureBox::beginLines(std::size_t count) {
    fitImage();
    m_batchCount = 0;
    // A dense curve shrinks to about one line per pixel column.
    if (m_batch.size() < std::min<std::size_t>(count, 4096)) {
        m_batch.resize(std::min<std::size_t>(count, 4096));
    }
    m_batchBounds = QRectF();
}

QLineF* PictureBox::reserveLines(std::size_t count) {
    if (m_batch.size() - m_batchCount < count) {
        m_batch.resize(m_batchCount + count);
    }
    return m_batch.data() + m_batchCount;
}

std::size_t PictureBox::PolylineRun::finish(QRectF& bounds) {
    endColumn();
    if (m_next == m_first) {
        return 0;
    }
    // The union of the rectangles that addSnappedLine adds, one pixel wider than each line's
    // extent, taken at once: the snapped ends are whole numbers, so it is exact.
    bounds |= QRectF(QPointF(m_left, m_top), QPointF(m_right + 1, m_bottom + 1));
    return static_cast<std::size_t>(m_next - m_first);
}

void PictureBox::drawKeptLines(std::span<const QLineF> pixelLines, const QColor& colour) {
    beginLines(pixelLines.size());
    QLineF* room = reserveLines(pixelLines.size());
    std::copy(pixelLines.begin(), pixelLines.end(), room);
    m_batchCount = pixelLines.size();
    for (const QLineF& line : pixelLines) {
        m_batchBounds |= QRectF(line.p1(), line.p2()).normalized().adjusted(0, 0, 1, 1);
    }
    endLines(colour);
}

void PictureBox::addPixelLine(QPointF p1, QPointF p2) {
    // A point without a place (a scale of equal corners, a value that is not a number)
    // cannot be drawn.
    if (!std::isfinite(p1.x()) || !std::isfinite(p1.y()) || !std::isfinite(p2.x()) ||
        !std::isfinite(p2.y())) {
        return;
    }
    // Every end point goes to the nearest pixel, so a line covers the same pixels of the
    // inner area whatever the pixel ratio of the screen.
    const QPointF a = snap(p1);
    const QPointF b = snap(p2);
    addSnappedLine(a.x(), a.y(), b.x(), b.y());
}

void PictureBox::addSnappedLine(double ax, double ay, double bx, double by) {
    // Snapped points lie on whole pixels, so they compare exactly.
    if (m_batchCount != 0) {
        // Consecutive segments of a dense curve often fall on the same pixels: the same line
        // again adds nothing.
        const QLineF& last = m_batch[m_batchCount - 1];
        if ((ax == last.x1() && ay == last.y1() && bx == last.x2() && by == last.y2()) ||
            (ax == last.x2() && ay == last.y2() && bx == last.x1() && by == last.y1())) {
            return;
        }
    }
    *reserveLines(1) = QLineF(ax, ay, bx, by);
    ++m_batchCount;
    m_batchBounds |= QRectF(QPointF(ax, ay), QPointF(bx, by)).normalized().adjusted(0, 0, 1, 1);
}

void PictureBox::endLines(const QColor& colour) {
    if (m_batchCount == 0) {
        return;
    }
    const qreal ratio = m_image.devicePixelRatio();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour);
    pen.setCosmetic(true);
    if (ratio > 1) {
        // One pixel of the inner area is ratio device pixels: a pen that wide, centred on
        // the middle of the pixel, keeps the line one pixel of the inner area thick and
        // fills exactly the device pixels of a horizontal or vertical line's pixels.
        pen.setWidthF(ratio);
        painter.translate(0.5, 0.5);
    } else {
        pen.setWidth(1);
    }
    painter.setPen(pen);
    painter.drawLines(m_batch.data(), static_cast<int>(m_batchCount));
    painter.end();
    ClearUpperVectorHalves();

    // Only the inner area can change. The bounds of lines that reach far off are first cut to
    // it and one pixel around, which leaves the same area to repaint, so that no pixel
    // coordinate overflows an int.
    const QRectF reach(QPointF(-1, -1), scaledArea() + QSizeF(2, 2));
    const QRectF bounds = m_batchBounds & reach;
    if (!bounds.isEmpty()) {
        const QRect changed =
            bounds.toAlignedRect().adjusted(-1, -1, 1, 1).translated(contentsRect().topLeft());
        update(changed & contentsRect());
    }
    m_batchCount = 0;
    if (m_batch.size() > 65536) {
        m_batch = {};
    }
}

void PictureBox::paintSmoothPolyline(const std::vector<QPointF>& pixels, const QColor& colour) {
    const qreal ratio = m_image.devicePixelRatio();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(ratio); // device pixels: one pixel of the inner area
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // A pixel of the inner area is the square from (x, y) to (x + 1, y + 1); a line through
    // its middle draws it, as the snapped lines do.
    painter.translate(0.5, 0.5);
    QRectF bounds;
    std::size_t start = 0;
    const auto paintPiece = [&](std::size_t end) {
        if (end - start >= 2) {
            painter.drawPolyline(pixels.data() + start, static_cast<int>(end - start));
            for (std::size_t i = start; i < end; ++i) {
                bounds |= QRectF(pixels[i], QSizeF(1, 1));
            }
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!std::isfinite(pixels[i].x()) || !std::isfinite(pixels[i].y())) {
            paintPiece(i);
            start = i + 1;
        }
    }
    paintPiece(pixels.size());
    painter.end();
    ClearUpperVectorHalves();
    if (!bounds.isNull()) {
        const QRect changed =
            bounds.toAlignedRect().adjusted(-2, -2, 2, 2).translated(contentsRect().topLeft());
        update(changed & contentsRect());
    }
}

void PictureBox::clear() {
    // A box without an image yet will make it in the background colour.
    if (!m_image.isNull()) {
        fitImage();
        m_image.fill(m_background);
    }
    ClearUpperVectorHalves();
    update(contentsRect());
}

void PictureBox::setToolTipText(const QString& text) {
    if (text == toolTip()) {
        return;
    }
    const bool shown = QToolTip::isVisible() && QToolTip::text() == toolTip();
    setToolTip(text);
    if (shown) {
        QToolTip::showText(QCursor::pos(), text, this);
    }
}

void PictureBox::paintEvent(QPaintEvent* event) {
    fitImage();
    QPainter painter(this);
    const QRect inner = contentsRect();
    const QRect target = event->rect() & inner;
    if (!target.isEmpty()) {
        const qreal ratio = m_image.devicePixelRatio();
        const QRectF source(QPointF(target.topLeft() - inner.topLeft()) * ratio,
                            QSizeF(target.size()) * ratio);
        painter.drawImage(QRectF(target), m_image, source);
    }
    if (!inner.contains(event->rect())) {
        // On a high-dpi screen the border's one-pixel lines cover only some of its device
        // pixels; the rest get the colour behind the box rather than what was there before.
        if (devicePixelRatioF() > 1) {
            const QRegion border = QRegion(rect()) - QRegion(inner);
            for (const QRect& part : border) {
                painter.fillRect(part, palette().color(QPalette::Window));
            }
        }
        drawFrame(&painter);
        // A box that has the keyboard focus shows it on its border, in the highlight colour;
        // the inner area is the picture and stays as drawn.
        if (hasFocus() && !m_plainRender && frameWidth() > 0) {
            const int width = frameWidth();
            QPen pen(palette().color(QPalette::Highlight), width);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(
                QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
        }
    }
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    if (!OpenContextMenuByKey(*this, *event, contentsRect().center())) {
        QFrame::keyPressEvent(event);
    }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (m_image.isNull()) {
        fitScale();
    } else {
        fitImage();
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF inner = event->position() - QPointF(contentsRect().topLeft());
    const QSizeF area = scaledArea();
    emit mouseMoved(inner.x(), inner.y(), area.width(), area.height());
}

QSizeF PictureBox::scaledArea() const {
    // An area of no pixels has no scale: count it as one pixel.
    return QSizeF(innerSize().expandedTo(QSize(1, 1)));
}

const UserScale& PictureBox::scale() const {
    fitScale();
    return m_scale;
}

const QImage& PictureBox::image() const {
    fitImage();
    return m_image;
}

void PictureBox::fitScale() const {
    const QSize size = scaledArea().toSize();
    if (size == m_scaleSize) {
        return;
    }
    m_scaleSize = size;
    m_scale = m_hasUserScale ? m_scale.resized(QSizeF(size))
                             : UserScale(0, 0, size.width(), size.height(), QSizeF(size));
}

void PictureBox::fitImage() const {
    fitScale();
    const QSize size = scaledArea().toSize();
    const qreal ratio = devicePixelRatioF();
    const QSize devicePixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    if (m_image.size() == devicePixels && m_image.devicePixelRatio() == ratio) {
        return;
    }
    QImage image(devicePixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(m_background);
    if (!m_image.isNull()) {
        QPainter painter(&image);
        painter.drawImage(QPointF(0, 0), m_image);
    }
    m_image = image;
}

} // namespace forms
