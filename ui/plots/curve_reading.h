// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

#include "core/analysis_state.h"
#include "plot/plot_data.h"

struct PlotMenuContext;

namespace forms {
class PictureBox;
}

// "Leggi sulla curva" of one plot window. The read-out gives the point under the cursor; with
// this entry on, a small marker sits on the curve at the cursor's frequency, and the tooltip
// of Picture1 gains a second line with |Vo/Vi| there, in dB, and the real phase. Off, the
// window shows exactly what it did without it. The marker is a control of its own over the
// plot box, so the picture itself is never drawn into.
class CurveReading final : public QObject {
public:
    explicit CurveReading(forms::PictureBox* plotBox);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // Called with the new state whenever the user turns the entry on or off.
    void setOnChanged(std::function<void(bool)> changed) { m_changed = std::move(changed); }

    // Hides the marker until the next read-out (the picture was cleared).
    void hideMarker();

    // The user turns the entry on or off.
    void toggle();

    // After the read-out at x (read-out scale) in a window of decadeCount decades: the
    // tooltip for Picture1, readoutTooltip with the second line when the entry is on and a
    // curve is drawn (plotted), and the marker moved to the curve or hidden. The frequency
    // is the read-out's (state's range selection), the maxima those of the read-out's sweep
    // (left in state), the values those of the plotted circuit.
    QString tooltip(const QString& readoutTooltip, const AnalysisState& state,
                    const PlotRecord* plotted, int decadeCount, bool phaseMode, float x,
                    double innerWidth, double innerHeight);

private:
    forms::PictureBox* m_plotBox;
    QWidget* m_marker;
    bool m_on = false;
    std::function<void(bool)> m_changed;
};

// The menu entry "Leggi sulla curva" (checkable) of the window of a menu's context.
bool ReadsOnCurve(const PlotMenuContext& context);
void ToggleReadOnCurve(const PlotMenuContext& context);
