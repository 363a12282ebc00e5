// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "core/numeric_text.h"
#include "core/time_response.h"
#include "ui/exports/save_file_dialog.h"

class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QProgressBar;
class QPushButton;
class QThread;
namespace kit {
struct AnalysisContext;
}

// One curve of the window "Risposta nel tempo" drawn into a white box with its axes, and the
// read-out of the curve's value at the cursor: the mouse, or Left, Right, Home and End when the
// box has the focus. The value read out is the curve's own function at the cursor's abscissa,
// not an interpolation between samples. The right button or the menu key asks for the context
// menu (menuRequested).
class TimePlotView : public QWidget {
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

    // Draws the box, the axes, the curve and the cursor into painter over size pixels.
    void paintPlot(QPainter& painter, QSize size) const;
    QImage picture() const;
    QByteArray svg() const;

    // Puts the cursor at abscissa x (clamped to the range) and updates the read-out.
    void setCursorX(double x);
    double cursorX() const { return m_cursorX; }
    // "t = 1,0485 ms ; Vo/Vi = 0,99" with the locale's decimal separator; empty before the
    // cursor was placed.
    QString readoutText() const { return m_readout; }

signals:
    void readoutChanged(const QString& text);
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Frame;
    Frame frameOf(QSize size) const;

    Curve m_curve;
    double m_yLow = 0;
    double m_yHigh = 1;
    double m_cursorX = std::numeric_limits<double>::quiet_NaN();
    QString m_readout;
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

    // The context menu of a plot of this window, and its entries.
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
    void writeFile(const QString& path, const QByteArray& contents);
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
    QThread* m_worker = nullptr; // while it runs, and until its end is seen
    bool m_waiting = false;      // for the worker's contents
    QLabel* m_status = nullptr;  // these three only while the window waits or after a cancel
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
