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
#include "ui/forms/picture_box.h"
#include "ui/plot_form.h"
#include "ui/plot_windows.h"

// The example circuit (R1 = R2 = 10 kohm, C1 = 22.508 nF, C2 = 11.254 nF, a 741-like
// amplifier) as the last fixed-range plot command of 1000 steps leaves it.
inline void StoreExampleCircuit(AnalysisState& state) {
    state.R1 = 10000;
    state.R2 = 10000;
    state.C1 = 22.508e-9;
    state.C2 = 11.254e-9;
    state.Avo = 200000;
    state.Fc = 3e6;
    state.SampleCount = 1000;
    state.CustomRange = 0;
}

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
