// SPDX-License-Identifier: MIT
// The two "Grafico modulo e fase" commands of the main window, driven by objectName, with
// real plot windows.

#include <QImage>

#include <cmath>
#include <string>

#include "core/messages.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/plot_windows_fixture.h"

namespace {

// The core's message texts are std::string, while the captured messages are QString. QCOMPARE
// needs the same type on both sides, so this converts them, reading the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A main window wired to its own plot windows, with every message captured.
struct PlotCommandFixture {
    // The order of these members matters: PlotWindows is built from *state and *sweeps, and
    // members are initialised in declaration order and destroyed in reverse, so both must stand
    // before it.
    std::unique_ptr<AnalysisState> state = std::make_unique<AnalysisState>();
    std::unique_ptr<SweepCache> sweeps = std::make_unique<SweepCache>();
    std::unique_ptr<PlotWindows> windows = std::make_unique<PlotWindows>(*state, *sweeps);
    // A QPointer turns null if the form is destroyed elsewhere, and the destructor's delete then
    // does nothing.
    QPointer<Form1> form;
    QStringList messages;

    PlotCommandFixture() {
        // The form is given the same state, cache and windows that the tests inspect, so what a
        // command stores or opens can be read back through the fixture.
        form = new Form1(*state, *sweeps, windows.get());
        form->setMessageFunction([this](const std::string& text) { messages << Q(text); });
    }
    // The destructor body runs before any member is destroyed, so the form goes while the state,
    // the cache and the windows it was given still exist.
    ~PlotCommandFixture() { delete form.data(); }
    // The message function captures this fixture's address, so a copy's messages would land in the
    // original's list.
    PlotCommandFixture(const PlotCommandFixture&) = delete;
    PlotCommandFixture& operator=(const PlotCommandFixture&) = delete;

    // Searches by name and by type, at any depth, so a control of another type counts as not
    // found. qFatal ends the whole test program, which is why callers use the result without a
    // null check.
    template <typename T> T* control(const char* name) const {
        auto* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void setText(const char* name, const QString& text) const {
        control<QLineEdit>(name)->setText(text);
    }
    void click(const char* name) const {
        // A simulated press and release on the button itself, so the command is reached through
        // the button's own signal, not by calling a method of the form.
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    }
    void chooseOption(int decades) const {
        control<QRadioButton>(qPrintable(QStringLiteral("Option%1").arg(decades)))
            ->setChecked(true);
    }
    // index -1 leaves the list with nothing chosen.
    void chooseRange(int lowIndex, int highIndex) const {
        // The lists are one decade apart: index 0 is 1 Hz in Combo1 but 10 Hz in Combo2. A range
        // therefore spans highIndex - lowIndex + 1 decades: 2 and 3 mean 100 Hz to 10 kHz, two
        // decades.
        if (lowIndex >= 0)
            control<QComboBox>("Combo1")->setCurrentIndex(lowIndex);
        if (highIndex >= 0)
            control<QComboBox>("Combo2")->setCurrentIndex(highIndex);
    }
    // The example design inserted into the verification fields, as "Calcola" then
    // "Inserisci i risultati trovati nel progetto" leave them.
    void insertExampleDesign() const {
        // Nothing is typed beforehand, so the design comes from what the form holds at start.
        // Tests that compare the whole message list afterwards rely on both clicks reporting
        // nothing.
        click("Command1");
        click("Command7");
    }
    bool shown(int decades) const {
        // existing() may give null for a window that has not been made, which counts here as not
        // shown.
        const PlotForm* window = windows->existing(decades);
        return window && window->isVisible();
    }
    int shownCount() const {
        int count = 0;
        for (int decades = 1; decades <= 6; ++decades)
            count += shown(decades) ? 1 : 0;
        return count;
    }
};

// Pixels of Picture1 that are not the white background.
int InkedPixels(const PlotForm& window) {
    // In Format_RGB32 each pixel is one 32-bit value with its alpha byte at 255, as in the result
    // of qRgb(), so the two can be compared directly whatever format the box draws in.
    const QImage image = window.plotBox()->image().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] == qRgb(255, 255, 255) ? 0 : 1;
    }
    return count;
}

// Counts exact pure red only; a shade blended with the background is left out. InkedPixels counts
// these pixels too, along with marks of any other colour.
int RedPixels(const PlotForm& window) {
    const QImage image = window.plotBox()->image().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] == qRgb(255, 0, 0) ? 1 : 0;
    }
    return count;
}

QString CaptionOf(const PlotForm& window, const char* name) {
    return LabelOf(&window, name)->text();
}

} // namespace

// Each test builds its own PlotCommandFixture, so state, sweep cache and windows start afresh. A
// test sets fields and range, clicks Command5 (fixed range) or Command8 (custom range), then
// checks the messages, the shared state and the plot windows. A slot ending in _data supplies the
// rows for the slot named before it.
class PlotCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so the Italian locale set by commaLocaleCaptions
    // cannot leak into another test.
    void init() { PinLocale(EnglishLocale()); }

    void fixedRangeRefusals_data();
    void fixedRangeRefusals();
    void fixedRangeClearsBeforeChecking();
    void fixedRangePlotsInItsWindow_data();
    void fixedRangePlotsInItsWindow();
    void customRangeRefusals_data();
    void customRangeRefusals();
    void customRangePlotsInItsWindow_data();
    void customRangePlotsInItsWindow();
    void smallSampleCountWarnsAndPlots();
    void largeSampleCountIsRefusedBeforeAnything();
    void closeThenPlotAgainKeepsTheOption();
    void refusedCommandStillSetsTheRange();
    void readoutAfterPlotCommands();
    void firstReadoutAfterACommandReusesItsSweep_data();
    void firstReadoutAfterACommandReusesItsSweep();
    void commaLocaleCaptions();
};

// Edits are applied from left to right: "design" fills all the fields, and "Name=text" then
// overwrites one, so "design" has to come first in a row.
void PlotCommandsTest::fixedRangeRefusals_data() {
    QTest::addColumn<int>("option"); // 0: none chosen
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");

    // Both the option and the fields are wrong here; the expected message shows that the option is
    // checked first.
    QTest::newRow("no option, empty fields") << 0 << QStringList{} << Q(messages::kNoFixedRange);
    QTest::newRow("no option, valid fields")
        << 0 << QStringList{"design"} << Q(messages::kNoFixedRange);
    QTest::newRow("C1 empty") << 3 << QStringList{} << Q(messages::kC1.empty);
    // The comma is not the decimal sign of the English locale pinned by init(), so 1,5 is not
    // accepted as a number.
    QTest::newRow("R2 invalid") << 2 << QStringList{"design", "Text8=1,5"}
                                << Q(messages::kR2.invalid);
    QTest::newRow("Avo zero") << 4 << QStringList{"design", "Text11=0"} << Q(messages::kZeroAvo);
    // A lone minus sign gets the zero message, not the invalid one: it passes the field check and
    // counts as 0.
    QTest::newRow("fc zero") << 5 << QStringList{"design", "Text12=-"} << Q(messages::kZeroFc);
    QTest::newRow("N empty") << 6 << QStringList{"design", "Text15="} << Q(messages::kN.empty);
    // With two bad fields only the first one in checking order is reported.
    QTest::newRow("C2 before N") << 1 << QStringList{"design", "Text13=x", "Text15="}
                                 << Q(messages::kC2.invalid);
}

void PlotCommandsTest::fixedRangeRefusals() {
    QFETCH(int, option);
    QFETCH(QStringList, edits);
    QFETCH(QString, message);

    PlotCommandFixture fixture;
    for (const QString& edit : edits) {
        if (edit == QLatin1String("design")) {
            fixture.insertExampleDesign();
            continue;
        }
        // Splits at the first equals sign. For "Text15=" the part after it is empty, which clears
        // the field.
        const qsizetype equals = edit.indexOf('=');
        fixture.setText(qPrintable(edit.left(equals)), edit.mid(equals + 1));
    }
    if (option > 0)
        fixture.chooseOption(option);
    // Starts from the opposite value, so the 0 expected below proves that the command resets the
    // flag even when it is refused.
    fixture.state->CustomRange = 1;

    fixture.click("Command5");

    QCOMPARE(fixture.messages, QStringList{message});
    // The command's own refusals are stored in MessageText before they are shown; a field
    // refusal comes from the field check alone.
    const bool ownMessage = message == Q(messages::kNoFixedRange) ||
                            message == Q(messages::kZeroAvo) || message == Q(messages::kZeroFc);
    QCOMPARE(Q(fixture.state->MessageText), ownMessage ? message : QString());
    QCOMPARE(fixture.state->CustomRange, std::int16_t{0});
    QCOMPARE(fixture.shownCount(), 0);
    // The chosen option reaches DecadeCount although the command was refused; with no option
    // chosen the count is 0.
    QCOMPARE(fixture.state->DecadeCount, static_cast<std::int16_t>(option));
}

// Plots once with valid fields, then repeats the command with C1 empty. The old curve must be gone
// after the refusal, which shows that the area is cleared before the fields are checked.
void PlotCommandsTest::fixedRangeClearsBeforeChecking() {
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.chooseOption(3);
    fixture.click("Command5");
    QVERIFY(fixture.messages.isEmpty());
    PlotForm* form4 = fixture.windows->existing(3);
    QVERIFY(form4 && form4->isVisible());
    // Without this check, the count of 0 after the refusal would also pass if nothing had ever
    // been drawn.
    QVERIFY(InkedPixels(*form4) > 0);

    // A refused field: the window stays open with an empty plot area.
    fixture.setText("Text6", QString());
    fixture.click("Command5");
    QCOMPARE(fixture.messages, QStringList{Q(messages::kC1.empty)});
    QCOMPARE(fixture.windows->existing(3), form4);
    QVERIFY(form4->isVisible());
    QCOMPARE(InkedPixels(*form4), 0);
    QCOMPARE(fixture.state->DecadeCount, std::int16_t{3});
}

// lastCaption is 10 to the power of decades, shortened with k or M: 4 decades end at 10000, shown
// as 10k. The label holding it differs between windows, so its name is a column as well.
void PlotCommandsTest::fixedRangePlotsInItsWindow_data() {
    QTest::addColumn<int>("decades");
    QTest::addColumn<QString>("lastCaption"); // the highest frequency caption of the window
    QTest::addColumn<QString>("lastLabel");

    QTest::newRow("1Hz-10 Hz, Form2") << 1 << QStringLiteral("10") << QStringLiteral("Label11");
    QTest::newRow("1Hz-100Hz, Form3") << 2 << QStringLiteral("100") << QStringLiteral("Label11");
    QTest::newRow("1Hz-1kHz, Form4") << 3 << QStringLiteral("1k") << QStringLiteral("Label11");
    QTest::newRow("1Hz-10kHz, Form5") << 4 << QStringLiteral("10k") << QStringLiteral("Label12");
    QTest::newRow("1Hz - 100 kHz, Form6")
        << 5 << QStringLiteral("100k") << QStringLiteral("Label14");
    QTest::newRow("1Hz-1MHz, Form7") << 6 << QStringLiteral("1M") << QStringLiteral("Label29");
}

void PlotCommandsTest::fixedRangePlotsInItsWindow() {
    QFETCH(int, decades);
    QFETCH(QString, lastCaption);
    QFETCH(QString, lastLabel);

    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.setText("Text14", QString()); // f plays no part in a plot
    fixture.chooseOption(decades);
    fixture.click("Command5");

    QVERIFY2(fixture.messages.isEmpty(), qPrintable(fixture.messages.join('|')));
    QCOMPARE(fixture.shownCount(), 1);
    QVERIFY(fixture.shown(decades));
    // The QVERIFY above returns from the test when the window is missing, so the pointer is not
    // null here.
    const PlotForm& window = *fixture.windows->existing(decades);
    // Form numbers run one ahead of the decade count: 3 decades open Form4.
    QCOMPARE(window.objectName(), QStringLiteral("Form%1").arg(decades + 1));
    QVERIFY(InkedPixels(window) > 0);
    QVERIFY(RedPixels(window) > 0);
    QCOMPARE(fixture.state->CustomRange, std::int16_t{0});
    QCOMPARE(fixture.state->DecadeCount, static_cast<std::int16_t>(decades));
    // The array is three longer than N: 1003 goes with an N of 1000, as 53 goes with 50 in
    // smallSampleCountWarnsAndPlots.
    QCOMPARE(fixture.state->PlotMagnitudes.size(), std::size_t{1003});
    QCOMPARE(CaptionOf(window, qPrintable(lastLabel)), lastCaption);
    QCOMPARE(CaptionOf(window, "Label2"), QStringLiteral("1.00E+00"));
    QCOMPARE(CaptionOf(window, "Label6"), QStringLiteral("+89.96\u00B0"));
    // Every window is relabelled, shown or not.
    for (int other = 1; other <= 6; ++other)
        QCOMPARE(CaptionOf(fixture.windows->form(other), "Label5"), QStringLiteral("-89.96\u00B0"));
}

// Combo1 index i is stored as LowDecade i + 1, Combo2 index j as HighDecade j + 2, and no choice
// as 0. Indexes 2 and 0 thus give 3 and 2, a lower end above the upper one.
void PlotCommandsTest::customRangeRefusals_data() {
    QTest::addColumn<int>("low");  // index in Combo1, -1: nothing chosen
    QTest::addColumn<int>("high"); // index in Combo2, -1: nothing chosen
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<int>("highDecade");

    QTest::newRow("nothing chosen") << -1 << -1 << Q(messages::kNoLowDecade) << 0 << 0;
    // The upper choice is still stored as 3, although the missing lower one already causes the
    // refusal.
    QTest::newRow("no lower, upper 100 Hz") << -1 << 1 << Q(messages::kNoLowDecade) << 0 << 3;
    QTest::newRow("lower 1 Hz, no upper") << 0 << -1 << Q(messages::kNoHighDecade) << 1 << 0;
    QTest::newRow("100 Hz above 10 Hz") << 2 << 0 << Q(messages::kLowAboveHigh) << 3 << 2;
    QTest::newRow("1 MHz above 100 kHz") << 6 << 4 << Q(messages::kLowAboveHigh) << 7 << 6;
    QTest::newRow("1 MHz equal to 1 MHz") << 6 << 5 << Q(messages::kLowEqualsHigh) << 7 << 7;
    QTest::newRow("10 Hz equal to 10 Hz") << 1 << 0 << Q(messages::kLowEqualsHigh) << 2 << 2;
}

void PlotCommandsTest::customRangeRefusals() {
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QString, message);
    QFETCH(int, lowDecade);
    QFETCH(int, highDecade);

    PlotCommandFixture fixture; // the verification fields are empty: the range comes first
    fixture.chooseRange(low, high);
    fixture.click("Command8");

    QCOMPARE(fixture.messages, QStringList{message});
    QCOMPARE(Q(fixture.state->MessageText), message);
    // The flag and both decade numbers are stored before the range is judged, so they stay set
    // after a refusal. refusedCommandStillSetsTheRange shows what that does to a window already
    // open.
    QCOMPARE(fixture.state->CustomRange, std::int16_t{1});
    QCOMPARE(fixture.state->LowDecade, static_cast<std::int16_t>(lowDecade));
    QCOMPARE(fixture.state->HighDecade, static_cast<std::int16_t>(highDecade));
    QCOMPARE(fixture.shownCount(), 0);
}

// The window follows from the width of the range, not from its frequencies: 10 Hz to 100 Hz and
// 100 kHz to 1 MHz both open Form2. Captions of a custom range are plain numbers, without k or M.
void PlotCommandsTest::customRangePlotsInItsWindow_data() {
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("decades");
    QTest::addColumn<QStringList>("captions"); // Label8 .. Label11 of the window shown

    QTest::newRow("1 Hz to 1 MHz, Form7") << 0 << 5 << 6 << QStringList{"1", "10", "100", "1000"};
    QTest::newRow("10 Hz to 100 Hz, Form2") << 1 << 1 << 1 << QStringList{"10", "20", "50", "100"};
    QTest::newRow("100 Hz to 10 kHz, Form3")
        << 2 << 3 << 2 << QStringList{"100", "500", "1000", "10000"};
    QTest::newRow("100 kHz to 1 MHz, Form2")
        << 5 << 5 << 1 << QStringList{"100000", "200000", "500000", "1000000"};
}

void PlotCommandsTest::customRangePlotsInItsWindow() {
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, decades);
    QFETCH(QStringList, captions);

    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.chooseRange(low, high);
    fixture.click("Command8");

    QVERIFY2(fixture.messages.isEmpty(), qPrintable(fixture.messages.join('|')));
    QCOMPARE(fixture.shownCount(), 1);
    QVERIFY(fixture.shown(decades));
    QCOMPARE(fixture.state->DecadeCount, static_cast<std::int16_t>(decades));
    const PlotForm& window = *fixture.windows->existing(decades);
    QVERIFY(InkedPixels(window) > 0);
    // The same four names mark different steps: 1, 2, 5 and 10 times the lower frequency in Form2,
    // 1, 5, 10 and 100 times in Form3, and 1, 10, 100 and 1000 times in Form7.
    const char* labels[] = {"Label8", "Label9", "Label10", "Label11"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(CaptionOf(window, labels[i]), captions[i]);
}

// A small N only warns and the plot goes ahead, unlike the large N of the next test, which stops
// the command.
void PlotCommandsTest::smallSampleCountWarnsAndPlots() {
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.setText("Text15", QStringLiteral("50"));
    fixture.chooseOption(6);
    fixture.click("Command5");
    QCOMPARE(fixture.messages, QStringList{Q(messages::kSmallN)});
    QVERIFY(fixture.shown(6));
    QCOMPARE(fixture.state->PlotMagnitudes.size(), std::size_t{53});
    QVERIFY(InkedPixels(*fixture.windows->existing(6)) > 0);

    // No grid at all: the warning, the window with its ticks, and "no value" captions.
    fixture.messages.clear();
    fixture.setText("Text15", QStringLiteral("0"));
    fixture.click("Command5");
    QCOMPARE(fixture.messages, QStringList{Q(messages::kSmallN)});
    // With N at 0 the array is emptied: neither the 53 values of the previous plot nor the three
    // extra elements remain.
    QVERIFY(fixture.state->PlotMagnitudes.empty());
    QCOMPARE(CaptionOf(*fixture.windows->existing(6), "Label2"), QStringLiteral("n.d."));
}

void PlotCommandsTest::largeSampleCountIsRefusedBeforeAnything() {
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.setText("Text15", QStringLiteral("1000001"));
    // A mark that differs from the typed N: if it is still 77 after the click, the refused value
    // was never stored.
    fixture.state->SampleCount = 77;
    // A valid range, 1 Hz to 1 MHz, so that N is the only possible reason for the refusal.
    fixture.chooseRange(0, 5);
    fixture.click("Command8");
    QCOMPARE(fixture.messages, QStringList{Q(messages::kLargeN)});
    QCOMPARE(fixture.state->SampleCount, 77);
    QCOMPARE(fixture.shownCount(), 0);
    QVERIFY(fixture.state->PlotMagnitudes.empty());
}

void PlotCommandsTest::closeThenPlotAgainKeepsTheOption() {
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.chooseOption(2);
    fixture.click("Command5");
    PlotForm* form3 = fixture.windows->existing(2);
    QVERIFY(form3 && form3->isVisible());
    // Looked up inside the plot window, because the main window has an Option2 and a Command1 of
    // its own that do other things.
    form3->findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
    QTest::mouseClick(form3->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(!form3->isVisible());
    QVERIFY(InkedPixels(*form3) > 0); // "Chiudi" only hides

    fixture.click("Command5");
    // The same window object comes back, which is why the option set in it is still checked.
    QCOMPARE(fixture.windows->existing(2), form3);
    QVERIFY(form3->isVisible());
    QVERIFY(form3->findChild<QRadioButton*>(QStringLiteral("Option2"))->isChecked());
    QVERIFY(fixture.messages.isEmpty());
}

void PlotCommandsTest::refusedCommandStillSetsTheRange() {
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.chooseOption(3);
    fixture.click("Command5");
    fixture.chooseRange(2, -1); // 100 Hz, no upper frequency
    fixture.click("Command8");
    QCOMPARE(fixture.messages, QStringList{Q(messages::kNoHighDecade)});
    QCOMPARE(fixture.state->CustomRange, std::int16_t{1});
    QCOMPARE(fixture.state->LowDecade, std::int16_t{3});

    // Form4 still shows the fixed plot, but reads its cursor as a range from 100 Hz.
    PlotForm& form4 = *fixture.windows->existing(3);
    // At x 0 the read-out gives the lower end of the range: 100 Hz with LowDecade at 3, whereas
    // the fixed plot on display starts at 1 Hz.
    MoveMouseTo(form4, 0, 5000);
    QCOMPARE(LabelOf(&form4, "Label18")->text(), QStringLiteral("100.00"));
}

void PlotCommandsTest::readoutAfterPlotCommands() {
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.chooseOption(3);
    fixture.click("Command5");
    PlotForm& form4 = *fixture.windows->existing(3);
    MoveMouseTo(form4, 5000, 10000);
    // x 5000 is halfway along a logarithmic axis: over three decades from 1 Hz that is 10 to the
    // power 1.5, or 31.62 Hz. Over the six decades of Form7 below, the same x gives 10 cubed, 1000
    // Hz.
    QCOMPARE(LabelOf(&form4, "Label18")->text(), QStringLiteral("31.62"));
    QCOMPARE(LabelOf(&form4, "Label19")->text(), QStringLiteral("1.00"));

    fixture.chooseOption(6);
    fixture.click("Command5");
    PlotForm& form7 = *fixture.windows->existing(6);
    // This option of the plot window switches the read-out to the phase, as the tooltip checked
    // below confirms.
    form7.findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
    MoveMouseTo(form7, 5000, 7000);
    QCOMPARE(LabelOf(&form7, "Label20")->text(), QStringLiteral("1000.00"));
    QCOMPARE(LabelOf(&form7, "Label21")->text(), QStringLiteral("44.98"));
    QCOMPARE(form7.plotBox()->toolTip(), QStringLiteral("f= 1000.00 ; fase di Vo/Vi = 44.98"));
}

void PlotCommandsTest::firstReadoutAfterACommandReusesItsSweep_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("verification") << QStringLiteral("Command6");
    QTest::newRow("fixed-range plot") << QStringLiteral("Command5");
    QTest::newRow("custom-range plot") << QStringLiteral("Command8");
}

// The verification and both plot commands sweep through the read-out's cache: the first cursor
// move after them finds the sweep done, and shows what a sweep of its own would show.
void PlotCommandsTest::firstReadoutAfterACommandReusesItsSweep() {
    QFETCH(QString, command);
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.chooseOption(3);
    // Option and range are both set for every row, so whichever command the row clicks finds its
    // input ready.
    fixture.chooseRange(1, 2); // 10 Hz to 1 kHz: two decades
    fixture.click(qPrintable(command));
    QVERIFY(fixture.messages.isEmpty());

    // Only a sweep writes the sample arrays, so a mark in them shows whether one ran.
    constexpr double kMark = -1;
    // Has to come after the command, whose own sweep would overwrite the mark, and before the
    // cursor move, which must leave it alone.
    fixture.state->MagnitudeSamples.Own()[1] = kMark;
    // form() rather than existing(), since not every row opens the three-decade window: Command8
    // plots two decades here.
    PlotForm& window = fixture.windows->form(3);
    MoveMouseTo(window, 5000, 10000);
    QCOMPARE(fixture.state->MagnitudeSamples[1], kMark);
    // The same value that readoutAfterPlotCommands reads at this cursor position.
    QCOMPARE(LabelOf(&window, "Label19")->text(), QStringLiteral("1.00"));
}

void PlotCommandsTest::commaLocaleCaptions() {
    // Replaces the English locale from init() before the fixture exists, so the form is created
    // and the example design inserted with the decimal comma already in force.
    PinLocale(ItalianLocale());
    PlotCommandFixture fixture;
    fixture.insertExampleDesign();
    fixture.chooseRange(0, 5);
    fixture.click("Command8");
    QVERIFY(fixture.messages.isEmpty());
    const PlotForm& form7 = *fixture.windows->existing(6);
    QCOMPARE(CaptionOf(form7, "Label2"), QStringLiteral("1,00E+00"));
    QCOMPARE(CaptionOf(form7, "Label4"), QStringLiteral("0,00"));
    // The locale changes the decimal sign but adds no thousands separators: one million stays
    // 1000000.
    QCOMPARE(CaptionOf(form7, "Label29"), QStringLiteral("1000000"));
}

// Supplies main() with the application object that widgets need. As the Q_OBJECT class is declared
// in a .cpp file, its generated meta-object code has to be included after it, or the program does
// not link.
QTEST_MAIN(PlotCommandsTest)
#include "tst_plot_commands.moc"
