// SPDX-License-Identifier: MIT
#include "ui/form1.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "core/component_design.h"
#include "core/frequency_sweep.h"
#include "core/standard_values.h"
#include "core/sweep_cache.h"
#include "core/transfer_function.h"
#include "plot/axis_labels.h"
#include "plot/plot_surface.h"
#include "plot/response_plot.h"
#include "ui/design_tooltips.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/schematic.h"
#include "ui/forms/twips.h"

using forms::TwipsRect;
using forms::Weight;

namespace {

// Every place and size below is in twips, from the top-left corner of the client area.
constexpr TwipsRect kWindowRect{1410, 1740, 11010, 8925};
constexpr int kTextBoxWidth = 1455;
constexpr int kTextBoxHeight = 285;
constexpr int kOutputHeight = 270;

const QColor kBackground(128, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255); // colour 9 of the 16-colour palette
const QColor kBlack(0, 0, 0);

struct FontStyle {
    double points = forms::kSmallPoints;
    Weight weight = Weight::Bold;
};
constexpr FontStyle kBold{};
constexpr FontStyle kRegular{forms::kSmallPoints, Weight::Regular};
constexpr FontStyle kMediumBold{forms::kMediumPoints, Weight::Bold};
constexpr FontStyle kMediumRegular{forms::kMediumPoints, Weight::Regular};
constexpr FontStyle kLargeBold{forms::kLargePoints, Weight::Bold};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignTop;

struct CaptionRow {
    const char* name;
    TwipsRect rect;
    const char* caption; // UTF-8; the "Symbol" captions are written with the Greek zeta
    FontStyle font = kBold;
    Qt::Alignment alignment = kLeft;
};

// The frames come first so that they lie under the controls they surround.
struct FrameRow {
    const char* name;
    TwipsRect rect;
    QColor colour;
};

const FrameRow kFrames[] = {
    {"Shape2", {5310, 1830, 3660, 2475}, kRed},   // design
    {"Shape4", {60, 4860, 8505, 1755}, kBlack},   // verification data
    {"Shape3", {60, 6720, 4215, 1155}, kMagenta}, // fixed-range plot
    {"Shape5", {4410, 6690, 4425, 1425}, kGreen}, // verification results
    {"Shape1", {8940, 5610, 1995, 2325}, kBlue},  // custom-range plot
    // The key: "1" red, "2" black, "3" magenta, green and blue.
    {"Shape6", {9600, 2280, 345, 405}, kRed},
    {"Shape7", {9600, 2820, 645, 225}, kBlack},
    {"Shape8", {9600, 3270, 405, 195}, kMagenta},
    {"Shape9", {10170, 3270, 405, 195}, kGreen},
    {"Shape10", {10050, 3570, 165, 225}, kBlue},
};

const CaptionRow kCaptions[] = {
    // Header.
    {"Label1",
     {540, 60, 10050, 330},
     "Filtro passa basso del secondo ordine con retroazione positiva e guadagno unitario",
     kLargeBold},
    {"Label2", {120, 420, 615, 330}, "Dati:", kMediumBold},
    {"Label3_0", {750, 420, 330, 225}, "ζ ; ", kMediumBold},
    {"Label4", {1065, 420, 660, 225}, " ft ; R ", kMediumBold},
    {"Label5", {2535, 420, 1725, 225}, "Trovo : C1 ; C2  ", kMediumBold},
    {"Label3_1", {120, 735, 315, 270}, "ζ =", kMediumRegular},
    {"Label6",
     {465, 750, 8685, 255},
     "fattore di smorzamento, se uguale a 0.707 ( Butterworth ) la frequenza di taglio "
     "coincide con quella naturale del filtro",
     kRegular},
    {"Label7",
     {60, 1080, 9270, 225},
     "ft =frequenza di taglio del filtro ( il modulo della funzione di trasferimento si riduce "
     "a 0.707  del valore nella zona di risposta piatta ) ",
     kRegular},
    // Suggested resistance.
    {"Label29", {2370, 1380, 675, 225}, "[kohm]"},
    // Design.
    {"Label27", {5610, 2070, 825, 225}, "Progetto:"},
    {"Label3_2", {6030, 2385, 315, 210}, "ζ ="},
    {"Label8", {6030, 2730, 255, 210}, "ft="},
    {"Label9", {7950, 2715, 420, 255}, "[Hz]"},
    {"Label14", {5550, 3075, 885, 210}, "R=R1=R2"},
    {"Label26_1", {7980, 3060, 570, 210}, "[kohm]"},
    {"Label15", {5910, 3480, 405, 240}, "C1="},
    {"Label17_0", {7980, 3450, 435, 270}, "[nF]", kBold, kCentre},
    {"Label18", {5940, 3870, 435, 210}, "C2="},
    {"Label26_2", {8010, 3825, 420, 255}, "[nF]"},
    // Key of the frames.
    {"Label59", {9210, 2370, 165, 225}, "1"},
    {"Label60", {9210, 2820, 225, 195}, "2"},
    {"Label62", {9240, 3510, 225, 195}, "3"},
    // Verification data.
    {"Label54", {2010, 4950, 780, 195}, "Verifica:"},
    {"Label53",
     {210, 5190, 4800, 210},
     "I valori sottostanti possono essere modificati dall'utente "},
    {"Label30", {210, 5490, 285, 195}, "C1"},
    {"Label11", {2070, 5490, 345, 255}, "[nF]", kBold, kRight},
    {"Label42", {2790, 5520, 285, 195}, "C2", kBold, kRight},
    {"Label43", {4680, 5520, 345, 255}, "[nF]", kBold, kRight},
    {"Label20", {150, 5850, 285, 195}, "R1"},
    {"Label23", {2040, 5910, 615, 255}, "[kohm]", kBold, kRight},
    {"Label31", {2820, 5850, 285, 195}, "R2", kBold, kRight},
    {"Label32", {4650, 5940, 615, 255}, "[kohm]", kBold, kRight},
    {"Label38", {5460, 5520, 405, 195}, "Avo", kBold, kRight},
    {"Label39", {5520, 5880, 285, 195}, "fc", kBold, kRight},
    {"Label40", {7500, 5910, 615, 255}, "[MHz]"},
    {"Label47", {5580, 6210, 225, 255}, "N", kBold, kRight},
    // Verification results.
    {"Label45", {6570, 6810, 135, 255}, "f"},
    {"Label46", {8340, 6780, 375, 255}, "[Hz]"},
    {"Label48", {6090, 7080, 645, 255}, "|Vo/Vi|"},
    {"Label52", {5745, 7425, 1065, 255}, "|Vo/Vi| max"},
    {"Label49", {5625, 7740, 1155, 255}, "fase di Vo/Vi"},
    {"Label55", {8370, 7680, 285, 255}, "[°]"},
    // Custom-range plot.
    {"Label61", {9030, 5700, 1785, 675}, "Scegli la frequenza inferiore e superiore del grafico"},
    {"Label51", {9060, 6480, 255, 225}, "f i "},
    {"Label58", {9060, 6840, 285, 225}, "f s"},
    // Notes at the bottom.
    {"Label56",
     {60, 8190, 8445, 255},
     "fc = frequenza di crossover dell'operazionale (frequenza alla quale il guadagno a catena "
     "aperta dell'A.O. si riduce a 1)",
     kRegular},
    {"Label57", {60, 8520, 3105, 255}, "Avo = guadagno a catena aperta dell'A.O.", kRegular},
};

// Captions long enough to need more than one line of their box.
const char* const kWrappedCaptions[] = {"Label61"};

struct TextBoxRow {
    const char* name;
    int left;
    int top;
    const char* text; // the text at start, and what "Valori esempio" puts back
    const char* accessibleName;
};

const TextBoxRow kTextBoxes[] = {
    {"Text1", 6435, 2385, "0.707106781", "ζ"},     {"Text2", 6435, 2715, "1000", "ft [Hz]"},
    {"Text4", 6435, 3045, "10", "R=R1=R2 [kohm]"}, {"Text6", 540, 5490, "", "C1 [nF]"},
    {"Text13", 3180, 5460, "", "C2 [nF]"},         {"Text7", 540, 5850, "", "R1 [kohm]"},
    {"Text8", 3180, 5850, "", "R2 [kohm]"},        {"Text11", 5940, 5490, "200000", "Avo"},
    {"Text12", 5940, 5850, "3", "fc [MHz]"},       {"Text15", 5940, 6210, "1000", "N"},
    {"Text14", 6840, 6750, "1000", "f [Hz]"},
};

struct OutputRow {
    const char* name;
    TwipsRect rect;
    FontStyle font;
    const char* accessibleName;
};

const OutputRow kOutputs[] = {
    {"Label28", {1560, 1380, 750, 225}, kRegular, "R suggerita [kohm]"},
    {"Label13", {6435, 3435, kTextBoxWidth, kOutputHeight}, kBold, "C1 [nF]"},
    {"Label19", {6435, 3825, kTextBoxWidth, kOutputHeight}, kBold, "C2 [nF]"},
    {"Label35", {6840, 7065, kTextBoxWidth, kOutputHeight}, kBold, "|Vo/Vi|"},
    {"Label50", {6840, 7380, kTextBoxWidth, kOutputHeight}, kBold, "|Vo/Vi| max"},
    {"Label44", {6855, 7695, kTextBoxWidth, kOutputHeight}, kBold, "fase di Vo/Vi [°]"},
};

// The back colours of Command1 (black), Command3 (blue) and Command9 (RGB 64, 0, 64) and the
// picture of Command3 belong to a graphical button style; the buttons here are the platform's
// standard push buttons, which show neither, so every caption stays readable.
struct ButtonRow {
    const char* name;
    TwipsRect rect;
    const char* caption;
};

const ButtonRow kButtons[] = {
    {"Command4", {90, 1380, 1380, 225}, "R suggerita"},
    {"Command1", {6720, 2040, 870, 285}, "Calcola"},
    {"Command9", {9240, 4170, 1515, 285}, "Valori esempio"},
    {"Command2", {9510, 4590, 870, 285}, "Azzera"},
    {"Command3", {9540, 5010, 870, 285}, "Esci"},
    {"Command7", {5070, 5070, 3390, 345}, "Inserisci i risultati trovati nel progetto"},
    {"Command5", {150, 6990, 1035, 645}, "Grafico modulo e fase"},
    {"Command6", {4500, 6870, 1095, 855}, "Calcola modulo e fase di Vo/Vi"},
    {"Command8", {9300, 7200, 1065, 645}, "Grafico modulo e fase"},
};

// Option k shows k decades from 1 Hz; its id in the group is k.
const ButtonRow kOptions[] = {
    {"Option1", {1290, 6945, 1350, 210}, "1Hz-10 Hz"},
    {"Option2", {1290, 7185, 1335, 210}, "1Hz-100Hz"},
    {"Option3", {1290, 7440, 1245, 240}, "1Hz-1kHz"},
    {"Option4", {2760, 6900, 1365, 270}, "1Hz-10kHz"},
    {"Option5", {2760, 7200, 1350, 240}, "1Hz - 100 kHz"},
    {"Option6", {2760, 7470, 1350, 240}, "1Hz-1MHz"},
};

// The items of both frequency lists: item d stands for 10^(d - 1) Hz, decade d.
const char* const kDecadeFrequencies[] = {"1 Hz",   "10 Hz",   "100 Hz", "1 kHz",
                                          "10 kHz", "100 kHz", "1 MHz"};
constexpr int kLastDecade = 7;

struct ListRow {
    const char* name;
    TwipsRect rect;
    int firstDecade;            // the list holds the items of decades firstDecade to 7
    const char* accessibleName; // the caption beside the list
    const char* accessibleDescription;
};

const ListRow kLists[] = {
    {"Combo1", {9420, 6420, 1305, 315}, 1, "f i", "frequenza inferiore del grafico"},
    {"Combo2", {9420, 6810, 1305, 315}, 2, "f s", "frequenza superiore del grafico"},
};

// The order in which Tab moves through the controls: the design inputs and their two
// commands, the verification data, the fixed range, the verification at f, the custom range,
// then the general buttons.
const char* const kTabOrder[] = {
    "Text1",    "Text2",   "Command4", "Text4",    "Command1", "Command7", "Text6",
    "Text13",   "Text7",   "Text8",    "Text11",   "Text12",   "Text15",   "Option1",
    "Option2",  "Option3", "Option4",  "Option5",  "Option6",  "Command5", "Text14",
    "Command6", "Combo1",  "Combo2",   "Command8", "Command9", "Command2", "Command3",
};

constexpr TwipsRect kImage1Rect{180, 1830, 4920, 2895};

QFont FontOf(const FontStyle& style) {
    return forms::SansSerifFont(style.points, style.weight);
}

} // namespace

Form1::Form1(AnalysisState& state, SweepCache& sweeps, PlotWindowSet* plotWindows, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_sweeps(sweeps)
    , m_plotWindows(plotWindows)
    , m_show(forms::MessageBoxFunction(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Passa basso con retroazione positiva e guadagno unitario"));
    setAttribute(Qt::WA_DeleteOnClose);
    forms::PinPalette(this, kBackground);
    setAutoFillBackground(true);
    setFont(forms::SansSerifFont(forms::kSmallPoints, Weight::Bold));

    const QRect wanted = forms::ToPixels(kWindowRect);
    setFixedSize(wanted.size());
    // The client area goes to its place when the screen has room for it (and its frame);
    // otherwise the window manager places the window. setGeometry places the client area,
    // move() would place the frame.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && screen->availableGeometry().contains(wanted.adjusted(-8, -32, 8, 8)))
        setGeometry(wanted);

    buildLayout();
    connectCommands();
    // The user can type z at once.
    m_text1->setFocus(Qt::OtherFocusReason);
}

Form1::~Form1() = default;

void Form1::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void Form1::buildLayout() {
    for (const FrameRow& row : kFrames)
        forms::MakeShape(this, row.name, row.rect, row.colour);
    for (const CaptionRow& row : kCaptions) {
        QLabel* caption =
            forms::MakeCaptionLabel(this, row.name, row.rect, QString::fromUtf8(row.caption));
        caption->setFont(FontOf(row.font));
        caption->setAlignment(row.alignment);
        for (const char* wrapped : kWrappedCaptions)
            if (qstrcmp(row.name, wrapped) == 0)
                caption->setWordWrap(true);
        forms::FitCaption(caption);
    }

    auto* image1 = new forms::SchematicView(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(forms::ToPixels(kImage1Rect));

    for (const ButtonRow& row : kButtons) {
        forms::MakeButton(this, row.name, row.rect, QString::fromUtf8(row.caption));
    }
    for (const TextBoxRow& row : kTextBoxes) {
        QLineEdit* box =
            forms::MakeTextBox(this, row.name, {row.left, row.top, kTextBoxWidth, kTextBoxHeight},
                               QString::fromUtf8(row.text));
        box->setAccessibleName(QString::fromUtf8(row.accessibleName));
    }
    for (const OutputRow& row : kOutputs) {
        QLabel* output = forms::MakeOutputLabel(this, row.name, row.rect);
        output->setFont(FontOf(row.font));
        output->setAccessibleName(QString::fromUtf8(row.accessibleName));
    }
    // The suggested R ('10.0E+03') needs every pixel of its short box.
    findChild<QLabel*>(QStringLiteral("Label28"))->setIndent(0);

    m_fixedRanges = new QButtonGroup(this);
    m_fixedRanges->setObjectName(QStringLiteral("FixedRanges"));
    m_fixedRanges->setExclusive(true);
    int decades = 1;
    for (const ButtonRow& row : kOptions) {
        QRadioButton* option =
            forms::MakeOptionButton(this, row.name, row.rect, QString::fromUtf8(row.caption));
        option->setFont(FontOf(kRegular));
        m_fixedRanges->addButton(option, decades++);
    }
    for (const ListRow& row : kLists) {
        QStringList items;
        for (int decade = row.firstDecade; decade <= kLastDecade; ++decade)
            items.append(QString::fromLatin1(kDecadeFrequencies[decade - 1]));
        QComboBox* list = forms::MakeDropDownList(this, row.name, row.rect, items);
        list->setFont(FontOf(kBold));
        list->setAccessibleName(QString::fromUtf8(row.accessibleName));
        list->setAccessibleDescription(QString::fromUtf8(row.accessibleDescription));
    }
    QWidget* previous = nullptr;
    for (const char* name : kTabOrder) {
        auto* control = findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(control);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    findControls();
}

void Form1::findControls() {
    const auto find = [this]<typename T>(T*& control, const char* name) {
        control = findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(control);
    };
    find(m_text1, "Text1");
    find(m_text2, "Text2");
    find(m_text4, "Text4");
    find(m_text6, "Text6");
    find(m_text7, "Text7");
    find(m_text8, "Text8");
    find(m_text11, "Text11");
    find(m_text12, "Text12");
    find(m_text13, "Text13");
    find(m_text14, "Text14");
    find(m_text15, "Text15");
    find(m_label13, "Label13");
    find(m_label19, "Label19");
    find(m_label28, "Label28");
    find(m_label35, "Label35");
    find(m_label44, "Label44");
    find(m_label50, "Label50");
    find(m_combo1, "Combo1");
    find(m_combo2, "Combo2");
}

void Form1::connectCommands() {
    const auto onClick = [this](const char* name, void (Form1::*command)()) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(name));
        Q_ASSERT(button);
        connect(button, &QPushButton::clicked, this, command);
    };
    onClick("Command1", &Form1::calculateDesign);
    onClick("Command2", &Form1::clearFields);
    connect(findChild<QPushButton*>(QStringLiteral("Command3")), &QPushButton::clicked, this,
            &Form1::close); // "Esci": closing discards the window (WA_DeleteOnClose)
    onClick("Command4", &Form1::suggestResistance);
    onClick("Command5", &Form1::runFixedRangePlot);
    onClick("Command6", &Form1::calculateResponse);
    onClick("Command7", &Form1::insertDesignResults);
    onClick("Command8", &Form1::runCustomRangePlot);
    onClick("Command9", &Form1::putExampleValues);
}

bool Form1::checkField(const QLineEdit* box, const messages::FieldMessages& pair) {
    m_state.FieldText = box->text().toStdString();
    m_state.EmptyMessage = pair.empty;
    m_state.InvalidMessage = pair.invalid;
    CheckNumberField(m_state, m_show);
    return m_state.FieldError == 0;
}

void Form1::showStoredMessage(const std::string& message) {
    m_state.MessageText = message;
    m_show(m_state.MessageText);
}

QString Form1::formatted(double value, std::string_view pattern) {
    return QString::fromStdString(FormatNumber(value, pattern, forms::DecimalSeparator()));
}

double Form1::numberOf(const QLineEdit* box) {
    return ReadNumber(box->text().toStdString());
}

void Form1::calculateDesign() {
    if (!checkField(m_text1, messages::kZ) || !checkField(m_text2, messages::kFt) ||
        !checkField(m_text4, messages::kR))
        return;
    const double z = numberOf(m_text1);
    m_state.Ft = numberOf(m_text2);
    const double r = numberOf(m_text4); // kohm
    if (z == 0) {
        m_show(messages::kZeroZ);
        return;
    }
    if (m_state.Ft == 0) {
        m_show(messages::kZeroFt);
        return;
    }
    if (r == 0) {
        m_show(messages::kZeroR);
        return;
    }
    const CapacitorDesign design = DesignCapacitors(z, m_state.Ft, r); // nF
    // Written with the locale's separator, then given a point, so that "Inserisci" can copy
    // the captions into the verification fields as they stand.
    for (const auto& [caption, value] :
         {std::pair{m_label13, design.C1}, std::pair{m_label19, design.C2}}) {
        caption->setText(formatted(value, patterns::kCapacitor));
        m_state.CaptionScratch = caption->text().toStdString();
        m_state.CaptionScratch = RepairDecimalPoint(m_state.CaptionScratch, 3);
        caption->setText(QString::fromStdString(m_state.CaptionScratch));
    }
    // The parts that can be bought, and what they make of the design: empty where a box
    // shows no value.
    const DesignTooltips tooltips =
        StandardValueTooltips(design.C1, design.C2, r, forms::DecimalSeparator());
    m_label13->setToolTip(QString::fromStdString(tooltips.c1));
    m_label19->setToolTip(QString::fromStdString(tooltips.c2));
}

void Form1::suggestResistance() {
    m_state.Ft = numberOf(m_text2);
    const double r = SuggestedResistance(m_state.Ft); // kohm
    m_label28->setText(formatted(r, patterns::kResistance));
    m_state.CaptionScratch = m_label28->text().toStdString();
    m_state.CaptionScratch = RepairDecimalPoint(m_state.CaptionScratch, 2);
    m_text4->setText(QString::fromStdString(m_state.CaptionScratch));
    forms::SetTextColour(m_text4, kBlue);
}

void Form1::clearFields() {
    for (QLineEdit* box : {m_text1, m_text2, m_text4, m_text6, m_text7, m_text8, m_text11, m_text12,
                           m_text13, m_text14, m_text15})
        box->clear();
    for (QLabel* result : {m_label13, m_label19, m_label35, m_label44, m_label50})
        result->clear();
    for (QLabel* design : {m_label13, m_label19})
        design->setToolTip(QString());
}

void Form1::putExampleValues() {
    // The example values are the texts at start; the boxes that start empty keep their text.
    for (const TextBoxRow& row : kTextBoxes) {
        if (*row.text != '\0')
            findChild<QLineEdit*>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly)
                ->setText(QString::fromUtf8(row.text));
    }
}

void Form1::insertDesignResults() {
    m_text6->setText(m_label13->text());
    m_text13->setText(m_label19->text());
    m_text7->setText(m_text4->text());
    m_text8->setText(m_text4->text());
}

bool Form1::readVerificationInputs(bool withFrequency) {
    if (!checkField(m_text6, messages::kC1) || !checkField(m_text7, messages::kR1) ||
        !checkField(m_text8, messages::kR2) || !checkField(m_text11, messages::kAvo) ||
        !checkField(m_text12, messages::kFc) || !checkField(m_text13, messages::kC2) ||
        (withFrequency && !checkField(m_text14, messages::kF)) ||
        !checkField(m_text15, messages::kN))
        return false;

    m_state.R1 = numberOf(m_text7) * 1000;  // kohm -> ohm
    m_state.R2 = numberOf(m_text8) * 1000;  // kohm -> ohm
    m_state.C1 = numberOf(m_text6) * 1e-9;  // nF -> F
    m_state.C2 = numberOf(m_text13) * 1e-9; // nF -> F
    m_state.Avo = numberOf(m_text11);
    if (m_state.Avo == 0) {
        showStoredMessage(messages::kZeroAvo);
        return false;
    }
    m_state.Fc = numberOf(m_text12) * 1e6; // MHz -> Hz
    if (m_state.Fc == 0) {
        showStoredMessage(messages::kZeroFc);
        return false;
    }
    if (withFrequency)
        m_state.Freq = numberOf(m_text14);
    const std::int32_t sampleCount = RoundToInteger(numberOf(m_text15));
    // A larger sweep would take too long and too much memory; nothing is stored for it.
    if (sampleCount > kMaxSampleCount) {
        showStoredMessage(messages::kLargeN);
        return false;
    }
    m_state.SampleCount = sampleCount;
    if (m_state.SampleCount < kFewSamples)
        showStoredMessage(messages::kSmallN); // a warning only: the command goes on
    return true;
}

void Form1::calculateResponse() {
    if (!readVerificationInputs(true))
        return;
    const Response response = ComputeResponse(CircuitOf(m_state), m_state.Freq);
    m_state.Magnitude = response.Magnitude;
    m_state.PhaseDeg = response.PhaseDeg;
    m_label35->setText(formatted(m_state.Magnitude, patterns::kTwoDecimals));
    m_label44->setText(formatted(m_state.PhaseDeg, patterns::kTwoDecimals));
    // N of 0 or below has no sweep grid: the largest modulus is NaN and shows as "n.d.".
    m_sweeps.SweepState(m_state);
    m_label50->setText(formatted(m_state.MaxMagnitude, patterns::kOneDecimal));
}

void Form1::runFixedRangePlot() {
    m_state.CustomRange = 0;
    const int decadeCount = m_fixedRanges->checkedId(); // 1 to 6, -1 while none is chosen
    if (decadeCount < 1) {
        showStoredMessage(messages::kNoFixedRange);
        return;
    }
    // The window of the chosen range is wiped before the fields are checked, so a refused
    // command leaves it empty (and creates it unseen if it did not exist).
    if (m_plotWindows)
        m_plotWindows->Window(decadeCount).Picture().Clear();
    m_state.DecadeCount = static_cast<std::int16_t>(decadeCount);
    if (!readVerificationInputs(false) || !m_plotWindows)
        return;
    PlotFixedRange(m_state, m_sweeps, *m_plotWindows);
    LabelFixedAxes(m_state, *m_plotWindows, forms::DecimalSeparator());
}

void Form1::runCustomRangePlot() {
    m_state.CustomRange = 1;
    // The decade of the item whose text the list shows; a list with nothing chosen leaves the
    // stored decade as it was.
    const auto decadeOf = [](const QComboBox* list, int firstDecade, std::int16_t& decade) {
        const QString text = list->currentText();
        for (int index = firstDecade; index <= kLastDecade; ++index) {
            if (text == QLatin1String(kDecadeFrequencies[index - 1]))
                decade = static_cast<std::int16_t>(index);
        }
    };
    decadeOf(m_combo1, 1, m_state.LowDecade);
    decadeOf(m_combo2, 2, m_state.HighDecade);
    if (m_state.LowDecade == 0) {
        showStoredMessage(messages::kNoLowDecade);
        return;
    }
    if (m_state.HighDecade == 0) {
        showStoredMessage(messages::kNoHighDecade);
        return;
    }
    if (m_state.LowDecade > m_state.HighDecade) {
        showStoredMessage(messages::kLowAboveHigh);
        return;
    }
    if (m_state.LowDecade == m_state.HighDecade) {
        showStoredMessage(messages::kLowEqualsHigh);
        return;
    }
    if (!readVerificationInputs(false) || !m_plotWindows)
        return;
    PlotCustomRange(m_state, m_sweeps, *m_plotWindows);
    LabelCustomAxes(m_state, *m_plotWindows, forms::DecimalSeparator());
}
