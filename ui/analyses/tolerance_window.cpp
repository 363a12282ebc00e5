// SPDX-License-Identifier: MIT
#include "ui/analyses/tolerance_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "core/circuit_figures.h"
#include "core/frequency_sweep.h"
#include "core/tolerance_report.h"
#include "core/tolerance_settings.h"
#include "ui/exports/plot_export.h"
#include "ui/forms/context_menu_key.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/schematic.h"
#include "ui/kit/background_run.h"
#include "ui/kit/picture_path.h"
#include "ui/kit/plot_view.h"
#include "ui/kit/window_frame.h"
#include "ui/kit/window_keys.h"

namespace {

// How often the window looks whether the circuit its results came from changed, ms.
constexpr int kSourceWatchMs = 300;
// Both histograms ask HistogramOf for this many bins. The drawing takes the bar count from the
// histogram it gets back, so changing this number needs no change in paintBars.
constexpr std::size_t kHistogramBins = 40;

// A number as the tables show it: six significant digits, the locale's decimal separator;
// "n.d." without a value.
QString Shown(double value, int digits = 6) {
    // NaN and both infinities take this way out, so a table cell or a caption never shows "nan" or
    // "inf".
    if (!std::isfinite(value)) {
        return QStringLiteral("n.d.");
    }
    // With 'g', digits counts significant digits, and large or tiny numbers turn to exponents:
    // 1234567 with 6 digits gives "1.23457e+06". QString::number writes a point whatever the
    // locale, which is why the separator is put in afterwards.
    QString text = QString::number(value, 'g', digits);
    return text.replace(QLatin1Char('.'), QString::fromStdString(forms::DecimalSeparator()));
}

// A number with a fixed count of decimals, so that the noise of a difference quotient around 0
// reads 0: "-0.5000", "0.0000".
QString ShownFixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return QStringLiteral("n.d.");
    }
    QString text = QString::number(value, 'f', decimals);
    // A negative text is zero when all its characters but two, the sign and the point, are "0".
    // "-0.0000" has 7 characters and 5 zeros, so it loses its sign; "-0.5000" has only 4 zeros and
    // keeps it. The count relies on there being a point, thus on decimals being at least 1.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2) {
        text.remove(0, 1); // no "-0.0000"
    }
    return text.replace(QLatin1Char('.'), QString::fromStdString(forms::DecimalSeparator()));
}

// The headings fix the size of the table. With an empty rows list it starts without rows, as the
// corner table does until fillTables knows how many corners there are. Cells hold no item until
// SetCell puts one in.
QTableWidget* MakeTable(QWidget* parent, const QString& name, const QStringList& columns,
                        const QStringList& rows) {
    auto* table =
        new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(columns.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(columns);
    table->setVerticalHeaderLabels(rows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setAlternatingRowColors(true);
    return table;
}

void SetCell(QTableWidget* table, int row, int column, const QString& text) {
    // A fresh item is made for each call. The table takes ownership in setItem and deletes the
    // item that was in the cell, so filling the tables again for a later result leaks nothing.
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

// The figures' rows of the tables, each name with its unit: "f0 [Hz]", "ζ", ...
QStringList FigureRows() {
    // The headings come from the same list, in the same order, that fillTables walks when it
    // writes the statistics, so row f of the table and entry f of the results stay together.
    QStringList rows;
    for (const ToleranceFigureRow& row : ToleranceFigureRows()) {
        rows << QString::fromStdString(ToleranceFigureHeading(row));
    }
    return rows;
}

// The statistics' columns, with the locale's decimal separator: "nominale", ..., "0,135 %".
QStringList StatisticColumns() {
    // The columns follow the order of ToleranceStatisticRows, which fillTables repeats when it
    // counts its columns. A point anywhere in a label is replaced, so labels may use it only as a
    // decimal point.
    QStringList columns;
    for (const ToleranceStatisticRow& column : ToleranceStatisticRows()) {
        columns << QString::fromUtf8(column.label)
                       .replace(QLatin1Char('.'),
                                QString::fromStdString(forms::DecimalSeparator()));
    }
    return columns;
}
// The order is that of the second index of the result's sensitivities: fillTables writes by column
// number and never looks at these names. It is also the order of the tolerance fields in
// makeToleranceGroup.
const QStringList kValueColumns = {QStringLiteral("R1"),  QStringLiteral("R2"),
                                   QStringLiteral("C1"),  QStringLiteral("C2"),
                                   QStringLiteral("Avo"), QStringLiteral("fc")};

} // namespace

// A histogram of one figure over the runs, with the nominal value marked.
// Its context menu (the right button, the Menu key, Shift+F10) copies or saves the picture and
// exports the bins, through the kit's picture path.
class ToleranceWindow::HistogramBox : public QWidget {
public:
    // window and parent differ: parent is the tab page the box lies on, while window supplies the
    // save dialog and the message function for exports. fileName carries no extension; the CSV
    // export adds its own.
    HistogramBox(ToleranceWindow* window, QWidget* parent, const QString& name,
                 const QString& title, const QString& fileName)
        : QWidget(parent)
        , m_window(window)
        , m_title(title)
        , m_fileName(fileName) {
        setObjectName(name);
        setMinimumSize(300, 180);
        setAccessibleName(title);
        // The box must be able to take the focus by keyboard, or the key that opens the context
        // menu would never reach keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
    }

    // The bins are worked out here once and kept, so repainting does not go through the runs again
    // and the pointer is not held after the call. A null pointer leaves a histogram without bins,
    // which draws no bars and disables the menu entries.
    void setValues(const std::vector<double>* values, double nominal) {
        m_histogram = values ? HistogramOf(*values, kHistogramBins) : Histogram{};
        m_nominal = nominal;
        update();
    }
    const Histogram& histogram() const { return m_histogram; }

    // The context menu, built afresh: disabled before the first result.
    std::unique_ptr<QMenu> makeMenu() {
        // The state is read when the menu is built. The actions call source() only when they are
        // chosen, so they use the save dialog and message function that the window holds at that
        // moment.
        const bool shown = !m_histogram.counts.empty();
        return kit::MakeMenu(
            objectName() + QStringLiteral("Menu"),
            kit::PlotEntries([this] { kit::CopyImage(source()); },
                             [this] { kit::SaveImage(source(), m_fileName); },
                             [this] {
                                 // What is exported is the bins on show, not the values of the
                                 // single runs; those leave through the window's exportRuns.
                                 kit::ExportCsv(source(), QStringLiteral("Esporta dati"),
                                                m_fileName + QStringLiteral(".csv"),
                                                HistogramCsv(m_histogram, m_title.toStdString()));
                             },
                             shown, shown));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The focus frame is drawn here and not in paintHistogram, because the copied and saved
        // pictures use paintHistogram too and must not contain the frame.
        QPainter painter(this);
        paintHistogram(painter, size());
        if (hasFocus()) {
            painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        // A key press has no place of its own, so the menu opens at the middle of the box. Keys
        // that do not open the menu go on to QWidget.
        if (!forms::OpenContextMenuByKey(*this, *event, rect().center())) {
            QWidget::keyPressEvent(event);
        }
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // Only a mouse event carries a position worth using; a menu asked for in another way opens
        // at the middle of the box.
        const QPoint at = event->reason() == QContextMenuEvent::Mouse
                              ? event->globalPos()
                              : mapToGlobal(rect().center());
        // The menu belongs to the temporary unique_ptr, which lives to the end of this statement.
        // exec() blocks until the menu closes, so the menu is destroyed only after the choice was
        // made.
        makeMenu()->exec(at);
    }

private:
    kit::PictureSource source() {
        // The same drawing serves the image and the SVG. The lambdas read size() when the picture
        // is made, so it has the size of the box on the screen at that time; the image also takes
        // the screen's pixel ratio.
        const auto paint = [this](QPainter& painter, QSize area) { paintHistogram(painter, area); };
        return {m_window, m_window->m_saveDialog, m_window->m_show,
                [this, paint] { return kit::PictureImage(paint, size(), devicePixelRatioF()); },
                [this, paint] { return kit::PictureSvg(paint, size(), m_title); }};
    }

    void paintHistogram(QPainter& painter, QSize size) const {
        const QRect rect(QPoint(0, 0), size);
        painter.save();
        painter.fillRect(rect, Qt::white);
        painter.setPen(Qt::darkGray);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Bold));
        painter.setPen(Qt::black);
        painter.drawText(rect.adjusted(6, 4, -6, 0), Qt::AlignLeft | Qt::AlignTop, m_title);
        // The margins leave 24 pixels above for the title and 22 below for the captions. A box of
        // 300 x 180 gives the bars an area of 280 x 134 starting at (10, 24), and the captions, 3
        // pixels under its last row, fit between y 160 and 175.
        paintBars(painter, rect.adjusted(10, 24, -10, -22));
        painter.restore();
    }

    void paintBars(QPainter& painter, const QRect& area) const {
        // The fullest bin sets the scale: its bar takes the whole height of the area and the
        // others their share of it.
        std::size_t largest = 0;
        for (const std::size_t count : m_histogram.counts) {
            largest = std::max(largest, count);
        }
        // A largest count of 0 covers both no bins at all and bins that are all empty. Returning
        // here keeps the divisions by largest and by bins below from dividing by zero, and leaves
        // just the title and the frame.
        if (largest == 0 || area.width() < 10) {
            return;
        }
        const double bins = static_cast<double>(m_histogram.counts.size());
        for (std::size_t bin = 0; bin < m_histogram.counts.size(); ++bin) {
            // In an area 134 pixels high, a bin of 5 beside a largest bin of 20 gets 5 / 20 * 134
            // = 33.5 pixels. The arithmetic is in doubles, since dividing the counts as integers
            // would give 0 for all but the fullest bins.
            const double height = static_cast<double>(m_histogram.counts[bin]) /
                                  static_cast<double>(largest) * area.height();
            // Bars stand side by side from the left edge and grow up from the bottom. With 40 bins
            // in an area 280 pixels wide starting at x 10, each is 7 pixels wide and bin 10 starts
            // at 10 + 10 / 40 * 280 = 80.
            const QRectF bar(area.left() + static_cast<double>(bin) / bins * area.width(),
                             area.bottom() - height, area.width() / bins, height);
            painter.fillRect(bar, kMonteCarloColour);
            painter.setPen(Qt::white);
            painter.drawRect(bar);
        }
        painter.setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        painter.setPen(Qt::black);
        const QRect captions(area.left(), area.bottom() + 3, area.width(), 16);
        painter.drawText(captions, Qt::AlignLeft | Qt::AlignTop, Shown(m_histogram.low));
        painter.drawText(captions, Qt::AlignRight | Qt::AlignTop, Shown(m_histogram.high));
        // The nominal value is placed on the scale from low to high: with 900 to 1100 and a
        // nominal value of 1000, an area 280 wide starting at 10 puts the line at 150. When all
        // runs gave the same value the span is 0 and there is no scale to place it on, so the line
        // is left out.
        const double span = m_histogram.high - m_histogram.low;
        if (std::isfinite(m_nominal) && span > 0) {
            const double x = area.left() + (m_nominal - m_histogram.low) / span * area.width();
            painter.setPen(QPen(Qt::black, 2));
            painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            painter.drawText(QRectF(x - 60, area.bottom() + 3, 120, 16), Qt::AlignHCenter,
                             QStringLiteral("nominale"));
        }
    }

    // Not owned: the box is a descendant of this window in the widget tree and goes with it.
    ToleranceWindow* m_window;
    QString m_title;
    QString m_fileName;
    Histogram m_histogram;
    double m_nominal = 0;
};

ToleranceWindow::ToleranceWindow(const PlotRecord& record, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_record(record)
    , m_grid(ToleranceGridOf(record))
    , m_nominalFigures(FiguresOf(record.circuit, m_grid))
    , m_show(forms::MessageBoxFunction(this))
    , m_saveDialog(StandardSaveFileDialog()) {
    kit::DressWindow(this, QStringLiteral("ToleranceWindow"),
                     QStringLiteral("Analisi di tolleranza"));
    setWindowIcon(forms::ProgramIcon());
    // m_run has to exist before buildLayout, because buildCommands hands it the progress bar and
    // the cancel button. watchSettings comes last, as it connects to fields that buildLayout
    // creates.
    m_run = new kit::BackgroundRun(this);
    buildLayout();
    watchSettings();
}

// A run still going is told to stop and left to end on its own: the window waits for nothing.
ToleranceWindow::~ToleranceWindow() = default;

void ToleranceWindow::buildLayout() {
    auto* root = new QHBoxLayout(this);

    // Left: the circuit, the settings and the commands.
    auto* left = new QVBoxLayout;
    root->addLayout(left);
    left->addWidget(makeCircuitSummary());
    left->addWidget(makeToleranceGroup());
    left->addWidget(makeMonteCarloGroup());
    left->addWidget(makeYieldGroup());
    buildCommands(*left);
    left->addStretch(1);

    // Right: the plot with its read-out, then the tables.
    auto* right = new QVBoxLayout;
    root->addLayout(right, 1);
    buildPlotArea(*right);
    right->addWidget(makeResultTabs());
}

QLabel* ToleranceWindow::makeCircuitSummary() {
    const Circuit& c = m_record.circuit;
    // The circuit holds ohm, farad and hertz, and the label shows kohm, nF and MHz: 1e-8 F becomes
    // 10 nF. The first arg() call fills %1 to %8 in one go, so the second finds %9 as the lowest
    // place left for the sample count.
    auto* circuit = new QLabel(
        QStringLiteral("C1 = %1 nF   C2 = %2 nF\nR1 = %3 kohm   R2 = %4 kohm\nAvo = %5   fc = %6 "
                       "MHz\n%7 Hz - %8 Hz, N = %9")
            .arg(Shown(c.C1 * 1e9), Shown(c.C2 * 1e9), Shown(c.R1 / 1000), Shown(c.R2 / 1000),
                 Shown(c.Avo), Shown(c.Fc / 1e6), Shown(RangeStartHz(m_record)),
                 Shown(RangeStopHz(m_record)))
            .arg(m_record.SampleCount),
        this);
    circuit->setObjectName(QStringLiteral("CircuitSummary"));
    return circuit;
}

QGroupBox* ToleranceWindow::makeToleranceGroup() {
    auto* tolerances = new QGroupBox(QStringLiteral("Tolleranze [%]"), this);
    tolerances->setObjectName(QStringLiteral("ToleranceGroup"));
    auto* toleranceForm = new QFormLayout(tolerances);
    // Names, captions, default texts and m_tolerances share one index, the number of the
    // toleranced value. readSettings passes the texts on under that index and finds the refused
    // field by it, so a change of order here has to be made everywhere.
    const char* const names[kTolerancedValueCount] = {"TolR1", "TolR2",  "TolC1",
                                                      "TolC2", "TolAvo", "TolFc"};
    const ToleranceSettingTexts defaults = DefaultToleranceTexts();
    const char* const captions[kTolerancedValueCount] = {"R&1", "R&2", "C1", "C2", "Avo", "fc"};
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        m_tolerances[value] =
            forms::MakeTextBox(tolerances, QString::fromLatin1(names[value]), {0, 0, 1200, 285},
                               QString::fromStdString(defaults.tolerancePercent[value]));
        m_tolerances[value]->setMinimumWidth(90);
        m_tolerances[value]->setAccessibleName(
            QStringLiteral("Tolleranza di %1 in per cento").arg(TolerancedValueName(value)));
        toleranceForm->addRow(kit::FieldCaption(tolerances, QString::fromLatin1(captions[value]),
                                                m_tolerances[value]),
                              m_tolerances[value]);
    }
    return tolerances;
}

QGroupBox* ToleranceWindow::makeMonteCarloGroup() {
    const ToleranceSettingTexts defaults = DefaultToleranceTexts();
    auto* runsGroup = new QGroupBox(QStringLiteral("Monte Carlo"), this);
    runsGroup->setObjectName(QStringLiteral("MonteCarloGroup"));
    auto* runsForm = new QFormLayout(runsGroup);
    m_distribution = new QComboBox(runsGroup);
    m_distribution->setObjectName(QStringLiteral("Distribution"));
    // readSettings tells the distributions apart by their place in this list: index 1 is the
    // Gaussian one, anything else the uniform one. The texts can change freely, the order cannot.
    m_distribution->addItems(
        {QStringLiteral("uniforme (\u00B1 tol)"), QStringLiteral("gaussiana (\u03C3 = tol/3)")});
    m_runs = forms::MakeTextBox(runsGroup, QStringLiteral("Runs"), {0, 0, 1200, 285},
                                QString::fromStdString(defaults.runs));
    m_seed = forms::MakeTextBox(runsGroup, QStringLiteral("Seed"), {0, 0, 1200, 285},
                                QString::fromStdString(defaults.seed));
    runsForm->addRow(kit::FieldCaption(runsGroup, QStringLiteral("&Distribuzione"), m_distribution),
                     m_distribution);
    runsForm->addRow(kit::FieldCaption(runsGroup, QStringLiteral("&Prove"), m_runs), m_runs);
    runsForm->addRow(kit::FieldCaption(runsGroup, QStringLiteral("S&eme"), m_seed), m_seed);
    return runsGroup;
}

QGroupBox* ToleranceWindow::makeYieldGroup() {
    const ToleranceSettingTexts defaults = DefaultToleranceTexts();
    auto* yieldGroup = new QGroupBox(QStringLiteral("Resa"), this);
    yieldGroup->setObjectName(QStringLiteral("YieldGroup"));
    auto* yieldForm = new QFormLayout(yieldGroup);
    m_targetFt = forms::MakeTextBox(yieldGroup, QStringLiteral("TargetFt"), {0, 0, 1200, 285},
                                    QString::fromStdString(defaults.targetFtHz));
    // Index 2 of the figures is ft and index 1, used below, is the damping. A placeholder is not
    // part of the field's text, so a field left empty is still read as an empty string and not as
    // the number shown in grey.
    m_targetFt->setPlaceholderText(
        QStringLiteral("nominale: %1").arg(Shown(m_nominalFigures.values[2])));
    m_ftTolerance = forms::MakeTextBox(yieldGroup, QStringLiteral("FtTolerance"), {0, 0, 1200, 285},
                                       QString::fromStdString(defaults.ftTolerancePercent));
    m_targetDamping =
        forms::MakeTextBox(yieldGroup, QStringLiteral("TargetZeta"), {0, 0, 1200, 285},
                           QString::fromStdString(defaults.targetDamping));
    m_targetDamping->setPlaceholderText(
        QStringLiteral("nominale: %1").arg(Shown(m_nominalFigures.values[1])));
    m_dampingTolerance =
        forms::MakeTextBox(yieldGroup, QStringLiteral("ZetaTolerance"), {0, 0, 1200, 285},
                           QString::fromStdString(defaults.dampingTolerancePercent));
    yieldForm->addRow(
        kit::FieldCaption(yieldGroup, QStringLiteral("ft obiettivo [Hz]"), m_targetFt), m_targetFt);
    yieldForm->addRow(kit::FieldCaption(yieldGroup, QStringLiteral("ft \u00B1 [%]"), m_ftTolerance),
                      m_ftTolerance);
    yieldForm->addRow(
        kit::FieldCaption(yieldGroup, QStringLiteral("\u03B6 obiettivo"), m_targetDamping),
        m_targetDamping);
    yieldForm->addRow(
        kit::FieldCaption(yieldGroup, QStringLiteral("\u03B6 \u00B1 [%]"), m_dampingTolerance),
        m_dampingTolerance);
    return yieldGroup;
}

void ToleranceWindow::buildCommands(QVBoxLayout& left) {
    auto* commands = new QHBoxLayout;
    m_calculate = new QPushButton(QStringLiteral("&Calcola"), this);
    m_calculate->setObjectName(QStringLiteral("Calculate"));
    // Qt gives a default button the Return key only inside a QDialog, and this window is a plain
    // QWidget. Return is therefore handled in keyPressEvent.
    m_calculate->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("C&hiudi"), this);
    close->setObjectName(QStringLiteral("Close"));
    commands->addWidget(m_calculate);
    commands->addWidget(close);
    left.addLayout(commands);
    connect(m_calculate, &QPushButton::clicked, this, &ToleranceWindow::calculate);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape stops a run, and closes the window when nothing runs.
    connect(escape, &QShortcut::activated, this, [this] {
        if (running()) {
            cancel();
        } else {
            QWidget::close();
        }
    });

    auto* progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("&Annulla"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    progressRow->addWidget(m_progress);
    progressRow->addWidget(m_cancel);
    left.addLayout(progressRow);
    // Both stay hidden while nothing runs. They are handed to m_run as its indicator, and finish
    // hides them again when a run ends, whether it was completed or cancelled.
    m_progress->hide();
    m_cancel->hide();
    m_run->setIndicator(m_progress, m_cancel);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    left.addWidget(m_status);
}

void ToleranceWindow::buildPlotArea(QVBoxLayout& right) {
    auto* options = new QHBoxLayout;
    m_modulusOption = new QRadioButton(QStringLiteral("&Modulo |Vo/Vi|"), this);
    m_modulusOption->setObjectName(QStringLiteral("ModulusOption"));
    m_modulusOption->setChecked(true);
    m_phaseOption = new QRadioButton(QStringLiteral("&Fase [\u00B0]"), this);
    m_phaseOption->setObjectName(QStringLiteral("PhaseOption"));
    options->addWidget(m_modulusOption);
    options->addWidget(m_phaseOption);
    options->addStretch(1);
    right.addLayout(options);
    // One connection serves both options: the two buttons exclude each other, so the modulus
    // button toggles on every change in either direction. It is made after setChecked above,
    // because redrawPlot needs the plot view and the read-out labels, which do not exist yet at
    // that point.
    connect(m_modulusOption, &QRadioButton::toggled, this, &ToleranceWindow::redrawPlot);

    // The label gets its text in showResult, which also shows or hides it for each new result.
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("LowDampingWarning"));
    m_warning->setWordWrap(true);
    QPalette warningPalette = m_warning->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_warning->setPalette(warningPalette);
    m_warning->hide();
    right.addWidget(m_warning);

    // The plot on the kit's view: its own captions and read-out, the kit's zoom, grid, cursor
    // keys and menu.
    m_plotBox = new kit::PlotView(this);
    m_plotBox->setObjectName(QStringLiteral("TolerancePlot"));
    m_plotBox->setMinimumSize(560, 330);
    m_plotBox->setAccessibleName(QStringLiteral("Grafico dell'analisi di tolleranza"));
    // A renderer without a picture draws the empty box with its ticks. redrawPlot replaces the
    // whole renderer once there is a result, instead of changing this one.
    m_plotBox->setRenderer(std::make_shared<TolerancePlotRenderer>());
    // The entries are passed as a function and not as a list, since a list made now, before the
    // first result, would stay disabled for good.
    m_plotBox->setMenuEntries(QStringLiteral("ToleranceMenu"), [this] { return menuEntries(); });
    // The view's abscissa is the user scale, the read-out's x a hundred times it.
    connect(m_plotBox, &kit::PlotView::cursorMoved, this,
            [this](double x) { showReadout(x * 100); });
    right.addWidget(m_plotBox, 1);

    auto* readout = new QHBoxLayout;
    const char* const readoutNames[6] = {"ReadoutFrequency", "ReadoutNominal",
                                         "ReadoutMcLow",     "ReadoutMcHigh",
                                         "ReadoutCornerLow", "ReadoutCornerHigh"};
    const QString readoutCaptions[6] = {QStringLiteral("f [Hz]"),     QStringLiteral("nominale"),
                                        QStringLiteral("min MC"),     QStringLiteral("max MC"),
                                        QStringLiteral("min angoli"), QStringLiteral("max angoli")};
    // Position k ties name, caption and label together, and showReadout fills the labels by the
    // same k: frequency, nominal, then the low and high of the Monte Carlo runs and of the
    // corners.
    for (int k = 0; k < 6; ++k) {
        m_readout[k] = new QLabel(this);
        m_readout[k]->setObjectName(QString::fromLatin1(readoutNames[k]));
        QLabel* caption = kit::FieldCaption(this, readoutCaptions[k], m_readout[k]);
        m_readout[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_readout[k]->setFrameShape(QFrame::Box);
        m_readout[k]->setMinimumWidth(72);
        m_readout[k]->setAutoFillBackground(true);
        QPalette palette = m_readout[k]->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_readout[k]->setPalette(palette);
        m_readout[k]->setAccessibleName(readoutCaptions[k]);
        readout->addWidget(caption);
        readout->addWidget(m_readout[k]);
    }
    readout->addStretch(1);
    right.addLayout(readout);
}

QTabWidget* ToleranceWindow::makeResultTabs() {
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("ResultTabs"));
    m_statistics =
        MakeTable(tabs, QStringLiteral("StatisticsTable"), StatisticColumns(), FigureRows());
    // The ten columns are the six circuit values followed by the four figures, in the order of the
    // cells array in fillTables. There are no rows yet, as their number depends on the result.
    m_corners =
        MakeTable(tabs, QStringLiteral("CornersTable"),
                  {QStringLiteral("R1 [kohm]"), QStringLiteral("R2 [kohm]"),
                   QStringLiteral("C1 [nF]"), QStringLiteral("C2 [nF]"), QStringLiteral("Avo"),
                   QStringLiteral("fc [MHz]"), QStringLiteral("f0 [Hz]"), QStringLiteral("\u03B6"),
                   QStringLiteral("ft [Hz]"), QStringLiteral("|Vo/Vi| max")},
                  {});
    m_sensitivities =
        MakeTable(tabs, QStringLiteral("SensitivitiesTable"), kValueColumns,
                  {QStringLiteral("f0"), QStringLiteral("\u03B6"), QStringLiteral("ft")});
    // fillTables addresses these rows by fixed numbers from 0 to 7, so a row added or moved here
    // needs the same change there.
    m_yield = MakeTable(tabs, QStringLiteral("YieldTable"), {QStringLiteral("valore")},
                        {QStringLiteral("resa"), QStringLiteral("IC 95 % (Wilson), da"),
                         QStringLiteral("IC 95 % (Wilson), a"), QStringLiteral("ft obiettivo [Hz]"),
                         QStringLiteral("ft \u00B1 [%]"), QStringLiteral("\u03B6 obiettivo"),
                         QStringLiteral("\u03B6 \u00B1 [%]"), QStringLiteral("prove")});
    auto* histograms = new QWidget(tabs);
    histograms->setObjectName(QStringLiteral("Histograms"));
    auto* histogramRow = new QHBoxLayout(histograms);
    m_ftHistogram = new HistogramBox(this, histograms, QStringLiteral("FtHistogram"),
                                     QStringLiteral("ft [Hz]"), QStringLiteral("istogramma_ft"));
    m_dampingHistogram =
        new HistogramBox(this, histograms, QStringLiteral("ZetaHistogram"),
                         QStringLiteral("\u03B6"), QStringLiteral("istogramma_zeta"));
    histogramRow->addWidget(m_ftHistogram);
    histogramRow->addWidget(m_dampingHistogram);
    tabs->addTab(m_statistics, QStringLiteral("Statistiche"));
    tabs->addTab(m_corners, QStringLiteral("Angoli"));
    tabs->addTab(m_sensitivities, QStringLiteral("Sensibilit\u00E0 \u2202ln y/\u2202ln x"));
    tabs->addTab(m_yield, QStringLiteral("Resa"));
    tabs->addTab(histograms, QStringLiteral("Istogrammi"));
    tabs->setMinimumHeight(230);
    return tabs;
}

void ToleranceWindow::setMessageFunction(ShowMessage show) {
    // The function is looked up when a message is due or a picture source is made, also by the
    // histograms, so a replacement holds from the next use on.
    m_show = std::move(show);
}

void ToleranceWindow::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

// Turns the fields into settings, or explains why it cannot. On a refusal the message is shown,
// the field at fault gets the focus with its text selected, and the empty return value keeps
// calculate from starting a run.
std::optional<ToleranceSettings> ToleranceWindow::readSettings() {
    // The fields' texts without the blanks around them, as a field is read.
    const auto text = [](const QLineEdit* box) { return box->text().trimmed().toStdString(); };
    ToleranceSettingTexts texts;
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        texts.tolerancePercent[value] = text(m_tolerances[value]);
    }
    texts.distribution = m_distribution->currentIndex() == 1 ? ToleranceDistribution::Gaussian
                                                             : ToleranceDistribution::Uniform;
    texts.runs = text(m_runs);
    texts.seed = text(m_seed);
    texts.targetFtHz = text(m_targetFt);
    texts.ftTolerancePercent = text(m_ftTolerance);
    texts.targetDamping = text(m_targetDamping);
    texts.dampingTolerancePercent = text(m_dampingTolerance);
    const std::variant<ToleranceSettings, ToleranceRefusal> read = ReadToleranceSettings(texts);
    if (const auto* settings = std::get_if<ToleranceSettings>(&read)) {
        return *settings;
    }
    const ToleranceRefusal& refusal = std::get<ToleranceRefusal>(read);
    m_show(ToleranceRefusalMessage(refusal));
    // The places follow the numeric values of refusal.field: 0 is a tolerance, chosen further by
    // refusal.value, 1 is the runs, 2 the seed and so on. The array is built in full for every
    // refusal, so refusal.value must be a valid index even when the field is not a tolerance.
    QLineEdit* const boxes[] = {
        m_tolerances[refusal.value], m_runs, m_seed, m_targetFt, m_ftTolerance, m_targetDamping,
        m_dampingTolerance};
    QLineEdit* box = boxes[static_cast<std::size_t>(refusal.field)];
    // This comes after the message, so that the user returns to the field with its text selected
    // and can type over it at once.
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

// True means that a run was started, not that it has finished; analysisFinished tells the end. A
// call during a run, for instance by Return in a field, changes nothing.
bool ToleranceWindow::calculate() {
    if (running()) {
        return false;
    }
    const std::optional<ToleranceSettings> settings = readSettings();
    if (!settings) {
        return false;
    }
    start(*settings);
    return true;
}

bool ToleranceWindow::running() const {
    return m_run->running();
}

void ToleranceWindow::start(const ToleranceSettings& settings) {
    // The worker gets copies of the circuit, the grid and the settings. It must not reach into the
    // window's members, because the window stays usable during the run and may be destroyed before
    // the run ends.
    const Circuit circuit = m_record.circuit;
    const ToleranceGrid grid = m_grid;
    // The texts are noted at the start and become m_resultTexts only if the run completes. A field
    // edited during the run thus differs from them at the end, and the new result is marked as
    // outdated at once.
    m_runTexts = settingTexts();
    m_calculate->setEnabled(false);
    setStatus(QStringLiteral("Calcolo in corso\u2026"), false);
    m_run->start<ToleranceResult>(
        QStringLiteral("ToleranceWorker"),
        [circuit, settings, grid](kit::RunControl& control) {
            // The analysis calls back as its runs finish. The callback reports progress against
            // the number of runs asked for, and its return value false tells the analysis to stop,
            // which is the way a cancel reaches the calculation.
            return AnalyseTolerance(
                circuit, settings, grid,
                [&control, runs = settings.runs](std::int64_t finished, std::int64_t) {
                    control.report(finished, runs);
                    return !control.cancelled();
                });
        },
        [this](std::optional<ToleranceResult> result) { finish(std::move(result)); });
}

void ToleranceWindow::cancel() {
    // This is only a request. The worker notices it when the progress callback next reads
    // control.cancelled(), and the buttons and the status change in finish, not here.
    m_run->cancel();
}

void ToleranceWindow::finish(std::optional<ToleranceResult> result) {
    // The focus leaves "Annulla" for "Calcola" when the button goes.
    const bool hadFocus = m_cancel->hasFocus();
    // The focus was asked for first because hiding the button takes it away. "Calcola" is enabled
    // before it is given the focus, since a disabled widget cannot take it.
    m_progress->hide();
    m_cancel->hide();
    m_calculate->setEnabled(true);
    if (hadFocus) {
        m_calculate->setFocus();
    }
    const bool complete = result.has_value();
    if (complete) {
        // Result and texts are replaced together, so m_resultTexts always describes the result on
        // show. A cancelled run touches neither and leaves the earlier result in place.
        m_result = std::move(result);
        m_resultTexts = m_runTexts;
        // The text is kept as well as shown, because updateOutdated puts it back when the user
        // undoes an edit. The time has three significant digits: 1234 ms reads as 1.23 s.
        m_doneText = QStringLiteral("%1 prove calcolate in %2 s.")
                         .arg(m_result->settings.runs)
                         .arg(Shown(static_cast<double>(m_run->elapsedMs()) / 1000, 3));
        showResult();
    } else {
        m_doneText = m_result ? QStringLiteral("Analisi annullata: i risultati mostrati sono "
                                               "quelli dell'analisi precedente.")
                              : QStringLiteral("Analisi annullata.");
    }
    // The order matters: setStatus clears the outdated mark, then updateOutdated compares afresh
    // and may set it again. The other way round the run's text would cover the notice. After a
    // cancelled run with changed settings, the notice can replace the cancel text straight away.
    setStatus(m_doneText, false);
    updateOutdated();
    // Emitted last, so that a listener finds the tables, the plot and the status already up to
    // date.
    emit analysisFinished(complete);
}

void ToleranceWindow::showResult() {
    // This also takes away the warning of an earlier result when the new one has no low damping.
    m_warning->setVisible(m_result->lowDamping);
    // The threshold in the window's decimal separator, as every other number here.
    m_warning->setText(
        QStringLiteral(
            "Attenzione: con \u03B6 < %1 (nel circuito nominale o in un angolo) il modulo ha un "
            "picco, e gli estremi del picco possono cadere all'interno della regione delle "
            "tolleranze invece che negli angoli: l'inviluppo del caso peggiore pu\u00F2 non "
            "contenere tutte le prove.")
            .arg(Shown(0.707, 3)));
    redrawPlot();
    fillTables();
}

// Used for a new result and for the change between modulus and phase. It makes the picture anew
// from the stored result, so changing the quantity needs no new calculation; without a result the
// box stays empty.
void ToleranceWindow::redrawPlot() {
    std::optional<TolerancePicture> picture;
    if (m_result) {
        picture = TolerancePictureOf(*m_result, m_record,
                                     m_phaseOption->isChecked() ? ReadoutMode::Phase
                                                                : ReadoutMode::Modulus,
                                     forms::DecimalSeparator());
    }
    // Another quantity on the same user scale: the whole plot again.
    m_plotBox->setRenderer(std::make_shared<TolerancePlotRenderer>(std::move(picture)));
    // The read-out belongs to the quantity it was read on.
    for (QLabel* label : m_readout) {
        label->clear();
    }
    // The tooltip repeats the read-out, so it is cleared along with the labels.
    m_plotBox->setToolTip({});
    m_plotBox->update();
}

void ToleranceWindow::showReadout(double x) {
    // x is a hundred times the user scale, so a cursor at 50 arrives as 5000. The cursor can also
    // move over the empty box before the first result, when there is nothing to read.
    if (!m_result) {
        return;
    }
    const ToleranceReadoutTexts texts = ToleranceReadout(
        *m_result, m_record, m_phaseOption->isChecked() ? ReadoutMode::Phase : ReadoutMode::Modulus,
        x, forms::DecimalSeparator());
    const std::string* values[6] = {&texts.frequency,      &texts.nominal,   &texts.monteCarloLow,
                                    &texts.monteCarloHigh, &texts.cornerLow, &texts.cornerHigh};
    for (int k = 0; k < 6; ++k) {
        m_readout[k]->setText(QString::fromStdString(*values[k]));
    }
    // The texts are taken back from the labels, so tooltip and labels cannot differ. All six go
    // into one arg() call, which replaces the places at once and does not search the inserted
    // texts again.
    m_plotBox->setToolTip(QStringLiteral("f= %1 ; nominale %2 ; MC %3 .. %4 ; angoli %5 .. %6")
                              .arg(m_readout[0]->text(), m_readout[1]->text(), m_readout[2]->text(),
                                   m_readout[3]->text(), m_readout[4]->text(),
                                   m_readout[5]->text()));
}

void ToleranceWindow::fillTables() {
    // m_result must hold a value here. The only caller is showResult, which finish calls right
    // after storing the result.
    const ToleranceResult& r = *m_result;
    const std::span<const ToleranceFigureRow> figureRows = ToleranceFigureRows();
    for (int f = 0; f < static_cast<int>(figureRows.size()); ++f) {
        const FigureStatistics& s = r.statistics[static_cast<std::size_t>(f)];
        int k = 0;
        // Each entry names, by a pointer to member, the field of FigureStatistics that belongs in
        // its column, and k counts along in the order of the headings. The number of digits
        // depends on the figure, thus on the row.
        for (const ToleranceStatisticRow& column : ToleranceStatisticRows()) {
            SetCell(m_statistics, f, k++,
                    Shown(s.*column.field, figureRows[static_cast<std::size_t>(f)].digits));
        }
    }
    // The row count is set before the cells are written, since setItem needs an existing row. It
    // also drops surplus rows left from an earlier result.
    m_corners->setRowCount(static_cast<int>(r.corners.size()));
    QStringList cornerRows;
    for (int row = 0; row < static_cast<int>(r.corners.size()); ++row) {
        const ToleranceCorner& corner = r.corners[static_cast<std::size_t>(row)];
        const Circuit& c = corner.circuit;
        // The cells stand in the order of the column headings and use the units given there: 10000
        // ohm is shown as 10, 1e-8 F as 10 and 1e6 Hz as 1.
        const double cells[] = {c.R1 / 1000,
                                c.R2 / 1000,
                                c.C1 * 1e9,
                                c.C2 * 1e9,
                                c.Avo,
                                c.Fc / 1e6,
                                corner.figures.values[0],
                                corner.figures.values[1],
                                corner.figures.values[2],
                                corner.figures.values[3]};
        for (int k = 0; k < static_cast<int>(std::size(cells)); ++k) {
            SetCell(m_corners, row, k, Shown(cells[k]));
        }
        cornerRows << QString::number(row + 1);
    }
    m_corners->setVerticalHeaderLabels(cornerRows);
    // Only the first three figures, f0, damping and ft, have a row in this table. Four fixed
    // decimals make a tiny remainder such as -1e-6 read 0.0000, where six significant digits would
    // show it as a number of its own.
    for (int f = 0; f < 3; ++f) {
        for (int value = 0; value < static_cast<int>(kTolerancedValueCount); ++value) {
            SetCell(
                m_sensitivities, f, value,
                ShownFixed(
                    r.sensitivities[static_cast<std::size_t>(f)][static_cast<std::size_t>(value)],
                    4));
        }
    }
    // The yield and its bounds are fractions and are shown in per cent with four significant
    // digits: 0.98768 becomes 98.77 %.
    const QString percent = QStringLiteral(" %");
    SetCell(m_yield, 0, 0, Shown(r.yield * 100, 4) + percent);
    SetCell(m_yield, 1, 0, Shown(r.yieldLow * 100, 4) + percent);
    SetCell(m_yield, 2, 0, Shown(r.yieldHigh * 100, 4) + percent);
    // The targets come from the settings stored with the result and not from the fields, so the
    // table keeps telling what the yield was calculated for while the fields are being edited.
    SetCell(m_yield, 3, 0, Shown(r.settings.targetFtHz));
    SetCell(m_yield, 4, 0, Shown(r.settings.ftTolerancePercent));
    SetCell(m_yield, 5, 0, Shown(r.settings.targetDamping));
    SetCell(m_yield, 6, 0, Shown(r.settings.dampingTolerancePercent));
    SetCell(m_yield, 7, 0, QString::number(r.settings.runs));
    // Index 2 of the run figures is ft and index 1 the damping, as in the nominal figures beside
    // them. setValues works out the bins during the call, so pointing into the result is enough.
    m_ftHistogram->setValues(&r.runFigures[2], r.nominalFigures.values[2]);
    m_dampingHistogram->setValues(&r.runFigures[1], r.nominalFigures.values[1]);
}

std::unique_ptr<QMenu> ToleranceWindow::makeMenu() {
    return kit::MakeMenu(QStringLiteral("ToleranceMenu"), menuEntries());
}

std::vector<kit::MenuEntry> ToleranceWindow::menuEntries() {
    // The entries are enabled from the first completed run on, and a later cancelled run leaves
    // them so, because the earlier result is still there. The actions check m_result again
    // themselves, since they can be called without the menu.
    const bool shown = m_result.has_value();
    return {
        {QStringLiteral("CopyImage"), QStringLiteral("Copia immagine"), [this] { copyImage(); },
         shown},
        {QStringLiteral("SaveImage"), QStringLiteral("Salva immagine\u2026"),
         [this] { saveImage(); }, shown},
        {QStringLiteral("ExportEnvelope"), QStringLiteral("Esporta inviluppo\u2026"),
         [this] { exportEnvelope(); }, shown},
        {QStringLiteral("ExportRuns"), QStringLiteral("Esporta prove\u2026"),
         [this] { exportRuns(); }, shown},
    };
}

// The plot as the box shows it (without the focus frame), for the kit's picture path.
kit::PictureSource ToleranceWindow::pictureSource() {
    return m_plotBox->pictureSource(this, m_saveDialog, m_show);
}

void ToleranceWindow::copyImage() {
    if (m_result) {
        kit::CopyImage(pictureSource());
    }
}

void ToleranceWindow::saveImage() {
    if (m_result) {
        kit::SaveImage(pictureSource(), QStringLiteral("tolleranza"));
    }
}

void ToleranceWindow::exportEnvelope() {
    if (m_result) {
        // The text is made from the stored result alone, so neither the zoom nor the choice of
        // modulus or phase has an effect on what is exported.
        kit::ExportCsv(pictureSource(), QStringLiteral("Esporta inviluppo"),
                       QStringLiteral("inviluppo.csv"), ToleranceEnvelopeCsv(*m_result));
    }
}

void ToleranceWindow::exportRuns() {
    if (m_result) {
        kit::ExportCsv(pictureSource(), QStringLiteral("Esporta prove"),
                       QStringLiteral("prove.csv"), ToleranceRunsCsv(*m_result));
    }
}

void ToleranceWindow::closeEvent(QCloseEvent* event) {
    // Closing asks a run to stop but does not wait for it.
    cancel();
    QWidget::closeEvent(event);
}

// Return runs "Calcola" from any field; on a push button it presses that button.
void ToleranceWindow::keyPressEvent(QKeyEvent* event) {
    // A true return means that the key was dealt with; any other key goes on to QWidget.
    if (!kit::ReturnRuns(this, event, [this] { calculate(); })) {
        QWidget::keyPressEvent(event);
    }
}

// A snapshot of all settings that is only ever compared for equality, so typing an old value back
// makes the results current again. The texts are not trimmed here, so an added blank counts as a
// change too.
QStringList ToleranceWindow::settingTexts() const {
    QStringList texts;
    for (const QLineEdit* box : m_tolerances) {
        texts << box->text();
    }
    texts << QString::number(m_distribution->currentIndex());
    for (const QLineEdit* box :
         {m_runs, m_seed, m_targetFt, m_ftTolerance, m_targetDamping, m_dampingTolerance}) {
        texts << box->text();
    }
    return texts;
}

void ToleranceWindow::watchSettings() {
    // The fields watched here must be the ones that settingTexts collects. A field missing here
    // would not mark the results when edited, and one missing there would never count as changed.
    for (QLineEdit* box : m_tolerances) {
        connect(box, &QLineEdit::textChanged, this, &ToleranceWindow::updateOutdated);
    }
    for (QLineEdit* box :
         {m_runs, m_seed, m_targetFt, m_ftTolerance, m_targetDamping, m_dampingTolerance}) {
        connect(box, &QLineEdit::textChanged, this, &ToleranceWindow::updateOutdated);
    }
    connect(m_distribution, &QComboBox::currentIndexChanged, this,
            &ToleranceWindow::updateOutdated);
    // The circuit lives in another window: it is looked at a few times a second.
    m_sourceWatch = new QTimer(this);
    // The timer is only prepared here; setSourceChanged starts it once there is a function to ask.
    m_sourceWatch->setInterval(kSourceWatchMs);
    connect(m_sourceWatch, &QTimer::timeout, this, &ToleranceWindow::updateOutdated);
}

// An empty function ends the watch. The check at the end covers a change that happened before the
// call; during a run it returns without effect, and finish makes it again.
void ToleranceWindow::setSourceChanged(std::function<bool()> changed) {
    m_sourceChanged = std::move(changed);
    if (m_sourceChanged) {
        m_sourceWatch->start();
    } else {
        m_sourceWatch->stop();
    }
    updateOutdated();
}

bool ToleranceWindow::resultsOutdated() const {
    return m_outdated;
}

void ToleranceWindow::updateOutdated() {
    // Without a result there is nothing to be outdated, and during a run the status line belongs
    // to the run. finish calls this again afterwards, so edits made meanwhile are not lost.
    if (!m_result || running()) {
        return;
    }
    // The texts are compared first, so the function for the circuit is asked only when the
    // settings still match and it has been set.
    const bool outdated = settingTexts() != m_resultTexts || (m_sourceChanged && m_sourceChanged());
    // The timer comes here several times a second. Leaving when nothing changed keeps it from
    // rewriting the status line each time.
    if (outdated == m_outdated) {
        return;
    }
    m_outdated = outdated;
    // One line, as the status of a run, so that no control moves; the reason in its tooltip.
    setStatus(outdated ? QStringLiteral("Risultati non aggiornati.") : m_doneText, outdated);
}

void ToleranceWindow::setStatus(const QString& text, bool outdated) {
    // This only ever clears the mark; updateOutdated sets it before calling. A run's own messages
    // pass false, so the next check starts from a clear mark and can find a difference again.
    if (!outdated) {
        m_outdated = false;
    }
    m_status->setText(text);
    m_status->setToolTip(outdated ? QStringLiteral("Le impostazioni o il circuito sono cambiati "
                                                   "dopo il calcolo: Invio o \u00ABCalcola\u00BB "
                                                   "aggiorna i risultati.")
                                  : QString());
    // The normal colour is taken from the window's palette and not from the label's, which may
    // still hold the red of an earlier notice.
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText,
                     outdated ? QColor(192, 0, 0) : this->palette().color(QPalette::WindowText));
    m_status->setPalette(palette);
}

ToleranceWindow* OpenToleranceWindow(const PlotRecord& record, const ShowMessage& show) {
    // The conditions are checked before the window exists, because its constructor already works
    // out the grid and the nominal figures. The caller's show reports a refusal, and a null return
    // means that no window was opened.
    if (!HasFigures(record.circuit)) {
        show(kToleranceNeedsPositiveValues);
        return nullptr;
    }
    // The decade count has to lie from 1 to kSweepDecades, and the sample count has to be one that
    // has a sweep grid.
    if (!HasSweepGrid(record.SampleCount) || record.DecadeCount < 1 ||
        record.DecadeCount > kSweepDecades) {
        show(kToleranceNeedsGrid);
        return nullptr;
    }
    auto* window = new ToleranceWindow(record);
    // Room for the plot: 1200 x 800 where the screen has it.
    kit::ResizeWithinScreen(window, QSize(1200, 800));
    kit::ShowNewWindow(window);
    // The first run starts at once with the default settings, so the caller usually gets the
    // window while it is still calculating.
    window->calculate();
    return window;
}

bool CanAnalyseTolerance(const kit::AnalysisContext& context) {
    // Both are needed: a plot record to take the circuit and the grid from, and a curve that has
    // been drawn.
    return context.plot.has_value() && context.curveDrawn;
}

QWidget* OpenToleranceAnalysis(const kit::AnalysisContext& context) {
    // The check is repeated here because *context.plot below requires a value, whatever the caller
    // tested before.
    if (!CanAnalyseTolerance(context)) {
        return nullptr;
    }
    ToleranceWindow* window = OpenToleranceWindow(*context.plot, context.show);
    // A null window means that OpenToleranceWindow has already told the user the reason. Otherwise
    // the watch on the circuit is set after the first run began, and its first comparison waits
    // for the result.
    if (window != nullptr) {
        window->setSourceChanged(context.sourceChanged);
    }
    return window;
}
