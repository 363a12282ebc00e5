// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "core/sweep_cache.h"
#include "plot/plot_data.h"

class QImage;
class QWidget;

// Files that the plot windows write for the user: the picture, the curves as numbers, the
// circuit as a netlist.

// Writes contents to path all at once through QSaveFile: either the whole file is there
// afterwards, replacing any file of that name, or nothing is written. Returns an empty text,
// or why the file could not be written, in Italian ("la cartella non esiste").
QString WriteWholeFile(const QString& path, const QByteArray& contents);

// The message for a file that could not be written: the file and the reason.
QString WriteFailureMessage(const QString& path, const QString& reason);

// image as PNG, at its own pixels (device pixels of the screen it was drawn for).
QByteArray PngOf(const QImage& image);

// The plot of record drawn again as an SVG of size pixels (the inner area of Picture1) by
// DrawPlot, on the sweep that sweeps gives for its circuit and N: the same ticks and curves,
// each batch of lines a path, the curves unbroken paths through their samples.
QByteArray PlotSvg(const PlotRecord& record, QSize size, SweepCache& sweeps);
