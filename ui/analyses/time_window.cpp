// SPDX-License-Identifier: MIT
#include "ui/analyses/time_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/circuit_figures.h"
#include "core/figure_text.h"
#include "core/standard_values.h"
#include "core/time_report.h"
#include "files/whole_file.h"
#include "plot/time_plot.h"
#include "ui/exports/plot_export.h"
#include "ui/forms/context_menu_key.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/window_frame.h"
#include "ui/kit/window_keys.h"

namespace {

// The light grey of the plot windows.
const QColor kStepColour(0, 0, 0);
const QColor kDelayColour(255, 0, 0); // the red of the plot windows' phase

// A limit on steps, not on points: 20000 steps give 20001 frequencies, since both ends of the
// range are computed.
constexpr std::int32_t kMostDelaySteps = 20000;

// Below this damping (a Q above 50) the time response can take long enough to be computed on
// a worker thread; the window waits for it this long before it opens without it, ms.
constexpr double kWorkerDamping = 0.01;
constexpr int kWorkerGraceMs = 200;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TimePlotView::TimePlotView(QWidget* parent)
    : kit::PlotView(parent) {}

// Keeps the curve whole in m_curve and copies its samples into the model for the base view. They
// are copied, not moved, because curve() is still read afterwards: the read-out takes its title,
// and the menu and the export look at whether x is empty.
void TimePlotView::setCurve(Curve curve) {
    m_curve = std::move(curve);
    XyPlotModel model;
    model.title = m_curve.title.toStdString();
    model.xAxis = {m_curve.xSymbol.toStdString(), m_curve.xUnit.toStdString(),
                   m_curve.logarithmicX ? AxisScale::Logarithmic : AxisScale::Linear};
    // The y axis is linear for both plots; logarithmicX changes the abscissa alone.
    model.yAxis = {m_curve.ySymbol.toStdString(), m_curve.yUnit.toStdString(), AxisScale::Linear};
    XyCurve line;
    line.x = m_curve.x;
    line.y = m_curve.y;
    line.colour = {static_cast<std::uint8_t>(m_curve.colour.red()),
                   static_cast<std::uint8_t>(m_curve.colour.green()),
                   static_cast<std::uint8_t>(m_curve.colour.blue())};
    line.at = m_curve.at;
    model.curves.push_back(std::move(line));
    model.levels = m_curve.markers;
    setModel(std::move(model));
}

// Works from its arguments alone and touches no widget, so computeContents can call it directly or
// from the worker with the same result.
TimeContents TimeContentsOf(const Circuit& circuit, const DelayRange& range) {
    TimeContents contents;
    contents.figures = TimeFiguresOf(circuit);
    // The step over ten time constants at least, and past its 1 % settling.
    const double span = StepSpanSeconds(contents.figures);
    // The span comes from the figures, so these must be computed first. The same span sets both
    // the number of samples and the stretch of time they cover.
    contents.stepSamples = StepSamples(circuit, span, StepSampleCount(circuit, span));
    std::vector<double> frequencies;
    // At most kMostDelaySteps steps: more than a screen can show, and the curve stays quick to
    // draw for the largest N the program takes.
    const std::int32_t steps = std::min(range.sampleCount, kMostDelaySteps);
    // Keeps zero steps out of the division below and zero or negative frequencies out of the
    // logarithm. A range that fails the test, one with a NaN end included, leaves the list of
    // frequencies empty.
    if (steps >= 1 && range.startHz > 0 && range.stopHz > range.startHz) {
        const double decades = std::log10(range.stopHz / range.startHz);
        // Both ends are included. From 1 Hz to 1 MHz in 1000 steps, decades is 6 and there are
        // 1001 frequencies; i = 500 gives 10^(6 * 500 / 1000) = 1000 Hz. The product with decades
        // comes first, so the division is one of doubles and not of integers.
        for (std::int32_t i = 0; i <= steps; ++i) {
            frequencies.push_back(range.startHz * std::pow(10.0, decades * i / steps));
        }
    }
    contents.delaySamples = DelaySamples(circuit, frequencies);
    return contents;
}

namespace {

// What the window holds before its contents come: no figure.
TimeFigures NoFigures() {
    // NaN rather than 0, which would read as a real figure; setCurves draws no level for a final
    // value that is not finite. The values go in by position, so a field added to TimeFigures
    // needs its own NaN here.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN,
            kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
}

} // namespace

TimeWindow::TimeWindow(const Circuit& circuit, const DelayRange& range, QWidget* parent)
    : QWidget(parent)
    , m_circuit(circuit)
    , m_figures(NoFigures())
    , m_show(forms::MessageBoxFunction(this))
    , m_saveDialog(StandardSaveFileDialog()) {
    kit::DressWindow(this, QStringLiteral("TimeWindow"), QStringLiteral("Risposta nel tempo"));
    // Computed before the layout is built: buildLayout needs to know whether to fill the list of
    // figures or to show the wait, and the worker's callback takes a null m_figureList as the sign
    // that no widget exists yet.
    std::optional<TimeContents> ready = computeContents(range);
    if (ready) {
        m_figures = ready->figures;
        m_stepSamples = std::move(ready->stepSamples);
        m_delaySamples = std::move(ready->delaySamples);
    }
    buildLayout(ready.has_value());
}

// An ordinary circuit takes a few milliseconds, computed here. A sharply resonant one goes to
// a worker; what it gives within about 0.2 s is shown as if computed here, and for longer the
// window opens without it and waits.
std::optional<TimeContents> TimeWindow::computeContents(const DelayRange& range) {
    // Written as a negation so that a NaN damping, for which the comparison is false, is computed
    // here as well. A damping of exactly 0.01, a Q of 1 / (2 * 0.01) = 50, also stays here.
    if (!(DampingOf(m_circuit) < kWorkerDamping)) {
        return TimeContentsOf(m_circuit, range);
    }
    // Shared with the callback, which may run long after this function has returned; a reference
    // to a local variable would then dangle.
    auto early = std::make_shared<std::optional<TimeContents>>();
    m_run = new kit::BackgroundRun(this);
    // Set before the start, because the callback drops whatever arrives while this is false.
    m_waiting = true;
    m_run->start<TimeContents>(
        QStringLiteral("TimeWorker"),
        [circuit = m_circuit, range](kit::RunControl&) {
            // The worker has its own copies of the circuit and the range, so it reads nothing of
            // the window while it runs.
            return std::optional<TimeContents>(TimeContentsOf(circuit, range));
        },
        [this, early](std::optional<TimeContents> contents) {
            if (!m_waiting || !contents) {
                return; // cancelled: what comes is dropped
            }
            m_waiting = false;
            // buildLayout creates m_figureList only after computeContents returns. Contents that
            // come before that are handed to the constructor through early, and
            // computationFinished is not emitted for them.
            if (m_figureList == nullptr) {
                *early = std::move(contents); // still in the constructor
                return;
            }
            showContents(std::move(*contents));
            emit computationFinished(true);
        });
    // Contents delivered during this wait are in early when it is read below. Otherwise an empty
    // optional goes back and the callback later fills the open window itself.
    m_run->waitFor(kWorkerGraceMs);
    return std::move(*early);
}

void TimeWindow::buildLayout(bool ready) {
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("TimeLayout"));
    m_stepPlot = new TimePlotView(this);
    m_stepPlot->setObjectName(QStringLiteral("StepPlot"));
    m_delayPlot = new TimePlotView(this);
    m_delayPlot->setObjectName(QStringLiteral("DelayPlot"));
    // Comes before the read-outs, which take their accessible names from the titles of the curves.
    // While the window waits, the curves have titles and axes but no samples.
    setCurves();
    layout->addWidget(m_stepPlot, 0, 0);
    layout->addWidget(makeReadout("StepReadout", m_stepPlot), 1, 0);
    layout->addWidget(m_delayPlot, 2, 0);
    layout->addWidget(makeReadout("DelayReadout", m_delayPlot), 3, 0);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(2, 1);

    m_figureList = new QGroupBox(QStringLiteral("Grandezze del circuito"), this);
    m_figureList->setObjectName(QStringLiteral("Figures"));
    // Installs itself as the group box's layout. The wait widgets and the figures use this same
    // grid in turn, fetching it with a cast that relies on its being a QGridLayout.
    new QGridLayout(m_figureList);
    if (ready) {
        fillFigureList();
    } else {
        buildWaitWidgets();
    }
    layout->addWidget(m_figureList, 0, 1, 3, 1);

    auto* close = new QPushButton(QStringLiteral("Chiudi"), this);
    close->setObjectName(QStringLiteral("Command1"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 3, 1, Qt::AlignRight);
    layout->setColumnStretch(0, 1);

    setTabOrder(m_stepPlot, m_delayPlot);
    setTabOrder(m_delayPlot, close);
    resize(1020, 660);
    // m_cancel exists here only when the window opens waiting. It then gets the focus, so that the
    // keyboard can stop the computation at once; showContents and cancel pass that focus on to the
    // step plot.
    if (m_cancel != nullptr) {
        setTabOrder(close, m_cancel);
        m_cancel->setFocus(Qt::OtherFocusReason);
    } else {
        m_stepPlot->setFocus(Qt::OtherFocusReason);
    }
}

// The read-out under a plot, and the plot's context menu: the window's entries, then the view's.
QLabel* TimeWindow::makeReadout(const char* name, TimePlotView* plot) {
    QLabel* label = forms::MakeOutputLabel(this, QString::fromLatin1(name), {0, 0, 0, 0});
    label->setMinimumHeight(20);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAccessibleName(plot->curve().title);
    connect(plot, &TimePlotView::readoutChanged, label, &QLabel::setText);
    // A function rather than a finished list: each call looks again at whether the curve has
    // samples, which changes when late contents arrive.
    plot->setMenuEntries(QStringLiteral("TimePlotMenu"),
                         [this, plot] { return plotEntries(plot); });
    return label;
}

// While the window waits: what it does, an indeterminate bar and "Annulla".
void TimeWindow::buildWaitWidgets() {
    auto* rows = static_cast<QGridLayout*>(m_figureList->layout());
    m_status = new QLabel(QStringLiteral("Calcolo in corso\u2026"), m_figureList);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(m_figureList);
    m_progress->setObjectName(QStringLiteral("Progress"));
    // Equal limits of 0 make QProgressBar show a busy bar instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Calcolo in corso"));
    m_cancel = new QPushButton(QStringLiteral("&Annulla"), m_figureList);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &TimeWindow::cancel);
    rows->addWidget(m_status, 0, 0, 1, 2);
    rows->addWidget(m_progress, 1, 0, 1, 2);
    rows->addWidget(m_cancel, 2, 1, Qt::AlignRight);
    // The empty row 3 takes the spare height and keeps the three widgets at the top. showContents
    // must undo this, as the figures may use that row.
    rows->setRowStretch(3, 1);
}

// A worker still going is left to end on its own (a computation takes a second at most); what
// it brings reaches nobody.
TimeWindow::~TimeWindow() = default;

// Builds both curves from the members as they stand. It runs once with the layout and again when
// late contents arrive, so it must also work with no samples and NaN figures.
void TimeWindow::setCurves() {
    const StepModel model = StepModelOf(m_circuit);
    TimePlotView::Curve step;
    step.title = QStringLiteral("Risposta al gradino unitario");
    for (const StepSample& sample : m_stepSamples) {
        step.x.push_back(sample.seconds);
        step.y.push_back(sample.value);
    }
    step.xSymbol = QStringLiteral("t");
    step.xUnit = QStringLiteral("s");
    step.ySymbol = QStringLiteral("Vo/Vi");
    // The model is captured by value, so the function stays valid in whatever copy of the curve
    // holds it, without reaching back into the window.
    step.at = [model](double t) { return StepValue(model, t); };
    if (std::isfinite(m_figures.finalValue)) {
        step.markers = {m_figures.finalValue};
    }
    step.colour = kStepColour;
    m_stepPlot->setCurve(std::move(step));

    TimePlotView::Curve delay;
    delay.title = QStringLiteral("Ritardo di gruppo");
    for (const DelaySample& sample : m_delaySamples) {
        delay.x.push_back(sample.frequencyHz);
        delay.y.push_back(sample.seconds);
    }
    // A logarithmic axis needs positive abscissas; TimeContentsOf sees to that by asking for a
    // start above 0 Hz.
    delay.logarithmicX = true;
    delay.xSymbol = QStringLiteral("f");
    delay.xUnit = QStringLiteral("Hz");
    delay.ySymbol = QStringLiteral("\u03C4");
    delay.yUnit = QStringLiteral("s");
    delay.at = [model](double f) { return GroupDelaySeconds(model, f); };
    delay.colour = kDelayColour;
    m_delayPlot->setCurve(std::move(delay));
}

// Every figure, a row each: its name, its value with the unit.
void TimeWindow::fillFigureList() {
    auto* rows = static_cast<QGridLayout*>(m_figureList->layout());
    int row = 0;
    for (const FigureLine& line : FigureLines(m_figures, forms::DecimalSeparator())) {
        auto* name = new QLabel(Text(line.name), m_figureList);
        name->setObjectName(QStringLiteral("FigureName%1").arg(row));
        name->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        QLabel* value = forms::MakeOutputLabel(
            m_figureList, QStringLiteral("FigureValue%1").arg(row), {0, 0, 0, 0});
        value->setText(Text(line.value));
        value->setMinimumSize(110, 20);
        value->setAccessibleName(Text(line.name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        rows->addWidget(name, row, 0);
        rows->addWidget(value, row, 1);
        ++row;
    }
    // The row after the last figure takes the spare height, so the figures stay together at the
    // top.
    rows->setRowStretch(row, 1);
}

// The wait's widgets go, and the contents come all at once.
void TimeWindow::showContents(TimeContents contents) {
    // Read before the button is deleted, since afterwards there is nothing left to compare the
    // focus with.
    const bool hadFocus = m_cancel != nullptr && focusWidget() == m_cancel;
    // Deleted at once rather than with deleteLater: a destroyed widget leaves its layout, so the
    // first rows are free when fillFigureList fills them.
    delete m_status;
    delete m_progress;
    delete m_cancel;
    m_status = nullptr;
    m_progress = nullptr;
    m_cancel = nullptr;
    auto* rows = static_cast<QGridLayout*>(m_figureList->layout());
    rows->setRowStretch(3, 0);
    m_figures = contents.figures;
    m_stepSamples = std::move(contents.stepSamples);
    m_delaySamples = std::move(contents.delaySamples);
    // The members must hold the new contents by now, because setCurves and fillFigureList read
    // them and take no arguments.
    setCurves();
    fillFigureList();
    if (hadFocus) {
        m_stepPlot->setFocus(Qt::OtherFocusReason);
    }
}

void TimeWindow::cancel() {
    if (!m_waiting) {
        return;
    }
    // Cleared first: from here on the callback drops the contents even if the worker finishes
    // them, and a second call of cancel does nothing.
    m_waiting = false;
    m_run->cancel();
    // Taken before the button is hidden, because Qt moves the focus away from a widget that
    // disappears.
    const bool hadFocus = focusWidget() == m_cancel;
    m_progress->hide();
    m_cancel->hide();
    m_status->setText(QStringLiteral("Calcolo annullato."));
    if (hadFocus) {
        m_stepPlot->setFocus(Qt::OtherFocusReason);
    }
    emit computationFinished(false);
}

void TimeWindow::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void TimeWindow::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

// A curve without samples, as during the wait or after a cancel, passes false for hasCurve.
std::vector<kit::MenuEntry> TimeWindow::plotEntries(TimePlotView* plot) {
    const bool hasCurve = !plot->curve().x.empty();
    return kit::PlotEntries([this, plot] { copyImage(plot); }, [this, plot] { saveImage(plot); },
                            [this, plot] { exportData(plot); }, true, hasCurve);
}

// The caller owns the menu. Its entries hold plain pointers to this window and the plot, so it
// must not be used after the window is gone.
std::unique_ptr<QMenu> TimeWindow::makePlotMenu(TimePlotView* plot) {
    return kit::MakeMenu(QStringLiteral("TimePlotMenu"), plotEntries(plot));
}

// Made afresh for each action, so a message function or file dialog replaced in the meantime is
// the one used.
kit::PictureSource TimeWindow::pictureOf(TimePlotView* plot) {
    return plot->pictureSource(this, m_saveDialog, m_show);
}

void TimeWindow::copyImage(TimePlotView* plot) {
    kit::CopyImage(pictureOf(plot));
}

void TimeWindow::saveImage(TimePlotView* plot) {
    kit::SaveImage(pictureOf(plot), plot == m_stepPlot ? QStringLiteral("risposta_gradino")
                                                       : QStringLiteral("ritardo_gruppo"));
}

void TimeWindow::exportData(TimePlotView* plot) {
    const bool step = plot == m_stepPlot;
    // Tested here too, because this method is public and can be called without going through the
    // menu.
    if (plot->curve().x.empty()) {
        return;
    }
    kit::ExportCsv(pictureOf(plot), QStringLiteral("Esporta dati"),
                   step ? QStringLiteral("risposta_gradino.csv")
                        : QStringLiteral("ritardo_gruppo.csv"),
                   step ? StepCsv(m_stepSamples) : DelayCsv(m_delaySamples));
}

// Keys that EscapeCloses does not take go to QWidget, so that they are handled or passed on as
// usual.
void TimeWindow::keyPressEvent(QKeyEvent* event) {
    if (!kit::EscapeCloses(this, event)) {
        QWidget::keyPressEvent(event);
    }
}

TimeWindow* OpenTimeWindow(const Circuit& circuit, const DelayRange& range) {
    auto* window = new TimeWindow(circuit, range);
    kit::ShowNewWindowInFront(window);
    return window;
}

bool PlotHasTimeResponse(const kit::AnalysisContext& context) {
    return HasFigures(kit::PlotOrWindowRange(context).circuit);
}

// Repeats the test of PlotHasTimeResponse, so a call made without asking first gets a null pointer
// and no window.
QWidget* OpenTimeResponseOfPlot(const kit::AnalysisContext& context) {
    const PlotRecord& record = kit::PlotOrWindowRange(context);
    if (!HasFigures(record.circuit)) {
        return nullptr;
    }
    // The window keeps its own copy of the circuit, so later changes to the record do not reach
    // it. SampleCount is passed as it is; TimeContentsOf applies the limit.
    return OpenTimeWindow(
        record.circuit, DelayRange{RangeStartHz(record), RangeStopHz(record), record.SampleCount});
}
