// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "core/numeric_text.h"
#include "core/opamp_limits.h"
#include "plot/plot_data.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
namespace kit {
struct AnalysisContext;
class BackgroundRun;
} // namespace kit

// "Limiti dell'amplificatore": what the circuit's time response asks of the amplifier of
// "Amplificatore operazionale". For a step of the height of its field (1 V unless changed) the
// largest slope of the output against the slew rate, the output's peak against the swing, the
// current at the step's start against the output current and the DC error; for a sine of the
// amplitude of its field the highest frequency within the slew rate and the swing. One line per
// limit, from the limits report: "entro i limiti", or a warning (in red) naming the limit, or
// what is missing to judge it.
//
// "Calcola" (or Return) checks the fields and names the first bad one in a message; the limits
// are computed on a worker thread, behind a progress bar with "Annulla" past 0.2 s.
class LimitsWindow : public QWidget {
    Q_OBJECT
public:
    LimitsWindow(const PlotRecord& record, const OpAmpModel& model, QWidget* parent = nullptr);
    ~LimitsWindow() override;

    const PlotRecord& record() const { return m_record; }
    const OpAmpModel& model() const { return m_model; }
    // The limits of the last complete run; null before the first.
    const StepLimits* limits() const { return m_limits ? &*m_limits : nullptr; }
    // The lines shown.
    QStringList lines() const;
    bool running() const;

    void setMessageFunction(ShowMessage show);
    // "Calcola": false when a field was refused.
    bool calculate();
    bool waitForResult(int ms);

signals:
    void analysisFinished(bool complete);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Outcome {
        StepLimits limits;
        std::string text;
    };
    void buildLayout();
    void finish(std::optional<Outcome> outcome);

    PlotRecord m_record;
    OpAmpModel m_model;
    std::optional<StepLimits> m_limits;
    ShowMessage m_show;
    kit::BackgroundRun* m_run = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_amplitude = nullptr;
    QPushButton* m_calculate = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QListWidget* m_list = nullptr;
};

// Opens a new window, shown and deleted when closed; a circuit without figures gets a message
// and no window.
LimitsWindow* OpenLimitsWindow(const PlotRecord& record, const OpAmpModel& model,
                               const ShowMessage& show);

// The way in "Limiti dell'amplificatore…": the circuit of the context's plot (or the circuit the
// program holds) with the context's amplifier; it applies when that circuit has figures.
bool CanCheckAmplifierLimits(const kit::AnalysisContext& context);
QWidget* OpenAmplifierLimits(const kit::AnalysisContext& context);

inline constexpr const char* kLimitsNeedPositiveValues =
    "I limiti dell'amplificatore richiedono C1, C2, R1, R2, Avo e fc maggiori di zero.";
inline constexpr const char* kBadStepHeight =
    "Altezza del gradino non valida: scrivi un numero diverso da 0 (V), con il punto come "
    "separatore decimale.";
inline constexpr const char* kBadSineAmplitude =
    "Ampiezza della sinusoide non valida: scrivi un numero maggiore di 0 (V), con il punto come "
    "separatore decimale.";
