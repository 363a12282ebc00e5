// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QSizeF>

namespace forms {

// The user scale of a picture box: the user coordinates (x1, y1) of the upper-left and
// (x2, y2) of the lower-right corner of its inner area of width × height pixels. A point
// px, py pixels from the inner top-left corner has x = x1 + px·(x2 − x1)/width and
// y = y1 + py·(y2 − y1)/height. Either axis may run backwards (y growing upwards).
class UserScale {
public:
    UserScale() = default;
    UserScale(double x1, double y1, double x2, double y2, QSizeF pixelSize);

    // The same corners over an area of another size.
    UserScale resized(QSizeF pixelSize) const;

    double toPixelX(double x) const { return (x - m_x1) * m_size.width() / (m_x2 - m_x1); }
    double toPixelY(double y) const { return (y - m_y1) * m_size.height() / (m_y2 - m_y1); }
    QPointF toPixels(QPointF user) const { return {toPixelX(user.x()), toPixelY(user.y())}; }

    double toUserX(double px) const { return m_x1 + px * (m_x2 - m_x1) / m_size.width(); }
    double toUserY(double py) const { return m_y1 + py * (m_y2 - m_y1) / m_size.height(); }
    QPointF toUser(QPointF pixel) const { return {toUserX(pixel.x()), toUserY(pixel.y())}; }

    QSizeF pixelSize() const { return m_size; }

private:
    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 1;
    double m_y2 = 1;
    QSizeF m_size{1, 1};
};

// A picture box: an area with a user scale that keeps what is drawn into it in an image of
// its own (persistent drawing), which survives repaints, hiding and showing. The image has
// the device pixels of the inner area, so lines stay sharp on high-dpi screens.
//
// The optional border is the standard sunken one; the inner (drawing) area excludes it, and
// scale, drawing and mouse positions all refer to the inner area.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    enum class Border { None, Sunken };

    explicit PictureBox(QWidget* parent = nullptr);

    void setBorder(Border border);
    // The colour the image is cleared to; clears it.
    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }
    void setCrosshair(bool crosshair);

    // Size of the inner area in pixels (device-independent).
    QSize innerSize() const { return contentsRect().size(); }

    // User scale from the upper-left corner (x1, y1) to the lower-right corner (x2, y2) of
    // the inner area. The corners must differ on both axes.
    void setScale(double x1, double y1, double x2, double y2);
    const UserScale& scale() const;

    // Draws every line, given in user units, solid and one pixel wide, into the image.
    void drawLines(std::span<const QLineF> userLines, const QColor& colour);
    // The same for count lines in user units that userLineAt(i) gives, for callers that hold
    // their lines in a type of their own: no copy of the lines is made.
    template <typename LineAt>
    void drawLines(std::size_t count, LineAt userLineAt, const QColor& colour) {
        beginLines(count);
        const UserScale& userScale = scale();
        for (std::size_t i = 0; i < count; ++i) {
            const QLineF line = userLineAt(i);
            addPixelLine(userScale.toPixels(line.p1()), userScale.toPixels(line.p2()));
        }
        endLines(colour);
    }
    // Draws the polyline through count points in user units that userPointAt(i) gives, solid
    // and one pixel wide: the same pixels as drawLines with a line from each point to the
    // next, each point turned into pixels once. A point without a place (not finite) joins
    // neither neighbour.
    template <typename PointAt>
    void drawPolyline(std::size_t count, PointAt userPointAt, const QColor& colour) {
        beginLines(count);
        const UserScale& userScale = scale();
        double previousX = 0;
        double previousY = 0;
        bool hasPrevious = false;
        for (std::size_t i = 0; i < count; ++i) {
            const QPointF user = userPointAt(i);
            const double x = userScale.toPixelX(user.x());
            const double y = userScale.toPixelY(user.y());
            const bool finite = std::isfinite(x) && std::isfinite(y);
            if (finite) {
                const double snappedX = std::round(x);
                const double snappedY = std::round(y);
                if (hasPrevious) {
                    addSnappedLine(previousX, previousY, snappedX, snappedY);
                }
                previousX = snappedX;
                previousY = snappedY;
            }
            hasPrevious = finite;
        }
        endLines(colour);
    }
    // A curve: on a screen of pixel ratio 1 exactly drawPolyline; on a high-dpi screen the
    // polyline drawn anti-aliased at the device pixels, its points where they fall rather
    // than on whole pixels of the inner area, one pixel of the inner area thick.
    template <typename PointAt>
    void drawCurve(std::size_t count, PointAt userPointAt, const QColor& colour) {
        fitImage();
        if (m_image.devicePixelRatio() <= 1) {
            drawPolyline(count, userPointAt, colour);
            return;
        }
        const UserScale& userScale = scale();
        std::vector<QPointF> pixels;
        pixels.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const QPointF user = userPointAt(i);
            pixels.emplace_back(userScale.toPixelX(user.x()), userScale.toPixelY(user.y()));
        }
        paintSmoothPolyline(pixels, colour);
    }
    // Wipes the image to the background colour.
    void clear();

    // The persistent image of the inner area (device pixels, with their pixel ratio).
    const QImage& image() const;

    // Whether a box that has the keyboard focus shows it; off while a picture of the window
    // is rendered for the user.
    void setFocusShown(bool shown) { m_plainRender = !shown; }

    // Sets the tooltip, and replaces the text of the tooltip if this box shows it now.
    void setToolTipText(const QString& text);

signals:
    // On every mouse move over the box, buttons held or not: the position in pixels from
    // the inner top-left corner and the size of the inner area.
    void mouseMoved(double px, double py, double innerWidth, double innerHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The Menu key and Shift+F10 ask for the context menu at the middle of the inner area.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSizeF scaledArea() const;

    // One batch of lines: the end points go to the nearest pixel, a line that repeats the
    // line before it is left out, and endLines paints the rest with one painter.
    void beginLines(std::size_t count);
    void addPixelLine(QPointF p1, QPointF p2);
    // The nearest pixel of a finite point, and a line between two such pixels.
    static QPointF snap(QPointF pixel) { return {std::round(pixel.x()), std::round(pixel.y())}; }
    void addSnappedLine(double ax, double ay, double bx, double by);
    void endLines(const QColor& colour);
    // Points in pixels of the inner area; one that is not finite is a break.
    void paintSmoothPolyline(const std::vector<QPointF>& pixels, const QColor& colour);

    // Makes the image and the scale match the inner size and pixel ratio, keeping what the
    // image holds. A hidden widget learns of a resize only when it is shown, so every use of
    // either checks first.
    void fitImage() const;

    mutable QImage m_image;
    QColor m_background = Qt::white;
    mutable UserScale m_scale;
    std::vector<QLineF> m_batch; // pixels of the inner area, snapped
    QRectF m_batchBounds;
    bool m_hasUserScale = false; // until setScale, a user unit is a pixel
    bool m_plainRender = false;  // the keyboard focus is not shown
};

} // namespace forms
