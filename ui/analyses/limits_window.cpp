// SPDX-License-Identifier: MIT
#include "ui/analyses/limits_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/circuit_figures.h"
#include "core/limits_report.h"
#include "ui/forms/controls.h"
#include "ui/forms/message_box.h"
#include "ui/forms/schematic.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/background_run.h"
#include "ui/kit/window_frame.h"
#include "ui/kit/window_keys.h"

namespace {

// Sets the demands of a step and of a sine on the output against an amplifier's limits and lists
// the findings as lines of text. calculate() checks the two fields and hands copies of its inputs
// to a background run. The worker fills an Outcome with the figures and their report, and finish()
// stores the figures, rebuilds the list and signals the end. The record and the model are fixed
// when the window is built, so another circuit or amplifier needs a new window.
const QColor kWarning(192, 0, 0);
// Longest wait, in ms, of OpenLimitsWindow() for the first run; a slower run goes on and fills the
// list when it ends.
constexpr int kOpenGraceMs = 200;

// The whole text as a finite number in the C locale, or nothing.
std::optional<double> FieldNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

LimitsWindow::LimitsWindow(const PlotRecord& record, const OpAmpModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_record(record)
    , m_model(model)
    , m_show(forms::MessageBoxFunction(this)) {
    kit::DressWindow(this, QStringLiteral("LimitsWindow"),
                     QStringLiteral("Limiti dell'amplificatore"));
    setWindowIcon(forms::ProgramIcon());
    m_run = new kit::BackgroundRun(this);
    buildLayout();
    // Has to follow buildLayout(), which creates the bar and the button; before it both pointers
    // are still null.
    m_run->setIndicator(m_progress, m_cancel);
}

LimitsWindow::~LimitsWindow() = default;

void LimitsWindow::buildLayout() {
    auto* root = new QVBoxLayout(this);
    // An amplifier equal to a default-constructed model counts as none applied. m_model keeps its
    // value after construction, so the text is chosen once.
    auto* note = new QLabel(
        m_model == OpAmpModel{}
            ? QStringLiteral("Nessun parametro dell'amplificatore applicato: scegli un "
                             "amplificatore nella finestra \u00ABAmplificatore operazionale\u00BB.")
            : QStringLiteral("I limiti dell'amplificatore applicato nella finestra "
                             "\u00ABAmplificatore operazionale\u00BB (ro non \u00E8 considerata "
                             "nella risposta nel tempo)."),
        this);
    note->setObjectName(QStringLiteral("AmplifierNote"));
    note->setWordWrap(true);
    note->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    root->addWidget(note);
    auto* form = new QFormLayout;
    root->addLayout(form);
    // Both fields start at "1", which calculate() accepts, so the run started on opening needs no
    // input from the user.
    const auto field = [this, form](const char* name, const QString& caption) {
        auto* box = new QLineEdit(QStringLiteral("1"), this);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(kit::FieldCaption(this, caption, box), box);
        return box;
    };
    m_height = field("StepHeight", QStringLiteral("Altezza del &gradino [V]"));
    m_amplitude = field("SineAmplitude", QStringLiteral("Ampiezza della &sinusoide [V]"));
    auto* commands = new QHBoxLayout;
    root->addLayout(commands);
    const kit::RunButtons buttons = kit::AddRunButtons(this, *commands);
    m_calculate = buttons.calculate;
    m_progress = buttons.progress;
    m_cancel = buttons.cancel;
    connect(m_calculate, &QPushButton::clicked, this, &LimitsWindow::calculate);
    commands->addStretch(1);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LimitsList"));
    m_list->setMinimumSize(620, 150);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    root->addWidget(m_list, 1);
}

void LimitsWindow::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

// Reads the list itself, so it gives the lines of the last completed run, and an empty list before
// the first.
QStringList LimitsWindow::lines() const {
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i) {
        lines << m_list->item(i)->text();
    }
    return lines;
}

// True means that the run was started, not that it has ended: the results arrive in finish(). The
// height is checked before the amplitude, so with two bad fields the message is about the height.
bool LimitsWindow::calculate() {
    const std::optional<double> height = FieldNumber(m_height->text());
    // A negative height is accepted as a downward step: -2 passes, 0 and unreadable text do not.
    if (!height || *height == 0) {
        m_show(kBadStepHeight);
        m_height->setFocus();
        return false;
    }
    const std::optional<double> amplitude = FieldNumber(m_amplitude->text());
    if (!amplitude || !(*amplitude > 0)) {
        m_show(kBadSineAmplitude);
        m_amplitude->setFocus();
        return false;
    }
    // Stays disabled until finish() enables it again, which it does for an empty outcome too.
    m_calculate->setEnabled(false);
    m_run->start<Outcome>(
        QStringLiteral("LimitsWorker"),
        [circuit = m_record.circuit, model = m_model, height = *height,
         amplitude = *amplitude](kit::RunControl&) {
            // Works on the captured copies and not on the window's members. The RunControl is left
            // unnamed, so the calculation does not look for a cancel part-way.
            Outcome outcome;
            outcome.limits = StepLimitsOf(circuit, model, height);
            // The text is made from the same limits that are stored, so limits() and lines()
            // describe the same run.
            outcome.text = StepLimitsText(outcome.limits, model, amplitude,
                                          LargestSineFrequencyHz(circuit, model, amplitude));
            return std::optional<Outcome>(std::move(outcome));
        },
        [this](std::optional<Outcome> outcome) { finish(std::move(outcome)); });
    return true;
}

void LimitsWindow::finish(std::optional<Outcome> outcome) {
    m_calculate->setEnabled(true);
    // An empty outcome leaves the earlier list and limits in place; listeners are told with false.
    if (!outcome) {
        emit analysisFinished(false);
        return;
    }
    m_limits = outcome->limits;
    m_list->clear();
    for (const QString& line :
         QString::fromStdString(outcome->text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(line, m_list);
        // The colour depends on this word in the report, so a change of wording there has to be
        // made here too.
        if (line.contains(QLatin1String("ATTENZIONE"))) {
            item->setForeground(kWarning);
        }
    }
    emit analysisFinished(true);
}

bool LimitsWindow::running() const {
    return m_run->running();
}

bool LimitsWindow::waitForResult(int ms) {
    return m_run->waitFor(ms);
}

void LimitsWindow::closeEvent(QCloseEvent* event) {
    // The run is asked to stop before the base class handles the close.
    m_run->cancel();
    QWidget::closeEvent(event);
}

// Return runs "Calcola" (or presses the button that has the focus); Escape closes.
void LimitsWindow::keyPressEvent(QKeyEvent* event) {
    if (!kit::EscapeCloses(this, event) && !kit::ReturnRuns(this, event, [this] { calculate(); })) {
        QWidget::keyPressEvent(event);
    }
}

LimitsWindow* OpenLimitsWindow(const PlotRecord& record, const OpAmpModel& model,
                               const ShowMessage& show) {
    // show serves just this refusal; the window reports its own bad fields through the message box
    // function set in its constructor.
    if (!HasFigures(record.circuit)) {
        show(kLimitsNeedPositiveValues);
        return nullptr;
    }
    auto* window = new LimitsWindow(record, model);
    window->resize(window->sizeHint());
    kit::ShowNewWindow(window);
    // The window is already shown when the run starts; the wait gives a quick run time to finish
    // before the caller gets the window.
    window->calculate();
    window->waitForResult(kOpenGraceMs);
    return window;
}

bool CanCheckAmplifierLimits(const kit::AnalysisContext& context) {
    // Tests the same circuit that OpenAmplifierLimits() passes on, so the two agree on whether a
    // window can open.
    return HasFigures(kit::PlotOrWindowRange(context).circuit);
}

QWidget* OpenAmplifierLimits(const kit::AnalysisContext& context) {
    return OpenLimitsWindow(kit::PlotOrWindowRange(context), context.amplifier, context.show);
}
