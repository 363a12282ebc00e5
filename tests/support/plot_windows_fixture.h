// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QRadioButton>
#include <QString>

#include <clocale>

#include "core/analysis_state.h"
#include "plot/cursor_readout.h"
#include "tests/support/example_circuit.h"
#include "ui/forms/picture_box.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_windows.h"

inline void PinLocale(const QLocale& locale) {
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(locale);
}

inline QLabel* LabelOf(const QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QString::fromLatin1(name));
}

// A mouse move over Picture1 of window to x, y of the read-out scale (x 0 to 11000 from the
// left, y 11000 at the top to 0 at the bottom of the drawing area).
inline void MoveMouseTo(PlotForm& window, double x, double y,
                        Qt::MouseButtons buttons = Qt::NoButton) {
    forms::PictureBox* box = window.plotBox();
    const QSizeF inner(box->innerSize());
    const QPointF position = QPointF(x * inner.width() / kReadoutScale,
                                     (kReadoutScale - y) * inner.height() / kReadoutScale) +
                             QPointF(box->contentsRect().topLeft());
    QMouseEvent event(QEvent::MouseMove, position, box->mapToGlobal(position), Qt::NoButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
}
