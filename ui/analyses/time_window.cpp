// SPDX-License-Identifier: MIT
#include "ui/analyses/time_window.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSvgGenerator>
#include <QThread>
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
#include "ui/forms/screen_place.h"
#include "ui/kit/analysis_table.h"
#include "ui/plots/plot_menu.h"

namespace {

// The light grey of the plot windows.
const QColor kBackground(224, 224, 224);
const QColor kGrid(215, 215, 215);
const QColor kStepColour(0, 0, 0);
const QColor kDelayColour(255, 0, 0); // the red of the plot windows' phase
const QColor kCursorColour(0, 0, 255);

constexpr std::int32_t kMostDelaySteps = 20000;

// Below this damping (a Q above 50) the time response can take long enough to be computed on
// a worker thread; the window waits for it this long before it opens without it, ms.
constexpr double kWorkerDamping = 0.01;
constexpr int kWorkerGraceMs = 200;

// Pixels between the edges of a plot and its box.
constexpr int kLeftMargin = 74;
constexpr int kRightMargin = 18;
constexpr int kTopMargin = 26;
constexpr int kBottomMargin = 44;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A tick label: the value in the axis's prefix, a few significant digits, no trailing zeros.
QString TickText(double value, int exponent) {
    return Text(
        FormatSignificant(value / std::pow(10.0, exponent), 4, forms::DecimalSeparator(), true));
}

} // namespace

struct TimePlotView::Frame {
    AxisMap x;
    AxisMap y;
    QRectF box;
};

TimePlotView::TimePlotView(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(420, 220);
    setCursor(Qt::CrossCursor);
}

void TimePlotView::setCurve(Curve curve) {
    m_curve = std::move(curve);
    double low = 0;
    double high = 0;
    for (const double value : m_curve.y) {
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    for (const double marker : m_curve.markers) {
        high = std::max(high, marker);
    }
    // A little room above the highest point; a flat curve of 0 still gets a scale.
    m_yLow = low;
    m_yHigh = high > low ? high + 0.08 * (high - low) : low + 1;
    setAccessibleName(m_curve.title);
    m_cursorX = std::numeric_limits<double>::quiet_NaN();
    m_readout.clear();
    update();
}

TimePlotView::Frame TimePlotView::frameOf(QSize size) const {
    Frame frame;
    frame.box = QRectF(kLeftMargin, kTopMargin, size.width() - kLeftMargin - kRightMargin,
                       size.height() - kTopMargin - kBottomMargin);
    const double xLow = m_curve.x.empty() ? 0 : m_curve.x.front();
    const double xHigh = m_curve.x.empty() ? 1 : m_curve.x.back();
    frame.x = {xLow, xHigh > xLow ? xHigh : xLow + 1, frame.box.left(), frame.box.right(),
               m_curve.logarithmicX && xLow > 0};
    frame.y = {m_yLow, m_yHigh, frame.box.bottom(), frame.box.top(), false};
    return frame;
}

void TimePlotView::paintPlot(QPainter& painter, QSize size) const {
    const Frame frame = frameOf(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(QPoint(0, 0), size), kBackground);
    painter.fillRect(frame.box, Qt::white);
    painter.setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    const QFontMetricsF metrics(painter.font());

    // The axes: grid lines at the ticks, their labels, the names with the units.
    const int xExponent =
        m_curve.logarithmicX
            ? 0
            : EngineeringExponent(std::max(std::fabs(frame.x.low), std::fabs(frame.x.high)));
    const int yExponent =
        EngineeringExponent(std::max(std::fabs(frame.y.low), std::fabs(frame.y.high)));
    const std::vector<double> xTicks = m_curve.logarithmicX
                                           ? DecadeTicks(frame.x.low, frame.x.high)
                                           : LinearTicks(frame.x.low, frame.x.high, 8);
    const bool yHasUnit = !m_curve.yUnit.isEmpty();
    const std::vector<double> yTicks = LinearTicks(frame.y.low, frame.y.high, 6);
    painter.setPen(QPen(kGrid, 1));
    for (const double tick : xTicks) {
        const double px = frame.x.ToPixel(tick);
        painter.drawLine(QPointF(px, frame.box.top()), QPointF(px, frame.box.bottom()));
    }
    for (const double tick : yTicks) {
        const double py = frame.y.ToPixel(tick);
        painter.drawLine(QPointF(frame.box.left(), py), QPointF(frame.box.right(), py));
    }
    painter.setPen(Qt::black);
    for (const double tick : xTicks) {
        const double px = frame.x.ToPixel(tick);
        // A decade as its number in the prefix of its own power of 1000: 1, 10, 100, 1k...
        const int decadeExponent = EngineeringExponent(tick);
        const QString label = m_curve.logarithmicX
                                  ? TickText(tick, decadeExponent) +
                                        QString::fromUtf8(PrefixOf(decadeExponent).data())
                                  : TickText(tick, xExponent);
        const double width = metrics.horizontalAdvance(label);
        painter.drawText(QPointF(px - width / 2, frame.box.bottom() + metrics.height()), label);
    }
    for (const double tick : yTicks) {
        const double py = frame.y.ToPixel(tick);
        const QString label = TickText(tick, yHasUnit ? yExponent : 0);
        const double width = metrics.horizontalAdvance(label);
        painter.drawText(QPointF(frame.box.left() - width - 6, py + metrics.ascent() / 2 - 1),
                         label);
    }
    const QString prefix = QString::fromUtf8(PrefixOf(xExponent).data());
    const QString xName =
        m_curve.xSymbol + QStringLiteral(" [") + prefix + m_curve.xUnit + QStringLiteral("]");
    painter.drawText(QPointF(frame.box.right() - metrics.horizontalAdvance(xName),
                             frame.box.bottom() + 2 * metrics.height() + 4),
                     xName);
    const QString yName = yHasUnit ? m_curve.ySymbol + QStringLiteral(" [") +
                                         QString::fromUtf8(PrefixOf(yExponent).data()) +
                                         m_curve.yUnit + QStringLiteral("]")
                                   : m_curve.ySymbol;
    QFont bold = forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Bold);
    painter.setFont(bold);
    painter.drawText(QPointF(frame.box.left(), kTopMargin - 8), m_curve.title);
    painter.drawText(QPointF(6, kTopMargin - 8), yName);

    // The markers, dashed, and the curve through its samples.
    painter.setClipRect(frame.box);
    painter.setPen(QPen(QColor(0, 128, 0), 1, Qt::DashLine));
    for (const double marker : m_curve.markers) {
        const double py = frame.y.ToPixel(marker);
        painter.drawLine(QPointF(frame.box.left(), py), QPointF(frame.box.right(), py));
    }
    QPainterPath path;
    bool drawing = false;
    for (std::size_t i = 0; i < m_curve.x.size() && i < m_curve.y.size(); ++i) {
        if (!std::isfinite(m_curve.y[i]) || (frame.x.logarithmic && !(m_curve.x[i] > 0))) {
            drawing = false;
            continue;
        }
        const QPointF point(frame.x.ToPixel(m_curve.x[i]), frame.y.ToPixel(m_curve.y[i]));
        if (drawing) {
            path.lineTo(point);
        } else {
            path.moveTo(point);
            drawing = true;
        }
    }
    painter.setPen(QPen(m_curve.colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    // The cursor and the point it reads.
    if (std::isfinite(m_cursorX) && m_curve.at) {
        const double px = frame.x.ToPixel(m_cursorX);
        painter.setPen(QPen(kCursorColour, 1));
        painter.drawLine(QPointF(px, frame.box.top()), QPointF(px, frame.box.bottom()));
        const double value = m_curve.at(m_cursorX);
        if (std::isfinite(value)) {
            painter.setBrush(kCursorColour);
            painter.drawEllipse(QPointF(px, frame.y.ToPixel(value)), 3.5, 3.5);
        }
    }
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.box);
    painter.restore();
}

QImage TimePlotView::picture() const {
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    paintPlot(painter, size());
    return image;
}

QByteArray TimePlotView::svg() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size());
    generator.setViewBox(QRect(QPoint(0, 0), size()));
    generator.setTitle(m_curve.title);
    QPainter painter(&generator);
    paintPlot(painter, size());
    painter.end();
    return bytes;
}

void TimePlotView::setCursorX(double x) {
    if (m_curve.x.empty() || !m_curve.at || std::isnan(x)) {
        return;
    }
    m_cursorX = std::clamp(x, m_curve.x.front(), m_curve.x.back());
    const std::string separator = forms::DecimalSeparator();
    const double value = m_curve.at(m_cursorX);
    m_readout = m_curve.xSymbol + QStringLiteral(" = ") +
                Text(FormatQuantity(m_cursorX, 5, separator, m_curve.xUnit.toStdString())) +
                QStringLiteral(" ; ") + m_curve.ySymbol + QStringLiteral(" = ") +
                Text(FormatQuantity(value, 5, separator, m_curve.yUnit.toStdString()));
    setToolTip(m_readout);
    update();
    emit readoutChanged(m_readout);
}

void TimePlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPlot(painter, size());
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void TimePlotView::mouseMoveEvent(QMouseEvent* event) {
    const Frame frame = frameOf(size());
    const double px = std::clamp(event->position().x(), frame.box.left(), frame.box.right());
    setCursorX(frame.x.FromPixel(px));
}

void TimePlotView::keyPressEvent(QKeyEvent* event) {
    const Frame frame = frameOf(size());
    if (forms::OpenContextMenuByKey(*this, *event, frame.box.center().toPoint())) {
        return;
    }
    const double current = std::isfinite(m_cursorX) ? frame.x.ToPixel(m_cursorX)
                                                    : frame.box.left() + frame.box.width() / 2;
    const double step = event->modifiers() & Qt::ShiftModifier ? 20 : 2;
    switch (event->key()) {
    case Qt::Key_Left:
        setCursorX(frame.x.FromPixel(std::max(frame.box.left(), current - step)));
        return;
    case Qt::Key_Right:
        setCursorX(frame.x.FromPixel(std::min(frame.box.right(), current + step)));
        return;
    case Qt::Key_Home:
        setCursorX(frame.x.low);
        return;
    case Qt::Key_End:
        setCursorX(frame.x.high);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TimePlotView::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : mapToGlobal(rect().center());
    emit menuRequested(at);
}

TimeContents TimeContentsOf(const Circuit& circuit, const DelayRange& range) {
    TimeContents contents;
    contents.figures = TimeFiguresOf(circuit);
    // The step over ten time constants at least, and past its 1 % settling.
    const double span = StepSpanSeconds(contents.figures);
    contents.stepSamples = StepSamples(circuit, span, StepSampleCount(circuit, span));
    std::vector<double> frequencies;
    // At most kMostDelaySteps steps: more than a screen can show, and the curve stays quick to
    // draw for the largest N the program takes.
    const std::int32_t steps = std::min(range.sampleCount, kMostDelaySteps);
    if (steps >= 1 && range.startHz > 0 && range.stopHz > range.startHz) {
        const double decades = std::log10(range.stopHz / range.startHz);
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
    setObjectName(QStringLiteral("TimeWindow"));
    setWindowTitle(QStringLiteral("Risposta nel tempo"));
    forms::PinPalette(this, kBackground);
    setAutoFillBackground(true);
    setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Bold));

    // An ordinary circuit takes a few milliseconds, computed here. A sharply resonant one goes
    // to a worker thread; what it gives within about 0.2 s is shown as if computed here, and
    // for longer the window opens without it and waits.
    std::optional<TimeContents> ready;
    if (!(DampingOf(circuit) < kWorkerDamping)) {
        ready = TimeContentsOf(circuit, range);
    } else {
        auto output = std::make_shared<std::optional<TimeContents>>();
        m_worker =
            QThread::create([output, circuit, range] { *output = TimeContentsOf(circuit, range); });
        m_worker->setObjectName(QStringLiteral("TimeWorker"));
        m_worker->setParent(this);
        connect(m_worker, &QThread::finished, this, [this, output] {
            m_worker->deleteLater();
            m_worker = nullptr;
            if (m_waiting) {
                m_waiting = false;
                showContents(std::move(**output));
                emit computationFinished(true);
            }
        });
        m_worker->start();
        if (m_worker->wait(QDeadlineTimer(kWorkerGraceMs))) {
            // Its finished() reaches the window later and finds nothing to wait for.
            ready = std::move(*output);
        } else {
            m_waiting = true;
        }
    }
    if (ready) {
        m_figures = ready->figures;
        m_stepSamples = std::move(ready->stepSamples);
        m_delaySamples = std::move(ready->delaySamples);
    }

    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("TimeLayout"));

    m_stepPlot = new TimePlotView(this);
    m_stepPlot->setObjectName(QStringLiteral("StepPlot"));
    m_delayPlot = new TimePlotView(this);
    m_delayPlot->setObjectName(QStringLiteral("DelayPlot"));
    setCurves();

    const auto readoutLabel = [this](const char* name, TimePlotView* plot) {
        QLabel* label = forms::MakeOutputLabel(this, QString::fromLatin1(name), {0, 0, 0, 0});
        label->setMinimumHeight(20);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setAccessibleName(plot->curve().title);
        connect(plot, &TimePlotView::readoutChanged, label, &QLabel::setText);
        connect(plot, &TimePlotView::menuRequested, this, [this, plot](const QPoint& at) {
            const std::unique_ptr<QMenu> menu = makePlotMenu(plot);
            menu->exec(at);
        });
        return label;
    };
    layout->addWidget(m_stepPlot, 0, 0);
    layout->addWidget(readoutLabel("StepReadout", m_stepPlot), 1, 0);
    layout->addWidget(m_delayPlot, 2, 0);
    layout->addWidget(readoutLabel("DelayReadout", m_delayPlot), 3, 0);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(2, 1);

    m_figureList = new QGroupBox(QStringLiteral("Grandezze del circuito"), this);
    m_figureList->setObjectName(QStringLiteral("Figures"));
    auto* rows = new QGridLayout(m_figureList);
    if (ready) {
        fillFigureList();
    } else {
        // While the window waits: what it does, an indeterminate bar and "Annulla".
        m_status = new QLabel(QStringLiteral("Calcolo in corso\u2026"), m_figureList);
        m_status->setObjectName(QStringLiteral("Status"));
        m_status->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        m_status->setWordWrap(true);
        m_progress = new QProgressBar(m_figureList);
        m_progress->setObjectName(QStringLiteral("Progress"));
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setAccessibleName(QStringLiteral("Calcolo in corso"));
        m_cancel = new QPushButton(QStringLiteral("&Annulla"), m_figureList);
        m_cancel->setObjectName(QStringLiteral("Cancel"));
        connect(m_cancel, &QPushButton::clicked, this, &TimeWindow::cancel);
        rows->addWidget(m_status, 0, 0, 1, 2);
        rows->addWidget(m_progress, 1, 0, 1, 2);
        rows->addWidget(m_cancel, 2, 1, Qt::AlignRight);
        rows->setRowStretch(3, 1);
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
    if (m_cancel != nullptr) {
        setTabOrder(close, m_cancel);
        m_cancel->setFocus(Qt::OtherFocusReason);
    } else {
        m_stepPlot->setFocus(Qt::OtherFocusReason);
    }
}

TimeWindow::~TimeWindow() {
    // The worker cannot be stopped; it is near its end (a computation takes a second at most).
    if (m_worker != nullptr) {
        m_worker->wait();
    }
}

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
    rows->setRowStretch(row, 1);
}

// The wait's widgets go, and the contents come all at once.
void TimeWindow::showContents(TimeContents contents) {
    const bool hadFocus = m_cancel != nullptr && focusWidget() == m_cancel;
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
    m_waiting = false;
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

std::unique_ptr<QMenu> TimeWindow::makePlotMenu(TimePlotView* plot) {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("TimePlotMenu"));
    const auto add = [this, plot, &menu](const char* name, const QString& text,
                                         void (TimeWindow::*entry)(TimePlotView*), bool enabled) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, plot, entry] { (this->*entry)(plot); });
    };
    const bool hasCurve = !plot->curve().x.empty();
    add("CopyImage", QStringLiteral("Copia immagine"), &TimeWindow::copyImage, true);
    add("SaveImage", QStringLiteral("Salva immagine\u2026"), &TimeWindow::saveImage, true);
    add("ExportData", QStringLiteral("Esporta dati\u2026"), &TimeWindow::exportData, hasCurve);
    return menu;
}

void TimeWindow::copyImage(TimePlotView* plot) {
    QGuiApplication::clipboard()->setImage(plot->picture());
}

void TimeWindow::saveImage(TimePlotView* plot) {
    const QString name =
        plot == m_stepPlot ? QStringLiteral("risposta_gradino") : QStringLiteral("ritardo_gruppo");
    const QString path = m_saveDialog(
        this, {QStringLiteral("Salva immagine"),
               name + QStringLiteral(".png"),
               {QStringLiteral("Immagine PNG (*.png)"), QStringLiteral("Immagine SVG (*.svg)")}});
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        writeFile(path, plot->svg());
    } else {
        writeFile(path, PngOf(plot->picture()));
    }
}

void TimeWindow::exportData(TimePlotView* plot) {
    const bool step = plot == m_stepPlot;
    if (plot->curve().x.empty()) {
        return;
    }
    const QString path = m_saveDialog(
        this, {QStringLiteral("Esporta dati"),
               step ? QStringLiteral("risposta_gradino.csv") : QStringLiteral("ritardo_gruppo.csv"),
               {QStringLiteral("File CSV (*.csv)")}});
    if (path.isEmpty()) {
        return;
    }
    const std::string csv = step ? StepCsv(m_stepSamples) : DelayCsv(m_delaySamples);
    writeFile(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

void TimeWindow::writeFile(const QString& path, const QByteArray& contents) {
    const QString reason = WriteWholeFile(path, contents);
    if (!reason.isEmpty()) {
        m_show(WriteFailureMessage(path, reason).toStdString());
    }
}

void TimeWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

TimeWindow* OpenTimeWindow(const Circuit& circuit, const DelayRange& range) {
    auto* window = new TimeWindow(circuit, range);
    window->setAttribute(Qt::WA_DeleteOnClose);
    forms::KeepOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

namespace {

const PlotRecord& RecordOfMenu(const kit::AnalysisContext& context) {
    return context.plot ? *context.plot : context.windowRange;
}

} // namespace

bool PlotHasTimeResponse(const kit::AnalysisContext& context) {
    return HasFigures(RecordOfMenu(context).circuit);
}

QWidget* OpenTimeResponseOfPlot(const kit::AnalysisContext& context) {
    const PlotRecord& record = RecordOfMenu(context);
    if (!HasFigures(record.circuit)) {
        return nullptr;
    }
    return OpenTimeWindow(
        record.circuit, DelayRange{RangeStartHz(record), RangeStopHz(record), record.SampleCount});
}
