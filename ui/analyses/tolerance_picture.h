// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

#include "plot/axis_labels.h"
#include "plot/tolerance_plot.h"

class QPainter;

// The picture of a tolerance analysis: the strip of level captions on the left, the plot box
// with the ticks of the plot windows and the five curves, the strip of frequency captions below
// and a legend under it. One renderer for the window, the PNG and the SVG.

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

// Draws picture (or, with none, the empty box with its ticks) into painter over size pixels.
void PaintTolerancePicture(QPainter& painter, QSize size, const TolerancePicture* picture);

// The picture as an image of size logical pixels at devicePixelRatio, and as SVG.
QImage TolerancePictureImage(const TolerancePicture* picture, QSize size,
                             double devicePixelRatio = 1);
QByteArray TolerancePictureSvg(const TolerancePicture* picture, QSize size);
