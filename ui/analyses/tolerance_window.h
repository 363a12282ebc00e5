// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QStringList>
#include <QWidget>

#include "core/numeric_text.h"
#include "core/tolerance.h"
#include "plot/plot_data.h"
#include "ui/analyses/tolerance_picture.h"
#include "ui/exports/save_file_dialog.h"
#include "ui/kit/analysis_table.h"

class QComboBox;
class QGroupBox;
class QTabWidget;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace kit {
class BackgroundRun;
class PlotView;
struct MenuEntry;
struct PictureSource;
} // namespace kit
class QTimer;

// "Analisi di tolleranza": how far the figures of the built circuit can land from the design.
// For the circuit, range and N of a plot (or of the verification's sweep) it takes the
// tolerance of each part, the spread, the number of runs, the seed and the yield targets, and
// shows the nominal curve with the Monte Carlo and worst-case envelopes (modulus or phase, with
// a read-out under the cursor), the statistics, the corners, the sensitivities, the yield and
// the histograms of ft and of the damping.
//
// "Calcola" checks every field in order and names the first bad one in a message, and nothing
// runs; otherwise the analysis runs on a worker thread. A run that lasts longer than 0.2 s shows
// a progress bar with "Annulla"; the results are shown only when the run is complete, and a
// cancelled run leaves the window as it was. The plot's context menu copies the picture or saves
// it (PNG or SVG), and saves the envelope and the runs (CSV), each file whole or not at all.
class ToleranceWindow : public QWidget {
    Q_OBJECT

public:
    // record: the circuit (ohm, farad, Hz), N and range of the plot. The analysis of the
    // default settings starts at once.
    explicit ToleranceWindow(const PlotRecord& record, QWidget* parent = nullptr);
    ~ToleranceWindow() override;

    const PlotRecord& record() const { return m_record; }
    // The last complete analysis, or null before the first one.
    const ToleranceResult* result() const { return m_result ? &*m_result : nullptr; }
    bool running() const;

    // Replace the modal message box and the file dialog, so that a test can answer both.
    void setMessageFunction(ShowMessage show);
    void setSaveFileDialog(SaveFileDialog dialog);

    // "Calcola": checks the fields and starts the analysis; false when a field was refused.
    bool calculate();
    // "Annulla": stops the running analysis; the window keeps what it showed before it.
    void cancel();

    // Whether the results shown no longer match the settings or the circuit they came from
    // (the status line says so in red); false before the first result.
    bool resultsOutdated() const;
    // Whether the circuit of the results changed in the window it came from; looked at a few
    // times a second. Null: it never changes.
    void setSourceChanged(std::function<bool()> changed);

    // The read-out for the cursor at read-out x (0 to 11000 over the plot box).
    void showReadout(double x);

    // The plot's context menu, built afresh, and its entries.
    std::unique_ptr<QMenu> makeMenu();
    void copyImage();      // "Copia immagine"
    void saveImage();      // "Salva immagine…"
    void exportEnvelope(); // "Esporta inviluppo…"
    void exportRuns();     // "Esporta prove…"

signals:
    // A run came to an end: complete (its results are shown) or cancelled.
    void analysisFinished(bool complete);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class HistogramBox;

    void buildLayout();
    QLabel* makeCircuitSummary();
    QGroupBox* makeToleranceGroup();
    QGroupBox* makeMonteCarloGroup();
    QGroupBox* makeYieldGroup();
    void buildCommands(QVBoxLayout& left);
    void buildPlotArea(QVBoxLayout& right);
    QTabWidget* makeResultTabs();
    void watchSettings();
    // The texts of every setting, to tell whether they changed since a run.
    QStringList settingTexts() const;
    void updateOutdated();
    void setStatus(const QString& text, bool outdated);
    // The settings of the fields, or nothing after the message naming the first bad one.
    std::optional<ToleranceSettings> readSettings();
    void start(const ToleranceSettings& settings);
    void finish(std::optional<ToleranceResult> result);
    void showResult();
    void redrawPlot();
    void fillTables();
    kit::PictureSource pictureSource();
    // The window's entries of the plot's context menu, before the view's own.
    std::vector<kit::MenuEntry> menuEntries();

    PlotRecord m_record;
    ToleranceGrid m_grid;
    CircuitFigureSet m_nominalFigures;
    std::optional<ToleranceResult> m_result;

    ShowMessage m_show;
    SaveFileDialog m_saveDialog;

    kit::BackgroundRun* m_run = nullptr;
    QStringList m_runTexts;    // the settings of the run going on
    QStringList m_resultTexts; // the settings of the result shown
    QString m_doneText;        // the status of the last run
    bool m_outdated = false;
    std::function<bool()> m_sourceChanged;
    QTimer* m_sourceWatch = nullptr;

    QLineEdit* m_tolerances[kTolerancedValueCount] = {};
    QComboBox* m_distribution = nullptr;
    QLineEdit* m_runs = nullptr;
    QLineEdit* m_seed = nullptr;
    QLineEdit* m_targetFt = nullptr;
    QLineEdit* m_ftTolerance = nullptr;
    QLineEdit* m_targetDamping = nullptr;
    QLineEdit* m_dampingTolerance = nullptr;
    QPushButton* m_calculate = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_warning = nullptr;
    QRadioButton* m_modulusOption = nullptr;
    QRadioButton* m_phaseOption = nullptr;
    kit::PlotView* m_plotBox = nullptr;
    QLabel* m_readout[6] = {}; // frequency, nominal, MC low, MC high, corners low, high
    QTableWidget* m_statistics = nullptr;
    QTableWidget* m_corners = nullptr;
    QTableWidget* m_sensitivities = nullptr;
    QTableWidget* m_yield = nullptr;
    HistogramBox* m_ftHistogram = nullptr;
    HistogramBox* m_dampingHistogram = nullptr;
};

// Opens a new analysis window for record, shown and deleted when closed. A circuit without
// figures (a value not above 0) or an N without a grid gets a message and no window.
ToleranceWindow* OpenToleranceWindow(const PlotRecord& record, const ShowMessage& show);

// The way in "Analisi di tolleranza…": it applies while the context has a plot with a curve,
// and opens the analysis of that plot's circuit, range and N (or says why it cannot through the
// context's message function).
bool CanAnalyseTolerance(const kit::AnalysisContext& context);
QWidget* OpenToleranceAnalysis(const kit::AnalysisContext& context);

// The message for a circuit the analysis cannot take.
inline constexpr const char* kToleranceNeedsPositiveValues =
    "L'analisi di tolleranza richiede C1, C2, R1, R2, Avo e fc maggiori di zero.";
inline constexpr const char* kToleranceNeedsGrid =
    "L'analisi di tolleranza richiede un numero di campioni N da 1 a 1000000.";
