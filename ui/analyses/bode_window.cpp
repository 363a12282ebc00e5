// SPDX-License-Identifier: MIT
#include "ui/analyses/bode_window.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "core/bode_report.h"
#include "core/circuit_figures.h"
#include "core/figure_text.h"
#include "core/standard_values.h"
#include "core/time_response.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/background_run.h"
#include "ui/kit/plot_view.h"
#include "ui/kit/window_frame.h"
#include "ui/kit/window_keys.h"

namespace {

// Whether the response's peak stands out of the gain at 0 Hz by what a plot can show
// (kVisiblePeakDb); a smaller one reads "nessun picco" and gets no marker, as in the time
// window, while the JSON keeps its number.
bool HasVisiblePeak(const BodeFigures& figures) {
    // A non-finite peakHz counts as no peak, whatever peakDb holds. Otherwise the height is
    // measured from dcGainDb and not from 0 dB, so a circuit's own gain doesn't pass for a peak.
    return std::isfinite(figures.peakHz) && figures.peakDb - figures.dcGainDb >= kVisiblePeakDb;
}

// The light grey of the plot windows.
const Rgb kMarkerColour{90, 90, 90};

// What a diagram that has just opened waits for its first result before it shows without it.
constexpr int kOpeningGraceMs = 200;

// The five curves, in the order of the window's check boxes.
struct CurveStyle {
    // Tests and other code find the box through this name, so it has to stay unique within the
    // window.
    const char* switchName; // objectName of its check box
    Rgb colour;
    bool dashed;
};
// A row's position is the curve index shared by CurveName, CurveOf, AddCurve, BodeModels and
// m_switches: 0 is the amplifier, 1 the ideal curve, 2 to 4 the preferred series. Reordering the
// rows means changing those functions too, or colours and boxes would go with the wrong curves.
const CurveStyle kCurveStyles[5] = {
    {"ShowAmplifier", {0, 0, 0}, false}, {"ShowIdeal", {0, 90, 200}, true},
    {"ShowE12", {0, 140, 0}, false},     {"ShowE24", {200, 110, 0}, false},
    {"ShowE96", {150, 0, 160}, false},
};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A frequency as a field takes it: the shortest text that reads back, a whole number of Hz
// without an exponent.
QString FieldText(double hz) {
    // The bound keeps the cast inside the range of long long and stays below 2^53, where doubles
    // still hold whole numbers exactly. So 1000.0 gives "1000", while 0.5 goes on to
    // ShortestNumber, as do NaN (unequal to its own floor) and positive infinity (not below the
    // bound).
    if (hz == std::floor(hz) && hz < 1e15)
        return QString::number(static_cast<long long>(hz));
    return Text(ShortestNumber(hz));
}

// Gives the name used both in a plot's curve and on its check box, so the two agree. From index 2
// on it is an offset into kSeriesOfDesign: index 4 reads entry 2.
std::string CurveName(std::size_t index) {
    if (index == 0)
        return kAmplifierCurveName;
    if (index == 1)
        return kIdealCurveName;
    return StandardCurveName(kSeriesOfDesign[index - 2]);
}

XyPlotModel EmptyModel(const char* title, XyAxis yAxis) {
    XyPlotModel model;
    model.title = title;
    model.xAxis = {"f", "Hz", AxisScale::Logarithmic};
    model.yAxis = std::move(yAxis);
    // The vertical axis isn't made to start at zero, since phases and decibel values may lie far
    // from it.
    model.yFromZero = false;
    return model;
}

// The curve's values at any frequency, as the plots read them at the cursor: |Vo/Vi| (the
// dB axis takes its logarithm), the real phase, the delay.
std::array<std::function<double(double)>, 3> ValuesOf(const Circuit& circuit, bool ideal) {
    // The ideal curve is evaluated by running IdealBodeCurve on a grid of a single frequency and
    // picking one of its three values. The magnitude comes back in dB and is turned into a ratio:
    // -20 dB gives 0.1.
    if (ideal) {
        // The circuit is captured by value because the returned functions are stored in the plot
        // models and outlive the caller's reference.
        const auto at = [circuit](double f, int which) {
            const double frequencies[] = {f};
            const BodeCurve curve = IdealBodeCurve(circuit, frequencies);
            return which == 0   ? std::pow(10.0, curve.magnitudeDb[0] / 20)
                   : which == 1 ? curve.phaseDeg[0]
                                : curve.delaySeconds[0];
        };
        return {[at](double f) { return at(f, 0); }, [at](double f) { return at(f, 1); },
                [at](double f) { return at(f, 2); }};
    }
    // The step model depends on the circuit alone, so it is worked out once here and copied into
    // the functions, instead of being rebuilt at every cursor position.
    const StepModel model = StepModelOf(circuit);
    return {[circuit](double f) { return ComputeResponse(circuit, f).Magnitude; },
            [circuit, model](double f) { return RealPhaseDeg(circuit, model, f); },
            [model](double f) { return GroupDelaySeconds(model, f); }};
}

// Adds one curve to all three models at once. The index selects name, colour and line style, and
// must match the curve and circuit passed with it.
void AddCurve(std::array<XyPlotModel, 3>& models, const BodeResult& result, const BodeCurve& curve,
              std::size_t index, const Circuit& circuit) {
    const auto at = ValuesOf(circuit, index == 1);
    // This order (magnitude, phase, delay) must match that of the models made in BodeModels and of
    // the functions returned by ValuesOf, because one plot index is used for all of them.
    const std::vector<double>* values[] = {&curve.magnitudeDb, &curve.phaseDeg,
                                           &curve.delaySeconds};
    for (std::size_t plot = 0; plot < 3; ++plot) {
        XyCurve line;
        line.name = CurveName(index);
        line.x = result.frequencies;
        line.y = *values[plot];
        if (plot == 0) {
            // Undoes the decibels of the stored curve: 20 dB becomes 10 and 0 dB becomes 1. Left
            // in dB, the values would have their logarithm taken twice, and negative ones would
            // have none.
            for (double& y : line.y)
                y = std::pow(10.0, y / 20); // the dB axis shows 20 log10 of the ratio
        }
        line.colour = kCurveStyles[index].colour;
        line.dashed = kCurveStyles[index].dashed;
        line.width = index == 0 ? 2 : 1.5;
        // The sampled points draw the line, while this function gives the exact value between them
        // when the cursor is read.
        line.at = at[plot];
        models[plot].curves.push_back(std::move(line));
    }
}

// Returns a pointer into the result, valid only as long as that result lives and isn't replaced.
// It is null when the preferred series at this index has no curve.
const BodeCurve* CurveOf(const BodeResult& result, std::size_t index) {
    if (index == 0)
        return &result.amplifier;
    if (index == 1)
        return &result.ideal;
    const std::optional<BodeCurve>& standard = result.standardCurves[index - 2];
    return standard ? &*standard : nullptr;
}

// Stacks the three plots in bands of equal height. The integer division can leave up to two rows
// at the bottom unpainted: 902 rows give bands of 300 and 2 left over.
void PaintModels(QPainter& painter, QSize size, const std::array<XyPlotModel, 3>& models) {
    const int height = size.height() / 3;
    for (int i = 0; i < 3; ++i) {
        painter.save();
        // The translation applies to this band alone: save and restore undo it, so the offsets
        // don't add up from one band to the next.
        painter.translate(0, i * height);
        kit::PainterCanvas canvas(painter);
        const XyViewState state{InitialRange(models[i]), true,
                                std::numeric_limits<double>::quiet_NaN()};
        DrawXyPlot(canvas, models[i], state, size.width(), height, ".");
        painter.restore();
    }
}

} // namespace

// Turns a result into the magnitude, phase and delay models, in that order, which the window and
// the file exports both use. The flags follow the order of kCurveStyles; with none set the models
// still have their axes and markers.
std::array<XyPlotModel, 3> BodeModels(const BodeResult& result, const std::array<bool, 5>& shown) {
    std::array<XyPlotModel, 3> models = {
        EmptyModel("Modulo", {"|Vo/Vi|", "", AxisScale::Decibel}),
        EmptyModel("Fase reale", {"fase [\u00B0]", "", AxisScale::Linear}),
        EmptyModel("Ritardo di gruppo", {"\u03C4", "s", AxisScale::Linear}),
    };
    for (std::size_t index = 0; index < 5; ++index) {
        const BodeCurve* curve = CurveOf(result, index);
        // The null test must come before the size test, which dereferences the curve. A curve that
        // doesn't have one value per frequency is skipped, because x and y are drawn in pairs.
        if (!shown[index] || curve == nullptr ||
            curve->magnitudeDb.size() != result.frequencies.size())
            continue;
        // Reached for a preferred series only when its curve exists; the code relies on its
        // circuit then being present too, as the optional is dereferenced unchecked.
        const Circuit circuit = index < 2 ? result.circuit : *result.standardCircuits[index - 2];
        AddCurve(models, result, *curve, index, circuit);
    }
    const BodeFigures& figures = result.figures;
    for (XyPlotModel& model : models) {
        // The same frequency markers go on all three plots, since they share the horizontal
        // quantity. They belong to the result's figures and don't depend on which curves are
        // shown.
        model.markers = {{figures.cutoffHz, "ft", kMarkerColour},
                         {figures.naturalHz, "f0", kMarkerColour}};
        if (HasVisiblePeak(figures))
            model.markers.push_back({figures.peakHz, "picco", kMarkerColour});
    }
    return models;
}

// Draws the five curves where available, whatever a window's check boxes say, and needs no window.
// The ratio of 1 makes the size count in actual pixels.
QByteArray BodeDiagramPng(const BodeResult& result, QSize size) {
    const std::array<XyPlotModel, 3> models = BodeModels(result, {true, true, true, true, true});
    const QImage image = kit::PictureImage(
        [&models](QPainter& painter, QSize area) { PaintModels(painter, area, models); }, size, 1);
    QByteArray bytes;
    // The buffer writes straight into bytes through a pointer, so bytes is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Same content as the PNG version, painted through PaintModels as well, so that the two formats
// stay alike.
QByteArray BodeDiagramSvg(const BodeResult& result, QSize size) {
    const std::array<XyPlotModel, 3> models = BodeModels(result, {true, true, true, true, true});
    return kit::PictureSvg(
        [&models](QPainter& painter, QSize area) { PaintModels(painter, area, models); }, size,
        QStringLiteral("Diagramma di Bode"));
}

// The order of construction matters. The build functions create the fields, switches and plots
// that later lines use, the run needs the progress bar and cancel button from buildFields, and
// start needs the run. Only the initial grid comes from the caller; later ones are read from the
// fields.
BodeWindow::BodeWindow(const Circuit& circuit, const BodeGrid& grid, bool standardValues,
                       QWidget* parent)
    : QWidget(parent)
    , m_circuit(circuit)
    , m_standardValues(standardValues)
    , m_show(forms::MessageBoxFunction(this))
    , m_saveDialog(StandardSaveFileDialog()) {
    kit::DressWindow(this, QStringLiteral("BodeWindow"), QStringLiteral("Diagramma di Bode"));
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("BodeLayout"));
    buildFields(layout);
    buildCurveSwitches(layout);
    buildPlots(layout);
    buildFigureList(layout);
    m_from->setText(FieldText(grid.fromHz));
    m_to->setText(FieldText(grid.toHz));
    m_points->setText(QString::number(grid.points));
    resize(1100, 900);
    m_run = new kit::BackgroundRun(this);
    m_run->setIndicator(m_progress, m_cancel);
    start(grid);
    // A short calculation can thus finish before the caller shows the window, which then opens
    // with its curves instead of empty plots. A longer one goes on after this wait.
    m_run->waitFor(kOpeningGraceMs);
    m_plots[Magnitude]->setFocus(Qt::OtherFocusReason);
}

BodeWindow::~BodeWindow() = default;

// Lays out the grid's three fields, the calculate button and the progress controls in one row
// across both columns.
void BodeWindow::buildFields(QGridLayout* layout) {
    auto* row = new QHBoxLayout;
    const auto field = [this, row](const char* name, const QString& caption) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(name)));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        edit->setMaximumWidth(110);
        // The buddy makes the label's Alt letter move the focus to this field. The letters in this
        // row (D, Z, N, C, U) are all different; a repeated one would make the shortcut ambiguous.
        label->setBuddy(edit);
        // Return in any of the three fields acts like the calculate button, and reads all three
        // fields.
        connect(edit, &QLineEdit::returnPressed, this, &BodeWindow::calculate);
        row->addWidget(label);
        row->addWidget(edit);
        row->addSpacing(10);
        return edit;
    };
    m_from = field("FromHz", QStringLiteral("&da [Hz]"));
    m_to = field("ToHz", QStringLiteral("a [H&z]"));
    m_points = field("Points", QStringLiteral("&N"));
    m_calculate = new QPushButton(QStringLiteral("&Calcola"), this);
    m_calculate->setObjectName(QStringLiteral("Calculate"));
    connect(m_calculate, &QPushButton::clicked, this, &BodeWindow::calculate);
    row->addWidget(m_calculate);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setAccessibleName(QStringLiteral("Calcolo in corso"));
    m_progress->setMaximumWidth(200);
    // Hidden like the cancel button below; the constructor hands both to the background run as its
    // indicator.
    m_progress->hide();
    m_cancel = new QPushButton(QStringLiteral("Ann&ulla"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->hide();
    row->addWidget(m_progress);
    row->addWidget(m_cancel);
    row->addStretch(1);
    layout->addLayout(row, 0, 0, 1, 2);
}

void BodeWindow::buildCurveSwitches(QGridLayout* layout) {
    auto* box = new QGroupBox(QStringLiteral("Curve"), this);
    box->setObjectName(QStringLiteral("Curves"));
    auto* row = new QHBoxLayout(box);
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        auto* check = new QCheckBox(Text(CurveName(i)), box);
        check->setObjectName(QLatin1String(kCurveStyles[i].switchName));
        check->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        // Checked before the signal is connected: the plots don't exist yet at this point, and
        // updatePlots should not be triggered while the window is being built.
        check->setChecked(true);
        // Without the main window's design there are no preferred-value curves.
        check->setEnabled(i < 2 || m_standardValues);
        // Toggling a box redraws from the stored result and starts no new calculation.
        connect(check, &QCheckBox::toggled, this, &BodeWindow::updatePlots);
        row->addWidget(check);
        m_switches[i] = check;
    }
    row->addStretch(1);
    layout->addWidget(box, 1, 0, 1, 2);
}

// Each plot has its readout directly below: plot i takes grid row 2 + 2i and its readout row 3 +
// 2i, so the plots are in rows 2, 4 and 6. Only the plot rows stretch when the window grows.
void BodeWindow::buildPlots(QGridLayout* layout) {
    const char* names[] = {"MagnitudePlot", "PhasePlot", "DelayPlot"};
    const char* readouts[] = {"MagnitudeReadout", "PhaseReadout", "DelayReadout"};
    for (int i = 0; i < 3; ++i) {
        auto* plot = new kit::PlotView(this);
        plot->setObjectName(QLatin1String(names[i]));
        plot->setMinimumSize(620, 200);
        plot->setMenuEntries(QStringLiteral("BodePlotMenu"), [this] { return plotEntries(); });
        QLabel* readout = forms::MakeOutputLabel(this, QLatin1String(readouts[i]), {0, 0, 0, 0});
        // Two lines: the value of every curve at the cursor, wrapped at its separators.
        readout->setWordWrap(true);
        // Five curves make a long line: it must not widen the window.
        readout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        readout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        readout->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        // Room for two lines is reserved from the start, so the plots don't change height when the
        // text wraps while the cursor moves.
        readout->setMinimumHeight(2 * readout->fontMetrics().lineSpacing() + 8);
        connect(plot, &kit::PlotView::readoutChanged, readout, &QLabel::setText);
        // The tooltip repeats the whole text, for when the label is too narrow to show it within
        // its two lines.
        connect(plot, &kit::PlotView::readoutChanged, readout, &QLabel::setToolTip);
        connect(plot, &kit::PlotView::cursorMoved, this, &BodeWindow::shareCursor);
        layout->addWidget(plot, 2 + 2 * i, 0);
        layout->addWidget(readout, 3 + 2 * i, 0);
        layout->setRowStretch(2 + 2 * i, 1);
        m_plots[static_cast<std::size_t>(i)] = plot;
        m_readouts[static_cast<std::size_t>(i)] = readout;
    }
    layout->setColumnStretch(0, 1);
}

// Creates one name and value pair per entry of BodeFigureRows, with the values left for
// fillFigures. The group covers grid rows 2 to 6 beside the plots, leaving row 7 to the close
// button.
void BodeWindow::buildFigureList(QGridLayout* layout) {
    m_figures = new QGroupBox(QStringLiteral("Grandezze del circuito"), this);
    m_figures->setObjectName(QStringLiteral("Figures"));
    auto* rows = new QGridLayout(m_figures);
    int row = 0;
    for (const BodeFigureRow& figure : BodeFigureRows()) {
        auto* name = new QLabel(QString::fromUtf8(figure.label), m_figures);
        name->setObjectName(QStringLiteral("FigureName%1").arg(row));
        name->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        // The number in this name is how fillFigures finds the label again, so both functions must
        // walk BodeFigureRows in the same order and count from 0.
        QLabel* value = forms::MakeOutputLabel(m_figures, QStringLiteral("FigureValue%1").arg(row),
                                               {0, 0, 0, 0});
        value->setMinimumSize(110, 20);
        value->setAccessibleName(name->text());
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        rows->addWidget(name, row, 0);
        rows->addWidget(value, row, 1);
        ++row;
    }
    // An empty row after the last figure takes up the spare height and keeps the figures together
    // at the top.
    rows->setRowStretch(row, 1);
    layout->addWidget(m_figures, 2, 1, 5, 1);
    auto* close = new QPushButton(QStringLiteral("Chiudi"), this);
    close->setObjectName(QStringLiteral("Command1"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 7, 1, Qt::AlignRight | Qt::AlignBottom);
}

bool BodeWindow::running() const {
    return m_run->running();
}

// Reads and checks the three fields before anything is started. When they are refused, the message
// is shown, the field at fault gets the focus with its text selected for retyping, and the result
// on screen stays as it was.
void BodeWindow::calculate() {
    const auto read = ReadBodeGrid(m_from->text().toStdString(), m_to->text().toStdString(),
                                   m_points->text().toStdString());
    if (const auto* refusal = std::get_if<BodeRefusal>(&read)) {
        m_show(BodeRefusalText(*refusal));
        QLineEdit* field = refusal->field == BodeField::From ? m_from
                           : refusal->field == BodeField::To ? m_to
                                                             : m_points;
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return;
    }
    start(std::get<BodeGrid>(read));
}

// Runs the analysis in the background for the circuit given at construction. The work function
// captures copies of its inputs and not the window, so it shares no window state with the
// interface.
void BodeWindow::start(const BodeGrid& grid) {
    m_run->start<BodeResult>(
        QStringLiteral("BodeWorker"),
        [circuit = m_circuit, grid, standard = m_standardValues](kit::RunControl& control) {
            return AnalyseBode(circuit, grid, standard,
                               [&control](std::size_t done, std::size_t total) {
                                   control.report(static_cast<std::int64_t>(done),
                                                  static_cast<std::int64_t>(total));
                                   // Progress and cancelling share one callback: it reports the
                                   // steps done, then returns false once a cancel has been
                                   // requested.
                                   return !control.cancelled();
                               });
        },
        [this](std::optional<BodeResult> result) {
            // Without a result the previous curves and figures stay in place. The signal is
            // emitted either way, with false in this case, so a listener learns that the run has
            // ended.
            if (result)
                showResult(std::move(*result));
            emit computationFinished(result.has_value());
        });
}

bool BodeWindow::waitForResult(int ms) {
    return m_run->waitFor(ms);
}

// The result must be stored first, because both calls below read m_result, and fillFigures does so
// without checking that it is there.
void BodeWindow::showResult(BodeResult result) {
    m_result = std::move(result);
    updatePlots();
    fillFigures();
}

void BodeWindow::updatePlots() {
    // A check box can be toggled before the first result has arrived; there is nothing to draw
    // then.
    if (!m_result)
        return;
    std::array<bool, 5> shown{};
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = m_switches[i]->isChecked();
    std::array<XyPlotModel, 3> models = BodeModels(*m_result, shown);
    // Cursor and zoomed ranges are read before the models are replaced and put back afterwards, so
    // that switching a curve off doesn't lose the user's place. A plot that isn't zoomed is left
    // with the range that comes with its new model.
    const double cursor = m_plots[Magnitude]->cursorX();
    for (std::size_t i = 0; i < 3; ++i) {
        const bool keepRange = m_plots[i]->zoomed();
        const XyRange range = m_plots[i]->range();
        m_plots[i]->setModel(std::move(models[i]));
        if (keepRange)
            m_plots[i]->setRange(range);
    }
    // A non-finite position means there is no cursor to put back.
    if (std::isfinite(cursor))
        shareCursor(cursor);
}

// Writes the stored figures into the labels made by buildFigureList. Each row names its figure
// through a pointer to a member of BodeFigures, so a new row needs no change here unless its unit
// calls for other formatting.
void BodeWindow::fillFigures() {
    const std::string separator = forms::DecimalSeparator();
    int row = 0;
    for (const BodeFigureRow& figure : BodeFigureRows()) {
        auto* value = m_figures->findChild<QLabel*>(QStringLiteral("FigureValue%1").arg(row++));
        const double number = m_result->figures.*figure.field;
        // Hz and seconds with an SI prefix ("225,13 µs"); dB and degrees as plain numbers.
        const std::string_view unit = figure.unit;
        std::string text = unit == "Hz" || unit == "s"
                               ? FormatQuantity(number, figure.digits, separator, figure.unit)
                               : FormatSignificant(number, figure.digits, separator, true);
        // A non-finite number gets no unit after it. Hz and s are left out because FormatQuantity
        // has already been given the unit.
        if (std::isfinite(number) && !unit.empty() && unit != "Hz" && unit != "s")
            text += std::string(" ") + figure.unit;
        const bool peak =
            figure.field == &BodeFigures::peakHz || figure.field == &BodeFigures::peakDb;
        // Replaces both the frequency and the height of a peak too small to see, by the same test
        // that decides its marker in BodeModels. A non-finite number keeps the text made by the
        // formatter.
        if (peak && std::isfinite(number) && !HasVisiblePeak(m_result->figures))
            text = "nessun picco";
        value->setText(Text(text));
    }
}

// Moves the cursors of the three plots together. Setting a cursor can emit cursorMoved, which is
// connected back to this function; the flag stops that recursion.
void BodeWindow::shareCursor(double x) {
    if (m_sharing)
        return;
    m_sharing = true;
    for (kit::PlotView* plot : m_plots) {
        // Skips a plot already at this position, normally the one that sent the signal. NaN
        // differs even from itself, so a NaN position is passed on to all three plots.
        if (plot->cursorX() != x)
            plot->setCursorX(x);
    }
    m_sharing = false;
}

// Builds the plots' menu entries for copying, saving and exporting data. They act on the whole
// diagram, whichever of the three plots the menu belongs to.
std::vector<kit::MenuEntry> BodeWindow::plotEntries() {
    const bool hasResult = m_result.has_value();
    return kit::PlotEntries([this] { kit::CopyImage(picture()); },
                            [this] { kit::SaveImage(picture(), QStringLiteral("diagramma_bode")); },
                            [this] {
                                // Checked again when the entry is used, because the CSV text is
                                // made from m_result at that moment.
                                if (m_result)
                                    kit::ExportCsv(picture(), QStringLiteral("Esporta dati"),
                                                   QStringLiteral("diagramma_bode.csv"),
                                                   BodeCsv(*m_result));
                            },
                            hasResult, hasResult);
}

// Like PaintModels, but each band is painted by the window's own plot view and not from a freshly
// built model.
void BodeWindow::paintDiagram(QPainter& painter, QSize size) const {
    const int height = size.height() / 3;
    for (int i = 0; i < 3; ++i) {
        painter.save();
        painter.translate(0, i * height);
        m_plots[static_cast<std::size_t>(i)]->paintPlot(painter, QSize(size.width(), height));
        painter.restore();
    }
}

// Describes the diagram for copying and saving, without the readouts and the figure list. The
// functions in it use this window's plots, so it must not be used after the window is gone.
kit::PictureSource BodeWindow::picture() {
    // Three times the height of the first plot, so that each band in paintDiagram has that plot's
    // size: a plot of 620 by 200 gives a picture of 620 by 600.
    const QSize size(m_plots[Magnitude]->width(), 3 * m_plots[Magnitude]->height());
    const auto paint = [this](QPainter& painter, QSize area) { paintDiagram(painter, area); };
    const double ratio = devicePixelRatioF();
    return {this, m_saveDialog, m_show,
            [paint, size, ratio] { return kit::PictureImage(paint, size, ratio); },
            [paint, size] {
                return kit::PictureSvg(paint, size, QStringLiteral("Diagramma di Bode"));
            }};
}

// Replaces the message box set by the constructor, so that a refusal in calculate, for instance,
// can be reported without a dialog.
void BodeWindow::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void BodeWindow::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

void BodeWindow::keyPressEvent(QKeyEvent* event) {
    // Keys that EscapeCloses doesn't handle go on to the base class, which lets them reach a
    // parent widget.
    if (!kit::EscapeCloses(this, event)) {
        QWidget::keyPressEvent(event);
    }
}

// The constructor has already started the calculation and waited briefly for it, so a quick result
// is there when the window comes to the front.
BodeWindow* OpenBodeWindow(const Circuit& circuit, const BodeGrid& grid, bool standardValues) {
    auto* window = new BodeWindow(circuit, grid, standardValues);
    kit::ShowNewWindowInFront(window);
    return window;
}

// Makes the same test on the same record as OpenBodeDiagram; the two must agree, or the command
// could be offered and then open nothing.
bool CanOpenBodeDiagram(const kit::AnalysisContext& context) {
    return HasFigures(kit::PlotOrWindowRange(context).circuit);
}

// Opens the diagram on the circuit and frequency range of the record chosen by PlotOrWindowRange,
// and returns null when that circuit has no figures.
QWidget* OpenBodeDiagram(const kit::AnalysisContext& context) {
    const PlotRecord& record = kit::PlotOrWindowRange(context);
    if (!HasFigures(record.circuit))
        return nullptr;
    const BodeGrid grid{RangeStartHz(record), RangeStopHz(record), kBodeDefaultPoints};
    // The preferred-value curves are requested only if the context's design matches the record's
    // C1 and C2; otherwise their check boxes are disabled.
    const bool standard = context.design.match(record.circuit.C1, record.circuit.C2);
    return OpenBodeWindow(record.circuit, grid, standard);
}
