// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <limits>
#include <optional>
#include <vector>

#include "plot/axis_labels.h"
#include "plot/tolerance_plot.h"
#include "plot/xy_plot.h"
#include "ui/kit/plot_view.h"

class QPainter;

// The picture of a tolerance analysis: the strip of level captions on the left, the plot box
// with the ticks of the plot windows and the five curves, the strip of frequency captions below
// and a legend under it. One renderer for the window, the PNG and the SVG, on the kit's view:
// its range is the plot windows' user scale (0 .. 110 on both axes at the whole plot), zoom
// moves the curves, the ticks and the captions along, and the ticks are the plot's grid.

// Colours of the curves: the nominal curve as the plot windows draw the modulus, the Monte
// Carlo envelope blue, the worst-case envelope dashed dark orange.
inline const QColor kNominalColour(0, 0, 0);
inline const QColor kMonteCarloColour(0, 0, 255);
inline const QColor kCornerColour(204, 102, 0);

struct TolerancePicture {
    TolerancePlotCurves curves;
    std::vector<CaptionPlacement> levelCaptions;
    std::vector<CaptionPlacement> frequencyCaptions;
    int decadeCount = 6;
    bool phase = false; // the phase captions are red, as in the plot windows
};

// The picture of result for the plot of record, with captions in decimalSeparator.
TolerancePicture TolerancePictureOf(const ToleranceResult& result, const PlotRecord& record,
                                    ReadoutMode mode, std::string_view decimalSeparator);

// Where the parts lie in a picture of size pixels.
struct TolerancePictureLayout {
    QRect levelStrip;
    QRect plotBox; // the user scale 0 .. 110 spans it on both axes
    QRect frequencyStrip;
    QRect legend;
};
TolerancePictureLayout TolerancePictureLayoutOf(QSize size);

// The user scale of the whole plot, 0 .. 110 on both axes.
inline constexpr XyRange kWholeTolerancePlot{0, 110, 0, 110};

// Draws picture (or, with none, the empty box with its ticks) into painter over size pixels,
// the part range of the user scale in the box; without grid no ticks; a dotted line at the
// cursor's cursorX (user scale) unless it is NaN.
void PaintTolerancePicture(QPainter& painter, QSize size, const TolerancePicture* picture,
                           const XyRange& range = kWholeTolerancePlot, bool grid = true,
                           double cursorX = std::numeric_limits<double>::quiet_NaN());

// The plot for a kit::PlotView: the picture of a result (or the empty box), the frame of the
// plot box over the user scale, and the read-out's cursor keys: a hundredth of the data area
// (0 .. 100) of the range shown, a tenth with Shift, Home and End to the data area's ends.
class TolerancePlotRenderer final : public kit::PlotRenderer {
public:
    explicit TolerancePlotRenderer(std::optional<TolerancePicture> picture = std::nullopt)
        : m_picture(std::move(picture)) {}
    XyRange initialRange() const override { return kWholeTolerancePlot; }
    XyFrame frame(const XyRange& range, double width, double height) const override;
    void paint(QPainter& painter, QSize size, const XyViewState& view) const override;
    // The cursor is a line in the plot box, which nothing is drawn over.
    bool paintsCursorApart() const override { return true; }
    void paintCursor(QPainter& painter, QSize size, const XyViewState& view) const override;
    QString title() const override;
    double cursorAfterKey(const XyFrame& frame, double cursorX, CursorKey key,
                          bool bigStep) const override;

private:
    std::optional<TolerancePicture> m_picture;
};
