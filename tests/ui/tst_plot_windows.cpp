// SPDX-License-Identifier: MIT
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

#include "plot/axis_labels.h"
#include "plot/response_plot.h"
#include "tests/support/plot_windows_fixture.h"
#include "ui/forms/twips.h"

// The six plot windows: their controls, start state, "Chiudi" and the title-bar close.

namespace {

// One expected control: its object name, the class it must inherit and the object name of its
// parent. The word "window" stands in for the form, whose own object name differs from Form2 to
// Form7.
struct Control {
    const char* name;
    const char* className;
    const char* parent; // the window itself, Picture3 or Picture4
};

// The controls every plot window holds.
const std::vector<Control> kCommonControls = {
    {"Picture1", "forms::PictureBox", "window"},
    {"Picture2", "forms::PictureBox", "window"},
    {"Picture3", "forms::PictureBox", "window"},
    {"Picture4", "forms::PictureBox", "window"},
    {"Option1", "QRadioButton", "window"},
    {"Option2", "QRadioButton", "window"},
    {"Label2", "QLabel", "Picture3"},
    {"Label3", "QLabel", "Picture3"},
    {"Label4", "QLabel", "Picture3"},
    {"Label5", "QLabel", "Picture3"},
    {"Label6", "QLabel", "Picture3"},
    {"Label7", "QLabel", "Picture3"},
    {"Label8", "QLabel", "Picture4"},
    {"Label9", "QLabel", "Picture4"},
    {"Label10", "QLabel", "Picture4"},
    {"Label11", "QLabel", "Picture4"},
    {"Label15", "QLabel", "window"},
    {"Label16", "QLabel", "window"},
    {"Label18", "QLabel", "window"},
    {"Label19", "QLabel", "window"},
    {"Label20", "QLabel", "window"},
    {"Label21", "QLabel", "window"},
    {"Label22", "QLabel", "window"},
    {"Label23", "QLabel", "window"},
    {"Label24", "QLabel", "window"},
    {"Label25", "QLabel", "window"},
    {"Label26", "QLabel", "window"},
    {"Label27", "QLabel", "window"},
    {"Label28", "QLabel", "window"},
    {"Line8", "QFrame", "window"},
    {"Line22", "QFrame", "window"},
    {"Command1", "QPushButton", "window"},
};

// The frequency captions beyond Label11 and the fixed "[Hz]" caption of each window.
struct WindowCaptions {
    // Listed in the order of the frequency axis, because FrequencyLabels appends them as they
    // stand.
    std::vector<const char*> moreFrequencyLabels;
    const char* hertzLabel;
    // Names that must not occur in this window. With the other two fields they account for
    // Label12, Label13, Label14 and Label29 exactly once per window.
    std::vector<const char*> absent;
};
// Indexed by decade count minus one. The same name can change its role: Label12 is the "[Hz]"
// caption of the windows for one and two decades, is absent for three, and is a frequency caption
// from four decades on.
const WindowCaptions kWindowCaptions[6] = {
    {{}, "Label12", {"Label13", "Label14", "Label29"}},
    {{}, "Label12", {"Label13", "Label14", "Label29"}},
    {{}, "Label13", {"Label12", "Label14", "Label29"}},
    {{"Label12"}, "Label13", {"Label14", "Label29"}},
    {{"Label12", "Label14"}, "Label13", {"Label29"}},
    {{"Label12", "Label14", "Label29"}, "Label13", {}},
};

// Returns the frequency captions of a window, lowest first. The decade count must lie in 1 to 6,
// as it indexes the table directly. One to three decades give four names, while six decades give
// seven, ending in Label29; longCaptionsAreWidenedNotCut relies on the last name being the highest
// frequency.
std::vector<const char*> FrequencyLabels(int decadeCount) {
    std::vector<const char*> names = {"Label8", "Label9", "Label10", "Label11"};
    for (const char* more : kWindowCaptions[decadeCount - 1].moreFrequencyLabels) {
        names.push_back(more);
    }
    return names;
}

// The first two boxes belong to the modulus read-out and the last two to the phase read-out.
const char* const kReadoutBoxes[] = {"Label18", "Label19", "Label20", "Label21"};
// Label22 to Label24 belong to the modulus half, Label25 to Label28 to the phase half.
const char* const kReadoutCaptions[] = {"Label22", "Label23", "Label24", "Label25",
                                        "Label26", "Label27", "Label28"};

// Reads the palette role with which a QLabel paints its text by default, so this is the colour
// that is set and not proof that it is drawn. readoutBoxesHaveBlackBorders looks at the pixels.
QColor TextColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

// Stops at the first pixel that is not opaque white. An image without pixels also counts as white,
// since the loops then never run.
bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return false;
            }
        }
    }
    return true;
}

// Checks the start state of a window that has just been created.
void VerifyStartState(const PlotForm& window) {
    // A failed check in this helper marks the test as failed but returns only from the helper, so
    // the calling test goes on with its next line.
    QVERIFY(!window.isVisible());
    QVERIFY(window.findChild<QRadioButton*>("Option1")->isChecked());
    QVERIFY(!window.findChild<QRadioButton*>("Option2")->isChecked());
    for (const char* box : kReadoutBoxes) {
        QVERIFY2(LabelOf(&window, box)->text().isEmpty(), box);
        // isHidden is asked rather than isVisible, because the children of a window that is not
        // shown are all invisible. isHidden tells whether the label itself was hidden.
        QVERIFY2(!LabelOf(&window, box)->isHidden(), box);
    }
    for (const char* caption : kReadoutCaptions) {
        QVERIFY2(!LabelOf(&window, caption)->isHidden(), caption);
    }
    QVERIFY(!LabelOf(&window, kWindowCaptions[window.decadeCount() - 1].hertzLabel)->isHidden());
    QVERIFY(AllWhite(window.plotBox()->image()));
    QCOMPARE(window.plotBox()->toolTip(), QString());
    // Until a plot writes real captions, the strip labels show their own object names. The
    // frequency labels are added below because their number depends on the window.
    std::vector<const char*> placeholders = {"Label2", "Label3", "Label4",
                                             "Label5", "Label6", "Label7"};
    for (const char* name : FrequencyLabels(window.decadeCount())) {
        placeholders.push_back(name);
    }
    for (const char* name : placeholders) {
        QCOMPARE(LabelOf(&window, name)->text(), QString::fromLatin1(name));
    }
}

} // namespace

// The tests build their own state, sweep cache and windows, so nothing carries over from one row
// to the next. The windows are declared after the other two and therefore destroyed first.
// Throughout, a window is addressed by its decade count k from 1 to 6, while its object name is
// Form followed by k + 1.
class PlotWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so expected texts
    // such as 31.62 are compared under one known locale.
    void init() { PinLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Makes 36 rows per window: the 32 common controls and the four names whose role varies. An
    // empty class name marks a control that must not exist.
    void controlsExist_data() {
        QTest::addColumn<int>("decadeCount");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        for (int k = 1; k <= 6; ++k) {
            // The row name is built from the window and the control, for example "Form2 Picture1"
            // for k = 1, so that a failure names both.
            auto row = [k](const char* name, const char* className, const char* parent) {
                QTest::addRow("Form%d %s", k + 1, name)
                    << k << QString::fromLatin1(name) << QString::fromLatin1(className)
                    << QString::fromLatin1(parent);
            };
            for (const Control& control : kCommonControls) {
                row(control.name, control.className, control.parent);
            }
            for (const char* name : kWindowCaptions[k - 1].moreFrequencyLabels) {
                row(name, "QLabel", "Picture4");
            }
            row(kWindowCaptions[k - 1].hertzLabel, "QLabel", "Picture4");
            for (const char* name : kWindowCaptions[k - 1].absent) {
                row(name, "", "");
            }
        }
    }
    // Looks a name up in the whole tree of the window and checks that it occurs once, with the
    // right class and parent, or not at all.
    void controlsExist() {
        QFETCH(int, decadeCount);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(decadeCount);
        // The search goes through nested children as well, so a second control of the same name
        // inside a strip would be found too.
        const QList<QWidget*> found = window.findChildren<QWidget*>(name);
        // The early return keeps the absent rows away from found[0] below, which needs a non-empty
        // list.
        if (className.isEmpty()) {
            QVERIFY(found.isEmpty());
            return;
        }
        QCOMPARE(found.size(), 1);
        // inherits compares the class names known to the meta-object system and also accepts
        // subclasses, so the table must give the qualified name forms::PictureBox. On failure the
        // message shows the actual class.
        QVERIFY2(found[0]->inherits(qPrintable(className)), found[0]->metaObject()->className());
        QCOMPARE(found[0]->parentWidget()->objectName(),
                 parent == "window" ? window.objectName() : parent);
    }

    // Only the first window has the longer legend text; the others share the short one.
    void windowProperties_data() {
        QTest::addColumn<int>("decadeCount");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QSize>("size"); // inner size, twips / 15
        QTest::addColumn<QString>("legend");
        QTest::newRow("Form2") << 1 << "Form2" << QSize(1079, 623) << "moduloG(f)=|Vo/Vi|";
        QTest::newRow("Form3") << 2 << "Form3" << QSize(1076, 620) << "moduloG(f)";
        QTest::newRow("Form4") << 3 << "Form4" << QSize(1091, 632) << "moduloG(f)";
        QTest::newRow("Form5") << 4 << "Form5" << QSize(1087, 649) << "moduloG(f)";
        QTest::newRow("Form6") << 5 << "Form6" << QSize(1094, 615) << "moduloG(f)";
        QTest::newRow("Form7") << 6 << "Form7" << QSize(1122, 637) << "moduloG(f)";
    }
    // Checks what the user sees of a window without plotting: texts, fonts, colours and frames,
    // together with the fixed size.
    void windowProperties() {
        QFETCH(int, decadeCount);
        QFETCH(QString, objectName);
        QFETCH(QSize, size);
        QFETCH(QString, legend);
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(decadeCount);
        QCOMPARE(window.objectName(), objectName);
        QCOMPARE(window.decadeCount(), decadeCount);
        QCOMPARE(window.windowTitle(), QStringLiteral("modulo e fase passa basso retr pos"));
        QCOMPARE(window.size(), size);
        // Equal minimum and maximum sizes are what keeps the user from resizing the window, whose
        // controls stand at fixed places.
        QCOMPARE(window.minimumSize(), size);
        QCOMPARE(window.maximumSize(), size);
        QCOMPARE(window.palette().color(QPalette::Window), QColor(224, 224, 224));
        QVERIFY(window.windowModality() == Qt::NonModal);

        QCOMPARE(window.findChild<QRadioButton*>("Option1")->text(),
                 QStringLiteral("Valori del  Modulo"));
        QCOMPARE(window.findChild<QRadioButton*>("Option2")->text(),
                 QStringLiteral("Valori della Fase"));
        QCOMPARE(LabelOf(&window, "Label15")->text(), QStringLiteral("fase G(f)"));
        QCOMPARE(LabelOf(&window, "Label16")->text(), legend);
        const char* hertz = kWindowCaptions[decadeCount - 1].hertzLabel;
        QCOMPARE(LabelOf(&window, hertz)->text(), QStringLiteral("[Hz]"));
        QVERIFY(LabelOf(&window, hertz)->font().bold());
        // The caption has a different name in some windows but the same place in all six.
        QCOMPARE(LabelOf(&window, hertz)->pos(), QPoint(784, 4));
        QCOMPARE(LabelOf(&window, "Label27")->text(), QStringLiteral("\u03A6"));
        QCOMPARE(LabelOf(&window, "Label28")->text(), QStringLiteral("[\u00B0]"));

        auto* close = window.findChild<QPushButton*>("Command1");
        QCOMPARE(close->text(), QStringLiteral("Chiudi"));
        // pixelSize gives -1 for a font set in points, so this also requires the size to be set in
        // pixels.
        QCOMPARE(close->font().pixelSize(), 13);
        QVERIFY(close->font().bold());

        // Text colours: the phase captions and the phase read-out are red.
        for (const char* red : {"Label4", "Label5", "Label6", "Label21"}) {
            QCOMPARE(TextColour(LabelOf(&window, red)), QColor(255, 0, 0));
        }
        for (const char* black : {"Label2", "Label3", "Label7", "Label18", "Label19", "Label20"}) {
            QCOMPARE(TextColour(LabelOf(&window, black)), QColor(Qt::black));
        }
        for (const char* level : {"Label2", "Label5", "Label8"}) {
            QVERIFY(!LabelOf(&window, level)->font().bold());
        }
        QVERIFY(LabelOf(&window, "Label24")->font().bold());

        auto* plot = window.plotBox();
        QCOMPARE(plot->objectName(), QStringLiteral("Picture1"));
        // frameStyle returns shape and shadow combined in one number, so both are compared at
        // once.
        QCOMPARE(plot->frameStyle(), QFrame::WinPanel | QFrame::Sunken);
        QCOMPARE(plot->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(plot->background(), QColor(Qt::white));
        // Picture2 exists in each window but is not displayed, which is why the layout and image
        // tests leave it out.
        QVERIFY(window.findChild<forms::PictureBox*>("Picture2")->isHidden());
        for (const char* strip : {"Picture3", "Picture4"}) {
            auto* box = window.findChild<forms::PictureBox*>(strip);
            // frameStyle returns an int, and QCOMPARE wants both sides of one type, hence the cast
            // of the enumerator.
            QCOMPARE(box->frameStyle(), int(QFrame::NoFrame));
            QCOMPARE(box->background(), QColor(224, 224, 224));
        }
        // The legend lines are frames filled with their background colour, so the Window role is
        // the one to read: red for the phase and black for the modulus, as the curves' read-outs.
        QCOMPARE(window.findChild<QFrame*>("Line8")->palette().color(QPalette::Window),
                 QColor(255, 0, 0));
        QCOMPARE(window.findChild<QFrame*>("Line22")->palette().color(QPalette::Window),
                 QColor(Qt::black));
        // controlPlaces counts on this height when it takes top + 1 as the centre of the line.
        QCOMPARE(window.findChild<QFrame*>("Line8")->height(), 2);
    }

    // The places that differ between the windows, in twips as the layouts give them.
    void controlPlaces_data() {
        QTest::addColumn<int>("decadeCount");
        // Each row has 22 values, which controlPlaces reads by position as t[0] to t[21]. A value
        // added or moved in one row shifts the meaning of all that follow it.
        QTest::addColumn<QList<int>>("twips");
        // Picture1 left, top, height; Picture3 left, top; Picture4 left, top, width; Option1
        // left, top; Label18/19 left, tops; Option2 left, top; Label20/21 left, tops; Line8,
        // Line22 y; Command1 left, top.
        QTest::newRow("Form2") << 1
                               << QList<int>{1110,  180,  8475,  150,  210,   1110,  8640, 12225,
                                             13920, 510,  14160, 1200, 1560,  14100, 3270, 14370,
                                             4020,  4380, 4890,  5490, 13710, 5910};
        QTest::newRow("Form3") << 2
                               << QList<int>{1320,  60,   8445,  360,  120,   1320,  8520, 12225,
                                             14040, 270,  14340, 1020, 1380,  14070, 1770, 14340,
                                             2520,  2880, 3750,  4350, 13830, 4770};
        QTest::newRow("Form4") << 3
                               << QList<int>{1260,  180,  8445,  330,  180,   1290,  8610, 12225,
                                             14010, 180,  14310, 930,  1290,  14040, 1680, 14310,
                                             2430,  2790, 3660,  4260, 13800, 4680};
        QTest::newRow("Form5") << 4
                               << QList<int>{1320,  120,  8445,  360,  120,   1290,  8550, 12285,
                                             14070, 150,  14370, 900,  1260,  14100, 1650, 14370,
                                             2400,  2760, 3630,  4230, 13740, 4650};
        QTest::newRow("Form6") << 5
                               << QList<int>{1680,  90,   8445,  750,  120,   1680,  8520, 12285,
                                             14340, 180,  14640, 930,  1290,  14370, 1680, 14640,
                                             2430,  2790, 3660,  4260, 14130, 4680};
        QTest::newRow("Form7") << 6
                               << QList<int>{1260,  120,  8445,  330,  120,   1260,  8550, 12285,
                                             14010, 150,  14310, 900,  1260,  14040, 1650, 14310,
                                             2400,  2760, 3600,  4200, 13800, 4650};
    }
    // Converts the row to pixels and compares it with the geometry of the controls. At 15 twips to
    // a pixel, Form2's Picture1 has left 1110 = 74, top 180 = 12 and height 8475 = 565, and the
    // shared width 12255 is 817.
    void controlPlaces() {
        QFETCH(int, decadeCount);
        QFETCH(QList<int>, twips);
        std::vector<int> t;
        for (const int value : twips) {
            // The converted values keep the order of the row, so the positions in t match the list
            // above the table.
            t.push_back(forms::TwipsToPixels(value));
        }
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(decadeCount);
        // The controls asked for are direct children of the window, so their geometry is in window
        // coordinates. The name must exist, because the result of findChild is used at once.
        const auto geometry = [&](const char* name) {
            return window.findChild<QWidget*>(QString::fromLatin1(name))->geometry();
        };
        QCOMPARE(geometry("Picture1"), QRect(t[0], t[1], forms::TwipsToPixels(12255), t[2]));
        QCOMPARE(geometry("Picture3").topLeft(), QPoint(t[3], t[4]));
        QCOMPARE(geometry("Picture4"), QRect(t[5], t[6], t[7], forms::TwipsToPixels(525)));
        QCOMPARE(geometry("Option1").topLeft(), QPoint(t[8], t[9]));
        // Label18 and Label19 share the left edge t[10] and differ only in their tops. The height
        // of 17 is given in pixels, not in twips.
        QCOMPARE(geometry("Label18"), QRect(t[10], t[11], forms::TwipsToPixels(1215), 17));
        QCOMPARE(geometry("Label19"), QRect(t[10], t[12], forms::TwipsToPixels(1215), 17));
        QCOMPARE(geometry("Option2").topLeft(), QPoint(t[13], t[14]));
        QCOMPARE(geometry("Label20"), QRect(t[15], t[16], forms::TwipsToPixels(1245), 17));
        QCOMPARE(geometry("Label21"), QRect(t[15], t[17], forms::TwipsToPixels(1245), 17));
        // (the 2-pixel legend lines are centred on their y)
        QCOMPARE(geometry("Line8").top() + 1, t[18]);
        QCOMPARE(geometry("Line22").top() + 1, t[19]);
        // The button's size is in pixels and the same in all windows; only its place comes from
        // the row.
        QCOMPARE(geometry("Command1"), QRect(t[20], t[21], 65, 19));
    }

    // Every control lies inside its window, the panel's controls do not overlap each other or
    // the plot, and no caption of the panel is cut.
    void layoutFits_data() {
        // One row per window. startState and longCaptionsAreWidenedNotCut fill their tables
        // through this function, so a column added here reaches them as well.
        QTest::addColumn<int>("decadeCount");
        for (int k = 1; k <= 6; ++k) {
            QTest::addRow("Form%d", k + 1) << k;
        }
    }
    // Checks the layout by geometry alone, without showing the window: containment and caption
    // widths first, then overlaps, and last the places of the two strips.
    void layoutFits() {
        QFETCH(int, decadeCount);
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(decadeCount);

        const QStringList panel = {"Option1", "Option2", "Label15", "Label16", "Label18",
                                   "Label19", "Label20", "Label21", "Label22", "Label23",
                                   "Label24", "Label25", "Label26", "Label27", "Label28",
                                   "Line8",   "Line22",  "Command1"};
        const QStringList plotArea = {"Picture1", "Picture3", "Picture4"};
        for (const QString& name : panel + plotArea) {
            const QWidget* control = window.findChild<QWidget*>(name);
            // The listed controls are direct children of the window, so their geometry can be
            // compared with its rectangle without mapping.
            QVERIFY2(window.rect().contains(control->geometry()), qPrintable(name));
            if (auto* label = qobject_cast<const QLabel*>(control)) {
                // A label may fall one pixel short of its size hint, whereas an option button
                // below may not. The casts give null for other classes, so each rule meets only
                // its own kind of control.
                QVERIFY2(label->sizeHint().width() <= label->width() + 1, qPrintable(name));
            }
            if (auto* option = qobject_cast<const QRadioButton*>(control)) {
                QVERIFY2(option->sizeHint().width() <= option->width(), qPrintable(name));
            }
        }
        for (qsizetype i = 0; i < panel.size(); ++i) {
            const QRect a = window.findChild<QWidget*>(panel[i])->geometry();
            // Starting at i + 1 takes each pair once and never compares a control with itself; 18
            // controls make 153 pairs.
            for (qsizetype j = i + 1; j < panel.size(); ++j) {
                const QRect b = window.findChild<QWidget*>(panel[j])->geometry();
                QVERIFY2(!a.intersects(b), qPrintable(panel[i] + " overlaps " + panel[j]));
            }
            for (const QString& plot : plotArea) {
                // The plot and its strips are compared with the panel only, not with each other,
                // because they are allowed to touch.
                const QRect b = window.findChild<QWidget*>(plot)->geometry();
                QVERIFY2(!a.intersects(b), qPrintable(panel[i] + " overlaps " + plot));
            }
        }
        // The level strip stands left of the plot and the frequency strip below it.
        const QRect plot = window.findChild<QWidget*>("Picture1")->geometry();
        const QRect levels = window.findChild<QWidget*>("Picture3")->geometry();
        const QRect frequencies = window.findChild<QWidget*>("Picture4")->geometry();
        // (they share one pixel column, which the plot's border covers)
        QVERIFY(levels.left() < plot.left() && levels.right() <= plot.left());
        // QRect::bottom is top + height - 1, the last row inside. In Form2 the plot runs from 12
        // to 576 and the strip starts at 576, so the two share a row under the plot's border,
        // which the tolerance admits.
        QVERIFY(frequencies.top() >= plot.bottom() - 1);
    }

    void startState_data() { layoutFits_data(); }
    // Shows that a window comes into being at the first reference: existing only looks it up,
    // while Window creates it when needed and afterwards returns the same object.
    void startState() {
        QFETCH(int, decadeCount);
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        // Must come before the call of Window, which would create the window and make this check
        // fail.
        QVERIFY(windows.existing(decadeCount) == nullptr);
        PlotWindowSurface& surface = windows.Window(decadeCount);
        PlotForm* window = windows.existing(decadeCount);
        QVERIFY(window != nullptr);
        // The cast to the base comes first because a base part need not share the address of the
        // whole object. Only pointers of the same type say whether both calls mean one window.
        QCOMPARE(static_cast<PlotWindowSurface*>(window), &surface);
        VerifyStartState(*window);
        // Only the window referred to exists.
        for (int k = 1; k <= 6; ++k) {
            // Asking through existing matters here, as Window or form would create the very
            // windows whose absence is checked.
            QCOMPARE(windows.existing(k) != nullptr, k == decadeCount);
        }
        QCOMPARE(&windows.Window(decadeCount), &surface);
    }

    // The placeholders and the fixed captions stand where the layout puts them: the strip
    // labels at their places of the plot scale.
    void captionsArePlacedInTheStripScale() {
        // Works out label positions by hand from a scale of 0 to 110 in both directions, with the
        // vertical one running upwards.
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& form7 = windows.form(6);
        // Picture4 of Form7 is 819 × 35 pixels: Left 50 and Top 97 are pixels 372.3 and 4.1.
        QCOMPARE(LabelOf(&form7, "Label11")->pos(), QPoint(372, 4));
        CaptionStrip& strip = form7.FrequencyStrip();
        // Left 82 is 819 × 82 / 110 = 610.5 pixels, rounded to 611. Top 110 is the upper end of
        // the scale and so pixel 0, whereas Top 97 above gives 35 × 13 / 110 = 4.1.
        strip.SetLeft("Label11", 82);
        strip.SetTop("Label11", 110);
        QCOMPARE(LabelOf(&form7, "Label11")->pos(), QPoint(611, 0));
        // Picture3 is 63 × 561 pixels: Left 20 and Top 12 are pixels 11.5 and 499.8.
        QCOMPARE(LabelOf(&form7, "Label5")->pos(), QPoint(11, 500));
    }

    // The read-out boxes all have a black single-line border; the phase box has red text in
    // it. Drawn, not only set in the palette.
    void readoutBoxesHaveBlackBorders_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("textColour");
        QTest::newRow("Label18, frequency") << "Label18" << QColor(Qt::black);
        QTest::newRow("Label19, modulus") << "Label19" << QColor(Qt::black);
        QTest::newRow("Label20, frequency") << "Label20" << QColor(Qt::black);
        QTest::newRow("Label21, phase") << "Label21" << QColor(255, 0, 0);
    }
    // Renders a read-out box into an image and examines its pixels: the middle of each edge for
    // the border, the inside for the text.
    void readoutBoxesHaveBlackBorders() {
        QFETCH(QString, name);
        QFETCH(QColor, textColour);
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        QLabel* box = LabelOf(&windows.form(6), qPrintable(name));
        // The box starts empty, so it needs a text before a text colour can be found in it.
        box->setText(QStringLiteral("89.96"));
        // grab paints the widget into a pixmap, which works although the window has not been
        // shown.
        const QImage image = box->grab().toImage();
        const int middle = image.height() / 2;
        for (const QPoint edge :
             {QPoint(0, middle), QPoint(image.width() - 1, middle), QPoint(image.width() / 2, 0),
              QPoint(image.width() / 2, image.height() - 1)})
            QCOMPARE(image.pixelColor(edge), QColor(Qt::black));
        // The search leaves out the outermost pixels. Otherwise the black border would pass for
        // black text in three of the four rows.
        bool textDrawn = false;
        for (int y = 1; y < image.height() - 1 && !textDrawn; ++y)
            for (int x = 1; x < image.width() - 1 && !textDrawn; ++x)
                textDrawn = image.pixelColor(x, y) == textColour;
        // One pixel of exactly the text colour is enough; the blended pixels of smoothed edges do
        // not count.
        QVERIFY(textDrawn);
    }

    // A custom range from 100 kHz writes captions up to 100000000000 Hz (Form7): each is
    // widened to its text and stays inside the strip, and a "[Hz]" that a caption reaches is
    // hidden rather than shown in part beside it.
    void longCaptionsAreWidenedNotCut_data() { layoutFits_data(); }
    // Writes the axis captions without plotting, compares their geometry with the strip and with
    // "[Hz]", then goes back to the short captions of a fixed range.
    void longCaptionsAreWidenedNotCut() {
        QFETCH(int, decadeCount);
        AnalysisState state;
        state.MaxMagnitude = 1.2345;
        state.MaxPhase = 89.5;
        // Decade 6 is 10^5 Hz, that is 100 kHz. In the window for six decades the last caption is
        // therefore 10^11 Hz, twelve digits.
        state.LowDecade = 6;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(decadeCount);
        // The window has to be shown, since isVisible below is false for any child of a hidden
        // window, whatever the state of the child.
        window.Show();
        LabelCustomAxes(state, windows, ".");
        const std::vector<const char*> names = FrequencyLabels(decadeCount);
        const QLabel* last = LabelOf(&window, names.back());
        const QLabel* hertz = LabelOf(&window, kWindowCaptions[decadeCount - 1].hertzLabel);
        // The captions and "[Hz]" are children of the same strip, so their geometries can be
        // intersected directly.
        const QWidget* strip = last->parentWidget();
        bool covered = false;
        for (const char* name : names) {
            const QLabel* label = LabelOf(&window, name);
            QVERIFY2(label->width() >= label->sizeHint().width(), name);
            // right is the last pixel column inside the label, so it must be smaller than the
            // strip's width and may not equal it.
            QVERIFY2(label->geometry().right() < strip->width(), name);
            covered = covered || label->geometry().intersects(hertz->geometry());
        }
        // Demands both directions: "[Hz]" is hidden when a caption reaches it and stays visible
        // when none does, so the check holds for windows of any decade count.
        QCOMPARE(hertz->isVisible(), !covered);
        // Pins the extreme case, so that the general check above cannot pass merely because no
        // caption ever grew long enough to reach "[Hz]".
        if (decadeCount == 6) {
            QCOMPARE(last->text(), QStringLiteral("100000000000"));
            QVERIFY(covered);
        }
        // "[Hz]" lies below the captions.
        const QObjectList& children = strip->children();
        // Qt paints siblings in the order of the child list, later ones on top. An earlier index
        // therefore means lying below.
        QVERIFY(children.indexOf(hertz) < children.indexOf(last));

        // A later fixed-range plot gives the short captions back; the layout's width and
        // "[Hz]" return.
        LabelFixedAxes(state, windows, ".");
        // 32 pixels is the width the layout gives the label; a caption widened before must shrink
        // back to it.
        QCOMPARE(last->width(), 32);
        QVERIFY(hertz->isVisible());
        QVERIFY(!last->geometry().intersects(hertz->geometry()));
    }

    // The plot command leaves the read-out panel as the first move would: only the half of
    // the chosen mode, so that the move only writes the texts.
    void plotShowsTheHalfOfTheMode_data() {
        QTest::addColumn<bool>("phase");
        QTest::addColumn<int>("decadeCount");
        QTest::newRow("modulus, three decades") << false << 3;
        QTest::newRow("phase, three decades") << true << 3;
        QTest::newRow("phase, one decade") << true << 1;
    }
    // Plots with one of the two options chosen, then checks which read-out controls are hidden
    // before and after the first mouse move.
    void plotShowsTheHalfOfTheMode() {
        QFETCH(bool, phase);
        QFETCH(int, decadeCount);
        AnalysisState state;
        StoreExampleCircuit(state);
        state.SampleCount = 1000;
        state.DecadeCount = static_cast<std::int16_t>(decadeCount);
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(decadeCount);
        // The option is set before the plot, because the plot command is what must leave the
        // matching half of the panel.
        window.findChild<QRadioButton*>(phase ? "Option2" : "Option1")->setChecked(true);
        window.Picture().Clear();
        PlotFixedRange(state, sweeps, windows);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Collects the names of the hidden read-out controls, boxes first and captions after them.
        // The expected lists below have to keep this order, as QStringList compares element by
        // element.
        const auto hidden = [&window] {
            QStringList names;
            for (const char* const* group : {kReadoutBoxes, kReadoutCaptions}) {
                // The two arrays differ in length and are reached through a plain pointer here,
                // which no longer knows its size. Comparing the pointer recovers which array it
                // is.
                const std::size_t count =
                    group == kReadoutBoxes ? std::size(kReadoutBoxes) : std::size(kReadoutCaptions);
                for (std::size_t i = 0; i < count; ++i) {
                    if (LabelOf(&window, group[i])->isHidden()) {
                        names << QString::fromLatin1(group[i]);
                    }
                }
            }
            return names;
        };
        const QStringList modulusHalf = {"Label18", "Label19", "Label22", "Label23", "Label24"};
        const QStringList phaseHalf = {"Label20", "Label21", "Label25",
                                       "Label26", "Label27", "Label28"};
        // The hidden half is the one of the other mode: with the phase chosen, the modulus
        // controls are gone.
        QCOMPARE(hidden(), phase ? modulusHalf : phaseHalf);
        MoveMouseTo(window, 5000, 5000);
        // The move must not change which half is shown, only fill the boxes of that half.
        QCOMPARE(hidden(), phase ? modulusHalf : phaseHalf);
        QVERIFY(!LabelOf(&window, phase ? "Label20" : "Label18")->text().isEmpty());
    }

    // A plot writes the captions of all six windows, but only the window it shows makes its
    // persistent images; another makes them when it is first shown.
    void imagesAreMadeWhenAWindowIsShown() {
        // Plots into the three-decade window and asks the picture boxes of all six which of them
        // hold an image, then shows another window and asks again.
        AnalysisState state;
        StoreExampleCircuit(state);
        state.SampleCount = 1000;
        state.DecadeCount = 3;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        windows.Window(3).Picture().Clear();
        PlotFixedRange(state, sweeps, windows);
        LabelFixedAxes(state, windows, ".");
        QVERIFY(QTest::qWaitForWindowExposed(&windows.form(3)));
        // form creates a window that does not exist yet, so asking about it also shows that
        // creation alone makes no images.
        const auto imagesHeld = [&windows](int decadeCount) {
            QStringList held;
            for (const auto* box : windows.form(decadeCount).findChildren<forms::PictureBox*>()) {
                if (box->holdsImage()) {
                    held << box->objectName();
                }
            }
            // Sorting makes the result independent of the order in which the boxes were created.
            held.sort();
            return held;
        };
        // Picture2 is missing from the list because it stays hidden even in a window that is
        // shown.
        const QStringList all = {"Picture1", "Picture3", "Picture4"};
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(imagesHeld(k), k == 3 ? all : QStringList{});
        }
        PlotForm& form6 = windows.form(5);
        // Read before the window is shown, so that the comparison below proves the caption
        // survives the making of the images.
        const QString caption = LabelOf(&form6, "Label2")->text();
        form6.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form6));
        QCOMPARE(imagesHeld(5), all);
        QCOMPARE(LabelOf(&form6, "Label2")->text(), caption);
        // The plot went to the three-decade window, so this one gets its captions but a blank
        // picture.
        QVERIFY(AllWhite(form6.plotBox()->image()));
    }

    // "Chiudi" only hides: the drawing, the captions, the option, the read-out and the tooltip
    // are there again when the window is shown next.
    void chiudiHidesAndKeepsEverything() {
        // Gives a window a drawing, a caption, a chosen option and a read-out, hides it with the
        // button and expects all of it back on the next showing.
        AnalysisState state;
        StoreExampleCircuit(state);
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(3);
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.Picture().SetScale(0, 110, 110, 0);
        const PlotLine diagonal[] = {{0, 0, 100, 100}};
        window.Picture().DrawLines(diagonal, LineColour::Red);
        window.LevelStrip().SetCaption("Label2", "1.00E+00");
        // Chosen before the mouse move, so that the move fills the phase boxes Label20 and Label21
        // that are checked at the end.
        window.findChild<QRadioButton*>("Option2")->setChecked(true);
        MoveMouseTo(window, 5000, 9000);
        // QImage shares its data and copies it on writing, so this copy keeps the present pixels
        // even if the box is painted on later.
        const QImage drawing = window.plotBox()->image();
        const QString tooltip = window.plotBox()->toolTip();
        // Together with the next check this ensures there is something to lose; two empty tooltips
        // or two white pictures would also compare equal.
        QVERIFY(!tooltip.isEmpty());
        QVERIFY(!AllWhite(drawing));

        QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QVERIFY(window.isHidden());
        // The same object must still be registered, which separates hiding from the title-bar
        // close, after which existing returns null.
        QCOMPARE(windows.existing(3), &window);

        windows.Window(3).Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.plotBox()->image(), drawing);
        QCOMPARE(LabelOf(&window, "Label2")->text(), QStringLiteral("1.00E+00"));
        QVERIFY(window.findChild<QRadioButton*>("Option2")->isChecked());
        // The pointer stood halfway across three decades starting at 1 Hz, and 10^1.5 Hz is 31.62.
        QCOMPARE(LabelOf(&window, "Label20")->text(), QStringLiteral("31.62"));
        QCOMPARE(LabelOf(&window, "Label21")->text(), QStringLiteral("89.96"));
        QVERIFY(LabelOf(&window, "Label18")->isHidden());
        QCOMPARE(window.plotBox()->toolTip(), tooltip);
        // And the plot is what the window shows.
        const QImage shown = window.plotBox()->grab().toImage();
        // Only the inside of the frame is examined, since the shading of the sunken border would
        // make any box look drawn on.
        QVERIFY(!AllWhite(shown.copy(window.plotBox()->contentsRect())));
    }

    // Closing from the title bar discards the window; the next reference creates it again.
    void titleBarCloseDiscards() {
        // Closes a window that has been used and expects a new one in its start state, then
        // repeats the close on a window that was already replaced.
        AnalysisState state;
        StoreExampleCircuit(state);
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        // QPointer turns null when the object is deleted, which makes the moment of deletion
        // visible to the test.
        QPointer<PlotForm> first = &windows.form(2);
        first->Show();
        const PlotLine line[] = {{0, 50, 100, 50}};
        first->Picture().DrawLines(line, LineColour::Foreground);
        first->findChild<QRadioButton*>("Option2")->setChecked(true);
        MoveMouseTo(*first, 5000, 5000);

        QVERIFY(first->close());
        // The set forgets the window at once, although the object itself lives on until its
        // deferred deletion is carried out.
        QCOMPARE(windows.existing(2), nullptr);

        // No event loop runs inside the test, so the pending deletions have to be sent by hand
        // before the pointer can be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());

        PlotForm& again = windows.form(2);
        // The chosen option, the line drawn and the read-out of the discarded window must not
        // reappear in the new one.
        VerifyStartState(again);
        QCOMPARE(windows.existing(2), &again);

        // A window that was never shown hears every close; closed once more before it is
        // deleted, it does not take the window that replaced it with it.
        QPointer<PlotForm> unseen = &windows.form(5);
        unseen->close();
        // Created while the closed window is still waiting for its deletion, so two objects for
        // five decades exist at this point.
        PlotForm& replacement = windows.form(5);
        unseen->close();
        QCOMPARE(windows.existing(5), &replacement);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(unseen.isNull());
        // Asked again after the old window is gone, because its destruction must not remove the
        // replacement from the set either.
        QCOMPARE(windows.existing(5), &replacement);
    }

    // A window closed and not yet deleted when the set goes away is not leaked (the
    // sanitizer build would tell), and one "Chiudi" hid is not discarded by it.
    void closedWindowsGoWithTheSet() {
        // The pointers are declared outside the inner block, so they can still be asked after the
        // set has been destroyed.
        AnalysisState state;
        QPointer<PlotForm> closed;
        QPointer<PlotForm> hidden;
        {
            SweepCache sweeps;
            PlotWindows windows(state, sweeps);
            closed = &windows.form(1);
            // The deletion this requests is still pending when the block ends, as no events are
            // processed in between.
            closed->close();
            hidden = &windows.form(4);
            hidden->findChild<QPushButton*>("Command1")->click();
            // Confirms that the button left the object alive, so that the null pointer below is
            // the work of the set's destruction.
            QVERIFY(!hidden.isNull());
        }
        // Both pointers are null without any deferred deletion having been sent, so destroying the
        // set deletes the closed window as well as the hidden one.
        QVERIFY(closed.isNull());
        QVERIFY(hidden.isNull());
    }

    // Shows all six windows before checking any of them, so that a later one hiding or blocking an
    // earlier one would be noticed.
    void severalWindowsOpenAtOnce() {
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        for (int k = 1; k <= 6; ++k) {
            windows.Window(k).Show();
        }
        for (int k = 1; k <= 6; ++k) {
            QVERIFY(windows.existing(k)->isVisible());
            QVERIFY(!windows.existing(k)->isModal());
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A plot window that "Chiudi" hid, or that was never shown, does not keep the program
    // running once the last window the user can see is closed.
    void hiddenWindowDoesNotKeepTheProgramAlive() {
        // Runs a real event loop with one hidden and one never shown plot window, and expects it
        // to end by itself when the main window closes.
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        windows.Window(5).Show();
        windows.existing(5)->findChild<QPushButton*>("Command1")->click();
        windows.form(6); // created, never shown

        QWidget mainWindow;
        mainWindow.show();
        // The zero timer fires only once the event loop runs, so the close happens inside exec and
        // can end it.
        QTimer::singleShot(0, &mainWindow, &QWidget::close);
        // If the program stays alive, this ends the loop after five seconds with code 1, so the
        // test fails on the comparison below instead of hanging.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // still running
        // Quitting because the last visible window was closed gives the exit code 0.
        QCOMPARE(QApplication::exec(), 0);
    }
};

// Supplies main with a QApplication, which the widgets need before the first of them is created.
QTEST_MAIN(PlotWindowsTest)
#include "tst_plot_windows.moc"
