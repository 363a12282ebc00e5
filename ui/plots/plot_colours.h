// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

#include "plot/plot_surface.h"

// The colours of the plot windows: the phase curve, its legend line, its captions and its
// read-out box share one red; the modulus and the ticks are drawn in the foreground black.
inline QColor PhaseColour() {
    return QColor(255, 0, 0);
}

// The colour of a plot line as the plot windows and their pictures draw it.
inline QColor PlotLineColour(LineColour colour) {
    return colour == LineColour::Red ? PhaseColour() : QColor(Qt::black);
}
