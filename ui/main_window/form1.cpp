// SPDX-License-Identifier: MIT
#include "ui/main_window/form1.h"

#include <array>
#include <cmath>
#include <variant>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "core/component_design.h"
#include "core/figure_text.h"
#include "core/frequency_sweep.h"
#include "core/opamp_settings.h"
#include "core/standard_values.h"
#include "core/sweep_cache.h"
#include "core/time_response.h"
#include "core/transfer_function.h"
#include "core/window_commands.h"
#include "files/project_file.h"
#include "files/whole_file.h"
#include "plot/axis_labels.h"
#include "plot/plot_data.h"
#include "plot/plot_surface.h"
#include "plot/response_plot.h"
#include "ui/analyses/cascade_window.h"
#include "ui/analyses/time_window.h"
#include "ui/forms/context_menu_key.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/schematic.h"
#include "ui/forms/screen_place.h"
#include "ui/forms/tooltips.h"
#include "ui/forms/twips.h"
#include "ui/kit/amplifier_choice.h"
#include "ui/kit/analysis_table.h"
#include "ui/main_window/compensated_offer.h"
#include "ui/main_window/design_tooltips.h"
#include "ui/main_window/recent_projects.h"
#include "ui/plots/plot_windows.h"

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
    const char* accessibleName;
};

const TextBoxRow kTextBoxes[] = {
    {"Text1", 6435, 2385, "ζ"},
    {"Text2", 6435, 2715, "ft [Hz]"},
    {"Text4", 6435, 3045, "R=R1=R2 [kohm]"},
    {"Text6", 540, 5490, "C1 [nF]"},
    {"Text13", 3180, 5460, "C2 [nF]"},
    {"Text7", 540, 5850, "R1 [kohm]"},
    {"Text8", 3180, 5850, "R2 [kohm]"},
    {"Text11", 5940, 5490, "Avo"},
    {"Text12", 5940, 5850, "fc [MHz]"},
    {"Text15", 5940, 6210, "N"},
    {"Text14", 6840, 6750, "f [Hz]"},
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

const QString kTitle = QStringLiteral("Passa basso con retroazione positiva e guadagno unitario");
const QString kProjectFilter = QStringLiteral("Progetto skfilter (*.skf)");

// The entries of the design area's menu, before the design file entries.
struct DesignMenuRow {
    const char* name; // objectName of the action
    const char* text; // UTF-8
    void (*run)(Form1& window);
};

const DesignMenuRow kDesignMenu[] = {
    {"HigherOrderDesign", "Progetta un filtro di ordine superiore\u2026",
     [](Form1& window) { window.openHigherOrderDesign(); }},
    {"CompensatedDesign", "Progetta compensando l'amplificatore\u2026",
     [](Form1& window) { window.designForAmplifier(); }},
};

QFont FontOf(const FontStyle& style) {
    return forms::SansSerifFont(style.points, style.weight);
}

} // namespace

Form1::Form1(AnalysisState& state, SweepCache& sweeps, PlotWindowSet* plotWindows, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_sweeps(sweeps)
    , m_plotWindows(plotWindows)
    , m_show(forms::MessageBoxFunction(this))
    , m_ask(forms::QuestionBoxFunction(this))
    , m_openDialog(StandardOpenFileDialog())
    , m_saveDialog(StandardSaveFileDialog()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    setAcceptDrops(true);
    setAttribute(Qt::WA_DeleteOnClose);
    forms::PinPalette(this, kBackground);
    setAutoFillBackground(true);
    setFont(forms::SansSerifFont(forms::kSmallPoints, Weight::Bold));

    const QRect wanted = forms::ToPixels(kWindowRect);
    setFixedSize(wanted.size());
    // The client area goes to its place, moved in where the screen has no room for it and
    // its frame; setGeometry places the client area, move() would place the frame. Once the
    // window is shown and its frame is known, it is moved in again by that frame.
    setGeometry(forms::OnScreenClientArea(wanted));
    forms::KeepOnScreen(this, wanted);

    buildLayout();
    connectCommands();
    // The tooltips of the designed capacitors cover neither of them.
    new forms::ClearToolTips(this, {m_label13, m_label19});
    buildProjectActions();
    watchForChanges();
    // The user can type z at once.
    m_text1->setFocus(Qt::OtherFocusReason);
}

// The cascade's window belongs to the design: it goes with the window.
Form1::~Form1() {
    if (CascadeWindow* window = m_cascadeWindow.data()) {
        // Nothing of this window is asked while it goes.
        disconnect(window, nullptr, this, nullptr);
        m_cascadeWindow.clear();
        delete window;
    }
}

void Form1::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void Form1::setQuestionFunction(std::function<bool(const std::string&)> ask) {
    m_ask = std::move(ask);
}

void Form1::setOpenFileDialog(OpenFileDialog dialog) {
    m_openDialog = std::move(dialog);
}

void Form1::setSaveFileDialog(SaveFileDialog dialog) {
    m_saveDialog = std::move(dialog);
}

void Form1::buildProjectActions() {
    const auto make = [this](const char* name, const QString& text, const QKeySequence& keys,
                             void (Form1::*entry)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, entry);
        addAction(action); // the shortcut works without a visible menu
        return action;
    };
    m_openAction = make("OpenProject", QStringLiteral("Apri progetto\u2026"),
                        QKeySequence(Qt::CTRL | Qt::Key_O), &Form1::openProjectWithDialog);
    m_saveAction = make("SaveProject", QStringLiteral("Salva progetto"),
                        QKeySequence(Qt::CTRL | Qt::Key_S), &Form1::saveProject);
    m_saveAsAction = make("SaveProjectAs", QStringLiteral("Salva progetto con nome\u2026"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &Form1::saveProjectAs);
}

std::unique_ptr<QMenu> Form1::makeProjectMenu() {
    // Without a parent, so that the menu belongs to its owner alone.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("ProjectMenu"));
    addProjectEntries(*menu);
    return menu;
}

std::unique_ptr<QMenu> Form1::makeDesignMenu() {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("DesignMenu"));
    for (const DesignMenuRow& row : kDesignMenu) {
        QAction* action = menu->addAction(QString::fromUtf8(row.text));
        action->setObjectName(QString::fromLatin1(row.name));
        connect(action, &QAction::triggered, this, [this, run = row.run] { run(*this); });
    }
    menu->addSeparator();
    addProjectEntries(*menu);
    return menu;
}

void Form1::addProjectEntries(QMenu& menu) {
    menu.addAction(m_openAction);
    menu.addAction(m_saveAction);
    menu.addAction(m_saveAsAction);
    addRecentProjects(menu);
}

CascadeWindow* Form1::cascadeWindow() const {
    return m_cascadeWindow.data();
}

bool Form1::inDesignArea(QPoint pos) const {
    const auto* shape = findChild<QWidget*>(QStringLiteral("Shape2"));
    return shape && shape->geometry().contains(pos);
}

void Form1::openHigherOrderDesign() {
    const auto ft =
        CheckedFieldValue(m_text2->text().toStdString(), messages::kFt, messages::kZeroFt, m_show);
    const auto r = ft ? CheckedFieldValue(m_text4->text().toStdString(), messages::kR,
                                          messages::kZeroR, m_show)
                      : std::nullopt;
    const auto avo = r ? CheckedFieldValue(m_text11->text().toStdString(), messages::kAvo,
                                           messages::kZeroAvo, m_show)
                       : std::nullopt;
    const auto fc = avo ? CheckedFieldValue(m_text12->text().toStdString(), messages::kFc,
                                            messages::kZeroFc, m_show)
                        : std::nullopt;
    if (!fc)
        return;
    CascadeChoice choice = m_cascadeWindow ? m_cascadeWindow->choice() : CascadeChoice();
    choice.ftHz = *ft;
    choice.rKohm = *r;
    showCascadeWindow(choice, *avo, *fc * 1e6);
}

void Form1::showCascadeWindow(const CascadeChoice& choice, double avo, double fcHz) {
    if (m_cascadeWindow) {
        m_cascadeWindow->applyChoice(choice, {avo, fcHz});
        m_cascadeWindow->raise();
        m_cascadeWindow->activateWindow();
        return;
    }
    m_cascadeWindow = OpenCascadeWindow(choice, {avo, fcHz});
    connect(m_cascadeWindow, &CascadeWindow::choiceChanged, this, &Form1::updateModifiedMark);
    // When the window goes, the design loses its cascade: the mark follows once the window is
    // gone (the pointer no longer names it), never from inside its destructor.
    connect(m_cascadeWindow, &QObject::destroyed, this, &Form1::updateModifiedMark,
            Qt::QueuedConnection);
    updateModifiedMark();
}

// A cascade opens its window with the amplifier of the verification fields (the program's
// example amplifier where they hold none); a design without one closes the window.
void Form1::applyCascade(const std::optional<CascadeChoice>& cascade) {
    if (!cascade) {
        CascadeWindow* open = m_cascadeWindow.data();
        m_cascadeWindow.clear();
        if (open)
            open->close();
        return;
    }
    const auto positive = [](const QLineEdit* box, double otherwise) {
        const double value = ReadNumber(box->text().toStdString());
        return std::isfinite(value) && value > 0 ? value : otherwise;
    };
    const CascadeAmplifier example;
    showCascadeWindow(*cascade, positive(m_text11, example.avo),
                      positive(m_text12, example.fcHz / 1e6) * 1e6);
}

void Form1::addRecentProjects(QMenu& menu) {
    QMenu* recent = menu.addMenu(QStringLiteral("Progetti &recenti"));
    recent->setObjectName(QStringLiteral("RecentProjects"));
    recent->setToolTipsVisible(true);
    const QStringList paths = RecentProjects();
    recent->setEnabled(!paths.isEmpty());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        QAction* entry =
            recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        entry->setObjectName(QStringLiteral("RecentProject%1").arg(i + 1));
        entry->setToolTip(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] { openRecentProject(path); });
    }
}

void Form1::openRecentProject(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        ForgetProject(path);
        m_show(QStringLiteral("Il progetto \u00AB%1\u00BB non esiste pi\u00F9: \u00E8 stato tolto "
                              "dai progetti recenti.")
                   .arg(QDir::toNativeSeparators(path))
                   .toStdString());
        return;
    }
    openProjectAfterAsking(path);
}

void Form1::contextMenuEvent(QContextMenuEvent* event) {
    // Controls with a menu of their own (the text boxes) never pass their event on. The
    // verification area has its analyses, the design area its designs and the design files, the
    // rest of the background the design files. A right
    // click on a control without a menu of its own (a button, an option, a list) opens neither:
    // the menus belong to the places around the controls. From the keyboard the event comes
    // from the control that has the focus, and opens the menu of the area it lies in.
    event->accept();
    if (event->reason() != QContextMenuEvent::Keyboard) {
        const QWidget* under = childAt(event->pos());
        if (under && under->focusPolicy() != Qt::NoFocus)
            return;
    }
    if (inVerificationArea(event->pos()))
        makeVerificationMenu()->exec(event->globalPos());
    else if (inDesignArea(event->pos()))
        makeDesignMenu()->exec(event->globalPos());
    else
        makeProjectMenu()->exec(event->globalPos());
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // The Menu key and Shift+F10 that no control took: the menu of the area of the control
    // that has the focus, at its middle.
    const QWidget* focus = focusWidget();
    const QPoint at =
        focus && isAncestorOf(focus) ? focus->mapTo(this, focus->rect().center()) : rect().center();
    if (!forms::OpenContextMenuByKey(*this, *event, at))
        QWidget::keyPressEvent(event);
}

namespace {

// The one local file of a drag, or an empty text.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().constFirst().isLocalFile())
        return {};
    return data->urls().constFirst().toLocalFile();
}

} // namespace

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openProjectAfterAsking(path);
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!mayDiscardChanges()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

Project Form1::project() const {
    Project project;
    for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
        const auto* box = findChild<const QLineEdit*>(
            QString::fromLatin1(kProjectFields[i].objectName), Qt::FindDirectChildrenOnly);
        Q_ASSERT(box);
        project.fields[i] = box->text();
    }
    // Combo1 lists 1 Hz (exponent 0) to 1 MHz, Combo2 10 Hz (exponent 1) to 1 MHz.
    const bool listsChosen = m_combo1->currentIndex() >= 0 && m_combo2->currentIndex() >= 0;
    const int decades = m_fixedRanges->checkedId();
    PlotChoice& plot = project.plot;
    // Both ranges may be chosen: the one of the last plot command goes into the file.
    if (listsChosen && (m_state.CustomRange == 1 || decades < 1)) {
        plot.kind = PlotChoice::Kind::Custom;
        plot.from = m_combo1->currentIndex();
        plot.to = m_combo2->currentIndex() + 1;
    } else if (decades >= 1) {
        plot.kind = PlotChoice::Kind::Fixed;
        plot.decades = decades;
    }
    if (m_cascadeWindow)
        project.cascade = m_cascadeWindow->choice();
    // The amplifier's figures of the run, where the user applied any.
    const kit::AmplifierChoice& amplifier = kit::RunAmplifier();
    if (!(amplifier.model == OpAmpModel{}) || !amplifier.partName.isEmpty()) {
        project.amplifier = OpAmpParametersOf(amplifier.model);
        project.amplifier->partName = amplifier.partName.toStdString();
    }
    return project;
}

void Form1::applyProject(const Project& project) {
    for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
        auto* box = findChild<QLineEdit*>(QString::fromLatin1(kProjectFields[i].objectName),
                                          Qt::FindDirectChildrenOnly);
        Q_ASSERT(box);
        box->setText(project.fields[i]);
    }
    const PlotChoice& plot = project.plot;
    // An exclusive group keeps one button checked; it lets go of all only while not exclusive.
    m_fixedRanges->setExclusive(false);
    for (QAbstractButton* option : m_fixedRanges->buttons())
        option->setChecked(m_fixedRanges->id(option) == plot.decades &&
                           plot.kind == PlotChoice::Kind::Fixed);
    m_fixedRanges->setExclusive(true);
    const bool custom = plot.kind == PlotChoice::Kind::Custom;
    m_combo1->setCurrentIndex(custom ? plot.from : -1);
    m_combo2->setCurrentIndex(custom ? plot.to - 1 : -1);
    // The design's amplifier, or none for a design without one.
    kit::RunAmplifier() = {};
    if (project.amplifier) {
        const std::variant<OpAmpModel, OpAmpRefusal> read = ReadOpAmpModel(*project.amplifier);
        if (const auto* model = std::get_if<OpAmpModel>(&read))
            kit::RunAmplifier() = {*model, QString::fromStdString(project.amplifier->partName)};
        else
            m_show(OpAmpRefusalMessage(std::get<OpAmpRefusal>(read)));
    }
    applyCascade(project.cascade);
}

bool Form1::openProject(const QString& path) {
    QString reason;
    const std::optional<Project> opened = ReadProjectFile(path, &reason);
    if (!opened) {
        m_show(ReadFailureMessage(path, reason).toStdString());
        return false;
    }
    applyProject(*opened);
    setProjectPath(path);
    return true;
}

bool Form1::openProjectAfterAsking(const QString& path) {
    return mayDiscardChanges() && openProject(path);
}

bool Form1::isDesignModified() const {
    return !m_projectPath.isEmpty() && project() != m_savedProject;
}

bool Form1::mayDiscardChanges() {
    if (!isDesignModified())
        return true;
    QMessageBox box(
        QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
        QStringLiteral("Salvare le modifiche a %1?").arg(QFileInfo(m_projectPath).fileName()),
        QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SaveChangesQuestion"));
    const auto button = [&box](const char* name, const QString& text,
                               QMessageBox::ButtonRole role) {
        QPushButton* made = box.addButton(text, role);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    QPushButton* save = button("Save", QStringLiteral("&Salva"), QMessageBox::AcceptRole);
    QPushButton* discard =
        button("Discard", QStringLiteral("&Non salvare"), QMessageBox::DestructiveRole);
    QPushButton* cancel = button("Cancel", QStringLiteral("&Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return writeProject(m_projectPath);
    return box.clickedButton() == discard;
}

void Form1::openProjectWithDialog() {
    if (!mayDiscardChanges())
        return;
    const QString path = m_openDialog(this, {QStringLiteral("Apri progetto"), {kProjectFilter}});
    if (!path.isEmpty())
        openProject(path);
}

void Form1::saveProject() {
    if (m_projectPath.isEmpty()) {
        saveProjectAs();
        return;
    }
    writeProject(m_projectPath);
}

void Form1::saveProjectAs() {
    const QString suggested =
        m_projectPath.isEmpty() ? QStringLiteral("progetto.skf") : m_projectPath;
    const QString path = m_saveDialog(
        this, {QStringLiteral("Salva progetto con nome"), suggested, {kProjectFilter}});
    if (!path.isEmpty())
        writeProject(path);
}

bool Form1::writeProject(const QString& path) {
    const QString reason = WriteProjectFile(path, project());
    if (!reason.isEmpty()) {
        m_show(WriteFailureMessage(path, reason).toStdString());
        return false;
    }
    setProjectPath(path);
    return true;
}

void Form1::setProjectPath(const QString& path) {
    m_projectPath = path;
    m_savedProject = project();
    RememberProject(path);
    setWindowTitle(kTitle + QStringLiteral(" \u2014 ") + QFileInfo(path).fileName() +
                   QStringLiteral("[*]"));
    setWindowModified(false);
}

void Form1::updateModifiedMark() {
    if (!m_projectPath.isEmpty())
        setWindowModified(isDesignModified());
}

void Form1::watchForChanges() {
    for (const ProjectFieldKey& field : kProjectFields)
        connect(findChild<QLineEdit*>(QString::fromLatin1(field.objectName),
                                      Qt::FindDirectChildrenOnly),
                &QLineEdit::textChanged, this, &Form1::updateModifiedMark);
    connect(m_fixedRanges, &QButtonGroup::idToggled, this, &Form1::updateModifiedMark);
    for (QComboBox* list : {m_combo1, m_combo2})
        connect(list, &QComboBox::currentIndexChanged, this, &Form1::updateModifiedMark);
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
                               QString::fromUtf8(StartTextOf(row.name)));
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
    // A plot command chooses which of the two ranges a file keeps, when both are chosen.
    onClick("Command5", &Form1::updateModifiedMark);
    onClick("Command8", &Form1::updateModifiedMark);
}

void Form1::calculateDesign() {
    const std::optional<DesignResult> design =
        CalculateDesign(m_state,
                        {m_text1->text().toStdString(), m_text2->text().toStdString(),
                         m_text4->text().toStdString()},
                        forms::DecimalSeparator(), m_show);
    if (!design)
        return;
    m_label13->setText(QString::fromStdString(design->c1Text));
    m_label19->setText(QString::fromStdString(design->c2Text));
    // The parts that can be bought, and what they make of the design: empty where a box
    // shows no value.
    const DesignTooltips tooltips =
        StandardValueTooltips(design->C1, design->C2, design->R, forms::DecimalSeparator());
    m_label13->setToolTip(QString::fromStdString(tooltips.c1));
    m_label19->setToolTip(QString::fromStdString(tooltips.c2));
    publishDesign();
}

void Form1::publishDesign() {
    auto* windows = dynamic_cast<PlotWindows*>(m_plotWindows);
    if (!windows) {
        return;
    }
    windows->setDesignedCapacitors(designedCapacitors());
}

DesignedCapacitors Form1::designedCapacitors() const {
    // Read as the verification reads the fields that "Inserisci" fills from these captions.
    DesignedCapacitors design;
    design.c1 = ReadNumber(m_label13->text().toStdString()) * 1e-9;
    design.c2 = ReadNumber(m_label19->text().toStdString()) * 1e-9;
    design.known = !m_label13->text().isEmpty() && !m_label19->text().isEmpty() &&
                   std::isfinite(design.c1) && std::isfinite(design.c2) && design.c1 > 0 &&
                   design.c2 > 0;
    return design;
}

void Form1::suggestResistance() {
    const SuggestedR suggested =
        SuggestResistanceFor(m_state, m_text2->text().toStdString(), forms::DecimalSeparator());
    m_label28->setText(QString::fromStdString(suggested.caption));
    m_text4->setText(QString::fromStdString(suggested.fieldText));
    forms::SetTextColour(m_text4, kBlue);
}

void Form1::clearFields() {
    for (QLineEdit* box : {m_text1, m_text2, m_text4, m_text6, m_text7, m_text8, m_text11, m_text12,
                           m_text13, m_text14, m_text15})
        box->clear();
    for (QLabel* result : {m_label13, m_label19, m_label35, m_label44, m_label50})
        result->clear();
    for (QLabel* result : {m_label13, m_label19, m_label35, m_label44, m_label50})
        result->setToolTip(QString());
    publishDesign();
}

void Form1::putExampleValues() {
    // The example values are the texts at start; the boxes that start empty keep their text.
    for (const ProjectFieldKey& field : kProjectFields) {
        if (*field.startText != '\0')
            findChild<QLineEdit*>(QString::fromLatin1(field.objectName), Qt::FindDirectChildrenOnly)
                ->setText(QString::fromUtf8(field.startText));
    }
}

void Form1::insertDesignResults() {
    m_text6->setText(m_label13->text());
    m_text13->setText(m_label19->text());
    m_text7->setText(m_text4->text());
    m_text8->setText(m_text4->text());
}

VerificationFields Form1::verificationFields() const {
    const auto text = [](const QLineEdit* box) { return box->text().toStdString(); };
    return {text(m_text6),  text(m_text7),  text(m_text8),  text(m_text11),
            text(m_text12), text(m_text13), text(m_text14), text(m_text15)};
}

bool Form1::readVerificationInputs(bool withFrequency) {
    return ReadVerificationInputs(m_state, verificationFields(), withFrequency, m_show);
}

void Form1::calculateResponse() {
    if (!readVerificationInputs(true))
        return;
    // The sweep leaves Freq at its last sample: the frequency of the results is read first.
    const double f = m_state.Freq;
    const VerificationResult result =
        CalculateVerification(m_state, m_sweeps, forms::DecimalSeparator());
    m_label35->setText(QString::fromStdString(result.magnitudeText));
    m_label44->setText(QString::fromStdString(result.phaseText));
    m_label50->setText(QString::fromStdString(result.maxMagnitudeText));
    // What the captions do not show: |Vo/Vi| in dB, the real phase, and the figures of the
    // circuit behind the largest modulus.
    const Circuit circuit = CircuitOf(m_state);
    const std::string separator = forms::DecimalSeparator();
    m_label35->setToolTip(QString::fromStdString(MagnitudeTooltip(result.Magnitude, separator)));
    m_label44->setToolTip(
        QString::fromStdString(PhaseTooltip(RealPhaseDeg(circuit, f), separator)));
    m_label50->setToolTip(QString::fromStdString(LargestMagnitudeTooltip(circuit, separator)));
}

TimeWindow* Form1::openTimeResponse() {
    return qobject_cast<TimeWindow*>(openAnalysis(*kit::FindAnalysis("TimeResponse")));
}

void Form1::runFixedRangePlot() {
    // 1 to 6, -1 while none is chosen
    if (!SelectFixedRange(m_state, m_fixedRanges->checkedId(), m_show))
        return;
    // The window of the chosen range is wiped before the fields are checked, so a refused
    // command leaves it empty (and creates it unseen if it did not exist).
    if (m_plotWindows)
        m_plotWindows->Window(m_state.DecadeCount).Picture().Clear();
    if (!readVerificationInputs(false) || !m_plotWindows)
        return;
    PlotFixedRange(m_state, m_sweeps, *m_plotWindows);
    LabelFixedAxes(m_state, *m_plotWindows, forms::DecimalSeparator());
}

void Form1::runCustomRangePlot() {
    // The decade of the item whose text the list shows, 0 when nothing is chosen.
    const auto decadeOf = [](const QComboBox* list, int firstDecade) {
        const QString text = list->currentText();
        int decade = 0;
        for (int index = firstDecade; index <= kLastDecade; ++index) {
            if (text == QLatin1String(kDecadeFrequencies[index - 1]))
                decade = index;
        }
        return decade;
    };
    if (!SelectCustomRange(m_state, decadeOf(m_combo1, 1), decadeOf(m_combo2, 2), m_show))
        return;
    if (!readVerificationInputs(false) || !m_plotWindows)
        return;
    PlotCustomRange(m_state, m_sweeps, *m_plotWindows);
    LabelCustomAxes(m_state, *m_plotWindows, forms::DecimalSeparator());
}

std::unique_ptr<QMenu> Form1::makeVerificationMenu() {
    // Without a parent, so that the menu belongs to its owner alone.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("VerificationMenu"));
    for (const kit::AnalysisRow& row : kit::Analyses()) {
        if (!kit::OpensFrom(row.ways, kit::WayIn::Verification))
            continue;
        QAction* action = menu->addAction(QString::fromUtf8(row.text));
        action->setObjectName(QString::fromLatin1(row.name));
        connect(action, &QAction::triggered, this, [this, &row] { openAnalysis(row); });
    }
    return menu;
}

QWidget* Form1::openAnalysis(const kit::AnalysisRow& row) {
    if (row.checksFields && !readVerificationInputs(row.checksFrequency))
        return nullptr;
    // The verification's circuit and N over the sweep's six decades from 1 Hz.
    PlotRecord record;
    record.circuit = CircuitOf(m_state);
    record.SampleCount = m_state.SampleCount;
    record.DecadeCount = kSweepDecades;
    // A field of the circuit or N edited since.
    const auto circuitFields = [](const VerificationFields& fields) {
        return std::array{fields.c1, fields.r1, fields.r2, fields.avo,
                          fields.fc, fields.c2, fields.n};
    };
    auto changed = [this, form = QPointer<Form1>(this), circuitFields,
                    opened = circuitFields(verificationFields())] {
        return form.isNull() || circuitFields(verificationFields()) != opened;
    };
    return row.open({kit::WayIn::Verification, record, true, record, this, m_show,
                     std::move(changed), designedCapacitors(), kit::RunAmplifier().model});
}

void Form1::openToleranceAnalysis() {
    openAnalysis(*kit::FindAnalysis("ToleranceAnalysis"));
}

bool Form1::designForAmplifier() {
    const std::optional<CompensatedOffer> offer =
        CompensatedOfferFor({m_text1->text().toStdString(), m_text2->text().toStdString(),
                             m_text4->text().toStdString()},
                            verificationFields(), forms::DecimalSeparator(), m_show);
    if (!offer || !m_ask(offer->question))
        return false;
    // As "Inserisci i risultati trovati nel progetto" puts the results of "Calcola".
    m_text6->setText(QString::fromStdString(offer->c1Text));
    m_text13->setText(QString::fromStdString(offer->c2Text));
    m_text7->setText(m_text4->text());
    m_text8->setText(m_text4->text());
    return true;
}

bool Form1::inVerificationArea(QPoint pos) const {
    for (const char* frame : {"Shape4", "Shape5"}) {
        const auto* shape = findChild<QWidget*>(QString::fromLatin1(frame));
        if (shape && shape->geometry().contains(pos))
            return true;
    }
    return false;
}
