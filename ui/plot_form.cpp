// SPDX-License-Identifier: MIT
#include "ui/plot_form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include "core/spice_netlist.h"
#include "plot/axis_labels.h"
#include "plot/cursor_readout.h"
#include "plot/plot_data.h"
#include "plot/plot_geometry.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/picture_box.h"
#include "ui/forms/twips.h"
#include "ui/plot_export.h"

namespace {

using forms::TwipsRect;

const QColor kWindowGrey(224, 224, 224);
const QColor kRed(255, 0, 0);

// Places of the controls that differ between the six windows, in twips. Everything on the
// right-hand panel that is not listed here sits beside the read-out box it belongs to.
struct WindowLayout {
    int width, height; // inner area of the window
    int picture1Left, picture1Top, picture1Height;
    int picture3Left, picture3Top;
    int picture4Left, picture4Top, picture4Width;
    int option1Left, option1Top;
    int modulusLeft, label18Top, label19Top; // Label18 and Label19
    int option2Left, option2Top;
    int phaseLeft, label20Top, label21Top; // Label20 and Label21
    int line8Top, line22Top;
    int command1Left, command1Top;
};

constexpr std::array<WindowLayout, kSweepDecades> kLayouts = {{
    {16185, 9345, 1110, 180,   8475, 150,   210,  1110, 8640, 12225, 13920, 510,
     14160, 1200, 1560, 14100, 3270, 14370, 4020, 4380, 4890, 5490,  13710, 5910},
    {16140, 9300, 1320, 60,    8445, 360,   120,  1320, 8520, 12225, 14040, 270,
     14340, 1020, 1380, 14070, 1770, 14340, 2520, 2880, 3750, 4350,  13830, 4770},
    {16365, 9480, 1260, 180,   8445, 330,   180,  1290, 8610, 12225, 14010, 180,
     14310, 930,  1290, 14040, 1680, 14310, 2430, 2790, 3660, 4260,  13800, 4680},
    {16305, 9735, 1320, 120,   8445, 360,   120,  1290, 8550, 12285, 14070, 150,
     14370, 900,  1260, 14100, 1650, 14370, 2400, 2760, 3630, 4230,  13740, 4650},
    {16410, 9225, 1680, 90,    8445, 750,   120,  1680, 8520, 12285, 14340, 180,
     14640, 930,  1290, 14370, 1680, 14640, 2430, 2790, 3660, 4260,  14130, 4680},
    {16830, 9555, 1260, 120,   8445, 330,   120,  1260, 8550, 12285, 14010, 150,
     14310, 900,  1260, 14040, 1650, 14310, 2400, 2760, 3600, 4200,  13800, 4650},
}};

constexpr int kPicture1Width = 12255;
constexpr int kPicture3Width = 945;
constexpr int kPicture3Height = 8415;
constexpr int kPicture4Height = 525;

constexpr int kModulusBoxWidth = 1215; // Label18, Label19
constexpr int kPhaseBoxWidth = 1245;   // Label20, Label21
constexpr int kBoxHeight = 255;

// The legend lines stand above "Chiudi", starting 90 twips left of it, 720 twips long.
constexpr int kLegendLineLeft = -90;
constexpr int kLegendLineLength = 720;

// Until the axis labels are written, each caption of a strip stands where the labelling puts
// it and shows its own name. Widths in twips, before a caption asks for more.
constexpr int kStripLabelHeight = 195;
constexpr int kLevelWidth = 750;
constexpr int kZeroLevelWidth = 195; // Label7, the fixed "0"
constexpr int kFrequencyWidth = 480;

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Widens a label whose text does not fit, so that no caption is cut.
void FitWidth(QLabel* label, int layoutWidth) {
    const int width = std::max(layoutWidth, label->sizeHint().width());
    if (width != label->width()) {
        label->resize(width, label->height());
    }
}

QLabel* MakeReadoutCaption(QWidget* parent, const QString& name, const TwipsRect& rect,
                           const QString& caption, Qt::Alignment alignment) {
    QLabel* label = forms::MakeCaptionLabel(parent, name, rect, caption);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A legend line, 2 pixels thick, from (left, y) to (right, y) in twips.
QFrame* MakeLegendLine(QWidget* parent, const QString& name, int left, int right, int y,
                       const QColor& colour) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    const QRect pixels = forms::PixelRectFromTwips(left, y, right - left, 0);
    line->setGeometry(pixels.left(), pixels.top() - 1, pixels.width(), 2);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

// Picture1 as plot/ sees it. A plot begins by setting the scale and draws the ticks first, then
// each curve, in one batch each; the window keeps what the plot was drawn from until the
// picture is cleared.
class PlotForm::PictureSurface final : public PlotPicture {
public:
    PictureSurface(PlotForm& form, forms::PictureBox* box)
        : m_form(form)
        , m_box(box) {}

    void SetScale(double x1, double y1, double x2, double y2) override {
        m_box->setScale(x1, y1, x2, y2);
        m_form.m_lastPlot = std::make_unique<PlotRecord>(RecordOf(m_form.m_state));
        m_form.m_curveDrawn = false;
        m_batches = 0;
    }

    void DrawLines(std::span<const PlotLine> lines, LineColour colour) override {
        m_box->drawLines(
            lines.size(),
            [lines](std::size_t i) {
                const PlotLine& line = lines[i];
                return QLineF(line.x1, line.y1, line.x2, line.y2);
            },
            colour == LineColour::Red ? kRed : QColor(Qt::black));
        if (++m_batches > 1 && !lines.empty()) {
            m_form.m_curveDrawn = true;
        }
    }

    void DrawPolyline(std::span<const PlotPoint> points, LineColour colour) override {
        m_box->drawPolyline(
            points.size(), [points](std::size_t i) { return QPointF(points[i].x, points[i].y); },
            colour == LineColour::Red ? kRed : QColor(Qt::black));
        if (points.size() > 1) {
            m_form.m_curveDrawn = true;
        }
    }

    void Clear() override {
        m_box->clear();
        m_form.m_lastPlot.reset();
        m_form.m_curveDrawn = false;
    }

private:
    PlotForm& m_form;
    forms::PictureBox* m_box;
    int m_batches = 0; // since the scale was set
};

// A caption strip as plot/ sees it: its labels are placed in the strip's user scale and
// widened when a caption is longer than the layout's box. A fixed caption of the strip (the
// unit "[Hz]") that a widened caption reaches is hidden while it is covered, so that no
// remnant of it shows beside the caption.
class PlotForm::StripSurface final : public CaptionStrip {
public:
    explicit StripSurface(forms::PictureBox* strip)
        : m_strip(strip) {}

    void setFixedCaption(QLabel* label) {
        m_fixed = label;
        updateFixedCaption();
    }

    void add(QLabel* label, int layoutWidth) {
        m_labels.emplace(label->objectName().toStdString(), Entry{label, layoutWidth});
        FitWidth(label, layoutWidth);
    }

    void SetScale(double x1, double y1, double x2, double y2) override {
        m_strip->setScale(x1, y1, x2, y2);
    }

    void SetCaption(std::string_view label, const std::string& text) override {
        if (const Entry* entry = find(label)) {
            entry->label->setText(QString::fromStdString(text));
            FitWidth(entry->label, entry->layoutWidth);
            updateFixedCaption();
        }
    }

    void SetLeft(std::string_view label, float left) override {
        if (const Entry* entry = find(label)) {
            const int x = static_cast<int>(std::lround(m_strip->scale().toPixelX(left)));
            entry->label->move(m_strip->contentsRect().left() + x, entry->label->y());
            updateFixedCaption();
        }
    }

    void SetTop(std::string_view label, float top) override {
        if (const Entry* entry = find(label)) {
            const int y = static_cast<int>(std::lround(m_strip->scale().toPixelY(top)));
            entry->label->move(entry->label->x(), m_strip->contentsRect().top() + y);
            updateFixedCaption();
        }
    }

private:
    struct Entry {
        QLabel* label;
        int layoutWidth; // pixels
    };

    void updateFixedCaption() {
        if (m_fixed == nullptr) {
            return;
        }
        const QRect fixed = m_fixed->geometry();
        const bool covered = std::any_of(m_labels.begin(), m_labels.end(), [&](const auto& entry) {
            return entry.second.label->geometry().intersects(fixed);
        });
        m_fixed->setVisible(!covered);
    }

    const Entry* find(std::string_view name) const {
        const auto it = m_labels.find(name);
        return it == m_labels.end() ? nullptr : &it->second;
    }

    forms::PictureBox* m_strip;
    std::map<std::string, Entry, std::less<>> m_labels;
    QLabel* m_fixed = nullptr;
};

PlotForm::PlotForm(int decadeCount, AnalysisState& state, SweepMemo& memo, QWidget* parent)
    : QWidget(parent)
    , m_decadeCount(std::clamp(decadeCount, 1, kSweepDecades))
    , m_state(state)
    , m_memo(memo)
    , m_show(forms::MessageBoxFunction(this))
    , m_saveDialog(StandardSaveFileDialog()) {
    setObjectName(QStringLiteral("Form%1").arg(m_decadeCount + 1));
    setWindowTitle(QStringLiteral("modulo e fase passa basso retr pos"));
    // Closing from the title bar discards the window; "Chiudi" only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    forms::PinPalette(this, kWindowGrey);
    setAutoFillBackground(true);
    buildLayout();
}

PlotForm::~PlotForm() = default;

void PlotForm::buildLayout() {
    const WindowLayout& layout = kLayouts[static_cast<std::size_t>(m_decadeCount - 1)];
    setFixedSize(forms::TwipsToPixels(layout.width), forms::TwipsToPixels(layout.height));

    // The caption strips first, so that Picture1 with its border lies above where they meet.
    auto makeStrip = [this](const QString& name, const TwipsRect& rect) {
        auto* strip = new forms::PictureBox(this);
        strip->setObjectName(name);
        strip->setGeometry(forms::ToPixels(rect));
        strip->setBackground(kWindowGrey);
        strip->setScale(kPlotScaleLeft, kPlotScaleTop, kPlotScaleRight, kPlotScaleBottom);
        return strip;
    };
    forms::PictureBox* levelStrip =
        makeStrip(QStringLiteral("Picture3"),
                  {layout.picture3Left, layout.picture3Top, kPicture3Width, kPicture3Height});
    forms::PictureBox* frequencyStrip =
        makeStrip(QStringLiteral("Picture4"),
                  {layout.picture4Left, layout.picture4Top, layout.picture4Width, kPicture4Height});
    m_levelStrip = std::make_unique<StripSurface>(levelStrip);
    m_frequencyStrip = std::make_unique<StripSurface>(frequencyStrip);

    auto addStripLabels = [](forms::PictureBox* strip, StripSurface& surface,
                             const std::vector<CaptionPlacement>& places, auto widthOf) {
        for (const CaptionPlacement& place : places) {
            const QString name =
                QString::fromUtf8(place.label.data(), static_cast<qsizetype>(place.label.size()));
            const int width = widthOf(place.label);
            QLabel* label =
                forms::MakeCaptionLabel(strip, name, {0, 0, width, kStripLabelHeight}, name);
            label->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
            // Opaque, so that a long caption covers whatever it overlaps.
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, kWindowGrey);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
            surface.add(label, forms::TwipsToPixels(width));
            surface.SetLeft(place.label, place.left);
            surface.SetTop(place.label, place.top);
        }
    };
    // Only the places of the level captions count here, not their texts.
    addStripLabels(
        levelStrip, *m_levelStrip, LevelCaptions(m_decadeCount, 0, 0, "."),
        [](std::string_view label) { return label == "Label7" ? kZeroLevelWidth : kLevelWidth; });
    for (const char* phaseCaption : {"Label4", "Label5", "Label6"}) {
        SetTextColour(levelStrip->findChild<QLabel*>(QString::fromLatin1(phaseCaption)), kRed);
    }
    // The fixed unit caption lies below the frequency captions; a long one that reaches it
    // hides it.
    const QString hertzName =
        m_decadeCount <= 2 ? QStringLiteral("Label12") : QStringLiteral("Label13");
    m_frequencyStrip->setFixedCaption(forms::MakeCaptionLabel(
        frequencyStrip, hertzName, {11760, 60, 420, kStripLabelHeight}, QStringLiteral("[Hz]")));
    addStripLabels(frequencyStrip, *m_frequencyStrip, FixedFrequencyCaptions(m_decadeCount),
                   [](std::string_view) { return kFrequencyWidth; });

    auto* emptyBox = new forms::PictureBox(this);
    emptyBox->setObjectName(QStringLiteral("Picture2"));
    emptyBox->setGeometry(0, 0, 1, 1);
    emptyBox->hide();

    m_plotBox = new forms::PictureBox(this);
    m_plotBox->setObjectName(QStringLiteral("Picture1"));
    m_plotBox->setGeometry(forms::ToPixels(
        {layout.picture1Left, layout.picture1Top, kPicture1Width, layout.picture1Height}));
    m_plotBox->setBorder(forms::PictureBox::Border::Sunken);
    m_plotBox->setBackground(Qt::white);
    m_plotBox->setCrosshair(true);
    m_picture = std::make_unique<PictureSurface>(*this, m_plotBox);
    connect(m_plotBox, &forms::PictureBox::mouseMoved, this, &PlotForm::showReadout);
    m_plotBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_plotBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const std::unique_ptr<QMenu> menu = makePlotMenu();
        menu->exec(m_plotBox->mapToGlobal(at));
    });

    // The option captions stay on one line: an option button is widened to hold its text.
    auto makeOption = [this](const QString& name, const TwipsRect& rect, const QString& text) {
        QRadioButton* option = forms::MakeOptionButton(this, name, rect, text);
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());
        return option;
    };
    m_modulusOption =
        makeOption(QStringLiteral("Option1"), {layout.option1Left, layout.option1Top, 1095, 585},
                   QStringLiteral("Valori del  Modulo"));
    m_modulusOption->setChecked(true);
    m_phaseOption =
        makeOption(QStringLiteral("Option2"), {layout.option2Left, layout.option2Top, 975, 615},
                   QStringLiteral("Valori della Fase"));

    // The read-out boxes with their captions: the quantity on the left, the unit on the
    // right.
    const int modulusRight = layout.modulusLeft + kModulusBoxWidth;
    m_modulusFrequency = forms::MakeOutputLabel(
        this, QStringLiteral("Label18"),
        {layout.modulusLeft, layout.label18Top, kModulusBoxWidth, kBoxHeight});
    m_modulus = forms::MakeOutputLabel(
        this, QStringLiteral("Label19"),
        {layout.modulusLeft, layout.label19Top, kModulusBoxWidth, kBoxHeight});
    m_modulusCaptions[0] =
        MakeReadoutCaption(this, QStringLiteral("Label22"),
                           {layout.modulusLeft - 300, layout.label18Top, 240, kBoxHeight},
                           QStringLiteral("f"), Qt::AlignHCenter);
    m_modulusCaptions[1] = MakeReadoutCaption(
        this, QStringLiteral("Label23"), {modulusRight + 60, layout.label18Top, 420, kBoxHeight},
        QStringLiteral("[Hz]"), Qt::AlignLeft);
    m_modulusCaptions[2] =
        MakeReadoutCaption(this, QStringLiteral("Label24"),
                           {layout.modulusLeft - 645, layout.label19Top, 600, kBoxHeight},
                           QStringLiteral("|Vo/Vi|"), Qt::AlignLeft);

    const int phaseRight = layout.phaseLeft + kPhaseBoxWidth;
    m_phaseFrequency =
        forms::MakeOutputLabel(this, QStringLiteral("Label20"),
                               {layout.phaseLeft, layout.label20Top, kPhaseBoxWidth, kBoxHeight});
    m_phase =
        forms::MakeOutputLabel(this, QStringLiteral("Label21"),
                               {layout.phaseLeft, layout.label21Top, kPhaseBoxWidth, kBoxHeight});
    SetTextColour(m_phase, kRed);
    m_phaseCaptions[0] =
        MakeReadoutCaption(this, QStringLiteral("Label25"),
                           {layout.phaseLeft - 300, layout.label20Top, 240, kBoxHeight},
                           QStringLiteral("f"), Qt::AlignHCenter);
    m_phaseCaptions[1] = MakeReadoutCaption(this, QStringLiteral("Label26"),
                                            {phaseRight + 60, layout.label20Top, 420, kBoxHeight},
                                            QStringLiteral("[Hz]"), Qt::AlignLeft);
    m_phaseCaptions[2] =
        MakeReadoutCaption(this, QStringLiteral("Label27"),
                           {layout.phaseLeft - 300, layout.label21Top, 240, kBoxHeight},
                           QStringLiteral("\u03A6"), Qt::AlignHCenter);
    m_phaseCaptions[3] = MakeReadoutCaption(this, QStringLiteral("Label28"),
                                            {phaseRight + 60, layout.label21Top, 300, kBoxHeight},
                                            QStringLiteral("[\u00B0]"), Qt::AlignHCenter);

    // The legend of the two curves.
    const int legendLeft = layout.command1Left + kLegendLineLeft;
    const int legendRight = legendLeft + kLegendLineLength;
    MakeLegendLine(this, QStringLiteral("Line8"), legendLeft, legendRight, layout.line8Top, kRed);
    MakeLegendLine(this, QStringLiteral("Line22"), legendLeft + 30, legendRight, layout.line22Top,
                   Qt::black);
    auto makeLegendCaption = [this](const QString& name, const TwipsRect& rect,
                                    const QString& text) {
        QLabel* label = forms::MakeCaptionLabel(this, name, rect, text);
        label->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        FitWidth(label, label->width());
    };
    makeLegendCaption(QStringLiteral("Label15"),
                      {legendRight + 90, layout.line8Top - 120, 900, kBoxHeight},
                      QStringLiteral("fase G(f)"));
    makeLegendCaption(
        QStringLiteral("Label16"), {legendRight + 120, layout.line22Top - 120, 900, kBoxHeight},
        m_decadeCount == 1 ? QStringLiteral("moduloG(f)=|Vo/Vi|") : QStringLiteral("moduloG(f)"));

    // The read-out panel's start state, set here once, so that a move over the plot touches
    // the widgets only when the half it shows changes.
    showReadoutHalves(ReadoutHalves::Both);

    QPushButton* close = forms::MakeButton(this, QStringLiteral("Command1"),
                                           {layout.command1Left, layout.command1Top, 975, 285},
                                           QStringLiteral("Chiudi"));
    close->setFont(forms::SansSerifFont(forms::kMediumPoints, forms::Weight::Bold));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

PlotPicture& PlotForm::Picture() {
    return *m_picture;
}

CaptionStrip& PlotForm::LevelStrip() {
    return *m_levelStrip;
}

CaptionStrip& PlotForm::FrequencyStrip() {
    return *m_frequencyStrip;
}

void PlotForm::Show() {
    show();
    raise();
}

void PlotForm::showReadoutHalves(ReadoutHalves halves) {
    m_shownHalves = halves;
    const bool modulus = halves != ReadoutHalves::Phase;
    const bool phase = halves != ReadoutHalves::Modulus;
    // The boxes of the chosen mode first, then the other boxes, then the captions of the
    // modulus and those of the phase.
    const bool phaseFirst = halves == ReadoutHalves::Phase;
    QLabel* const boxes[] = {
        phaseFirst ? m_phaseFrequency : m_modulusFrequency, phaseFirst ? m_phase : m_modulus,
        phaseFirst ? m_modulusFrequency : m_phaseFrequency, phaseFirst ? m_modulus : m_phase};
    for (QLabel* box : boxes) {
        box->setVisible(box == m_modulusFrequency || box == m_modulus ? modulus : phase);
    }
    for (QLabel* caption : m_modulusCaptions) {
        caption->setVisible(modulus);
    }
    for (QLabel* caption : m_phaseCaptions) {
        caption->setVisible(phase);
    }
}

void PlotForm::showReadout(double px, double py, double width, double height) {
    const bool modulusMode = m_modulusOption->isChecked();
    // Only one half of the panel shows from the first move on.
    const ReadoutHalves halves = modulusMode ? ReadoutHalves::Modulus : ReadoutHalves::Phase;
    if (halves != m_shownHalves) {
        showReadoutHalves(halves);
    }

    // The read-out scale: x 0 to 11000 from left to right, y 11000 at the top down to 0.
    m_plotBox->setScale(0, kReadoutScale, kReadoutScale, 0);
    const forms::UserScale readoutScale(0, kReadoutScale, kReadoutScale, 0, QSizeF(width, height));
    const QPointF at = readoutScale.toUser(QPointF(px, py));
    const ReadoutTexts texts = CursorReadout(
        m_state, m_memo, m_decadeCount, modulusMode ? ReadoutMode::Modulus : ReadoutMode::Phase,
        static_cast<float>(at.x()), static_cast<float>(at.y()), forms::DecimalSeparator());

    QLabel* frequencyBox = modulusMode ? m_modulusFrequency : m_phaseFrequency;
    QLabel* valueBox = modulusMode ? m_modulus : m_phase;
    frequencyBox->setText(QString::fromStdString(texts.frequency));
    valueBox->setText(QString::fromStdString(texts.value));
    m_plotBox->setToolTipText(QString::fromStdString(texts.tooltip));
}

void PlotForm::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void PlotForm::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

std::unique_ptr<QMenu> PlotForm::makePlotMenu() {
    // Without a parent, so that the menu belongs to its owner alone.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("PlotMenu"));
    const auto add = [this, &menu](const char* name, const QString& text, void (PlotForm::*entry)(),
                                   bool enabled) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, entry);
    };
    add("CopyImage", QStringLiteral("Copia immagine"), &PlotForm::copyImage, true);
    add("SaveImage", QStringLiteral("Salva immagine\u2026"), &PlotForm::saveImage, true);
    add("ExportData", QStringLiteral("Esporta dati\u2026"), &PlotForm::exportData, m_curveDrawn);
    add("ExportNetlist", QStringLiteral("Esporta netlist SPICE\u2026"), &PlotForm::exportNetlist,
        HasPositiveValues(CircuitOf(m_state)));
    return menu;
}

void PlotForm::copyImage() {
    QGuiApplication::clipboard()->setImage(m_plotBox->image());
}

void PlotForm::saveImage() {
    const QString path = m_saveDialog(
        this, {QStringLiteral("Salva immagine"),
               QStringLiteral("grafico.png"),
               {QStringLiteral("Immagine PNG (*.png)"), QStringLiteral("Immagine SVG (*.svg)")}});
    if (path.isEmpty()) {
        return;
    }
    // The type of the file chosen decides: SVG for ".svg", PNG for every other name.
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        // A picture without a plot is the empty picture: a plot of no circuit over no range.
        writeFile(path, m_lastPlot ? PlotSvg(*m_lastPlot, m_plotBox->innerSize())
                                   : PlotSvg(PlotRecord{}, m_plotBox->innerSize()));
    } else {
        writeFile(path, PngOf(m_plotBox->image()));
    }
}

void PlotForm::exportData() {
    if (!m_curveDrawn || !m_lastPlot) {
        return;
    }
    const QString path = m_saveDialog(this, {QStringLiteral("Esporta dati"),
                                             QStringLiteral("grafico.csv"),
                                             {QStringLiteral("File CSV (*.csv)")}});
    if (path.isEmpty()) {
        return;
    }
    const std::string csv = SamplesCsv(PlottedSamples(*m_lastPlot));
    writeFile(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

void PlotForm::exportNetlist() {
    const Circuit circuit = CircuitOf(m_state);
    if (!HasPositiveValues(circuit)) {
        return;
    }
    const QString path = m_saveDialog(this, {QStringLiteral("Esporta netlist SPICE"),
                                             QStringLiteral("filtro.cir"),
                                             {QStringLiteral("Netlist SPICE (*.cir)")}});
    if (path.isEmpty()) {
        return;
    }
    // The range of the window's plot, or of the window itself before a plot.
    PlotRecord range;
    range.DecadeCount = m_decadeCount;
    range.SampleCount = m_state.SampleCount;
    if (m_lastPlot) {
        range = *m_lastPlot;
    }
    const std::string netlist = SpiceNetlist(circuit, RangeStartHz(range), RangeStopHz(range),
                                             NetlistPointsPerDecade(range));
    writeFile(path, QByteArray(netlist.data(), static_cast<qsizetype>(netlist.size())));
}

void PlotForm::writeFile(const QString& path, const QByteArray& contents) {
    const QString reason = WriteWholeFile(path, contents);
    if (!reason.isEmpty()) {
        m_show(WriteFailureMessage(path, reason).toStdString());
    }
}

void PlotForm::closeEvent(QCloseEvent* event) {
    emit discarded();
    QWidget::closeEvent(event);
}
