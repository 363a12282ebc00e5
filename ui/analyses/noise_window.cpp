// SPDX-License-Identifier: MIT
#include "ui/analyses/noise_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/circuit_figures.h"
#include "core/figure_text.h"
#include "core/opamp_settings.h"
#include "plot/xy_plot.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/schematic.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/background_run.h"
#include "ui/kit/picture_path.h"
#include "ui/kit/plot_view.h"
#include "ui/kit/window_frame.h"
#include "ui/kit/window_keys.h"

namespace {

// The plotted densities: this many steps over the plot's range (and the band, where it reaches
// beyond it), on a logarithmic grid.
constexpr int kDensitySteps = 600;
// How long the window waits for a run before it opens without its results, ms.
constexpr int kOpenGraceMs = 200;

// The curves' colours and the boxes that switch them, in the order of NoiseSourceRows.
const Rgb kSourceColours[] = {
    {0, 0, 224}, {0, 150, 0}, {220, 110, 0}, {150, 0, 170}, {0, 0, 0},
};
const char* const kShowNames[] = {"ShowR1", "ShowR2", "ShowEn", "ShowIn", "ShowTotal"};
// Captions of the check boxes as well as names of the curves. The row index of NoiseSourceRows()
// reads this array, kShowNames and kSourceColours alike, so a sixth source needs a sixth entry in
// each, or the loop in redrawPlot() runs past their end.
const char* const kCurveNames[] = {"R1", "R2", "en", "in", "totale"};

// For display, not for the input fields, whose defaults are written with a point.
// QString::number() writes a point in every locale, and that point is then exchanged: with a comma
// as separator 0.015 becomes "0,015".
QString Shown(double value, int digits = 6) {
    QString text = QString::number(value, 'g', digits);
    return text.replace(QLatin1Char('.'), QString::fromStdString(forms::DecimalSeparator()));
}

QString Quantity(double value, int digits, const char* unit) {
    return QString::fromStdString(FormatQuantity(value, digits, forms::DecimalSeparator(), unit));
}

// The frequencies of the density plot: the plot's range, widened to the band.
std::vector<double> DensityFrequencies(const PlotRecord& record, const NoiseSettings& band) {
    double low = RangeStartHz(record);
    double high = RangeStopHz(record);
    // A band from 0 Hz cannot widen the grid: high / low would divide by zero and the logarithm
    // has no finite value. The plot then keeps its own start.
    if (band.FromHz > 0) {
        low = std::min(low, band.FromHz);
    }
    high = std::max(high, band.ToHz);
    std::vector<double> frequencies;
    // Equal steps in the logarithm, with both ends included, so 601 points. From 10 Hz to 100000
    // Hz decades is 4, and step 300 gives 10 * 10^2 = 1000 Hz. The product with decades comes
    // first, which keeps the division by kDensitySteps in floating point.
    const double decades = std::log10(high / low);
    for (int i = 0; i <= kDensitySteps; ++i) {
        frequencies.push_back(low * std::pow(10.0, decades * i / kDensitySteps));
    }
    return frequencies;
}

// What the window says of the amplifier it works with.
QString AmplifierSummary(const OpAmpModel& model) {
    // A default-constructed model means that nothing was set; a model with just one of the two
    // noise figures goes on to the line below, where the other is named as not set.
    if (model == OpAmpModel{}) {
        return QStringLiteral("Amplificatore: solo Avo e fc (nessun parametro di rumore nella "
                              "finestra \u00ABAmplificatore operazionale\u00BB): il rumore \u00E8 "
                              "quello delle resistenze.");
    }
    // Divides by the display unit: a voltage noise of 4e-9 with unit 1e-9 reads "en = 4". An
    // absent value is told apart from zero.
    const auto figure = [](const std::optional<double>& value, double unit, const char* name) {
        return value ? QStringLiteral("%1 = %2").arg(QString::fromUtf8(name), Shown(*value / unit))
                     : QStringLiteral("%1 non impostato").arg(QString::fromUtf8(name));
    };
    return QStringLiteral("Amplificatore: %1 nV/\u221AHz, %2 pA/\u221AHz.")
        .arg(figure(model.VoltageNoise, 1e-9, "en"), figure(model.CurrentNoise, 1e-12, "in"));
}

} // namespace

// Keeps its own copies of the circuit's record and of the amplifier. From then on calculate()
// reads the fields and starts the worker, finish() stores m_result and m_densities, and
// fillTable() and redrawPlot() draw from those two members, so the table and the curves come from
// the same run.
NoiseWindow::NoiseWindow(const PlotRecord& record, const OpAmpModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_record(record)
    , m_model(model)
    , m_show(forms::MessageBoxFunction(this))
    , m_saveDialog(StandardSaveFileDialog()) {
    kit::DressWindow(this, QStringLiteral("NoiseWindow"), QStringLiteral("Analisi del rumore"));
    setWindowIcon(forms::ProgramIcon());
    m_run = new kit::BackgroundRun(this);
    buildLayout();
    // The bar and the button exist only once buildLayout() has called makeSettings(), so this
    // cannot move up.
    m_run->setIndicator(m_progress, m_cancel);
}

NoiseWindow::~NoiseWindow() = default;

// Builds the left column from top to bottom, then the plot, which takes the spare width. The table
// and the input-referred label stay empty until the first run completes.
void NoiseWindow::buildLayout() {
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left);
    const Circuit& c = m_record.circuit;
    // The factors turn the stored values into the units of the caption: a C1 of 1e-8 shows as 10
    // nF, an Fc of 3e6 as 3 MHz.
    auto* circuit = new QLabel(QStringLiteral("C1 = %1 nF   C2 = %2 nF\nR1 = %3 kohm   R2 = %4 "
                                              "kohm\nAvo = %5   fc = %6 MHz")
                                   .arg(Shown(c.C1 * 1e9), Shown(c.C2 * 1e9), Shown(c.R1 / 1000),
                                        Shown(c.R2 / 1000), Shown(c.Avo), Shown(c.Fc / 1e6)),
                               this);
    circuit->setObjectName(QStringLiteral("CircuitSummary"));
    left->addWidget(circuit);
    auto* amplifier = new QLabel(AmplifierSummary(m_model), this);
    amplifier->setObjectName(QStringLiteral("AmplifierSummary"));
    amplifier->setWordWrap(true);
    amplifier->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    left->addWidget(amplifier);
    left->addWidget(makeSettings());
    auto* note = new QLabel(QString::fromUtf8(kNoiseBandNote), this);
    note->setObjectName(QStringLiteral("BandNote"));
    note->setWordWrap(true);
    note->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    left->addWidget(note);
    // One row per entry of NoiseSourceRows(), so fillTable() can use the same index for the table
    // and for the sources.
    m_table = new QTableWidget(static_cast<int>(NoiseSourceRows().size()), 2, this);
    m_table->setObjectName(QStringLiteral("NoiseTable"));
    m_table->setHorizontalHeaderLabels(
        {QString::fromUtf8(kNoiseRms.label),
         QStringLiteral("%1 [%2]").arg(QString::fromUtf8(kNoiseShare.label),
                                       QString::fromUtf8(kNoiseShare.unit))});
    QStringList rows;
    for (const NoiseSourceRow& row : NoiseSourceRows()) {
        rows << QString::fromUtf8(row.label);
    }
    m_table->setVerticalHeaderLabels(rows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The whole table, without scroll bars: the left column takes its width.
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed height goes with the size taken from the contents: with the scroll bars off, a table
    // squeezed by the layout would hide rows.
    m_table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    left->addWidget(m_table);
    m_inputReferred = new QLabel(this);
    m_inputReferred->setObjectName(QStringLiteral("InputReferred"));
    m_inputReferred->setTextInteractionFlags(Qt::TextSelectableByMouse);
    left->addWidget(m_inputReferred);
    left->addStretch(1);
    root->addWidget(makePlotArea(), 1);
}

QWidget* NoiseWindow::makeSettings() {
    auto* group = new QGroupBox(QStringLiteral("Banda e temperatura"), this);
    group->setObjectName(QStringLiteral("BandGroup"));
    auto* form = new QFormLayout(group);
    // The defaults in six digits with a point, as the fields read numbers; a field left at its
    // default is read as the default itself.
    const NoiseSettings exact = DefaultNoiseSettings(m_record.circuit);
    // Six significant digits lose the rest: a default of 12345.678 is shown as 12345.7. That is
    // why readSettings() compares texts and does not read the shown number back.
    const auto pointText = [](double value) { return QString::number(value, 'g', 6); };
    // The order is temperature, from, to; readSettings() relies on it when it takes entries 1 and
    // 2 for the ends of the band.
    m_defaultTexts = {pointText(exact.TemperatureC), pointText(exact.FromHz),
                      pointText(exact.ToHz)};
    const NoiseSettingTexts defaults = {m_defaultTexts[0].toStdString(),
                                        m_defaultTexts[1].toStdString(),
                                        m_defaultTexts[2].toStdString()};
    const auto field = [group, form](const char* name, const QString& caption,
                                     const std::string& text) {
        auto* box = new QLineEdit(QString::fromStdString(text), group);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(kit::FieldCaption(group, caption, box), box);
        return box;
    };
    m_from = field("FromHz", QStringLiteral("&da [Hz]"), defaults.fromHz);
    m_to = field("ToHz", QStringLiteral("&a [Hz]"), defaults.toHz);
    m_temperature =
        field("Temperature", QStringLiteral("&Temperatura [\u00B0C]"), defaults.temperatureC);
    auto* commands = new QHBoxLayout;
    const kit::RunButtons buttons = kit::AddRunButtons(group, *commands);
    m_calculate = buttons.calculate;
    m_progress = buttons.progress;
    m_cancel = buttons.cancel;
    connect(m_calculate, &QPushButton::clicked, this, &NoiseWindow::calculate);
    form->addRow(commands);
    // Empty at first; calculate() and finish() write the state of the run here.
    m_status = new QLabel(group);
    m_status->setObjectName(QStringLiteral("Status"));
    form->addRow(m_status);
    return group;
}

QWidget* NoiseWindow::makePlotArea() {
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_plot = new kit::PlotView(area);
    m_plot->setObjectName(QStringLiteral("NoisePlot"));
    m_plot->setMinimumSize(560, 380);
    m_plot->setMenuEntries(QStringLiteral("NoiseMenu"), [this] {
        // Evaluated when the entries are asked for, so they follow m_result as it is then and not
        // as it was when the window was built.
        const bool ready = m_result.has_value();
        return kit::PlotEntries([this] { copyImage(); }, [this] { saveImage(); },
                                [this] { exportData(); }, ready, ready);
    });
    layout->addWidget(m_plot, 1);
    m_readout = new QLabel(area);
    m_readout->setObjectName(QStringLiteral("Readout"));
    connect(m_plot, &kit::PlotView::readoutChanged, m_readout, &QLabel::setText);
    layout->addWidget(m_readout);
    auto* boxes = new QHBoxLayout;
    layout->addLayout(boxes);
    // Creates a box for every slot of m_shown; redrawPlot() later uses the same index to find the
    // box of a source.
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        m_shown[i] = new QCheckBox(QString::fromUtf8(kCurveNames[i]), area);
        m_shown[i]->setObjectName(QString::fromLatin1(kShowNames[i]));
        // Ticked before the signal is connected. The other way round, the first tick would call
        // redrawPlot(), which goes through the boxes of all sources while the later ones do not
        // exist yet.
        m_shown[i]->setChecked(true);
        connect(m_shown[i], &QCheckBox::toggled, this, &NoiseWindow::redrawPlot);
        boxes->addWidget(m_shown[i]);
    }
    boxes->addStretch(1);
    return area;
}

void NoiseWindow::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void NoiseWindow::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

// Returns the settings, or nothing after one message about the refused field. It changes no
// result, so a refusal leaves the table and the plot as they were.
std::optional<NoiseSettings> NoiseWindow::readSettings() {
    // An end of the band left as shown is the default (an empty end reads as the default).
    const auto band = [this](const QLineEdit* box, const QString& shown) {
        // Compares the text, not the number: an untouched "12345.7" is passed on as empty and
        // gives the full default 12345.678, while a typed 12345.8 is read as written.
        return box->text() == shown ? std::string() : box->text().toStdString();
    };
    // The temperature goes through as typed, without the exchange made for the ends of the band.
    // The circuit is passed along because the defaults of the band depend on it.
    const std::variant<NoiseSettings, NoiseRefusal> read =
        ReadNoiseSettings({m_temperature->text().toStdString(), band(m_from, m_defaultTexts[1]),
                           band(m_to, m_defaultTexts[2])},
                          m_record.circuit);
    if (const auto* refusal = std::get_if<NoiseRefusal>(&read)) {
        m_show(NoiseRefusalMessage(*refusal));
        // The last branch takes whatever is neither the temperature nor the lower end, so a new
        // kind of field would send the focus to the upper end unless it is added here.
        QLineEdit* box = refusal->field == NoiseSettingField::Temperature ? m_temperature
                         : refusal->field == NoiseSettingField::From      ? m_from
                                                                          : m_to;
        box->setFocus();
        // With the text selected, the next key typed replaces the refused entry.
        box->selectAll();
        return std::nullopt;
    }
    return std::get<NoiseSettings>(read);
}

// False when a field was refused, before the status or the button is touched. True means that the
// run was started; its outcome comes through finish().
bool NoiseWindow::calculate() {
    const std::optional<NoiseSettings> settings = readSettings();
    if (!settings) {
        return false;
    }
    m_status->setText(QStringLiteral("Calcolo in corso\u2026"));
    m_calculate->setEnabled(false);
    // Copies for the worker, taken here so that its function does not read the window's members
    // while the user goes on using the window.
    const Circuit circuit = m_record.circuit;
    const OpAmpModel model = m_model;
    // Built from the settings just read, so the curves also cover a band that reaches beyond the
    // plot's range.
    const std::vector<double> frequencies = DensityFrequencies(m_record, *settings);
    m_run->start<Outcome>(
        QStringLiteral("NoiseWorker"),
        [circuit, model, settings = *settings, frequencies](kit::RunControl&) {
            // Both parts use the same circuit, model and temperature, so the figures of the table
            // belong to the curves. The RunControl is unnamed: neither calculation looks for a
            // cancel part-way.
            Outcome outcome{AnalyseNoise(circuit, model, settings),
                            NoiseDensities(circuit, model, frequencies, settings.TemperatureC)};
            return std::optional<Outcome>(std::move(outcome));
        },
        [this](std::optional<Outcome> outcome) { finish(std::move(outcome)); });
    return true;
}

bool NoiseWindow::running() const {
    return m_run->running();
}

void NoiseWindow::cancel() {
    m_run->cancel();
}

bool NoiseWindow::waitForResult(int ms) {
    return m_run->waitFor(ms);
}

// Receives the worker's outcome, or nothing for a run that gave none. The button is enabled first,
// so both ways out leave the window ready for another run.
void NoiseWindow::finish(std::optional<Outcome> outcome) {
    m_calculate->setEnabled(true);
    // The earlier result, table and curves stay; only the status line changes.
    if (!outcome) {
        m_status->setText(QStringLiteral("Calcolo annullato."));
        emit analysisFinished(false);
        return;
    }
    // Both members have to be set before fillTable() and redrawPlot(), which take no arguments and
    // read them.
    m_result = outcome->result;
    m_densities = std::move(outcome->densities);
    // Taken from the result and not from the fields, which may have been edited during the run.
    m_status->setText(QStringLiteral("Calcolato: %1 \u00B0C, da %2 Hz a %3 Hz.")
                          .arg(Shown(m_result->Settings.TemperatureC),
                               Shown(m_result->Settings.FromHz), Shown(m_result->Settings.ToHz)));
    fillTable();
    redrawPlot();
    emit analysisFinished(true);
}

// Needs m_result to be set, since it is read without a check; finish() calls this right after
// storing it.
void NoiseWindow::fillTable() {
    const std::span<const NoiseSourceRow> rows = NoiseSourceRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString texts[] = {
            Quantity(m_result->Rms.*rows[i].field, kNoiseRms.digits, kNoiseRms.unit),
            Shown(100 * (m_result->Share.*rows[i].field), kNoiseShare.digits)};
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // runs do not pile up items.
            m_table->setItem(static_cast<int>(i), column, item);
        }
    }
    QStringList figures;
    for (const NoiseFigureRow& row : NoiseFigureRows()) {
        figures << QStringLiteral("%1 = %2").arg(
            QString::fromUtf8(row.label), Quantity(row.value(*m_result), row.digits, row.unit));
    }
    m_inputReferred->setText(figures.join(QLatin1Char('\n')));
}

// Rebuilds the whole model from m_densities, after a run and after each switch of a box. It
// calculates no densities, so a switch needs no worker.
void NoiseWindow::redrawPlot() {
    XyPlotModel model;
    model.title = "Densit\u00E0 di rumore all'uscita";
    model.xAxis = {"f", "Hz", AxisScale::Logarithmic};
    model.yAxis = {"Vn", "V/\u221AHz", AxisScale::Logarithmic};
    // A logarithmic axis has no place for zero.
    model.yFromZero = false;
    const std::span<const NoiseSourceRow> rows = NoiseSourceRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        XyCurve curve;
        curve.name = kCurveNames[i];
        curve.colour = kSourceColours[i];
        // The last row, the total, is drawn thicker: with five rows index 4 gets 2.5 and the
        // others 1.5.
        curve.width = i + 1 == rows.size() ? 2.5 : 1.5;
        bool any = false;
        for (const NoiseDensitySample& sample : m_densities) {
            const double density = sample.Density.*rows[i].field;
            curve.x.push_back(sample.FrequencyHz);
            // Zero has no logarithm, so such a sample becomes NaN. It is still added, which keeps
            // x and y equally long.
            curve.y.push_back(density > 0 ? density : std::numeric_limits<double>::quiet_NaN());
            any = any || density > 0;
        }
        // A source the amplifier's figures leave out has no curve and no box to switch.
        m_shown[i]->setEnabled(any || m_densities.empty());
        // A disabled box keeps its tick, so the tick alone does not decide: a source without a
        // positive density is left out even when ticked.
        if (any && m_shown[i]->isChecked()) {
            model.curves.push_back(std::move(curve));
        }
    }
    // The zoom and its range are read before the new model goes in and put back after, so
    // switching a curve or running again does not lose the part the user was looking at.
    const bool keepZoom = m_plot->zoomed();
    const XyRange range = m_plot->range();
    m_plot->setModel(std::move(model));
    if (keepZoom) {
        m_plot->setRange(range);
    }
}

void NoiseWindow::copyImage() {
    // Before the first completed run there is nothing to copy. The test matches the ready flag of
    // the plot's menu, and saveImage() and exportData() make it too.
    if (m_result) {
        kit::CopyImage(m_plot->pictureSource(this, m_saveDialog, m_show));
    }
}

void NoiseWindow::saveImage() {
    if (m_result) {
        kit::SaveImage(m_plot->pictureSource(this, m_saveDialog, m_show), QStringLiteral("rumore"));
    }
}

void NoiseWindow::exportData() {
    if (m_result) {
        // Writes the densities of the last completed run as stored, whatever boxes are ticked and
        // however the plot is zoomed.
        kit::ExportCsv(m_plot->pictureSource(this, m_saveDialog, m_show),
                       QStringLiteral("Esporta dati"), QStringLiteral("rumore.csv"),
                       NoiseDensityCsv(m_densities));
    }
}

void NoiseWindow::closeEvent(QCloseEvent* event) {
    // The run is asked to stop before the base class handles the close.
    cancel();
    QWidget::closeEvent(event);
}

// Return runs "Calcola" from any field (or presses the button that has the focus); Escape
// closes the window.
void NoiseWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is tried first, then Return; a key that neither takes goes to the base class.
    if (!kit::EscapeCloses(this, event) && !kit::ReturnRuns(this, event, [this] { calculate(); })) {
        QWidget::keyPressEvent(event);
    }
}

NoiseWindow* OpenNoiseWindow(const PlotRecord& record, const OpAmpModel& model,
                             const ShowMessage& show) {
    // Checked before a window exists, so a refusal leaves nothing to delete and the caller gets
    // null. show serves this message alone: the window has its own message function for bad
    // fields.
    if (!HasFigures(record.circuit)) {
        show(kNoiseNeedsPositiveValues);
        return nullptr;
    }
    auto* window = new NoiseWindow(record, model);
    kit::ResizeWithinScreen(window, QSize(1150, 640));
    kit::ShowNewWindow(window);
    // Usually a few milliseconds: the window opens with its results.
    window->calculate();
    // The answer is not used: after 200 ms the window is returned either way, and a run still
    // going fills it through finish().
    window->waitForResult(kOpenGraceMs);
    return window;
}

bool CanAnalyseNoise(const kit::AnalysisContext& context) {
    // Resolves the context as OpenNoiseAnalysis() does, so both judge the same circuit.
    return HasFigures(kit::PlotOrWindowRange(context).circuit);
}

QWidget* OpenNoiseAnalysis(const kit::AnalysisContext& context) {
    return OpenNoiseWindow(kit::PlotOrWindowRange(context), context.amplifier, context.show);
}
