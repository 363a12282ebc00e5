// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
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
    // The user coordinates of the upper-left corner, and the user width and height (x2 − x1,
    // y2 − y1; either may be negative).
    double left() const { return m_x1; }
    double top() const { return m_y1; }
    double spanX() const { return m_x2 - m_x1; }
    double spanY() const { return m_y2 - m_y1; }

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
    // With kept, the lines it paints (pixels of the inner area) are added to *kept.
    template <typename PointAt>
    void drawPolyline(std::size_t count, PointAt userPointAt, const QColor& colour,
                      std::vector<QLineF>* kept = nullptr) {
        beginLines(count);
        const PixelMapping mapping(scale());
        PolylineRun run(reserveLines(count), m_reduceColumns && m_image.devicePixelRatio() <= 1);
        SnappedChunk chunk;
        for (std::size_t first = 0; first < count; first += SnappedChunk::kPoints) {
            const std::size_t size = std::min(SnappedChunk::kPoints, count - first);
            chunk.snap(mapping, size, [&](std::size_t k) { return userPointAt(first + k); });
            run.add(chunk, size);
        }
        m_batchCount += run.finish(m_batchBounds);
        if (kept != nullptr) {
            kept->insert(kept->end(), m_batch.begin(),
                         m_batch.begin() + static_cast<std::ptrdiff_t>(m_batchCount));
        }
        endLines(colour);
    }
    // Paints lines that drawPolyline kept, as it painted them: the same pixels, while the
    // box's size and pixel ratio are those they were kept at. Lines a PolylinePreparer made are
    // painted so too.
    void drawKeptLines(std::span<const QLineF> pixelLines, const QColor& colour);

    // The lines of polylines worked out away from the box, on any thread, to be painted later
    // by drawKeptLines: the pixels that drawPolyline gives for the same points. Made by
    // polylinePreparer on the box's thread while preparesPolylines holds, with the scale of
    // then; it reads nothing of the box afterwards.
    class PolylinePreparer;
    // Whether polylines may be prepared apart: at a pixel ratio of 1 with the reduction per
    // column on. Where the pixels are one pixel wide lines on whole pixels, however a curve's
    // polylines are cut and in whatever order those of one colour are painted, the picture is
    // the same.
    bool preparesPolylines() const {
        fitImage();
        return m_reduceColumns && m_image.devicePixelRatio() <= 1;
    }
    PolylinePreparer polylinePreparer() const;
    // A curve: on a screen of pixel ratio 1 exactly drawPolyline; on a high-dpi screen the
    // polyline drawn anti-aliased at the device pixels, its points where they fall rather
    // than on whole pixels of the inner area, one pixel of the inner area thick.
    // With kept (at a pixel ratio of 1 only: true when it kept them), the lines it paints
    // are added to *kept as drawPolyline adds them.
    template <typename PointAt>
    bool drawCurve(std::size_t count, PointAt userPointAt, const QColor& colour,
                   std::vector<QLineF>* kept = nullptr) {
        fitImage();
        if (m_image.devicePixelRatio() <= 1) {
            drawPolyline(count, userPointAt, colour, kept);
            return kept != nullptr;
        }
        const UserScale& userScale = scale();
        std::vector<QPointF> pixels;
        pixels.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const QPointF user = userPointAt(i);
            pixels.emplace_back(userScale.toPixelX(user.x()), userScale.toPixelY(user.y()));
        }
        paintSmoothPolyline(pixels, colour);
        return false;
    }
    // Wipes the image to the background colour.
    void clear();

    // The persistent image of the inner area (device pixels, with their pixel ratio).
    const QImage& image() const;
    // Whether the persistent image exists yet: it is made when the box is first painted,
    // drawn into or asked for its image, not for its scale alone.
    bool holdsImage() const { return !m_image.isNull(); }

    // Whether a polyline drawn at a pixel ratio of 1 goes to the painter reduced per pixel
    // column (PolylineRun), the same pixels from fewer lines; on unless a test compares. Off,
    // no polyline is prepared apart either: every point is drawn, piece after piece.
    void setColumnReduction(bool reduce) { m_reduceColumns = reduce; }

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

    // Room for count more lines after those of the batch, to be written in place.
    QLineF* reserveLines(std::size_t count);

    // The scale's numbers held apart, for a curve's many points: the pixel of a point is
    // exactly UserScale::toPixelX and toPixelY of it.
    class PixelMapping {
    public:
        explicit PixelMapping(const UserScale& scale)
            : m_x1(scale.left())
            , m_y1(scale.top())
            , m_width(scale.pixelSize().width())
            , m_height(scale.pixelSize().height())
            , m_spanX(scale.spanX())
            , m_spanY(scale.spanY()) {}

        double x(double user) const { return (user - m_x1) * m_width / m_spanX; }
        double y(double user) const { return (user - m_y1) * m_height / m_spanY; }
#if defined(__SSE2__)
        // Pixels of two points at once; bit k of the result is set when point k is finite and
        // less than 2^30 pixels away, and only then are x[k] and y[k] its snapped pixel.
        int snapPair(QPointF a, QPointF b, double* x, double* y) const;
#endif

    private:
        double m_x1, m_y1, m_width, m_height, m_spanX, m_spanY;
    };

    // The snapped pixels of a few hundred consecutive points, worked out before the lines
    // between them, so that the arithmetic runs without a branch on the digits and the loop
    // over the lines without a call. A point without a place (not finite) is a break.
    struct SnappedChunk {
        static constexpr std::size_t kPoints = 256;
        double x[kPoints];
        double y[kPoints];
        bool isBreak[kPoints];

        template <typename PointAt>
        void snap(const PixelMapping& mapping, std::size_t size, PointAt userPointAt) {
            std::size_t k = 0;
#if defined(__SSE2__)
            for (; k + 1 < size; k += 2) {
                const QPointF a = userPointAt(k);
                const QPointF b = userPointAt(k + 1);
                const int ordinary = mapping.snapPair(a, b, x + k, y + k);
                isBreak[k] = false;
                isBreak[k + 1] = false;
                if (ordinary != 3) {
                    if ((ordinary & 1) == 0) {
                        snapOne(mapping, k, a);
                    }
                    if ((ordinary & 2) == 0) {
                        snapOne(mapping, k + 1, b);
                    }
                }
            }
#endif
            for (; k < size; ++k) {
                snapOne(mapping, k, userPointAt(k));
            }
        }
        // std::round of the pixel, as drawLines snaps it.
        void snapOne(const PixelMapping& mapping, std::size_t k, QPointF user) {
            const double px = mapping.x(user.x());
            const double py = mapping.y(user.y());
            isBreak[k] = !(std::isfinite(px) && std::isfinite(py));
            x[k] = isBreak[k] ? 0 : std::round(px);
            y[k] = isBreak[k] ? 0 : std::round(py);
        }
    };

    // The lines of a polyline between snapped points, written in place into the room that
    // reserveLines made, as addSnappedLine adds them: a line that repeats the one before it
    // is left out. The last point, the last line and the bounds are kept in local values;
    // finish counts the lines into the batch and widens its bounds.
    //
    // With reduceColumns, consecutive points in one pixel column (the same snapped x) give
    // only their first, lowest, highest and last point, in their order (the M4 reduction):
    // the lines between points of one column are vertical, and those of the first, lowest,
    // highest and last point cover every pixel from the lowest to the highest as the whole
    // run of them does, while the lines into and out of the column stay as they are. So the
    // same pixels are drawn from about four points a column, however many points land there.
    // Only at a pixel ratio of 1: above it a line of one pixel's width is painted over
    // several device pixels, with ends of its own, and the lines of a run are all drawn.
    class PolylineRun {
    public:
        // lines: the room after the batch's lines, which are none (a polyline is a batch of
        // its own).
        PolylineRun(QLineF* lines, bool reduceColumns)
            : m_first(lines)
            , m_next(lines)
            , m_reduceColumns(reduceColumns) {}
        void add(const SnappedChunk& chunk, std::size_t size) {
            for (std::size_t k = 0; k < size; ++k) {
                if (chunk.isBreak[k]) {
                    endColumn();
                    m_hasPrevious = false;
                } else if (m_reduceColumns) {
                    takeIntoColumn(chunk.x[k], chunk.y[k]);
                } else {
                    addPoint(chunk.x[k], chunk.y[k]);
                }
            }
        }
        // Ends the run: the number of lines written, with the pixels they cover added to
        // *bounds.
        std::size_t finish(QRectF& bounds);

    private:
        void addPoint(double x, double y) {
            if (m_hasPrevious) {
                addLine(m_previousX, m_previousY, x, y);
            }
            m_previousX = x;
            m_previousY = y;
            m_hasPrevious = true;
        }
        // A point of a column: its y and its place among the column's points.
        struct ColumnPoint {
            double y = 0;
            std::size_t index = 0;
        };
        void takeIntoColumn(double x, double y) {
            if (m_inColumn && x == m_columnX) {
                const ColumnPoint point{y, ++m_columnLast.index};
                m_columnLast = point;
                m_columnLow = y < m_columnLow.y ? point : m_columnLow;
                m_columnHigh = y > m_columnHigh.y ? point : m_columnHigh;
                return;
            }
            endColumn();
            m_inColumn = true;
            m_columnX = x;
            m_columnFirst = m_columnLow = m_columnHigh = m_columnLast = {y, 0};
        }
        void endColumn() {
            if (!m_inColumn) {
                return;
            }
            m_inColumn = false;
            addPoint(m_columnX, m_columnFirst.y);
            const bool lowFirst = m_columnLow.index <= m_columnHigh.index;
            const ColumnPoint& earlier = lowFirst ? m_columnLow : m_columnHigh;
            const ColumnPoint& later = lowFirst ? m_columnHigh : m_columnLow;
            const std::size_t last = m_columnLast.index;
            if (earlier.index != 0 && earlier.index != last) {
                addPoint(m_columnX, earlier.y);
            }
            if (later.index != 0 && later.index != last && later.index != earlier.index) {
                addPoint(m_columnX, later.y);
            }
            if (last != 0) {
                addPoint(m_columnX, m_columnLast.y);
            }
        }
        void addLine(double ax, double ay, double bx, double by) {
            if (m_hasLast && ((ax == m_ax && ay == m_ay && bx == m_bx && by == m_by) ||
                              (ax == m_bx && ay == m_by && bx == m_ax && by == m_ay))) {
                return;
            }
            *m_next++ = QLineF(ax, ay, bx, by);
            m_hasLast = true;
            m_ax = ax;
            m_ay = ay;
            m_bx = bx;
            m_by = by;
            m_left = std::min({m_left, ax, bx});
            m_right = std::max({m_right, ax, bx});
            m_top = std::min({m_top, ay, by});
            m_bottom = std::max({m_bottom, ay, by});
        }

        QLineF* m_first;
        QLineF* m_next;
        bool m_reduceColumns;
        bool m_inColumn = false;
        double m_columnX = 0;
        ColumnPoint m_columnFirst, m_columnLow, m_columnHigh, m_columnLast;
        bool m_hasPrevious = false;
        bool m_hasLast = false;
        double m_previousX = 0, m_previousY = 0;
        double m_ax = 0, m_ay = 0, m_bx = 0, m_by = 0;
        double m_left = std::numeric_limits<double>::infinity();
        double m_top = std::numeric_limits<double>::infinity();
        double m_right = -std::numeric_limits<double>::infinity();
        double m_bottom = -std::numeric_limits<double>::infinity();
    };
    void endLines(const QColor& colour);
    // Points in pixels of the inner area; one that is not finite is a break.
    void paintSmoothPolyline(const std::vector<QPointF>& pixels, const QColor& colour);

    // Makes the image and the scale match the inner size and pixel ratio, keeping what the
    // image holds. A hidden widget learns of a resize only when it is shown, so every use of
    // either checks first.
    // The scale to the box's present size; the image to it too (made when first needed:
    // painting or drawing, not the scale alone).
    void fitScale() const;
    void fitImage() const;

    mutable QImage m_image;
    QColor m_background = Qt::white;
    mutable UserScale m_scale;
    mutable QSize m_scaleSize;   // the pixel size m_scale was made for
    std::vector<QLineF> m_batch; // pixels of the inner area, snapped; room beyond the count
    std::size_t m_batchCount = 0;
    QRectF m_batchBounds;
    bool m_hasUserScale = false; // until setScale, a user unit is a pixel
    bool m_plainRender = false;  // the keyboard focus is not shown
    bool m_reduceColumns = true;
};

class PictureBox::PolylinePreparer {
public:
    // Adds the lines of the polyline through count points in user units that userPointAt(i)
    // gives, as drawPolyline reduces them.
    template <typename PointAt> void add(std::size_t count, PointAt userPointAt) {
        // Room for the lines of a polyline before they are known, kept by each thread.
        thread_local std::vector<QLineF> room;
        if (room.size() < count) {
            room.resize(count);
        }
        PolylineRun run(room.data(), true);
        SnappedChunk chunk;
        for (std::size_t first = 0; first < count; first += SnappedChunk::kPoints) {
            const std::size_t size = std::min(SnappedChunk::kPoints, count - first);
            chunk.snap(m_mapping, size, [&](std::size_t k) { return userPointAt(first + k); });
            run.add(chunk, size);
        }
        QRectF bounds;
        const std::size_t made = run.finish(bounds);
        m_lines.insert(m_lines.end(), room.begin(),
                       room.begin() + static_cast<std::ptrdiff_t>(made));
    }
    // The lines added so far, in pixels of the inner area.
    std::span<const QLineF> lines() const { return m_lines; }

private:
    friend class PictureBox;
    explicit PolylinePreparer(const UserScale& scale)
        : m_mapping(scale) {}

    PixelMapping m_mapping;
    std::vector<QLineF> m_lines;
};

inline PictureBox::PolylinePreparer PictureBox::polylinePreparer() const {
    return PolylinePreparer(scale());
}

#if defined(__SSE2__)
// The same operations as PixelMapping::x and y on both lanes, and rounding as std::round does.
// Below 2^30 the truncation t to a whole number is exact, and so are the fraction f = v - t and
// 2 f, whose truncation is 1 for f >= 0.5, -1 for f <= -0.5 and 0 in between; t plus that
// carries the sign of v, or is +0, to which the sign of v is then given as std::round gives it.
inline int PictureBox::PixelMapping::snapPair(QPointF a, QPointF b, double* x, double* y) const {
    const __m128d px = _mm_div_pd(
        _mm_mul_pd(_mm_sub_pd(_mm_set_pd(b.x(), a.x()), _mm_set1_pd(m_x1)), _mm_set1_pd(m_width)),
        _mm_set1_pd(m_spanX));
    const __m128d py = _mm_div_pd(
        _mm_mul_pd(_mm_sub_pd(_mm_set_pd(b.y(), a.y()), _mm_set1_pd(m_y1)), _mm_set1_pd(m_height)),
        _mm_set1_pd(m_spanY));
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d limit = _mm_set1_pd(0x1p30);
    // Not a number compares false: such a point is not ordinary.
    const __m128d ordinary = _mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, px), limit),
                                        _mm_cmplt_pd(_mm_andnot_pd(sign, py), limit));
    const auto round = [&](__m128d v) {
        v = _mm_and_pd(v, ordinary); // 0 where the point is not ordinary: nothing overflows
        const __m128i whole = _mm_cvttpd_epi32(v);
        const __m128d fraction = _mm_sub_pd(v, _mm_cvtepi32_pd(whole));
        const __m128i step = _mm_cvttpd_epi32(_mm_add_pd(fraction, fraction));
        const __m128d rounded = _mm_cvtepi32_pd(_mm_add_epi32(whole, step));
        return _mm_or_pd(rounded, _mm_and_pd(v, sign));
    };
    _mm_storeu_pd(x, round(px));
    _mm_storeu_pd(y, round(py));
    return _mm_movemask_pd(ordinary);
}
#endif

} // namespace forms
