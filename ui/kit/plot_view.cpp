// SPDX-License-Identifier: MIT
#include "ui/kit/plot_view.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>
#include <limits>

#include "ui/forms/context_menu_key.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"

namespace kit {

namespace {

QColor ColourOf(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

QPen PenOf(const XyPen& pen) {
    QPen result(ColourOf(pen.colour), pen.width, pen.dashed ? Qt::DashLine : Qt::SolidLine);
    return result;
}

QRectF RectOf(const PixelRect& rect) {
    return QRectF(rect.left, rect.top, rect.width, rect.height);
}

// Drawing and measuring both take their font from here, so that measured widths fit the drawn
// text.
QFont FontOf(TextWeight weight) {
    return forms::SansSerifFont(forms::kSmallPoints, weight == TextWeight::Bold
                                                         ? forms::Weight::Bold
                                                         : forms::Weight::Regular);
}

// A wheel notch zooms in or out by this factor.
constexpr double kWheelFactor = 0.8;

} // namespace

// Changes the hint and font of the caller's painter and does not put them back; a caller that goes
// on drawing brackets the canvas with save() and restore().
PainterCanvas::PainterCanvas(QPainter& painter)
    : m_painter(painter) {
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setFont(FontOf(TextWeight::Regular));
}

void PainterCanvas::FillRect(const PixelRect& rect, Rgb colour) {
    m_painter.fillRect(RectOf(rect), ColourOf(colour));
}

void PainterCanvas::StrokeRect(const PixelRect& rect, const XyPen& pen) {
    m_painter.setPen(PenOf(pen));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(RectOf(rect));
}

void PainterCanvas::DrawLine(PlotPoint from, PlotPoint to, const XyPen& pen) {
    m_painter.setPen(PenOf(pen));
    m_painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

// A point that is not finite breaks the line: with A, B, NaN, C, D the path has the strokes A-B
// and C-D. A lone finite point between two gaps adds just a moveTo and leaves no mark.
void PainterCanvas::DrawPolyline(std::span<const PlotPoint> points, const XyPen& pen) {
    QPainterPath path;
    bool drawing = false;
    for (const PlotPoint& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            drawing = false;
            continue;
        }
        if (drawing) {
            path.lineTo(point.x, point.y);
        } else {
            path.moveTo(point.x, point.y);
            drawing = true;
        }
    }
    m_painter.setPen(PenOf(pen));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
}

void PainterCanvas::FillPolygon(std::span<const PlotPoint> points, Rgb colour) {
    QPolygonF polygon;
    for (const PlotPoint& point : points) {
        polygon << QPointF(point.x, point.y);
    }
    // Without a pen the fill ends at the polygon's edge, with no outline around it.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ColourOf(colour));
    m_painter.drawPolygon(polygon);
    m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::FillCircle(PlotPoint centre, double radius, Rgb colour) {
    // The outline in the same colour, 1 wide, adds half a unit all round: a radius of 3 covers
    // about 3.5.
    m_painter.setPen(QPen(ColourOf(colour), 1));
    m_painter.setBrush(ColourOf(colour));
    m_painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
    m_painter.setBrush(Qt::NoBrush);
}

// The point is the left end of the baseline, not the top of the text. The regular font is put back
// afterwards, as the constructor set it.
void PainterCanvas::DrawText(PlotPoint at, const std::string& text, TextWeight weight, Rgb colour) {
    if (text.empty()) {
        return;
    }
    m_painter.setFont(FontOf(weight));
    m_painter.setPen(ColourOf(colour));
    m_painter.drawText(QPointF(at.x, at.y), QString::fromStdString(text));
    m_painter.setFont(FontOf(TextWeight::Regular));
}

// Measured from the font itself, not from the painter, so the result does not depend on what was
// drawn before.
double PainterCanvas::TextWidth(const std::string& text, TextWeight weight) {
    return QFontMetricsF(FontOf(weight)).horizontalAdvance(QString::fromStdString(text));
}

double PainterCanvas::LineHeight() {
    return QFontMetricsF(FontOf(TextWeight::Regular)).height();
}

double PainterCanvas::Ascent() {
    return QFontMetricsF(FontOf(TextWeight::Regular)).ascent();
}

// A rectangle replaces the clip set before rather than narrowing it; null turns clipping off.
void PainterCanvas::ClipTo(const PixelRect* rect) {
    if (rect == nullptr) {
        m_painter.setClipping(false);
    } else {
        m_painter.setClipRect(RectOf(*rect));
    }
}

// NaN stands for no cursor throughout the class. Mouse tracking brings move events with no button
// held, which the cursor needs to follow the mouse.
PlotView::PlotView(QWidget* parent)
    : QWidget(parent)
    , m_cursorX(std::numeric_limits<double>::quiet_NaN()) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(420, 220);
    setCursor(Qt::CrossCursor);
}

void PlotView::setModel(XyPlotModel model) {
    m_model = std::move(model);
    m_range = InitialRange(m_model);
    setAccessibleName(QString::fromStdString(m_model.title));
    m_cursorX = std::numeric_limits<double>::quiet_NaN();
    m_readout.clear();
    bodyChanged();
    update();
}

void PlotView::setRenderer(std::shared_ptr<const PlotRenderer> renderer) {
    m_renderer = std::move(renderer);
    // Comes after m_renderer is set, because initialRange() asks the renderer, or the model when
    // it is null.
    m_range = initialRange();
    m_cursorX = std::numeric_limits<double>::quiet_NaN();
    m_readout.clear();
    bodyChanged();
    update();
}

// Worked out anew from the range and the widget's present size, so a resize leaves no stale
// mapping behind.
XyFrame PlotView::frame() const {
    if (m_renderer) {
        return m_renderer->frame(m_range, width(), height());
    }
    return FrameOf(m_model, m_range, width(), height());
}

XyRange PlotView::initialRange() const {
    return m_renderer ? m_renderer->initialRange() : InitialRange(m_model);
}

void PlotView::setRange(const XyRange& range) {
    m_range = range;
    bodyChanged();
    // Placing the cursor again holds it within the new range and renews the read-out: a cursor at
    // 80 moves to 50 when the range becomes 0 to 50. Its signals go out before rangeChanged.
    if (std::isfinite(m_cursorX)) {
        setCursorX(m_cursorX);
    }
    update();
    emit rangeChanged();
}

void PlotView::resetZoom() {
    setRange(initialRange());
}

void PlotView::zoomAt(QPointF at, double factor) {
    // The range passes through setRange, so the cursor, the kept body and the signals follow as
    // for a change from outside.
    setRange(ZoomedAbout(frame(), at.x(), at.y(), factor));
}

void PlotView::setGridVisible(bool visible) {
    m_grid = visible;
    bodyChanged();
    update();
}

void PlotView::setCursorX(double x) {
    // NaN is handled first, since clamping would not turn it into a position. Taking the cursor
    // away emits readoutChanged with an empty text, but not cursorMoved.
    if (std::isnan(x)) {
        m_cursorX = x;
        m_readout.clear();
        setToolTip({});
        update();
        emit readoutChanged(m_readout);
        return;
    }
    const XyFrame view = frame();
    // An infinite x ends up at the nearer end of the range.
    m_cursorX = std::clamp(x, view.x.low, view.x.high);
    m_readout =
        m_renderer
            ? m_renderer->readout(m_cursorX)
            : QString::fromStdString(ReadoutText(m_model, m_cursorX, forms::DecimalSeparator()));
    setToolTip(m_readout);
    update();
    emit readoutChanged(m_readout);
    emit cursorMoved(m_cursorX);
}

// Lays the plot out over the size given, not over the widget's own, and draws the cursor too when
// there is one. The save and restore keep the canvas's or renderer's font, pen and clip from the
// caller.
void PlotView::paintPlot(QPainter& painter, QSize size) const {
    painter.save();
    if (m_renderer) {
        m_renderer->paint(painter, size, {m_range, m_grid, m_cursorX});
        painter.restore();
        return;
    }
    PainterCanvas canvas(painter);
    DrawXyPlot(canvas, m_model, {m_range, m_grid, m_cursorX}, size.width(), size.height(),
               forms::DecimalSeparator());
    painter.restore();
}

// Goes through paintPlot, so the picture has the zoom, grid and cursor of the moment.
QImage PlotView::picture() const {
    return PictureImage([this](QPainter& painter, QSize size) { paintPlot(painter, size); }, size(),
                        devicePixelRatioF());
}

QByteArray PlotView::svg() const {
    return PictureSvg([this](QPainter& painter, QSize size) { paintPlot(painter, size); }, size(),
                      m_renderer ? m_renderer->title() : QString::fromStdString(m_model.title));
}

// The two functions capture this view and draw when they are called: the source must not be used
// after the view is gone, and it shows the state of that later moment.
PictureSource PlotView::pictureSource(QWidget* parent, SaveFileDialog saveDialog,
                                      ShowMessage show) const {
    return {parent, std::move(saveDialog), std::move(show), [this] { return picture(); },
            [this] { return svg(); }};
}

void PlotView::setMenuEntries(QString menuName, std::function<std::vector<MenuEntry>()> entries) {
    m_menuName = std::move(menuName);
    m_menuEntries = std::move(entries);
}

// The check mark and the enabled state are fixed when the list is built, so it is built for each
// menu; the grid action reads m_grid again when it runs.
std::vector<MenuEntry> PlotView::viewEntries() {
    return {
        {QStringLiteral("Grid"), QStringLiteral("Griglia"), [this] { setGridVisible(!m_grid); },
         true, true, m_grid},
        {QStringLiteral("ResetZoom"), QStringLiteral("Zoom iniziale"), [this] { resetZoom(); },
         zoomed()},
    };
}

std::unique_ptr<QMenu> PlotView::makeMenu() {
    std::vector<MenuEntry> entries = m_menuEntries ? m_menuEntries() : std::vector<MenuEntry>{};
    if (!entries.empty()) {
        // An entry without a name is the separator. It is left out when the window gives no
        // entries, so the menu does not begin with one.
        entries.push_back({});
    }
    for (MenuEntry& entry : viewEntries()) {
        entries.push_back(std::move(entry));
    }
    return MakeMenu(m_menuName.isEmpty() ? QStringLiteral("PlotViewMenu") : m_menuName, entries);
}

bool PlotView::paintKeptBody(QPainter& painter) {
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 1.5 a width of 421 would need 631.5 device pixels, which no image can have; at
    // 2 it takes 842.
    if ((m_renderer && !m_renderer->paintsCursorApart()) || ratio != std::floor(ratio)) {
        return false;
    }
    const XyFrame plotFrame = frame();
    const QSize pixels = size() * ratio;
    const std::string separator = forms::DecimalSeparator();
    // A resize, a move to another screen or a new decimal separator does not pass through
    // bodyChanged(), so these are compared here.
    if (!m_bodyValid || m_body.size() != pixels || m_body.devicePixelRatio() != ratio ||
        m_bodySeparator != separator) {
        m_body = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_body.setDevicePixelRatio(ratio);
        QPainter bodyPainter(&m_body);
        if (m_renderer) {
            m_renderer->paint(bodyPainter, size(),
                              {m_range, m_grid, std::numeric_limits<double>::quiet_NaN()});
        } else {
            PainterCanvas canvas(bodyPainter);
            DrawXyPlotBody(canvas, m_model, plotFrame, m_grid, width(), height(), separator);
        }
        m_bodyValid = true;
        m_bodySeparator = separator;
    }
    painter.drawImage(QPointF(0, 0), m_body);
    // The cursor's clip, font and pen must not reach the drag box and focus frame that paintEvent
    // draws next with this painter.
    painter.save();
    if (m_renderer) {
        m_renderer->paintCursor(painter, size(), {m_range, m_grid, m_cursorX});
    } else {
        PainterCanvas canvas(painter);
        // Keeps the cursor's drawing within the plot box.
        canvas.ClipTo(&plotFrame.box);
        DrawXyPlotCursor(canvas, m_model, plotFrame, m_cursorX);
    }
    painter.restore();
    return true;
}

void PlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!paintKeptBody(painter)) {
        paintPlot(painter, size());
    }
    // Drawn over the plot and not into the kept body, so a drag does not make the body invalid.
    // normalized() allows for a drag up or to the left.
    if (m_dragging) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(m_dragStart, m_dragEnd).normalized());
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        // drawRect reaches one pixel past the rectangle's width: for a view 420 wide the lines
        // fall at x = 1 and x = 418, one pixel in from either edge.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        m_dragEnd = event->position().toPoint();
        update();
    }
    // The cursor follows the mouse during a drag as well.
    setCursorX(CursorAtPixel(frame(), event->position().x()));
}

void PlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragStart = event->position().toPoint();
    // Starts the box empty; otherwise a repaint before the first move would stretch it to the end
    // of the previous drag.
    m_dragEnd = m_dragStart;
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before setRange(), whose signals may reach code that repaints the view.
    m_dragging = false;
    const QPoint end = event->position().toPoint();
    if (const std::optional<XyRange> box =
            ZoomedToBox(frame(), m_dragStart.x(), m_dragStart.y(), end.x(), end.y())) {
        setRange(*box);
    }
    // Needed even when ZoomedToBox gives no range: the drag box is still on the screen and has to
    // go.
    update();
}

void PlotView::wheelEvent(QWheelEvent* event) {
    // Qt counts 120 for one notch of a usual wheel. One notch up gives the factor 0.8, two notches
    // down 0.8 to the power -2, or 1.5625; finer wheels give fractions of a notch.
    const double notches = event->angleDelta().y() / 120.0;
    // No vertical movement, as with a purely horizontal scroll: the event is left to QWidget.
    if (notches == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    zoomAt(event->position(), std::pow(kWheelFactor, notches));
    event->accept();
}

bool PlotView::zoomByKey(int key) {
    const XyFrame view = frame();
    // Zooms about the cursor's abscissa, or the middle of the box without a cursor; vertically the
    // middle of the box serves in both cases.
    const QPointF centre(std::isfinite(m_cursorX) ? view.x.ToPixel(m_cursorX)
                                                  : view.box.left + view.box.width / 2,
                         view.box.top + view.box.height / 2);
    switch (key) {
    case Qt::Key_Plus:
        zoomAt(centre, kWheelFactor);
        return true;
    case Qt::Key_Minus:
        // The reciprocal, 1.25, so that one minus undoes one plus.
        zoomAt(centre, 1 / kWheelFactor);
        return true;
    case Qt::Key_0:
        resetZoom();
        return true;
    default:
        return false;
    }
}

void PlotView::keyPressEvent(QKeyEvent* event) {
    const XyFrame view = frame();
    const QPoint middle(static_cast<int>(view.box.left + view.box.width / 2),
                        static_cast<int>(view.box.top + view.box.height / 2));
    // The menu key comes first, then the zoom keys; a key taken here does not go on to the cursor
    // or to QWidget.
    if (forms::OpenContextMenuByKey(*this, *event, middle) || zoomByKey(event->key())) {
        return;
    }
    if (const std::optional<CursorKey> key = CursorKeyOf(*event)) {
        const bool big = BigCursorStep(*event);
        // Without a cursor m_cursorX goes in as NaN, so a renderer's own cursorAfterKey has to
        // cope with that. setCursorX then holds the result within the range.
        setCursorX(m_renderer ? m_renderer->cursorAfterKey(view, m_cursorX, *key, big)
                              : CursorAfterKey(view, m_cursorX, *key, big));
        return;
    }
    QWidget::keyPressEvent(event);
}

// None for a key that does not move the cursor, so that the caller can pass the event on.
std::optional<CursorKey> CursorKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
        return CursorKey::Left;
    case Qt::Key_Right:
        return CursorKey::Right;
    case Qt::Key_Home:
        return CursorKey::Home;
    case Qt::Key_End:
        return CursorKey::End;
    default:
        return std::nullopt;
    }
}

bool BigCursorStep(const QKeyEvent& event) {
    // Tests the Shift bit alone, so other modifiers held with it make no difference.
    return (event.modifiers() & Qt::ShiftModifier) != 0;
}

void PlotView::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for by other means than the mouse opens at the middle of the view, wherever the
    // pointer is.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : mapToGlobal(rect().center());
    if (!m_menuEntries) {
        emit menuRequested(at);
        return;
    }
    const std::unique_ptr<QMenu> menu = makeMenu();
    // exec() returns when the menu closes, so the menu outlives the choice made in it and is
    // deleted on leaving.
    menu->exec(at);
}

} // namespace kit
