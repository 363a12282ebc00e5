// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "plot/xy_plot.h"
#include "ui/kit/picture_path.h"

class QKeyEvent;
class QMenu;
class QPainter;

namespace kit {

// A plot that keeps a style of its own (its captions, ticks and read-out) and takes the view's
// zoom, grid, cursor and menu: the view keeps the range, the grid and the cursor, and asks the
// renderer where the plot box lies, how the range maps onto it and how to draw it. The range is
// in the renderer's own units, linear on both axes unless its frame says otherwise.
class PlotRenderer {
public:
    virtual ~PlotRenderer() = default;
    // The whole plot, where "Zoom iniziale" goes back to.
    virtual XyRange initialRange() const = 0;
    // The plot box and the axis mappings of range over width x height pixels.
    virtual XyFrame frame(const XyRange& range, double width, double height) const = 0;
    // Draws the plot with view's range, grid and cursor over size pixels.
    virtual void paint(QPainter& painter, QSize size, const XyViewState& view) const = 0;
    // Whether paint without a cursor, then paintCursor over it, draws the very pixels that
    // paint with the cursor draws, so that the view may keep the first while the cursor
    // moves; by default not, and every paint draws the whole plot.
    virtual bool paintsCursorApart() const { return false; }
    virtual void paintCursor(QPainter& /*painter*/, QSize /*size*/,
                             const XyViewState& /*view*/) const {}
    // The title of its SVG.
    virtual QString title() const = 0;
    // Where a cursor key moves the cursor; by default the view's own steps.
    virtual double cursorAfterKey(const XyFrame& frame, double cursorX, CursorKey key,
                                  bool bigStep) const {
        return CursorAfterKey(frame, cursorX, key, bigStep);
    }
    // The view's read-out (and tooltip) at x; none by default, the window reads cursorMoved.
    virtual QString readout(double /*x*/) const { return {}; }
};

// The XY plot of an analysis window (plot/xy_plot.h drawn with QPainter): linear, logarithmic
// or dB axes, any number of curves, shaded bands and a legend, a grid that can be switched off,
// and a cursor that reads every curve: the mouse, or Left and Right (Shift: ten times as far),
// Home and End while the view has the focus. The wheel zooms about the point under the mouse,
// a box dragged with the left button zooms onto it, + and - zoom about the cursor, and "Zoom
// iniziale" (or 0) goes back to the whole model. The right button, the Menu key and Shift+F10
// open the context menu: the window's entries (setMenuEntries) and then the view's own
// ("Griglia", "Zoom iniziale").
class PlotView : public QWidget {
    Q_OBJECT
public:
    explicit PlotView(QWidget* parent = nullptr);

    // Shows model over its whole range, with no cursor.
    void setModel(XyPlotModel model);
    const XyPlotModel& model() const { return m_model; }
    // Shows the plot of renderer instead of a model, over its whole range, with no cursor;
    // null goes back to the model.
    void setRenderer(std::shared_ptr<const PlotRenderer> renderer);

    XyRange range() const { return m_range; }
    void setRange(const XyRange& range);
    void resetZoom(); // "Zoom iniziale"
    bool zoomed() const { return !(m_range == initialRange()); }
    // Zooms by factor (below 1 in) about the pixel at.
    void zoomAt(QPointF at, double factor);

    bool gridVisible() const { return m_grid; }
    void setGridVisible(bool visible);

    // Puts the cursor at abscissa x (held within the range) and updates the read-out; NaN takes
    // the cursor away.
    void setCursorX(double x);
    double cursorX() const { return m_cursorX; }
    // The read-out at the cursor (ReadoutText in the locale's decimal separator); empty without
    // a cursor.
    QString readoutText() const { return m_readout; }

    // Draws the plot as the view shows it (without the focus frame) over size pixels.
    void paintPlot(QPainter& painter, QSize size) const;
    QImage picture() const; // at the screen's device pixel ratio
    QByteArray svg() const;
    // The plot as picture and SVG for the picture path, with the dialogs' parent and the save
    // dialog and message functions of the window that shows it.
    PictureSource pictureSource(QWidget* parent, SaveFileDialog saveDialog, ShowMessage show) const;

    // The window's entries that come first in the context menu, built when it opens, and the
    // objectName of the menu. Without them the view emits menuRequested instead.
    void setMenuEntries(QString menuName, std::function<std::vector<MenuEntry>()> entries);
    // The view's own entries: "Griglia" (checkable) and "Zoom iniziale".
    std::vector<MenuEntry> viewEntries();
    // The context menu as it opens: the window's entries, a separator, the view's.
    std::unique_ptr<QMenu> makeMenu();

signals:
    void readoutChanged(const QString& text);
    void cursorMoved(double x);
    void rangeChanged();
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    XyFrame frame() const;
    XyRange initialRange() const;
    bool zoomByKey(int key);
    // Paints the plot from its kept body and the cursor over it; false where the body is not
    // kept (a renderer that draws its cursor with the rest, a pixel ratio that is not whole),
    // for paintPlot to draw all of it.
    bool paintKeptBody(QPainter& painter);
    // The body changes with the model, renderer, range, grid; size, ratio and separator are
    // checked when it is painted.
    void bodyChanged() { m_bodyValid = false; }

    XyPlotModel m_model;
    std::shared_ptr<const PlotRenderer> m_renderer;
    XyRange m_range;
    bool m_grid = true;
    double m_cursorX;
    QString m_readout;
    QString m_menuName;
    std::function<std::vector<MenuEntry>()> m_menuEntries;
    QPoint m_dragStart;
    QPoint m_dragEnd;
    bool m_dragging = false;
    // The plot without its cursor as last painted, in device pixels: a move of the cursor
    // paints it again and draws only the cursor over it.
    QImage m_body;
    bool m_bodyValid = false;
    std::string m_bodySeparator;
};

// The cursor key of event (Left, Right, Home, End), or none; whether it asks for the big step
// (with Shift). For every plot of the program that has a keyboard cursor.
std::optional<CursorKey> CursorKeyOf(const QKeyEvent& event);
bool BigCursorStep(const QKeyEvent& event);

// An XyCanvas over a QPainter, in the program's small sans-serif font.
class PainterCanvas final : public XyCanvas {
public:
    explicit PainterCanvas(QPainter& painter);
    void FillRect(const PixelRect& rect, Rgb colour) override;
    void StrokeRect(const PixelRect& rect, const XyPen& pen) override;
    void DrawLine(PlotPoint from, PlotPoint to, const XyPen& pen) override;
    void DrawPolyline(std::span<const PlotPoint> points, const XyPen& pen) override;
    void FillPolygon(std::span<const PlotPoint> points, Rgb colour) override;
    void FillCircle(PlotPoint centre, double radius, Rgb colour) override;
    void DrawText(PlotPoint at, const std::string& text, TextWeight weight, Rgb colour) override;
    double TextWidth(const std::string& text, TextWeight weight) override;
    double LineHeight() override;
    double Ascent() override;
    void ClipTo(const PixelRect* rect) override;

private:
    QPainter& m_painter;
};

} // namespace kit
