// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "core/numeric_text.h"
#include "core/time_response.h"
#include "ui/kit/background_run.h"
#include "ui/kit/picture_path.h"
#include "ui/kit/plot_view.h"
#include "ui/save_file_dialog.h"

class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
namespace kit {
struct AnalysisContext;
}

// One curve of the window "Risposta nel tempo" on the kit's plot view: a white box with its
// axes and the read-out of the curve's value at the cursor (the mouse, or Left, Right, Home and
// End when the box has the focus), with the kit's zoom, grid and menu. The value read out is the
// curve's own function at the cursor's abscissa, not an interpolation between samples.
class TimePlotView : public kit::PlotView {
    Q_OBJECT
public:
    struct Curve {
        QString title;                    // above the box
        std::vector<double> x;            // ascending
        std::vector<double> y;            // as many as x
        bool logarithmicX = false;        // a frequency axis
        QString xSymbol, xUnit;           // "t", "s"
        QString ySymbol, yUnit;           // "Vo/Vi", "" or "τ", "s"
        std::function<double(double)> at; // the curve at any abscissa within the range
        std::vector<double> markers;      // levels drawn dashed across the box
        QColor colour = Qt::black;
    };

    explicit TimePlotView(QWidget* parent = nullptr);
    void setCurve(Curve curve);
    const Curve& curve() const { return m_curve; }

private:
    Curve m_curve;
};

// The frequencies of the group delay plot: sampleCount steps (at most 20000) from startHz to
// stopHz on a logarithmic grid (the plot window's range, or the sweep's six decades).
struct DelayRange {
    double startHz = 1;
    double stopHz = 1e6;
    std::int32_t sampleCount = 1000;
};

// What the window shows of a circuit: its figures, the step over the span that shows its
// settling and the group delay over range. Plain values from the core, so that they can be
// computed on any thread.
struct TimeContents {
    TimeFigures figures;
    std::vector<StepSample> stepSamples;
    std::vector<DelaySample> delaySamples;
};
TimeContents TimeContentsOf(const Circuit& circuit, const DelayRange& range);

// The window "Risposta nel tempo" of one circuit: the step response over a span that shows its
// settling, the group delay over a frequency range, each with its read-out, and the list of
// every figure of the circuit. The right button on a plot offers "Copia immagine", "Salva
// immagine…" (PNG or SVG) and "Esporta dati…" (CSV); each file is written whole or not at all,
// with the plot windows' messages. Escape or "Chiudi" closes the window, which then deletes
// itself.
//
// A sharply resonant circuit (a Q of some thousands) takes a while to compute: such a circuit
// is computed on a worker thread, and when that takes longer than about 0.2 s the window opens
// at once with an indeterminate progress bar and "Annulla", stays responsive, and shows the
// plots and figures only when they are all there. "Annulla" discards the computation: the
// window then shows no curve and no figure.
class TimeWindow : public QWidget {
    Q_OBJECT
public:
    TimeWindow(const Circuit& circuit, const DelayRange& range, QWidget* parent = nullptr);
    ~TimeWindow() override;

    // Empty (no samples, every figure NaN) while the computation runs or after it was cancelled.
    const TimeFigures& figures() const { return m_figures; }
    TimePlotView* stepPlot() const { return m_stepPlot; }
    TimePlotView* delayPlot() const { return m_delayPlot; }

    // Replace the modal message box and the file dialog, so that a test can answer both.
    void setMessageFunction(ShowMessage show);
    void setSaveFileDialog(SaveFileDialog dialog);

    // The entries of a plot's context menu ("Copia immagine", "Salva immagine…", "Esporta
    // dati…") as a menu of their own; the plot's menu follows them with the view's entries.
    std::unique_ptr<QMenu> makePlotMenu(TimePlotView* plot);
    void copyImage(TimePlotView* plot);
    void saveImage(TimePlotView* plot);
    void exportData(TimePlotView* plot);

    // Whether the window waits for its contents.
    bool computing() const { return m_waiting; }
    // "Annulla": the contents being computed are thrown away when they come.
    void cancel();

    // The step samples and the delay samples the plots show.
    const std::vector<StepSample>& stepSamples() const { return m_stepSamples; }
    const std::vector<DelaySample>& delaySamples() const { return m_delaySamples; }

signals:
    // The wait for the contents ended: complete (they are shown) or cancelled.
    void computationFinished(bool complete);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<TimeContents> computeContents(const DelayRange& range);
    void buildLayout(bool ready);
    QLabel* makeReadout(const char* name, TimePlotView* plot);
    void buildWaitWidgets();
    std::vector<kit::MenuEntry> plotEntries(TimePlotView* plot);
    kit::PictureSource pictureOf(TimePlotView* plot);
    void setCurves();
    void showContents(TimeContents contents);
    void fillFigureList();

    Circuit m_circuit;
    TimeFigures m_figures;
    std::vector<StepSample> m_stepSamples;
    std::vector<DelaySample> m_delaySamples;
    TimePlotView* m_stepPlot = nullptr;
    TimePlotView* m_delayPlot = nullptr;
    QGroupBox* m_figureList = nullptr;
    kit::BackgroundRun* m_run = nullptr; // for a circuit computed on a worker
    bool m_waiting = false;              // for the worker's contents
    QLabel* m_status = nullptr; // these three only while the window waits or after a cancel
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    ShowMessage m_show;
    SaveFileDialog m_saveDialog;
};

// Opens a new window "Risposta nel tempo" of circuit over range, shown without blocking any
// other window, and returns it. It has no parent and deletes itself when closed.
TimeWindow* OpenTimeWindow(const Circuit& circuit, const DelayRange& range);

// The way in "Risposta al gradino e ritardo di gruppo…": the window of the circuit the plot was
// drawn from, over the plot's range in its N steps (before a plot: the stored circuit over the
// window's decades; from the verification: its circuit over six decades). It applies when that
// circuit has figures.
QWidget* OpenTimeResponseOfPlot(const kit::AnalysisContext& context);
bool PlotHasTimeResponse(const kit::AnalysisContext& context);
