// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>

#include <QByteArray>
#include <QWidget>

#include "core/bode.h"
#include "core/numeric_text.h"
#include "plot/xy_plot.h"
#include "ui/exports/save_file_dialog.h"
#include "ui/kit/picture_path.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QProgressBar;
class QPushButton;

namespace kit {
struct AnalysisContext;
class BackgroundRun;
class PlotView;
} // namespace kit

// "Diagramma di Bode": |Vo/Vi| in dB, the real phase and the group delay against log f, in
// three stacked plots of the analysis kit that share their cursor, over the range and the
// points of the fields "da [Hz]", "a [Hz]" and N ("Calcola", or Return in a field). The curves
// of the circuit with its amplifier, with an ideal amplifier and, while the main window holds
// the design of its capacitors, with them rounded to E12, E24 and E96, each switched by its
// check box; markers at ft, f0 and the peak; the figures of core/bode_report beside. The
// diagram is computed on the kit's background run, with progress and "Annulla".
class BodeWindow : public QWidget {
    Q_OBJECT
public:
    // The plots, top to bottom.
    enum Plot { Magnitude = 0, Phase = 1, Delay = 2 };

    BodeWindow(const Circuit& circuit, const BodeGrid& grid, bool standardValues,
               QWidget* parent = nullptr);
    ~BodeWindow() override;

    // The diagram shown; none before the first one came or after a refusal of the first.
    const std::optional<BodeResult>& result() const { return m_result; }
    kit::PlotView* plot(Plot which) const { return m_plots[which]; }
    bool running() const;

    // "Calcola": reads the fields (a refusal is one message) and computes the diagram.
    void calculate();
    // Waits up to ms for the diagram under way; true when it came.
    bool waitForResult(int ms);

    void setMessageFunction(ShowMessage show);
    void setSaveFileDialog(SaveFileDialog dialog);

    // The three plots as the window shows them, stacked, over size pixels.
    void paintDiagram(QPainter& painter, QSize size) const;

signals:
    void computationFinished(bool complete);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFields(QGridLayout* layout);
    void buildCurveSwitches(QGridLayout* layout);
    void buildPlots(QGridLayout* layout);
    void buildFigureList(QGridLayout* layout);
    void start(const BodeGrid& grid);
    void showResult(BodeResult result);
    void updatePlots();
    void fillFigures();
    void shareCursor(double x);
    std::vector<kit::MenuEntry> plotEntries();
    kit::PictureSource picture();

    Circuit m_circuit;
    bool m_standardValues = false;
    std::optional<BodeResult> m_result;
    ShowMessage m_show;
    SaveFileDialog m_saveDialog;
    kit::BackgroundRun* m_run = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_points = nullptr;
    QPushButton* m_calculate = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    std::array<QCheckBox*, 5> m_switches{}; // amplifier, ideal, E12, E24, E96
    std::array<kit::PlotView*, 3> m_plots{};
    std::array<QLabel*, 3> m_readouts{};
    QGroupBox* m_figures = nullptr;
    bool m_sharing = false;
};

// The plot models of a diagram (dB, phase, delay) with the curves that show: the amplifier's,
// the ideal one's, and each preferred-value curve the result holds; markers at ft, f0 and the
// peak. shown: the five switches in the order of BodeWindow's check boxes.
std::array<XyPlotModel, 3> BodeModels(const BodeResult& result, const std::array<bool, 5>& shown);

// The diagram of a circuit as the window first shows it (every curve the result holds, the whole
// range), as PNG or SVG of size pixels: for the command line, on any platform.
QByteArray BodeDiagramPng(const BodeResult& result, QSize size);
QByteArray BodeDiagramSvg(const BodeResult& result, QSize size);

// Opens the window, shown and raised, deleted on close.
BodeWindow* OpenBodeWindow(const Circuit& circuit, const BodeGrid& grid, bool standardValues);

// The analysis kit's row: whether the context's circuit has a diagram, and the opener (the plot
// window's range, or the sweep's six decades from the verification; N 1000; the preferred
// values while the circuit's capacitors are the main window's design).
bool CanOpenBodeDiagram(const kit::AnalysisContext& context);
QWidget* OpenBodeDiagram(const kit::AnalysisContext& context);
