// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QWidget>

#include "core/noise.h"
#include "core/noise_report.h"
#include "core/numeric_text.h"
#include "plot/plot_data.h"
#include "ui/exports/save_file_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
namespace kit {
struct AnalysisContext;
class BackgroundRun;
class PlotView;
} // namespace kit

// "Analisi del rumore": the noise the stage adds at its output. For the circuit of a plot (or of
// the verification) and the amplifier of "Amplificatore operazionale" it plots the output noise
// density of each source (R1, R2, en, in) and their total against frequency, log-log in
// V/sqrt(Hz) (each curve switched on and off by its box under the plot), and lists the rms noise
// over the band "da [Hz]" to "a [Hz]" of each source and in total, the share of each, and the
// noise referred to the input, at the temperature of its field. Without an amplifier's figures
// the noise is that of the resistors alone.
//
// "Calcola" (or Return) checks the fields in order and names the first bad one in a message,
// and nothing runs; otherwise the analysis runs on a worker thread, behind a progress bar with
// "Annulla" when it takes longer than 0.2 s. The plot's context menu copies the picture, saves
// it (PNG or SVG) and saves the densities (CSV), each file whole or not at all.
class NoiseWindow : public QWidget {
    Q_OBJECT
public:
    // The band and temperature of DefaultNoiseSettings, computed at once.
    NoiseWindow(const PlotRecord& record, const OpAmpModel& model, QWidget* parent = nullptr);
    ~NoiseWindow() override;

    const PlotRecord& record() const { return m_record; }
    const OpAmpModel& model() const { return m_model; }
    // The last complete analysis and its densities; null before the first.
    const NoiseResult* result() const { return m_result ? &*m_result : nullptr; }
    const std::vector<NoiseDensitySample>& densities() const { return m_densities; }
    kit::PlotView* plot() const { return m_plot; }
    bool running() const;

    // Replace the modal message box and the file dialog, so that a test can answer both.
    void setMessageFunction(ShowMessage show);
    void setSaveFileDialog(SaveFileDialog dialog);

    // "Calcola": false when a field was refused.
    bool calculate();
    // "Annulla": the window keeps what it showed before.
    void cancel();
    // Waits up to ms for the run going on; true when it ended.
    bool waitForResult(int ms);

    // The plot's context menu entries.
    void copyImage();
    void saveImage();
    void exportData();

signals:
    void analysisFinished(bool complete);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Outcome {
        NoiseResult result;
        std::vector<NoiseDensitySample> densities;
    };

    void buildLayout();
    QWidget* makeSettings();
    QWidget* makePlotArea();
    std::optional<NoiseSettings> readSettings();
    void finish(std::optional<Outcome> outcome);
    void redrawPlot();
    void fillTable();

    PlotRecord m_record;
    OpAmpModel m_model;
    std::array<QString, 3> m_defaultTexts; // temperature, from, to as the fields start
    std::optional<NoiseResult> m_result;
    std::vector<NoiseDensitySample> m_densities;
    ShowMessage m_show;
    SaveFileDialog m_saveDialog;
    kit::BackgroundRun* m_run = nullptr;

    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_temperature = nullptr;
    QPushButton* m_calculate = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    kit::PlotView* m_plot = nullptr;
    QLabel* m_readout = nullptr;
    std::array<QCheckBox*, 5> m_shown = {}; // in the order of NoiseSourceRows
    QTableWidget* m_table = nullptr;
    QLabel* m_inputReferred = nullptr;
};

// Opens a new window for record and model, shown and deleted when closed; a circuit without
// figures gets a message and no window.
NoiseWindow* OpenNoiseWindow(const PlotRecord& record, const OpAmpModel& model,
                             const ShowMessage& show);

// The way in "Analisi del rumore…": the circuit of the context's plot (or, without one, the
// circuit the program holds over the window's range) with the context's amplifier; it applies
// when that circuit has figures.
bool CanAnalyseNoise(const kit::AnalysisContext& context);
QWidget* OpenNoiseAnalysis(const kit::AnalysisContext& context);

inline constexpr const char* kNoiseNeedsPositiveValues =
    "L'analisi del rumore richiede C1, C2, R1, R2, Avo e fc maggiori di zero.";
