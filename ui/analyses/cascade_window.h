// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "core/cascade.h"
#include "core/cascade_tolerance.h"
#include "core/numeric_text.h"
#include "ui/exports/save_file_dialog.h"
#include "ui/kit/picture_path.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
namespace kit {
class BackgroundRun;
class PlotView;
} // namespace kit

// The amplifier of every stage: open-loop gain and crossover, Hz.
struct CascadeAmplifier {
    double avo = 200000;
    double fcHz = 3e6;
    friend bool operator==(const CascadeAmplifier&, const CascadeAmplifier&) = default;
};

// The window "Filtro di ordine superiore": a low-pass of order 2 to 10 as a cascade of the
// stage. The approximation, order, ripple (Chebyshev only), ft, R, the amplifier and the
// E-series at the top; the table of the chain's elements (the first-order section of an odd
// order as its own first row) with "Su" and "Giù" to move a stage along the chain; the
// response of the whole (|Vo/Vi| in dB, real phase or group delay, chosen in a list), with the
// curve of the series values beside the exact one and, when asked, the output of each element
// along the chain; the step response; "Analisi di tolleranza…" on a worker with progress and
// "Annulla"; and the exports: the netlist of the whole, the table of stages and the bill of
// materials.
//
// Return (or "Calcola") reads the fields and recomputes; a field that cannot be read is refused
// with a modal message that names it, and the window keeps what it showed. A change of the
// approximation, order or series recomputes at once. Escape closes the window.
class CascadeWindow : public QWidget {
    Q_OBJECT
public:
    CascadeWindow(const CascadeChoice& choice, const CascadeAmplifier& amplifier,
                  QWidget* parent = nullptr);
    ~CascadeWindow() override;

    // The filter as last computed, with its stage order; what a design file keeps of it.
    const CascadeChoice& choice() const { return m_choice; }
    const CascadeAmplifier& amplifier() const { return m_amplifier; }
    const CascadeDesign& design() const { return m_design; }
    // Fills the fields with the cascade the user chose and the amplifier, and recomputes.
    void applyChoice(const CascadeChoice& choice, const CascadeAmplifier& amplifier);
    // Reads the fields and computes the cascade; false (after one message) when a field is
    // refused, and the window keeps what it showed.
    bool recompute();

    // Moves the stage in the table's row by step places along the chain (-1 up, +1 down);
    // the first-order section stays first. False when it cannot move.
    bool moveStage(int row, int step);

    void setMessageFunction(ShowMessage show);
    void setSaveFileDialog(SaveFileDialog dialog);

    void exportNetlist();
    void exportStages();
    void exportBom();

    // "Analisi di tolleranza…" of the whole, on the worker; its figures go to the table of
    // tolerance figures and its envelope onto the plot of |Vo/Vi|.
    void startTolerance();
    bool toleranceRunning() const;
    void cancelTolerance();
    const std::optional<CascadeToleranceResult>& tolerance() const { return m_tolerance; }

    kit::PlotView* responsePlot() const { return m_responsePlot; }
    kit::PlotView* stepPlot() const { return m_stepPlot; }

signals:
    // The filter the window holds changed (a recompute with other settings, a stage moved).
    void choiceChanged();
    void toleranceFinished(bool complete);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildInputs(QWidget* box);
    void buildStageButtons(QWidget* box);
    QWidget* buildTable();
    QWidget* buildPlots();
    QWidget* buildTolerance();
    void buildTabOrder();
    void connectInputs();
    std::optional<CascadeChoice> readChoice(CascadeAmplifier& amplifier);
    void showDesign();
    void fillTable();
    void fillFigures();
    void setResponseCurves();
    void setStepCurves();
    void showTolerance(CascadeToleranceResult result);
    void updateApproximation();
    std::vector<kit::MenuEntry> plotEntries(kit::PlotView* plot);
    kit::PictureSource pictureOf(kit::PlotView* plot);
    void saveText(const QString& title, const QString& name, const QString& filter,
                  const std::string& text);

    CascadeChoice m_choice;
    CascadeAmplifier m_amplifier;
    CascadeDesign m_design;
    std::optional<CascadeToleranceResult> m_tolerance;
    std::vector<double> m_frequencies;
    ShowMessage m_show;
    SaveFileDialog m_saveDialog;

    QComboBox* m_approximation = nullptr;
    QSpinBox* m_order = nullptr;
    QLineEdit* m_ripple = nullptr;
    QLineEdit* m_ft = nullptr;
    QLineEdit* m_r = nullptr;
    QLineEdit* m_avo = nullptr;
    QLineEdit* m_fc = nullptr;
    QComboBox* m_series = nullptr;
    QLabel* m_cutoffNote = nullptr;
    QLabel* m_figures = nullptr;
    QPushButton* m_compute = nullptr;
    QTableWidget* m_stages = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QComboBox* m_responseKind = nullptr;
    QCheckBox* m_showOutputs = nullptr;
    kit::PlotView* m_responsePlot = nullptr;
    kit::PlotView* m_stepPlot = nullptr;
    QPushButton* m_toleranceButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QTableWidget* m_toleranceFigures = nullptr;
    std::vector<QPushButton*> m_exports;
    QPushButton* m_close = nullptr;
    kit::BackgroundRun* m_run = nullptr;
};

// Opens a new window of the chosen cascade with amplifier, shown without blocking any other window.
// It has no parent and deletes itself when closed.
CascadeWindow* OpenCascadeWindow(const CascadeChoice& choice, const CascadeAmplifier& amplifier);

// The text of an approximation in the window's list and in its titles.
QString ApproximationName(Approximation approximation);
// What the cut-off ft of an approximation is: "−3 dB", "bordo della banda di ondulazione",
// "−6,02 dB".
QString CutoffMeaning(Approximation approximation, const std::string& decimalSeparator);
