// SPDX-License-Identifier: MIT
#include "ui/plots/plot_form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include "plot/axis_labels.h"
#include "plot/cursor_readout.h"
#include "plot/plot_data.h"
#include "plot/plot_geometry.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/picture_box.h"
#include "ui/forms/screen_place.h"
#include "ui/forms/twips.h"
#include "ui/plots/curve_reading.h"
#include "ui/plots/plot_colours.h"
#include "ui/plots/plot_menu.h"

namespace {

using forms::TwipsRect;

const QColor kWindowGrey(224, 224, 224);

// A place in twips: the top-left corner of a control.
struct Place {
    int left, top;
};

// A half of the read-out panel: the left edge of its two boxes, the top of its frequency box
// and the top of its value box.
struct ReadoutPlace {
    int left, frequencyTop, valueTop;
};

// Places of the controls that differ between the six windows, in twips. Everything on the
// right-hand panel that is not listed here sits beside the read-out box it belongs to.
struct WindowLayout {
    int width, height; // inner area of the window
    Place picture1;
    int picture1Height;
    Place picture3;
    Place picture4;
    int picture4Width;
    Place option1;
    ReadoutPlace modulus; // Label18, Label19
    Place option2;
    ReadoutPlace phase; // Label20, Label21
    int line8Top, line22Top;
    Place command1;
};

constexpr std::array<WindowLayout, kSweepDecades> kLayouts = {{
    // Form2, 1 decade
    {.width = 16185,
     .height = 9345,
     .picture1 = {1110, 180},
     .picture1Height = 8475,
     .picture3 = {150, 210},
     .picture4 = {1110, 8640},
     .picture4Width = 12225,
     .option1 = {13920, 510},
     .modulus = {14160, 1200, 1560},
     .option2 = {14100, 3270},
     .phase = {14370, 4020, 4380},
     .line8Top = 4890,
     .line22Top = 5490,
     .command1 = {13710, 5910}},
    // Form3, 2 decades
    {.width = 16140,
     .height = 9300,
     .picture1 = {1320, 60},
     .picture1Height = 8445,
     .picture3 = {360, 120},
     .picture4 = {1320, 8520},
     .picture4Width = 12225,
     .option1 = {14040, 270},
     .modulus = {14340, 1020, 1380},
     .option2 = {14070, 1770},
     .phase = {14340, 2520, 2880},
     .line8Top = 3750,
     .line22Top = 4350,
     .command1 = {13830, 4770}},
    // Form4, 3 decades
    {.width = 16365,
     .height = 9480,
     .picture1 = {1260, 180},
     .picture1Height = 8445,
     .picture3 = {330, 180},
     .picture4 = {1290, 8610},
     .picture4Width = 12225,
     .option1 = {14010, 180},
     .modulus = {14310, 930, 1290},
     .option2 = {14040, 1680},
     .phase = {14310, 2430, 2790},
     .line8Top = 3660,
     .line22Top = 4260,
     .command1 = {13800, 4680}},
    // Form5, 4 decades
    {.width = 16305,
     .height = 9735,
     .picture1 = {1320, 120},
     .picture1Height = 8445,
     .picture3 = {360, 120},
     .picture4 = {1290, 8550},
     .picture4Width = 12285,
     .option1 = {14070, 150},
     .modulus = {14370, 900, 1260},
     .option2 = {14100, 1650},
     .phase = {14370, 2400, 2760},
     .line8Top = 3630,
     .line22Top = 4230,
     .command1 = {13740, 4650}},
    // Form6, 5 decades
    {.width = 16410,
     .height = 9225,
     .picture1 = {1680, 90},
     .picture1Height = 8445,
     .picture3 = {750, 120},
     .picture4 = {1680, 8520},
     .picture4Width = 12285,
     .option1 = {14340, 180},
     .modulus = {14640, 930, 1290},
     .option2 = {14370, 1680},
     .phase = {14640, 2430, 2790},
     .line8Top = 3660,
     .line22Top = 4260,
     .command1 = {14130, 4680}},
    // Form7, 6 decades
    {.width = 16830,
     .height = 9555,
     .picture1 = {1260, 120},
     .picture1Height = 8445,
     .picture3 = {330, 120},
     .picture4 = {1260, 8550},
     .picture4Width = 12285,
     .option1 = {14010, 150},
     .modulus = {14310, 900, 1260},
     .option2 = {14040, 1650},
     .phase = {14310, 2400, 2760},
     .line8Top = 3600,
     .line22Top = 4200,
     .command1 = {13800, 4650}},
}};

constexpr int kPicture1Width = 12255;
constexpr int kPicture3Width = 945;
constexpr int kPicture3Height = 8415;
constexpr int kPicture4Height = 525;

constexpr int kBoxHeight = 255; // read-out boxes, their captions and the legend captions

// The halves of the read-out panel, and the line of a half: the frequency on top, the value
// below it.
enum class Half { Modulus, Phase };
enum class Line { Frequency, Value };

struct ReadoutBoxRow {
    const char* name;
    Line line;
};

// The captions beside the read-out boxes: the quantity on the left of a box (its left edge
// offset from the box's left edge), the unit on the right (offset from the box's right edge).
enum class Side { Left, Right };

struct ReadoutCaptionRow {
    const char* name;
    Line line;
    Side side;
    int offset;          // twips
    int width;           // twips
    const char* caption; // UTF-8
    Qt::Alignment alignment;
};

struct ReadoutHalfRow {
    Half half;
    int boxWidth; // twips
    bool red;     // the value box shows the phase in the phase curve's colour
    std::array<ReadoutBoxRow, 2> boxes;
    std::vector<ReadoutCaptionRow> captions;
};

const ReadoutHalfRow kReadoutHalves[] = {
    {Half::Modulus,
     1215,
     false,
     {{{"Label18", Line::Frequency}, {"Label19", Line::Value}}},
     {{"Label22", Line::Frequency, Side::Left, -300, 240, "f", Qt::AlignHCenter},
      {"Label23", Line::Frequency, Side::Right, 60, 420, "[Hz]", Qt::AlignLeft},
      {"Label24", Line::Value, Side::Left, -645, 600, "|Vo/Vi|", Qt::AlignLeft}}},
    {Half::Phase,
     1245,
     true,
     {{{"Label20", Line::Frequency}, {"Label21", Line::Value}}},
     {{"Label25", Line::Frequency, Side::Left, -300, 240, "f", Qt::AlignHCenter},
      {"Label26", Line::Frequency, Side::Right, 60, 420, "[Hz]", Qt::AlignLeft},
      {"Label27", Line::Value, Side::Left, -300, 240, "\u03A6", Qt::AlignHCenter},
      {"Label28", Line::Value, Side::Right, 60, 300, "[\u00B0]", Qt::AlignHCenter}}},
};

// The legend lines stand above "Chiudi", starting 90 twips left of it, 720 twips long.
constexpr int kLegendLineLeft = -90;
constexpr int kLegendLineLength = 720;

// Until the axis labels are written, each caption of a strip stands where the labelling puts
// it and shows its own name. Widths in twips, before a caption asks for more.
constexpr int kStripLabelHeight = 195;
constexpr int kLevelWidth = 750;
constexpr int kZeroLevelWidth = 195; // Label7, the fixed "0"
constexpr int kFrequencyWidth = 480;

// Widens a label whose text does not fit, so that no caption is cut.
void FitWidth(QLabel* label, int layoutWidth) {
    const int width = std::max(layoutWidth, label->sizeHint().width());
    if (width != label->width()) {
        label->resize(width, label->height());
    }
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

// The read-out boxes and captions of one half of the panel.
struct PlotForm::ReadoutHalf {
    QLabel* frequencyBox = nullptr;
    QLabel* valueBox = nullptr;
    std::vector<QLabel*> captions;

    void setVisible(bool visible) const {
        frequencyBox->setVisible(visible);
        valueBox->setVisible(visible);
    }
};

// Picture1 as plot/ sees it. A plot begins by setting the scale and its record, draws the ticks
// as one batch of lines, then each curve as polylines; the window keeps what the plot was
// drawn from until the picture is cleared.
class PlotForm::PictureSurface final : public PlotPicture {
public:
    PictureSurface(PlotForm& form, forms::PictureBox* box)
        : m_form(form)
        , m_box(box) {}

    void SetScale(double x1, double y1, double x2, double y2) override {
        m_box->setScale(x1, y1, x2, y2);
        m_form.m_plot.reset();
        m_form.m_curveDrawn = false;
        m_keeping.reset();
    }

    void SetRecord(const PlotRecord& record) override {
        m_form.m_plot = std::make_unique<PlotRecord>(record);
        // The curves about to be drawn are kept for this record, the box's size and ratio.
        m_keeping = std::make_unique<KeptCurves>(KeptCurves{record, Place(), {}});
    }

    void DrawLines(std::span<const PlotLine> lines, LineColour colour) override {
        m_box->drawLines(
            lines.size(),
            [lines](std::size_t i) {
                const PlotLine& line = lines[i];
                return QLineF(line.x1, line.y1, line.x2, line.y2);
            },
            PlotLineColour(colour));
    }

    void DrawPolyline(std::span<const PlotPoint> points, LineColour colour) override {
        std::vector<QLineF>* kept = nullptr;
        if (m_keeping) {
            m_keeping->strokes.push_back({colour, {}, points.size() > 1});
            kept = &m_keeping->strokes.back().lines;
        }
        const bool keptThem = m_box->drawCurve(
            points.size(), [points](std::size_t i) { return QPointF(points[i].x, points[i].y); },
            PlotLineColour(colour), kept);
        if (!keptThem) {
            m_keeping.reset(); // a smooth curve of a high-dpi screen is not kept
        }
        if (points.size() > 1) {
            m_form.m_curveDrawn = true;
        }
    }

    std::vector<std::unique_ptr<PolylinePart>> CurveParts(std::size_t count) override {
        std::vector<std::unique_ptr<PolylinePart>> parts;
        if (!m_box->preparesPolylines()) {
            return parts;
        }
        parts.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            parts.push_back(std::make_unique<PreparedPart>(m_box->polylinePreparer()));
        }
        return parts;
    }

    void DrawParts(std::span<const std::unique_ptr<PolylinePart>> parts,
                   LineColour colour) override {
        Stroke stroke{colour, {}, false};
        for (const std::unique_ptr<PolylinePart>& part : parts) {
            const PreparedPart& prepared = static_cast<const PreparedPart&>(*part);
            const std::span<const QLineF> lines = prepared.preparer.lines();
            stroke.lines.insert(stroke.lines.end(), lines.begin(), lines.end());
            stroke.drawsCurve = stroke.drawsCurve || prepared.drawsCurve;
        }
        m_box->drawKeptLines(stroke.lines, PlotLineColour(colour));
        m_form.m_curveDrawn = m_form.m_curveDrawn || stroke.drawsCurve;
        if (m_keeping) {
            m_keeping->strokes.push_back(std::move(stroke));
        }
    }

    bool DrawKeptCurves(const PlotRecord& record) override {
        if (!m_kept || !(m_kept->record == record) || m_kept->place != Place()) {
            return false;
        }
        m_keeping.reset();
        for (const Stroke& stroke : m_kept->strokes) {
            m_box->drawKeptLines(stroke.lines, PlotLineColour(stroke.colour));
            m_form.m_curveDrawn = m_form.m_curveDrawn || stroke.drawsCurve;
        }
        return true;
    }

    void CurvesDrawn() override {
        if (m_keeping) {
            m_kept = std::move(m_keeping);
        }
    }

    void Clear() override {
        m_box->clear();
        m_form.m_curveReading->hideMarker();
        m_form.m_plot.reset();
        m_form.m_curveDrawn = false;
        m_keeping.reset();
    }

private:
    // The box's inner size in device pixels and its pixel ratio: the curves' pixels follow.
    struct BoxPlace {
        QSize pixels;
        qreal ratio = 1;
        friend bool operator==(const BoxPlace&, const BoxPlace&) = default;
    };
    BoxPlace Place() const {
        const QImage& image = m_box->image();
        return {image.size(), image.devicePixelRatio()};
    }
    // A part of a curve: the lines of its polylines, prepared on any thread.
    struct PreparedPart final : PolylinePart {
        explicit PreparedPart(forms::PictureBox::PolylinePreparer made)
            : preparer(std::move(made)) {}
        void AddPolyline(std::span<const PlotPoint> points) override {
            preparer.add(points.size(),
                         [points](std::size_t i) { return QPointF(points[i].x, points[i].y); });
            drawsCurve = drawsCurve || points.size() > 1;
        }
        forms::PictureBox::PolylinePreparer preparer;
        bool drawsCurve = false;
    };
    // One piece of a curve as the box painted it: its lines in pixels of the inner area.
    struct Stroke {
        LineColour colour;
        std::vector<QLineF> lines;
        bool drawsCurve = false;
    };
    // The curves of a record, kept with the window's record: a repeated plot of the same
    // record at the same size draws them again as they are, without their points.
    struct KeptCurves {
        PlotRecord record;
        BoxPlace place;
        std::vector<Stroke> strokes;
    };

    PlotForm& m_form;
    forms::PictureBox* m_box;
    std::unique_ptr<KeptCurves> m_keeping; // the curves being drawn now
    std::unique_ptr<KeptCurves> m_kept;    // those of the last plot drawn whole
};

// A caption strip as plot/ sees it: its labels are placed in the strip's user scale and
// widened when a caption is longer than the layout's box. A fixed caption of the strip (the
// unit "[Hz]") that a widened caption reaches is hidden while it is covered, so that no
// remnant of it shows beside the caption.
class PlotForm::StripSurface final : public CaptionStrip {
public:
    explicit StripSurface(forms::PictureBox* strip)
        : m_strip(strip) {}

    forms::PictureBox* strip() const { return m_strip; }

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

    // A label for each place, named and captioned by it, widthOf(name) twips wide, in the
    // small regular font and opaque, so that a long caption covers whatever it overlaps.
    template <typename WidthOf>
    void addLabels(const std::vector<CaptionPlacement>& places, WidthOf widthOf) {
        for (const CaptionPlacement& place : places) {
            const QString name =
                QString::fromUtf8(place.label.data(), static_cast<qsizetype>(place.label.size()));
            const int width = widthOf(place.label);
            QLabel* label =
                forms::MakeCaptionLabel(m_strip, name, {0, 0, width, kStripLabelHeight}, name);
            label->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, kWindowGrey);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
            add(label, forms::TwipsToPixels(width));
            SetLeft(place.label, place.left);
            SetTop(place.label, place.top);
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

PlotForm::PlotForm(int decadeCount, AnalysisState& state, SweepCache& sweeps, QWidget* parent)
    : QWidget(parent)
    , m_decadeCount(std::clamp(decadeCount, 1, kSweepDecades))
    , m_state(state)
    , m_sweeps(sweeps)
    , m_show(forms::MessageBoxFunction(this))
    , m_saveDialog(StandardSaveFileDialog()) {
    setObjectName(QStringLiteral("Form%1").arg(m_decadeCount + 1));
    setWindowTitle(QStringLiteral("modulo e fase passa basso retr pos"));
    // Closing from the title bar discards the window; "Chiudi" only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    forms::PinPalette(this, kWindowGrey);
    setAutoFillBackground(true);
    const WindowLayout& layout = kLayouts[static_cast<std::size_t>(m_decadeCount - 1)];
    setFixedSize(forms::TwipsToPixels(layout.width), forms::TwipsToPixels(layout.height));
    // The caption strips first, so that Picture1 with its border lies above where they meet.
    buildStrips();
    buildPicture();
    buildReadout();
    buildLegend();
    // The system chooses the place; a window it would put partly off the screen moves in.
    forms::KeepOnScreen(this);
    // Tab reaches the plot box after "Chiudi" (the chain runs round); a click on the plot does
    // not take the focus, and a window that opens gives it to Option1 as it always did.
    m_plotBox->setFocusPolicy(Qt::TabFocus);
    m_modulusOption->setFocus(Qt::OtherFocusReason);
    m_curveReading = new CurveReading(m_plotBox);
}

PlotForm::~PlotForm() = default;

void PlotForm::buildStrips() {
    const WindowLayout& layout = kLayouts[static_cast<std::size_t>(m_decadeCount - 1)];
    auto makeStrip = [this](const QString& name, const TwipsRect& rect) {
        auto* strip = new forms::PictureBox(this);
        strip->setObjectName(name);
        strip->setGeometry(forms::ToPixels(rect));
        strip->setBackground(kWindowGrey);
        strip->setScale(kPlotScaleLeft, kPlotScaleTop, kPlotScaleRight, kPlotScaleBottom);
        return std::make_unique<StripSurface>(strip);
    };
    m_levelStrip = makeStrip(QStringLiteral("Picture3"), {layout.picture3.left, layout.picture3.top,
                                                          kPicture3Width, kPicture3Height});
    m_frequencyStrip =
        makeStrip(QStringLiteral("Picture4"), {layout.picture4.left, layout.picture4.top,
                                               layout.picture4Width, kPicture4Height});

    // Only the places of the level captions count here, not their texts.
    m_levelStrip->addLabels(LevelCaptions(m_decadeCount, 0, 0, "."), [](std::string_view label) {
        return label == "Label7" ? kZeroLevelWidth : kLevelWidth;
    });
    for (const char* phaseCaption : {"Label4", "Label5", "Label6"}) {
        forms::SetTextColour(
            m_levelStrip->strip()->findChild<QLabel*>(QString::fromLatin1(phaseCaption)),
            PhaseColour());
    }
    // The fixed unit caption lies below the frequency captions; a long one that reaches it
    // hides it.
    const QString hertzName =
        m_decadeCount <= 2 ? QStringLiteral("Label12") : QStringLiteral("Label13");
    m_frequencyStrip->setFixedCaption(forms::MakeCaptionLabel(m_frequencyStrip->strip(), hertzName,
                                                              {11760, 60, 420, kStripLabelHeight},
                                                              QStringLiteral("[Hz]")));
    m_frequencyStrip->addLabels(FixedFrequencyCaptions(m_decadeCount),
                                [](std::string_view) { return kFrequencyWidth; });
}

void PlotForm::buildPicture() {
    const WindowLayout& layout = kLayouts[static_cast<std::size_t>(m_decadeCount - 1)];
    auto* emptyBox = new forms::PictureBox(this);
    emptyBox->setObjectName(QStringLiteral("Picture2"));
    emptyBox->setGeometry(0, 0, 1, 1);
    emptyBox->hide();

    m_plotBox = new forms::PictureBox(this);
    m_plotBox->setObjectName(QStringLiteral("Picture1"));
    m_plotBox->setGeometry(forms::ToPixels(
        {layout.picture1.left, layout.picture1.top, kPicture1Width, layout.picture1Height}));
    m_plotBox->setBorder(forms::PictureBox::Border::Sunken);
    m_plotBox->setBackground(Qt::white);
    m_plotBox->setCrosshair(true);
    m_picture = std::make_unique<PictureSurface>(*this, m_plotBox);
    connect(m_plotBox, &forms::PictureBox::mouseMoved, this, &PlotForm::showReadout);
    m_plotBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_plotBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const std::unique_ptr<QMenu> menu = MakePlotMenu(menuContext());
        menu->exec(m_plotBox->mapToGlobal(at));
    });
}

void PlotForm::buildReadout() {
    const WindowLayout& layout = kLayouts[static_cast<std::size_t>(m_decadeCount - 1)];
    // The option captions stay on one line: an option button is widened to hold its text.
    auto makeOption = [this](const QString& name, const TwipsRect& rect, const QString& text) {
        QRadioButton* option = forms::MakeOptionButton(this, name, rect, text);
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());
        return option;
    };
    m_modulusOption =
        makeOption(QStringLiteral("Option1"), {layout.option1.left, layout.option1.top, 1095, 585},
                   QStringLiteral("Valori del  Modulo"));
    m_modulusOption->setChecked(true);
    makeOption(QStringLiteral("Option2"), {layout.option2.left, layout.option2.top, 975, 615},
               QStringLiteral("Valori della Fase"));

    for (const ReadoutHalfRow& row : kReadoutHalves) {
        const ReadoutPlace& place = row.half == Half::Modulus ? layout.modulus : layout.phase;
        const auto topOf = [&place](Line line) {
            return line == Line::Frequency ? place.frequencyTop : place.valueTop;
        };
        auto half = std::make_unique<ReadoutHalf>();
        for (const ReadoutBoxRow& box : row.boxes) {
            QLabel* label =
                forms::MakeOutputLabel(this, QString::fromLatin1(box.name),
                                       {place.left, topOf(box.line), row.boxWidth, kBoxHeight});
            (box.line == Line::Frequency ? half->frequencyBox : half->valueBox) = label;
        }
        if (row.red) {
            forms::SetTextColour(half->valueBox, PhaseColour());
        }
        for (const ReadoutCaptionRow& caption : row.captions) {
            const int left = caption.side == Side::Left
                                 ? place.left + caption.offset
                                 : place.left + row.boxWidth + caption.offset;
            QLabel* label =
                forms::MakeCaptionLabel(this, QString::fromLatin1(caption.name),
                                        {left, topOf(caption.line), caption.width, kBoxHeight},
                                        QString::fromUtf8(caption.caption));
            label->setAlignment(caption.alignment | Qt::AlignVCenter);
            half->captions.push_back(label);
        }
        (row.half == Half::Modulus ? m_modulusReadout : m_phaseReadout) = std::move(half);
    }
    // The panel's start state, set here once, so that a move over the plot touches the
    // widgets only when the half it shows changes.
    showReadoutHalves(ReadoutHalves::Both);
}

void PlotForm::buildLegend() {
    const WindowLayout& layout = kLayouts[static_cast<std::size_t>(m_decadeCount - 1)];
    const int legendLeft = layout.command1.left + kLegendLineLeft;
    const int legendRight = legendLeft + kLegendLineLength;
    MakeLegendLine(this, QStringLiteral("Line8"), legendLeft, legendRight, layout.line8Top,
                   PhaseColour());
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

    QPushButton* close = forms::MakeButton(this, QStringLiteral("Command1"),
                                           {layout.command1.left, layout.command1.top, 975, 285},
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
    // The panel as the first move over the plot leaves it, set while the window may still be
    // hidden: that move then only writes the texts, as every later one does.
    const ReadoutHalves halves =
        m_modulusOption->isChecked() ? ReadoutHalves::Modulus : ReadoutHalves::Phase;
    if (halves != m_shownHalves) {
        showReadoutHalves(halves);
    }
    show();
    raise();
}

void PlotForm::showReadoutHalves(ReadoutHalves halves) {
    m_shownHalves = halves;
    const bool modulus = halves != ReadoutHalves::Phase;
    const bool phase = halves != ReadoutHalves::Modulus;
    // The boxes of the chosen mode first, then the other boxes, then the captions of the
    // modulus and those of the phase.
    if (halves == ReadoutHalves::Phase) {
        m_phaseReadout->setVisible(phase);
        m_modulusReadout->setVisible(modulus);
    } else {
        m_modulusReadout->setVisible(modulus);
        m_phaseReadout->setVisible(phase);
    }
    for (QLabel* caption : m_modulusReadout->captions) {
        caption->setVisible(modulus);
    }
    for (QLabel* caption : m_phaseReadout->captions) {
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
    const ReadoutHalf& shown = modulusMode ? *m_modulusReadout : *m_phaseReadout;

    // The read-out scale: x 0 to 11000 from left to right, y 11000 at the top down to 0.
    m_plotBox->setScale(0, kReadoutScale, kReadoutScale, 0);
    const forms::UserScale readoutScale(0, kReadoutScale, kReadoutScale, 0, QSizeF(width, height));
    const QPointF at = readoutScale.toUser(QPointF(px, py));
    const ReadoutTexts texts = CursorReadout(
        m_state, m_sweeps, m_decadeCount, modulusMode ? ReadoutMode::Modulus : ReadoutMode::Phase,
        static_cast<float>(at.x()), static_cast<float>(at.y()), forms::DecimalSeparator());

    shown.frequencyBox->setText(QString::fromStdString(texts.frequency));
    shown.valueBox->setText(QString::fromStdString(texts.value));
    m_plotBox->setToolTipText(m_curveReading->tooltip(
        QString::fromStdString(texts.tooltip), m_state, m_curveDrawn ? m_plot.get() : nullptr,
        m_decadeCount, !modulusMode, static_cast<float>(at.x()), width, height));
}

void PlotForm::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void PlotForm::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

PlotMenuContext PlotForm::menuContext() {
    PlotMenuContext context;
    context.window = this;
    context.picture = m_plotBox;
    if (m_plot) {
        context.plot = *m_plot;
    }
    context.curveDrawn = m_curveDrawn;
    context.windowRange.DecadeCount = m_decadeCount;
    context.windowRange.SampleCount = m_state.SampleCount;
    context.storedCircuit = CircuitOf(m_state);
    context.sweeps = &m_sweeps;
    context.show = m_show;
    context.saveDialog = m_saveDialog;
    return context;
}

void PlotForm::closeEvent(QCloseEvent* event) {
    emit discarded();
    QWidget::closeEvent(event);
}
