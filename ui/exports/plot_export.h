// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "core/sweep_cache.h"
#include "files/whole_file.h"
#include "plot/plot_data.h"

class QImage;
class QWidget;

// Files that the plot windows write for the user: the picture, the curves as numbers, the
// circuit as a netlist.

// image as PNG, at its own pixels (device pixels of the screen it was drawn for).
QByteArray PngOf(const QImage& image);

class QPainter;

// The plot of record drawn again by DrawPlot into painter over size pixels from its origin
// (the inner area of Picture1): white, then each batch of lines a path, the curves unbroken
// paths through their samples.
void DrawPlotVector(QPainter& painter, const PlotRecord& record, QSize size, SweepCache& sweeps);

// The plot of record drawn again as an SVG of size pixels (the inner area of Picture1) by
// DrawPlot, on the sweep that sweeps gives for its circuit and N: the same ticks and curves,
// each batch of lines a path, the curves unbroken paths through their samples.
QByteArray PlotSvg(const PlotRecord& record, QSize size, SweepCache& sweeps);
