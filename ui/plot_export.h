// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

#include "plot/plot_data.h"
#include "plot/plot_surface.h"
#include "ui/whole_file.h"

class QImage;
class QWidget;

// Files that the plot windows write for the user: the picture, the curves as numbers, the
// circuit as a netlist.

// The colour of a plot line as the plot windows draw it.
QColor PlotLineColour(LineColour colour);

// image as PNG, at its own pixels (device pixels of the screen it was drawn for).
QByteArray PngOf(const QImage& image);

// The plot of record drawn again as an SVG of size pixels (the inner area of Picture1): the
// same ticks and curves from the same plot procedures, each batch of lines a path, the curves
// unbroken paths through their samples. The state of the program is not touched.
QByteArray PlotSvg(const PlotRecord& record, QSize size);
