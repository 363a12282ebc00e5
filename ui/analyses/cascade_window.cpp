// SPDX-License-Identifier: MIT
#include "ui/analyses/cascade_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "core/cascade_export.h"
#include "core/cascade_response.h"
#include "core/figure_text.h"
#include "core/window_commands.h"
#include "plot/xy_plot.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/schematic.h"
#include "ui/kit/background_run.h"
#include "ui/kit/plot_view.h"
#include "ui/kit/window_frame.h"

namespace {

// The response is drawn over four decades about ft, in this many steps.
constexpr double kDecadesBelowFt = 2;
constexpr double kDecadesAboveFt = 2;
constexpr int kResponseSteps = 800;

// The netlist sweeps the program's six decades from 1 Hz; the bill of materials states the
// tolerances the tolerance analysis takes, per cent.
constexpr double kNetlistStartHz = 1;
constexpr double kNetlistStopHz = 1e6;
constexpr int kNetlistPointsPerDecade = 100;
// These two figures serve both the bill of materials and startTolerance. The tooltip of the
// tolerance button repeats 1 % and 5 % as written text, so a change here has to be made there too.
constexpr double kResistorTolerance = 1;
constexpr double kCapacitorTolerance = 5;

const Rgb kExactColour{0, 0, 0};
const Rgb kSeriesColour{0, 0, 255};
const Rgb kBandColour{255, 160, 0, 90};
// setResponseCurves takes these by the element's index modulo the length of the list: element 0 is
// green, and an element 6 would be green again.
const Rgb kOutputColours[] = {{0, 128, 0},  {255, 0, 255}, {0, 160, 160},
                              {160, 80, 0}, {128, 0, 128}, {255, 0, 0}};

// The series box is filled in this order and readChoice uses the box's index straight as an index
// into this list. The same holds for kApproximations and its box, so entries must not be added to
// a box by any other way.
constexpr ESeries kSeries[] = {ESeries::E12, ESeries::E24, ESeries::E96};
constexpr Approximation kApproximations[] = {Approximation::Butterworth, Approximation::Bessel,
                                             Approximation::Chebyshev,
                                             Approximation::LinkwitzRiley};

// The enumerators stand in the order of the entries buildPlots puts into the "Mostra" box, because
// setResponseCurves casts the box's index to this type. A new entry needs its place in both.
enum class ResponseKind { Magnitude, Phase, Delay };

// One text serves an empty field, an unreadable one and a number out of range. The limits in it
// are written by hand, while readChoice compares with kMinRippleDb and kMaxRippleDb; the two have
// to agree.
const QString kRippleMessage =
    QStringLiteral("Errore di inserimento dati per il ripple in dB: scrivi un numero da 0.01 a 3");
// The orders listed are fixed text, whereas the spin box takes its range from kMinCascadeOrder and
// kMaxCascadeOrder; a change of that range has to be carried into this sentence.
const QString kEvenOrderMessage =
    QStringLiteral("Un filtro di Linkwitz\u2013Riley ha un ordine pari: scegli 2, 4, 6, 8 o 10");

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The table, the figures line and the tolerance row all write their quantities through here, so
// they share one precision and the decimal separator of the forms.
QString Quantity(double value, const char* unit) {
    return Text(FormatQuantity(value, 4, forms::DecimalSeparator(), unit));
}

QString SeriesText(ESeries series) {
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a series added later; the return after the switch covers a value outside the
    // enumeration.
    switch (series) {
    case ESeries::E12:
        return QStringLiteral("E12");
    case ESeries::E24:
        return QStringLiteral("E24");
    case ESeries::E96:
        return QStringLiteral("E96");
    }
    return {};
}

// The frequencies of the response plots: logarithmic steps about ft.
std::vector<double> ResponseFrequencies(double ftHz) {
    std::vector<double> frequencies;
    // For ft = 1000 Hz this is 1000 * 10^-2 = 10 Hz.
    const double start = ftHz * std::pow(10.0, -kDecadesBelowFt);
    const double decades = kDecadesBelowFt + kDecadesAboveFt;
    // Both ends are included, which makes 801 points. With ft = 1000 Hz, i = 0 gives 10 Hz, i =
    // 400 gives ft itself and i = 800 gives 100 kHz. decades is a double and comes first in the
    // product, so the division is not an integer one.
    for (int i = 0; i <= kResponseSteps; ++i)
        frequencies.push_back(start * std::pow(10.0, decades * i / kResponseSteps));
    return frequencies;
}

// The first `elements` elements of the chain as a cascade of their own: what the output of
// that element of the chain shows.
CascadeCircuit ChainUpTo(const CascadeCircuit& circuit, std::size_t elements) {
    // Working on a copy keeps whatever else the circuit holds besides its section and stages the
    // same as in the full chain.
    CascadeCircuit part = circuit;
    std::size_t stages = elements;
    if (part.section) {
        // The first-order section counts as the first element, so 3 elements are the section and 2
        // stages. Zero is treated apart because elements is unsigned and 0 - 1 would wrap to a
        // huge number.
        stages = elements == 0 ? 0 : elements - 1;
        if (elements == 0)
            part.section.reset();
    }
    // The minimum lets resize only shorten the list: asking for more elements than the chain has
    // gives the whole chain, not extra default stages.
    part.stages.resize(std::min(stages, part.stages.size()));
    return part;
}

// The name of element k of the chain, as the table shows it.
QString ElementName(const CascadeDesign& design, std::size_t element) {
    // The number counts second-order stages, not elements. With a section, element 0 is the
    // section and element 1 is "Stadio 1"; without one, element 0 is already "Stadio 1".
    if (design.section) {
        if (element == 0)
            return QStringLiteral("Sezione del primo ordine");
        return QStringLiteral("Stadio %1").arg(element);
    }
    return QStringLiteral("Stadio %1").arg(element + 1);
}

// The legend of the output of element k along the chain: "Sezione", "Stadio 1". Short, so
// that the legend of a tenth order fits above the plot.
std::string OutputName(const CascadeDesign& design, std::size_t element) {
    // Numbered as in ElementName, so that a legend entry and its table row carry the same stage
    // number.
    if (design.section && element == 0)
        return "Sezione";
    return "Stadio " + std::to_string(design.section ? element : element + 1);
}

// A number for a field: plain digits for a whole number, the shortest text otherwise.
QString FieldText(double value) {
    // 1000.0 becomes "1000", while 0.5 goes on to ShortestNumber. The bound keeps the cast within
    // long long and below 2^53, where a double still holds each whole number exactly. Infinity
    // fails the bound and NaN fails the comparison with its floor, so neither reaches the cast.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::fromStdString(ShortestNumber(value));
}

// The result is a reference into curves, valid only as long as that object lives; a caller that
// passes a temporary has to copy the values within the same expression.
const std::vector<double>& CurveValues(const CascadeCurves& curves, ResponseKind kind) {
    switch (kind) {
    case ResponseKind::Phase:
        return curves.phaseDeg;
    case ResponseKind::Delay:
        return curves.delaySeconds;
    // Magnitude leaves the switch for the final return, which also answers for a value outside the
    // enumeration, so a reference comes back on each path.
    case ResponseKind::Magnitude:
        break;
    }
    return curves.magnitude;
}

XyCurve CurveOf(const CascadeCircuit& circuit, const std::vector<double>& frequencies,
                ResponseKind kind, std::string name, Rgb colour) {
    XyCurve curve;
    curve.name = std::move(name);
    curve.x = frequencies;
    // The temporary from EvaluateCascade lives until the end of this statement, long enough for
    // the chosen vector to be copied into curve.y. Each curve costs one evaluation of its circuit
    // over the whole frequency list.
    curve.y = CurveValues(EvaluateCascade(circuit, frequencies), kind);
    curve.colour = colour;
    return curve;
}

XyAxis ResponseAxis(ResponseKind kind) {
    switch (kind) {
    case ResponseKind::Phase:
        return {"fase", "\u00B0", AxisScale::Linear};
    case ResponseKind::Delay:
        return {"\u03C4", "s", AxisScale::Linear};
    case ResponseKind::Magnitude:
        break;
    }
    // CurveOf hands over the magnitude as EvaluateCascade gives it, and only the scale named here
    // asks for decibels; hence the empty unit.
    return {"|Vo/Vi|", "", AxisScale::Decibel};
}

// The item has no parent yet: it belongs to the table once setItem takes it, and the table then
// deletes it when it is replaced or cleared.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Setting the flags afresh leaves out Qt::ItemIsEditable, which a new item has by default; the
    // text can be selected but not typed over.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// An empty optional means that no preferred value was found for the capacitor, and the cell says
// "n.d." instead of a number.
QString SeriesValue(const std::optional<StandardValue>& value) {
    return value ? Quantity(value->value, "F") : QStringLiteral("n.d.");
}

} // namespace

// The same names fill the approximation box and open the figures line, so the two agree.
QString ApproximationName(Approximation approximation) {
    switch (approximation) {
    case Approximation::Butterworth:
        return QStringLiteral("Butterworth");
    case Approximation::Bessel:
        return QStringLiteral("Bessel");
    case Approximation::Chebyshev:
        return QStringLiteral("Chebyshev");
    case Approximation::LinkwitzRiley:
        return QStringLiteral("Linkwitz\u2013Riley");
    }
    return {};
}

QString CutoffMeaning(Approximation approximation, const std::string& decimalSeparator) {
    switch (approximation) {
    case Approximation::Chebyshev:
        return QStringLiteral("ft: bordo della banda di ondulazione");
    case Approximation::LinkwitzRiley:
        return QStringLiteral("ft: \u22126") + Text(decimalSeparator) + QStringLiteral("02 dB");
    default:
        return QStringLiteral("ft: \u22123 dB");
    }
}

// The order of the steps matters. The widgets come first, then the background run, which needs the
// progress bar and the cancel button of buildTolerance, then the connections and the tab order,
// which use the three export buttons. applyChoice stands after them because it ends in recompute,
// which reads the fields, asks m_run and fills the table and both plots.
CascadeWindow::CascadeWindow(const CascadeChoice& choice, const CascadeAmplifier& amplifier,
                             QWidget* parent)
    : QWidget(parent)
    , m_show(forms::MessageBoxFunction(this))
    , m_saveDialog(StandardSaveFileDialog()) {
    kit::DressWindow(this, QStringLiteral("CascadeWindow"),
                     QStringLiteral("Filtro di ordine superiore"));
    setWindowIcon(forms::ProgramIcon());

    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("CascadeLayout"));
    auto* inputs = new QGroupBox(QStringLiteral("Filtro"), this);
    inputs->setObjectName(QStringLiteral("FilterBox"));
    buildInputs(inputs);
    layout->addWidget(inputs, 0, 0);
    layout->addWidget(buildTable(), 0, 1);
    layout->addWidget(buildPlots(), 1, 0, 1, 2);
    layout->addWidget(buildTolerance(), 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    m_run = new kit::BackgroundRun(this);
    // Both widgets are made by buildTolerance and would still be null if the run were set up
    // before it.
    m_run->setIndicator(m_progress, m_cancel);
    connectInputs();
    buildTabOrder();
    resize(1240, 860);
    // This computes the first design, so the window has its table and curves before it is shown.
    applyChoice(choice, amplifier);
    m_approximation->setFocus(Qt::OtherFocusReason);
}

// A worker still going is told to stop and left to end on its own.
CascadeWindow::~CascadeWindow() = default;

void CascadeWindow::buildInputs(QWidget* box) {
    auto* form = new QFormLayout(box);
    // The accessible name is given separately because the visible caption carries an ampersand for
    // its shortcut letter.
    const auto line = [box](const char* name, const QString& accessible) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(accessible);
        edit->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        return edit;
    };
    // The label is made by hand, not by the form layout, so that it gets an object name. setBuddy
    // makes the shortcut letter of the caption move the focus to the field.
    const auto row = [form, box](const QString& caption, QWidget* field, const char* name) {
        auto* label = new QLabel(caption, box);
        label->setObjectName(QString::fromLatin1(name));
        label->setBuddy(field);
        form->addRow(label, field);
    };
    m_approximation = new QComboBox(box);
    m_approximation->setObjectName(QStringLiteral("Approximation"));
    for (Approximation approximation : kApproximations)
        m_approximation->addItem(ApproximationName(approximation));
    // Shortcut letters are shared by the whole window: p, o, r, f, k, v, c, e, l in this box, u,
    // g, n, s, d under the table, m, i above the plots and t, a, h at the bottom. A letter used
    // twice is ambiguous to Qt and no longer acts at once, so a new caption needs a free one.
    row(QStringLiteral("A&pprossimazione"), m_approximation, "ApproximationLabel");
    m_order = new QSpinBox(box);
    m_order->setObjectName(QStringLiteral("Order"));
    // Setting the range may move the value and emit valueChanged; nothing listens yet, since
    // connectInputs runs after the boxes are built.
    m_order->setRange(kMinCascadeOrder, kMaxCascadeOrder);
    row(QStringLiteral("&Ordine"), m_order, "OrderLabel");
    m_ripple = line("Ripple", QStringLiteral("ripple [dB]"));
    row(QStringLiteral("&Ripple [dB]"), m_ripple, "RippleLabel");
    m_ft = line("Ft", QStringLiteral("ft [Hz]"));
    row(QStringLiteral("&ft [Hz]"), m_ft, "FtLabel");
    m_cutoffNote = new QLabel(box);
    m_cutoffNote->setObjectName(QStringLiteral("CutoffNote"));
    m_cutoffNote->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    form->addRow(QString(), m_cutoffNote);
    m_r = line("R", QStringLiteral("R=R1=R2 [kohm]"));
    row(QStringLiteral("R=R1=R2 [&kohm]"), m_r, "RLabel");
    m_avo = line("Avo", QStringLiteral("Avo"));
    row(QStringLiteral("A&vo"), m_avo, "AvoLabel");
    m_fc = line("Fc", QStringLiteral("fc [MHz]"));
    row(QStringLiteral("f&c [MHz]"), m_fc, "FcLabel");
    m_series = new QComboBox(box);
    m_series->setObjectName(QStringLiteral("Series"));
    for (ESeries series : kSeries)
        m_series->addItem(SeriesText(series));
    row(QStringLiteral("S&erie"), m_series, "SeriesLabel");
    m_compute = new QPushButton(QStringLiteral("Ca&lcola"), box);
    m_compute->setObjectName(QStringLiteral("Compute"));
    form->addRow(QString(), m_compute);
}

QWidget* CascadeWindow::buildTable() {
    auto* box = new QGroupBox(QStringLiteral("Stadi nell'ordine della catena"), this);
    box->setObjectName(QStringLiteral("StagesBox"));
    auto* rows = new QVBoxLayout(box);
    // The nine columns are matched by the nine headings below and by the two cell arrays of
    // fillTable, whose loops also run to 9. A new column has to go into each of them at the same
    // place.
    m_stages = new QTableWidget(0, 9, box);
    m_stages->setObjectName(QStringLiteral("Stages"));
    m_stages->setAccessibleName(QStringLiteral("Stadi"));
    m_stages->setHorizontalHeaderLabels(
        {QStringLiteral("Elemento"), QStringLiteral("Q"), QStringLiteral("f0"),
         QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C1 serie"),
         QStringLiteral("C2 serie"), QStringLiteral("fc minima"), QStringLiteral("Avviso")});
    m_stages->setSelectionBehavior(QAbstractItemView::SelectRows);
    // moveStage works on the one current row, so a selection of several rows would have no meaning
    // for the buttons.
    m_stages->setSelectionMode(QAbstractItemView::SingleSelection);
    m_stages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table for the next widget instead of walking through its cells, which
    // keeps the chain of buildTabOrder going.
    m_stages->setTabKeyNavigation(false);
    m_stages->verticalHeader()->hide();
    m_stages->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    rows->addWidget(m_stages, 1);
    // This has to follow the creation of rows, because the button row is added through
    // box->layout(). Called between the table and the figures, it also lands between them on the
    // screen.
    buildStageButtons(box);
    m_figures = new QLabel(box);
    m_figures->setObjectName(QStringLiteral("Figures"));
    m_figures->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rows->addWidget(m_figures);
    return box;
}

void CascadeWindow::buildStageButtons(QWidget* box) {
    auto* buttons = new QHBoxLayout;
    const auto button = [box, buttons](const char* name, const QString& caption) {
        auto* made = new QPushButton(caption, box);
        made->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(made);
        return made;
    };
    m_up = button("StageUp", QStringLiteral("S&u"));
    m_up->setToolTip(QStringLiteral("Sposta lo stadio scelto verso l'ingresso"));
    m_down = button("StageDown", QStringLiteral("&Gi\u00F9"));
    m_down->setToolTip(QStringLiteral("Sposta lo stadio scelto verso l'uscita"));
    buttons->addStretch(1);
    // The order of these three calls is fixed by use: connectInputs and buildTabOrder address the
    // buttons as m_exports[0] netlist, [1] stages and [2] bill of materials.
    m_exports.push_back(button("ExportNetlist", QStringLiteral("Esporta &netlist\u2026")));
    m_exports.push_back(
        button("ExportStages", QStringLiteral("Esporta tabella degli &stadi\u2026")));
    m_exports.push_back(
        button("ExportBom", QStringLiteral("Esporta &distinta dei materiali\u2026")));
    // The cast is unchecked and relies on buildTable having given the box a QVBoxLayout. addLayout
    // passes the button row, made without a parent, to that layout.
    static_cast<QVBoxLayout*>(box->layout())->addLayout(buttons);
}

QWidget* CascadeWindow::buildPlots() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("PlotsBox"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Mostra"), box);
    label->setObjectName(QStringLiteral("ResponseKindLabel"));
    m_responseKind = new QComboBox(box);
    m_responseKind->setObjectName(QStringLiteral("ResponseKind"));
    // The entries follow ResponseKind: index 0 magnitude, 1 phase, 2 delay.
    m_responseKind->addItems({QStringLiteral("Modulo |Vo/Vi| [dB]"),
                              QStringLiteral("Fase reale [\u00B0]"),
                              QStringLiteral("Ritardo di gruppo [s]")});
    label->setBuddy(m_responseKind);
    m_showOutputs = new QCheckBox(QStringLiteral("Uscita di ogni stad&io"), box);
    m_showOutputs->setObjectName(QStringLiteral("ShowOutputs"));
    choice->addWidget(label);
    choice->addWidget(m_responseKind);
    choice->addWidget(m_showOutputs);
    choice->addStretch(1);
    grid->addLayout(choice, 0, 0, 1, 2);
    m_responsePlot = new kit::PlotView(box);
    m_responsePlot->setObjectName(QStringLiteral("ResponsePlot"));
    m_responsePlot->setAccessibleName(QStringLiteral("Risposta in frequenza"));
    m_stepPlot = new kit::PlotView(box);
    m_stepPlot->setObjectName(QStringLiteral("StepPlot"));
    m_stepPlot->setAccessibleName(QStringLiteral("Risposta al gradino"));
    // The lambda copies the pointer of its own turn of the loop, so each plot's menu acts on the
    // plot it was opened from.
    for (kit::PlotView* plot : {m_responsePlot, m_stepPlot}) {
        plot->setMinimumSize(420, 300);
        plot->setMenuEntries(QStringLiteral("CascadePlotMenu"),
                             [this, plot] { return plotEntries(plot); });
    }
    grid->addWidget(m_responsePlot, 1, 0);
    grid->addWidget(m_stepPlot, 1, 1);
    grid->setRowStretch(1, 1);
    // The response carries the longer legend: the outputs of the elements.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* CascadeWindow::buildTolerance() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("ToleranceBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    m_toleranceButton = new QPushButton(QStringLiteral("Analisi di &tolleranza\u2026"), box);
    m_toleranceButton->setObjectName(QStringLiteral("ToleranceAnalysis"));
    // The text is fixed. The percentages have to match kResistorTolerance and kCapacitorTolerance,
    // and the number of specimens the default of CascadeToleranceSettings, which startTolerance
    // leaves as it is.
    m_toleranceButton->setToolTip(
        QStringLiteral("1000 esemplari del filtro: ogni R entro l'1 %, ogni C entro il 5 %"));
    m_progress = new QProgressBar(box);
    m_progress->setObjectName(QStringLiteral("ToleranceProgress"));
    m_progress->setAccessibleName(QStringLiteral("Analisi di tolleranza in corso"));
    // The bar and the cancel button start hidden and are passed to the background run in the
    // constructor as its indicator.
    m_progress->hide();
    m_cancel = new QPushButton(QStringLiteral("&Annulla"), box);
    m_cancel->setObjectName(QStringLiteral("ToleranceCancel"));
    m_cancel->hide();
    // A single row with seven figures, which showTolerance writes in the order of these headings.
    // The last two are quantiles: in a normal distribution 0.135 % and 99.865 % lie three sigma
    // below and above the mean.
    m_toleranceFigures = new QTableWidget(1, 7, box);
    m_toleranceFigures->setObjectName(QStringLiteral("ToleranceFigures"));
    m_toleranceFigures->setAccessibleName(QStringLiteral("Frequenza di taglio degli esemplari"));
    m_toleranceFigures->setHorizontalHeaderLabels(
        {QStringLiteral("f a \u22123 dB nominale"), QStringLiteral("minima"),
         QStringLiteral("massima"), QStringLiteral("media"), QStringLiteral("\u03C3"),
         QStringLiteral("0,135 %"), QStringLiteral("99,865 %")});
    m_toleranceFigures->verticalHeader()->hide();
    m_toleranceFigures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_toleranceFigures->setTabKeyNavigation(false);
    // The height is fixed for the heading and one row, so the table does not take space from the
    // plots above.
    m_toleranceFigures->setFixedHeight(58);
    m_toleranceFigures->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    m_toleranceFigures->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_close = new QPushButton(QStringLiteral("C&hiudi"), box);
    m_close->setObjectName(QStringLiteral("Close"));
    row->addWidget(m_toleranceButton);
    row->addWidget(m_progress);
    row->addWidget(m_cancel);
    row->addWidget(m_toleranceFigures, 1);
    row->addWidget(m_close, 0, Qt::AlignBottom);
    return box;
}

void CascadeWindow::buildTabOrder() {
    // The order follows the window from top to bottom, not the order of creation. Every widget
    // named here must exist already, and m_exports must hold its three buttons.
    QWidget* const order[] = {m_approximation,
                              m_order,
                              m_ripple,
                              m_ft,
                              m_r,
                              m_avo,
                              m_fc,
                              m_series,
                              m_compute,
                              m_stages,
                              m_up,
                              m_down,
                              m_exports[0],
                              m_exports[1],
                              m_exports[2],
                              m_responseKind,
                              m_showOutputs,
                              m_responsePlot,
                              m_stepPlot,
                              m_toleranceButton,
                              m_cancel,
                              m_toleranceFigures,
                              m_close};
    // setTabOrder links one pair at a time, so the chain is built from neighbours: 0 to 1, then 1
    // to 2, up to the close button.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The boxes and the spin box recompute at once. The text fields are not connected, so a half-typed
// number raises no message; their text is read at the next recompute, whether that comes from
// "Calcola", Return or a change in one of the boxes.
void CascadeWindow::connectInputs() {
    const auto now = [this] { recompute(); };
    connect(m_approximation, &QComboBox::currentIndexChanged, this, [this] {
        updateApproximation();
        recompute();
    });
    connect(m_order, &QSpinBox::valueChanged, this, now);
    connect(m_series, &QComboBox::currentIndexChanged, this, now);
    connect(m_compute, &QPushButton::clicked, this, now);
    // With no row selected currentRow is -1, which moveStage turns down by its range check.
    connect(m_up, &QPushButton::clicked, this, [this] { moveStage(m_stages->currentRow(), -1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveStage(m_stages->currentRow(), +1); });
    connect(m_exports[0], &QPushButton::clicked, this, &CascadeWindow::exportNetlist);
    connect(m_exports[1], &QPushButton::clicked, this, &CascadeWindow::exportStages);
    connect(m_exports[2], &QPushButton::clicked, this, &CascadeWindow::exportBom);
    // Changing the kind of response or the outputs shown only rebuilds the curves from the design
    // held; nothing is designed anew and a tolerance result is kept.
    connect(m_responseKind, &QComboBox::currentIndexChanged, this,
            &CascadeWindow::setResponseCurves);
    connect(m_showOutputs, &QCheckBox::toggled, this, &CascadeWindow::setResponseCurves);
    connect(m_toleranceButton, &QPushButton::clicked, this, &CascadeWindow::startTolerance);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

// Linkwitz-Riley takes even orders only: the order steps by two and an odd one goes up to the
// next even order. The ripple belongs to Chebyshev.
void CascadeWindow::updateApproximation() {
    // A combo box without a selection reports -1; the maximum turns that into the first entry, so
    // the index stays within the list.
    const auto approximation = kApproximations[std::max(0, m_approximation->currentIndex())];
    const bool even = approximation == Approximation::LinkwitzRiley;
    // The step governs the arrows only. An odd order can still be typed, which is why readChoice
    // checks the order again.
    m_order->setSingleStep(even ? 2 : 1);
    if (even && m_order->value() % 2 != 0) {
        // Going from 5 to 6 would emit valueChanged and start a recompute from inside this method.
        // Both callers recompute right after it, so the signal is held back.
        const QSignalBlocker quiet(m_order);
        m_order->setValue(m_order->value() + 1);
    }
    m_ripple->setEnabled(approximation == Approximation::Chebyshev);
    m_cutoffNote->setText(CutoffMeaning(approximation, forms::DecimalSeparator()));
}

void CascadeWindow::applyChoice(const CascadeChoice& choice, const CascadeAmplifier& amplifier) {
    // Gives the position in the list, which is also the index in the box. A value not in the list
    // gives the list's length, one past the last entry.
    const auto index = [](const auto& list, auto value) {
        return static_cast<int>(std::find(std::begin(list), std::end(list), value) -
                                std::begin(list));
    };
    {
        // Without the blockers each of the three settings would start a recompute while the text
        // fields below still hold their former or empty text, and the user could get messages
        // about fields not filled yet.
        const QSignalBlocker a(m_approximation), o(m_order), s(m_series);
        m_approximation->setCurrentIndex(index(kApproximations, choice.approximation));
        m_order->setValue(choice.order);
        m_series->setCurrentIndex(index(kSeries, choice.series));
    }
    m_ripple->setText(FieldText(choice.rippleDb));
    m_ft->setText(FieldText(choice.ftHz));
    m_r->setText(FieldText(choice.rKohm));
    m_avo->setText(FieldText(amplifier.avo));
    // The amplifier holds hertz and the field shows MHz: 1e6 appears as 1.
    m_fc->setText(FieldText(amplifier.fcHz / 1e6));
    // With the signals blocked the box did not trigger this, so the step, the ripple field and the
    // cutoff note are brought in line here.
    updateApproximation();
    // The order of the stages has no field of its own. It is placed in m_choice, from where
    // recompute takes it over if its length fits the order of the filter.
    m_choice.stageOrder = choice.stageOrder;
    m_choice.order = choice.order;
    recompute();
}

// The fields in the order of the window; one message for the first that is refused.
std::optional<CascadeChoice> CascadeWindow::readChoice(CascadeAmplifier& amplifier) {
    CascadeChoice choice;
    choice.approximation = kApproximations[std::max(0, m_approximation->currentIndex())];
    choice.order = m_order->value();
    choice.series = kSeries[std::max(0, m_series->currentIndex())];
    if (choice.approximation == Approximation::LinkwitzRiley && choice.order % 2 != 0) {
        m_show(kEvenOrderMessage.toStdString());
        return std::nullopt;
    }
    if (choice.approximation == Approximation::Chebyshev) {
        const double ripple = ReadNumber(m_ripple->text().toStdString());
        AnalysisState state;
        state.FieldText = m_ripple->text().toStdString();
        state.EmptyMessage = state.InvalidMessage = kRippleMessage.toStdString();
        // CheckNumberField gets m_show so that it can give the message itself; a FieldError other
        // than 0 then only has to end the reading. The number read above is used after this check
        // alone.
        CheckNumberField(state, m_show);
        if (state.FieldError != 0)
            return std::nullopt;
        // Written as a negated "within range", the test also refuses NaN, for which both
        // comparisons are false.
        if (!(ripple >= kMinRippleDb && ripple <= kMaxRippleDb)) {
            m_show(kRippleMessage.toStdString());
            return std::nullopt;
        }
        choice.rippleDb = ripple;
    } else {
        // The field is disabled for the other approximations and its text is not read. Keeping the
        // ripple held before means that it cannot make the new choice differ from the old one in
        // recompute.
        choice.rippleDb = m_choice.rippleDb;
    }
    const std::optional<CascadeValues> values =
        ReadCascadeFields({m_ft->text().toStdString(), m_r->text().toStdString(),
                           m_avo->text().toStdString(), m_fc->text().toStdString()},
                          m_show);
    if (!values)
        return std::nullopt;
    choice.ftHz = values->ftHz;
    choice.rKohm = values->rKohm;
    // The output argument is written only once everything has been accepted; on a refusal the
    // caller's amplifier is unchanged.
    amplifier = {values->avo, values->fcHz};
    return choice;
}

// Fields and design are checked into local variables first. On a refusal the method returns false
// and the former choice, design, table and plots stay as they are. On success it replaces them
// together, drops the tolerance result and tells listeners if something changed.
bool CascadeWindow::recompute() {
    CascadeAmplifier amplifier;
    std::optional<CascadeChoice> choice = readChoice(amplifier);
    if (!choice)
        return false;
    // The order of the stages holds while their number does.
    if (static_cast<int>(m_choice.stageOrder.size()) == StageCountOf(choice->order))
        choice->stageOrder = m_choice.stageOrder;
    std::optional<CascadeDesign> design = DesignCascade(*choice, amplifier.avo);
    if (!design) {
        m_show("Il filtro chiesto non si pu\u00F2 costruire");
        return false;
    }
    // The comparison has to precede the two assignments below, which overwrite what it compares
    // with.
    const bool changed = !(*choice == m_choice) || !(amplifier == m_amplifier);
    m_choice = std::move(*choice);
    m_amplifier = amplifier;
    m_design = std::move(*design);
    // The run under way works on copies of the former design, so its band and its cutoff figures
    // would not belong to the new filter.
    if (m_run->running())
        cancelTolerance();
    // To be done before showDesign, since setResponseCurves draws the band as long as a result is
    // held.
    m_tolerance.reset();
    showDesign();
    // The signal goes out last, when the members and the display agree. "Calcola" with unchanged
    // fields refreshes the window without sending it.
    if (changed)
        emit choiceChanged();
    return true;
}

// The frequencies come first because setResponseCurves evaluates its curves on them;
// startTolerance later passes the same list to the worker, so the band covers the range of the
// curves.
void CascadeWindow::showDesign() {
    m_frequencies = ResponseFrequencies(m_choice.ftHz);
    fillTable();
    fillFigures();
    setResponseCurves();
    setStepCurves();
    // clearContents removes the old figures but leaves the headings and the row.
    m_toleranceFigures->clearContents();
}

void CascadeWindow::fillTable() {
    // The selection is remembered by row number, not by stage: after a new design the same row is
    // selected if it still exists. moveStage selects the row of the moved stage itself afterwards.
    const int keep = m_stages->currentRow();
    const int sectionRows = m_design.section ? 1 : 0;
    m_stages->setRowCount(sectionRows + static_cast<int>(m_design.stages.size()));
    if (m_design.section) {
        const FirstOrderSection& section = *m_design.section;
        // The section has a single capacitor, shown under C1 and "C1 serie"; the columns that do
        // not apply to it get a dash. Its Q is the constant 0.5, not a value taken from the
        // design.
        const QString cells[] = {ElementName(m_design, 0),
                                 Text(FormatSignificant(0.5, 4, forms::DecimalSeparator(), true)),
                                 Quantity(section.poleHz, "Hz"),
                                 Quantity(section.C, "F"),
                                 QStringLiteral("\u2014"),
                                 SeriesValue(section.CSeries),
                                 QStringLiteral("\u2014"),
                                 QStringLiteral("\u2014"),
                                 QString()};
        for (int column = 0; column < 9; ++column)
            m_stages->setItem(0, column, Cell(cells[column]));
    }
    for (std::size_t k = 0; k < m_design.stages.size(); ++k) {
        const CascadeStage& stage = m_design.stages[k];
        // The row equals the element's index in the chain. With a section and two stages, the
        // stage k = 1 is at row 2 and ElementName calls it "Stadio 2".
        const int row = sectionRows + static_cast<int>(k);
        const QString cells[] = {
            ElementName(m_design, static_cast<std::size_t>(row)),
            Text(FormatSignificant(stage.quality, 4, forms::DecimalSeparator(), true)),
            Quantity(stage.naturalHz, "Hz"),
            Quantity(stage.C1, "F"),
            Quantity(stage.C2, "F"),
            SeriesValue(stage.C1Series),
            SeriesValue(stage.C2Series),
            Quantity(stage.neededFcHz, "Hz"),
            stage.ratioWarning ? QStringLiteral("C1/C2 > 100") : QString()};
        for (int column = 0; column < 9; ++column)
            m_stages->setItem(row, column, Cell(cells[column]));
    }
    m_stages->resizeColumnsToContents();
    if (keep >= 0 && keep < m_stages->rowCount())
        m_stages->selectRow(keep);
}

void CascadeWindow::fillFigures() {
    // The last argument chooses the capacitors: false takes the computed values, true those of the
    // chosen series. The figures line therefore describes the exact filter.
    const CascadeCircuit circuit =
        CircuitOfCascade(m_design, m_amplifier.avo, m_amplifier.fcHz, false);
    const CascadeFigures figures = CascadeFiguresOf(circuit, m_choice.ftHz);
    const std::string separator = forms::DecimalSeparator();
    // Each arg call replaces the lowest numbered marker still left, so the calls must stay in the
    // order %1 to %6, and an inserted text must not contain a marker of its own.
    m_figures->setText(
        QStringLiteral("%1 di ordine %2, %3.   f a \u22123 dB: %4;   attenuazione a 2 ft: %5 dB, "
                       "a 10 ft: %6 dB")
            .arg(ApproximationName(m_choice.approximation))
            .arg(m_choice.order)
            .arg(CutoffMeaning(m_choice.approximation, separator))
            .arg(Quantity(figures.cutoffHz, "Hz"))
            .arg(Text(FormatSignificant(figures.attenuation2FtDb, 4, separator, true)))
            .arg(Text(FormatSignificant(figures.attenuation10FtDb, 4, separator, true))));
}

// Builds the whole plot model anew from the design, the amplifier, the frequencies and the
// tolerance result. showDesign, showTolerance and the two controls above the plot all come here,
// so none of them has to know what the others have drawn.
void CascadeWindow::setResponseCurves() {
    const auto kind = static_cast<ResponseKind>(std::max(0, m_responseKind->currentIndex()));
    const CascadeCircuit exact =
        CircuitOfCascade(m_design, m_amplifier.avo, m_amplifier.fcHz, false);
    const CascadeCircuit rounded =
        CircuitOfCascade(m_design, m_amplifier.avo, m_amplifier.fcHz, true);
    // No title: the legend of the outputs takes the line, and the figures under the table say
    // what the filter and its ft are.
    XyPlotModel model;
    model.xAxis = {"f", "Hz", AxisScale::Logarithmic};
    model.yAxis = ResponseAxis(kind);
    model.yFromZero = kind != ResponseKind::Magnitude;
    if (m_showOutputs->isChecked()) {
        const std::size_t length = ChainLength(exact);
        // The last element is left out because its output is that of the filter, drawn below as
        // "Esatto". With three elements k takes 0 and 1, for the chains of one and two elements.
        // The test is k + 1 < length since length - 1 would wrap for an empty chain.
        for (std::size_t k = 0; k + 1 < length; ++k)
            model.curves.push_back(CurveOf(ChainUpTo(exact, k + 1), m_frequencies, kind,
                                           OutputName(m_design, k),
                                           kOutputColours[k % std::size(kOutputColours)]));
    }
    model.curves.push_back(CurveOf(exact, m_frequencies, kind, "Esatto", kExactColour));
    XyCurve series = CurveOf(rounded, m_frequencies, kind,
                             "Serie " + SeriesText(m_choice.series).toStdString(), kSeriesColour);
    series.dashed = true;
    model.curves.push_back(std::move(series));
    // The result holds the smallest and largest magnitude only, so phase and delay get no band. It
    // brings its own frequency list, and the band is drawn on that.
    if (kind == ResponseKind::Magnitude && m_tolerance)
        model.bands.push_back({"Tolleranza", m_tolerance->frequencies, m_tolerance->minMagnitude,
                               m_tolerance->maxMagnitude, kBandColour});
    m_responsePlot->setModel(std::move(model));
}

// Draws the exact filter and the one with series capacitors, each with a span and a number of
// samples derived from its own circuit, so the two curves need not share their time points.
void CascadeWindow::setStepCurves() {
    XyPlotModel model;
    model.title = "Risposta al gradino unitario";
    model.xAxis = {"t", "s", AxisScale::Linear};
    model.yAxis = {"Vo/Vi", "", AxisScale::Linear};
    const bool seriesValues[] = {false, true};
    for (bool rounded : seriesValues) {
        const CascadeCircuit circuit =
            CircuitOfCascade(m_design, m_amplifier.avo, m_amplifier.fcHz, rounded);
        const double span = CascadeStepSpanSeconds(circuit);
        XyCurve curve;
        curve.name =
            rounded ? "Serie " + SeriesText(m_choice.series).toStdString() : std::string("Esatto");
        for (const StepSample& sample :
             CascadeStepSamples(circuit, span, CascadeStepSampleCount(circuit, span))) {
            curve.x.push_back(sample.seconds);
            curve.y.push_back(sample.value);
        }
        curve.colour = rounded ? kSeriesColour : kExactColour;
        curve.dashed = rounded;
        // Only one reference level is set, from the exact circuit: the DC gain, the value the
        // response to a unit step settles at.
        if (!rounded)
            model.levels = {CascadeDcGain(circuit)};
        model.curves.push_back(std::move(curve));
    }
    m_stepPlot->setModel(std::move(model));
}

// row is a row of the table, step is -1 towards the input and +1 towards the output. With a
// section, row 2 and step -1 mean stage 1 going to place 0. The section cannot move: its row 0
// gives stage -1, which is refused, as are a missing selection and a step past either end.
bool CascadeWindow::moveStage(int row, int step) {
    const int sectionRows = m_design.section ? 1 : 0;
    const int stage = row - sectionRows;
    const int target = stage + step;
    const int count = static_cast<int>(m_design.stages.size());
    if (stage < 0 || stage >= count || target < 0 || target >= count)
        return false;
    std::vector<int> order;
    // The ranks read along the chain are the present order of the stages. From 0, 1, 2, moving the
    // last stage up gives 0, 2, 1; moving it down again gives 0, 1, 2, which is stored as an empty
    // list.
    for (const CascadeStage& each : m_design.stages)
        order.push_back(each.rank);
    std::swap(order[static_cast<std::size_t>(stage)], order[static_cast<std::size_t>(target)]);
    std::vector<int> ascending(order.size());
    std::iota(ascending.begin(), ascending.end(), 0);
    // The ascending order itself is kept as no order at all, as a file without one holds it.
    m_choice.stageOrder = order == ascending ? std::vector<int>() : order;
    std::optional<CascadeDesign> design = DesignCascade(m_choice, m_amplifier.avo);
    if (!design)
        return false;
    m_design = std::move(*design);
    m_tolerance.reset();
    showDesign();
    // showDesign has selected the old row number again, where the neighbour now stands. Selecting
    // the target lets repeated clicks carry the same stage further along.
    m_stages->selectRow(target + sectionRows);
    emit choiceChanged();
    return true;
}

// Applies to messages from now on. The recompute in the constructor has already run with the
// message box set there.
void CascadeWindow::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

// The dialog is read when a file is saved, so it can be exchanged at any time before that, also
// for the plots' menus.
void CascadeWindow::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

void CascadeWindow::saveText(const QString& title, const QString& name, const QString& filter,
                             const std::string& text) {
    const QString path = m_saveDialog(this, {title, name, {filter}});
    // An empty path means that the dialog was dismissed; nothing is written and no message
    // appears.
    if (path.isEmpty())
        return;
    // The length is passed along, so the copy does not depend on a terminating zero. m_show is
    // handed over for the message if writing fails.
    kit::WriteOrTell(m_show, path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void CascadeWindow::exportNetlist() {
    // The netlist carries the computed capacitors, not the rounded ones of the series.
    const CascadeCircuit circuit =
        CircuitOfCascade(m_design, m_amplifier.avo, m_amplifier.fcHz, false);
    saveText(QStringLiteral("Esporta netlist"), QStringLiteral("filtro_ordine_superiore.cir"),
             QStringLiteral("Netlist SPICE (*.cir)"),
             CascadeNetlist(circuit, kNetlistStartHz, kNetlistStopHz, kNetlistPointsPerDecade));
}

void CascadeWindow::exportStages() {
    // With no plot, pictureOf supplies only the window, the dialog and the message function, which
    // is what a text export needs.
    kit::ExportCsv(pictureOf(nullptr), QStringLiteral("Esporta tabella degli stadi"),
                   QStringLiteral("stadi.csv"), CascadeStagesCsv(m_design));
}

void CascadeWindow::exportBom() {
    kit::ExportCsv(pictureOf(nullptr), QStringLiteral("Esporta distinta dei materiali"),
                   QStringLiteral("distinta_materiali.csv"),
                   CascadeBomCsv(m_design, kResistorTolerance, kCapacitorTolerance));
}

// Runs the analysis on the exact circuit in the background. The first lambda does the work and
// gets copies of the circuit, the settings and the frequencies, because recompute may replace the
// members meanwhile; the second takes the result back to the window.
void CascadeWindow::startTolerance() {
    CascadeToleranceSettings settings;
    settings.resistorPercent = kResistorTolerance;
    settings.capacitorPercent = kCapacitorTolerance;
    const CascadeCircuit nominal =
        CircuitOfCascade(m_design, m_amplifier.avo, m_amplifier.fcHz, false);
    // Prevents a second start while one run is going; the completion below enables the button
    // again.
    m_toleranceButton->setEnabled(false);
    m_run->start<CascadeToleranceResult>(
        QStringLiteral("CascadeToleranceWorker"),
        [nominal, settings, frequencies = m_frequencies](kit::RunControl& control) {
            return AnalyseCascadeTolerance(nominal, settings, frequencies,
                                           [&control](std::int64_t done, std::int64_t total) {
                                               control.report(done, total);
                                               // The progress call is also the point where a
                                               // cancellation is noticed: returning false tells the
                                               // analysis to stop.
                                               return !control.cancelled();
                                           });
        },
        [this](std::optional<CascadeToleranceResult> result) {
            // Done before looking at the result, so the button comes back after a cancelled run as
            // well. This lambda touches widgets and must therefore run on the GUI thread.
            m_toleranceButton->setEnabled(true);
            if (result)
                showTolerance(std::move(*result));
            // Sent after showTolerance, so a receiver finds the figures and the result in place.
            emit toleranceFinished(m_tolerance.has_value());
        });
}

bool CascadeWindow::toleranceRunning() const {
    return m_run->running();
}

// Only passes the request on; the worker sees it at its next progress report.
void CascadeWindow::cancelTolerance() {
    m_run->cancel();
}

void CascadeWindow::showTolerance(CascadeToleranceResult result) {
    m_tolerance = std::move(result);
    // The order is that of the headings set in buildTolerance.
    const double figures[] = {m_tolerance->nominalCutoffHz, m_tolerance->cutoffMinimum,
                              m_tolerance->cutoffMaximum,   m_tolerance->cutoffMean,
                              m_tolerance->cutoffSigma,     m_tolerance->cutoffLow,
                              m_tolerance->cutoffHigh};
    for (int column = 0; column < 7; ++column)
        m_toleranceFigures->setItem(0, column, Cell(Quantity(figures[column], "Hz")));
    // Redraws so that the band appears; with phase or delay chosen it shows once the user goes
    // back to the magnitude.
    setResponseCurves();
}

// pictureOf is called when an entry is chosen, not when the menu is built, so a dialog or message
// function set later is used.
std::vector<kit::MenuEntry> CascadeWindow::plotEntries(kit::PlotView* plot) {
    return kit::PlotEntries(
        [this, plot] { kit::CopyImage(pictureOf(plot)); },
        [this, plot] {
            kit::SaveImage(pictureOf(plot), plot == m_stepPlot
                                                ? QStringLiteral("gradino_ordine_superiore")
                                                : QStringLiteral("risposta_ordine_superiore"));
        },
        [this, plot] {
            // The table is made from the model the plot holds at that moment: the kind of response
            // chosen and, if switched on, the outputs of the elements.
            kit::ExportCsv(pictureOf(plot), QStringLiteral("Esporta dati"),
                           plot == m_stepPlot ? QStringLiteral("gradino_ordine_superiore.csv")
                                              : QStringLiteral("risposta_ordine_superiore.csv"),
                           CurvesCsv(plot->model()));
        });
}

kit::PictureSource CascadeWindow::pictureOf(kit::PlotView* plot) {
    // A null plot is allowed and stands for an export without a picture; the last two members are
    // then left empty.
    if (plot == nullptr)
        return {this, m_saveDialog, m_show, {}, {}};
    return plot->pictureSource(this, m_saveDialog, m_show);
}

void CascadeWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    // The result of recompute is not needed here, because a refusal has already shown its message.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return in a field (which passes it on) or on a list: once, here.
        recompute();
        return;
    default:
        // Other keys go to the base class, which leaves them unaccepted so that a parent could
        // still handle them.
        QWidget::keyPressEvent(event);
    }
}

CascadeWindow* OpenCascadeWindow(const CascadeChoice& choice, const CascadeAmplifier& amplifier) {
    // Without a parent it is a window of its own. The constructor has already designed the filter
    // and filled the plots, so it appears complete.
    auto* window = new CascadeWindow(choice, amplifier);
    kit::ShowNewWindowInFront(window);
    return window;
}
