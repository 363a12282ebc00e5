// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

#include "core/sweep_cache.h"
#include "plot/plot_data.h"

class PlotForm;

// The plot of a window as the user sees it, for the clipboard and the files: the plot box
// Picture1 with the caption strips beside and under it (the level captions, the frequency
// captions and "[Hz]"), and under them, at the right, the legend of the two curves (Line8
// with "fase G(f)", Line22 with "moduloG(f)"), each in the window's own fonts and colours on
// the window's grey. Neither the keyboard-focus border of the plot box nor the marker of
// "Leggi sulla curva" is part of it.
struct PlotPictureLayout {
    QRect plotArea;  // in the window: Picture1, Picture3 and Picture4 together
    QRect legend;    // in the window: Line8, Label15, Line22 and Label16 together
    QPoint legendAt; // where the legend's top-left corner goes in the picture
    QSize size;      // of the picture, pixels
};
PlotPictureLayout PictureLayoutOf(const PlotForm& window);

// The picture in pixels at the window's device pixel ratio: the window's own drawing of
// those areas, so the plot area is exactly what a grab of the window shows there.
QImage PlotPictureImage(PlotForm& window);

// The picture as SVG: every caption as <text> with its font and colour, the legend lines and
// the strips as shapes, and the ticks and curves drawn again from plot as paths (DrawPlot); an
// empty plot box without a plot.
QByteArray PlotPictureSvg(PlotForm& window, const std::optional<PlotRecord>& plot,
                          SweepCache& sweeps);
