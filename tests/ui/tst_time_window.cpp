// SPDX-License-Identifier: MIT
// The window "Risposta nel tempo": opened from the verification area of the main window with the
// fields checked as the verification checks them, its figures, its read-outs and its exports;
// and the tooltips of the verification results; a sharply resonant circuit computed while the
// window stays responsive, and cancelled.

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/figure_text.h"
#include "core/time_report.h"
#include "core/time_response.h"
#include "files/whole_file.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/popups.h"
#include "ui/analyses/time_window.h"
#include "ui/exports/plot_export.h"
#include "ui/main_window/form1.h"
#include "ui/plots/plot_menu.h"

namespace {

// "Calcola" and "Inserisci": the example design in the verification fields.
void InsertExample(const Form1Fixture& f) {
    // The order matters: the design has to be computed before Command7 can carry its values into
    // the verification fields, the ones openTimeResponse reads.
    f.click(QStringLiteral("Command1"));
    f.click(QStringLiteral("Command7"));
}

// Fields in order R1, R2, C1, C2, Avo, fc. With equal resistors and C1 = 2 C2, zeta = sqrt(C2 /
// C1) = 0.707107 and f0 = 1 / (2 pi R sqrt(C1 C2)) = 999.996 Hz, which the tests below expect as
// text. Changing a value here changes all of those texts.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// Q = 10^4 at 1 kHz with a nearly ideal amplifier: the step rings for thousands of periods,
// and its figures take some tenths of a second to compute.
Circuit Resonant() {
    // Q = 1 / (2 zeta), so 5e-5 gives 10^4.
    constexpr double zeta = 5e-5;
    // The geometric mean of C1 and C2 that puts f0 at 1 kHz with 10 kohm resistors: about 1.59e-8
    // F.
    const double product = 1 / (kTwoPi * 1000 * 10000);
    // Dividing and multiplying by zeta leaves C1 * C2, and so f0, unchanged while C2 / C1 becomes
    // zeta squared. C1 comes out near 3.18e-4 F and C2 near 7.96e-13 F.
    return {10000, 10000, product / zeta, product * zeta, 1e12, 1e15};
}

// Long enough for the slow circuit in a sanitizer build, ms.
constexpr int kSlowTimeoutMs = 120000;

// Compares the bytes, not the values: a figure may be NaN, which == would report as different from
// itself, and the worker's result has to match a direct computation to the last bit.
bool SameFigures(const TimeFigures& a, const TimeFigures& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Looks an action up by object name, so the tests do not depend on its text or position. Gives
// null when the menu has no such action.
QAction* Entry(const QMenu& menu, const char* name) {
    return menu.findChild<QAction*>(QString::fromLatin1(name));
}

// A window of the example wired to the test's messages and dialogs.
struct WindowFixture {
    // The range is 1 Hz to 1 MHz in 600 steps, hence 601 delay samples. A QPointer is used because
    // the window deletes itself when closed, and the pointer then reads null instead of dangling.
    QPointer<TimeWindow> window = OpenTimeWindow(kExample, DelayRange{1, 1e6, 600});
    QStringList messages;
    QStringList dialogs;
    QString answer;
    QTemporaryDir folder;

    WindowFixture() {
        // Messages are collected instead of shown, so no modal box can block a test and each test
        // can check exactly what the user would have been told.
        window->setMessageFunction(
            [this](const std::string& text) { messages << QString::fromStdString(text); });
        // Stands in for the save dialog: it records title and suggested name, then returns
        // whatever answer holds at that moment. A test therefore sets answer before it starts the
        // export; an empty answer plays the part of a cancelled dialog.
        window->setSaveFileDialog([this](QWidget*, const SaveDialogRequest& request) {
            dialogs << request.title + QLatin1Char('|') + request.suggestedName;
            return answer;
        });
    }
    // The window goes first, while the members its callbacks refer to are still alive. If it has
    // already deleted itself the pointer is null and delete does nothing.
    ~WindowFixture() { delete window.data(); }
    // The callbacks hold the address of this fixture, so a copy would leave them writing into the
    // original object.
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;
};

// A file that is missing or cannot be opened reads as empty, so the caller's comparison fails
// rather than the helper.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each private slot runs as a test, and a slot ending in _data supplies the rows for the one it is
// named after. Most tests build their own Form1Fixture or WindowFixture, so no window is carried
// from one test to the next; the default locale is the state they share, and init sets it again
// each time.
class TestTimeWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row. resultTooltips makes the Italian locale the
    // default and does not put it back, so without this call the tests after it would meet decimal
    // commas.
    void init() { PinPointLocale(); }
    void opensFromTheVerificationArea();
    void menuOnTheVerificationAreaOnly();
    void opensFromAPlotWindow_data();
    void opensFromAPlotWindow();
    void refusesAsTheVerification_data();
    void refusesAsTheVerification();
    void listsEveryFigure();
    void everyRowOnceInEachOutput();
    void readsTheCurves();
    void menuByKeyboard_data();
    void menuByKeyboard();
    void exports_data();
    void exports();
    void exportRefused();
    void resultTooltips_data();
    void resultTooltips();
    void resonantCircuitWaitsResponsively();
    void cancelShowsNothing();
};

void TestTimeWindow::opensFromTheVerificationArea() {
    Form1Fixture f;
    InsertExample(f);
    // The caller owns the menu, and the actions compared below live only as long as it does.
    const std::unique_ptr<QMenu> menu = f.form->makeVerificationMenu();
    // The third entry of the menu, after the tolerance analysis and the Bode diagram.
    QCOMPARE(menu->actions().at(2), Entry(*menu, "TimeResponse"));
    QCOMPARE(menu->actions().at(2)->text(),
             QString::fromUtf8("Risposta al gradino e ritardo di gruppo…"));
    QPointer<TimeWindow> window = f.form->openTimeResponse();
    QVERIFY(window);
    QVERIFY(f.messages.empty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Risposta nel tempo"));
    QVERIFY(window->isVisible());
    // The verified circuit as the fields give it, over the sweep's six decades in N steps.
    COMPARE_DOUBLE(window->figures().settling1Seconds, TimeFiguresOf(kExample).settling1Seconds, 0);
    // N steps have N + 1 end points: 1000 steps give 1001 samples.
    QCOMPARE(window->delaySamples().size(), std::size_t{1001});
    QCOMPARE(window->delaySamples().front().frequencyHz, 1.0);
    COMPARE_DOUBLE(window->delaySamples().back().frequencyHz, 1e6, 1e-15);
    // The step over ten time constants 1 / (zeta w0) at least and past the 1 % settling.
    QVERIFY(window->stepSamples().back().seconds > window->figures().settling1Seconds);
    // The bound is 10 / (0.7071 * 2 pi * 1000), about 2.25 ms. The factor 0.999 leaves room for
    // the rounded damping and for f0 being 999.996 Hz rather than 1000.
    QVERIFY(window->stepSamples().back().seconds >= 10 / (0.7071 * kTwoPi * 1000) * 0.999);
    // Closing it deletes it.
    window->close();
    // The deletion may come only once the event loop runs, so the check is repeated until the
    // QPointer turns null.
    QTRY_VERIFY(!window);
}

// The right button in the frames of the verification opens its menu; in the design's frame the
// design's, elsewhere the project's.
void TestTimeWindow::menuOnTheVerificationAreaOnly() {
    Form1Fixture f;
    f.form->show();
    // Sends a right click at a point inside the named frame and returns the name of the menu that
    // opened. The event goes to the form itself, in the form's coordinates, so it is the form that
    // must tell the areas apart by position.
    const auto menuAt = [&f](const char* frame, QPoint offset) {
        const QWidget* shape = f.form->findChild<QWidget*>(QString::fromLatin1(frame));
        const QPoint at = shape->geometry().topLeft() + offset;
        // PopupsOpenedBy gives a list; value(0) turns an empty one into an empty string, so a menu
        // that fails to open shows up as a failed comparison and not as an access out of range.
        return PopupsOpenedBy([&] {
                   QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.form->mapToGlobal(at));
                   QApplication::sendEvent(f.form, &event);
               })
            .value(0);
    };
    QCOMPARE(menuAt("Shape4", QPoint(4, 4)), QStringLiteral("VerificationMenu"));
    QCOMPARE(menuAt("Shape5", QPoint(4, 4)), QStringLiteral("VerificationMenu"));
    // Elsewhere the menus of the other areas.
    QCOMPARE(menuAt("Shape2", QPoint(4, 4)), QStringLiteral("DesignMenu"));
    // Elsewhere the window's own menu.
    QCOMPARE(menuAt("Shape3", QPoint(4, 4)), QStringLiteral("ProjectMenu"));
    QVERIFY(f.messages.empty());
}

void TestTimeWindow::opensFromAPlotWindow_data() {
    QTest::addColumn<bool>("drawn");
    QTest::addRow("the plot's circuit and range") << true;
    QTest::addRow("before a plot: the stored circuit, the window's decades") << false;
}

void TestTimeWindow::opensFromAPlotWindow() {
    QFETCH(bool, drawn);
    PlotMenuContext context;
    // A circuit unlike the example, placed wherever the window must not look. If the wrong source
    // were used, the settling time compared below would differ.
    const Circuit other{4700, 4700, 10e-9, 4.7e-9, 1e5, 1e6};
    context.storedCircuit = drawn ? other : kExample;
    // Used only when nothing is drawn: 500 steps over 2 decades from 1 Hz, so 501 samples ending
    // at 100 Hz. Its circuit is the wrong one on purpose, since the circuit must then come from
    // storedCircuit.
    context.windowRange = PlotRecord{other, 500, 2, false, 0, 0};
    if (drawn) {
        // With a custom range a decade number n stands for 10^(n-1) Hz: 2 and 5 give 10 Hz and 10
        // kHz.
        context.plot = PlotRecord{kExample, 300, 3, true, 2, 5}; // 10 Hz to 10 kHz
    }
    QVERIFY(PlotHasTimeResponse(context));
    OpenTimeResponseOfPlot(context);
    TimeWindow* window = nullptr;
    // The window is looked for among the application's top-level widgets; the visibility test
    // passes over any that are not on screen.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<TimeWindow*>(top); candidate && candidate->isVisible())
            window = candidate;
    }
    QVERIFY(window);
    // Taken over at once, so that the window is gone even if a check below returns early and
    // cannot be found by a later test.
    const std::unique_ptr<TimeWindow> owner(window);
    QCOMPARE(window->figures().settling1Seconds, TimeFiguresOf(kExample).settling1Seconds);
    QCOMPARE(window->delaySamples().size(), std::size_t{drawn ? 301u : 501u});
    COMPARE_DOUBLE(window->delaySamples().front().frequencyHz, drawn ? 10.0 : 1.0, 1e-15);
    COMPARE_DOUBLE(window->delaySamples().back().frequencyHz, drawn ? 1e4 : 100.0, 1e-14);
    // No circuit, no window.
    context.plot.reset();
    // With the plot removed the stored circuit is the one that counts, and an Avo of zero marks it
    // as absent.
    context.storedCircuit.Avo = 0;
    QVERIFY(!PlotHasTimeResponse(context));
}

void TestTimeWindow::refusesAsTheVerification_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addRow("C1 empty") << "Text6"
                              << ""
                              << "Hai dimenticato di scrivere il valore di C1 in nF";
    QTest::addRow("Avo zero") << "Text11"
                              << "0" << QString::fromUtf8("Avo non può essere zero!");
    QTest::addRow("fc zero") << "Text12"
                             << "0" << QString::fromUtf8("fc non può essere zero!");
    // The delay curve covers a whole range and needs no single frequency, yet an empty f is
    // refused as well, because the checks are the verification's own.
    QTest::addRow("f empty") << "Text14"
                             << ""
                             << "Hai dimenticato di scrivere il valore della frequenza f in Hz "
                                "per cui vuoi calcolare modulo e fase ";
}

// One message, the verification's, and no window.
void TestTimeWindow::refusesAsTheVerification() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Form1Fixture f;
    InsertExample(f);
    // Only one field of a valid example is spoilt, so the single message can be traced to it.
    f.setText(field, text);
    // Counting the top-level widgets before and after also catches a window that was created but
    // not returned.
    const int windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    QCOMPARE(f.form->openTimeResponse(), nullptr);
    QCOMPARE(f.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(f.messages.front()), message);
    QCOMPARE(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
}

void TestTimeWindow::listsEveryFigure() {
    WindowFixture f;
    const std::vector<FigureLine> lines = FigureLines(f.window->figures(), ".");
    QCOMPARE(lines.size(), std::size_t{15});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The labels are numbered by row, FigureName0 to FigureName14 with matching FigureValue
        // labels, in the order of FigureLines.
        const auto* name = f.window->findChild<QLabel*>(QStringLiteral("FigureName%1").arg(i));
        const auto* value = f.window->findChild<QLabel*>(QStringLiteral("FigureValue%1").arg(i));
        QVERIFY(name && value);
        QCOMPARE(name->text(), QString::fromStdString(lines[i].name));
        QCOMPARE(value->text(), QString::fromStdString(lines[i].value));
    }
    // A few of them as a reader sees them.
    const auto value = [&f](int row) {
        return f.window->findChild<QLabel*>(QStringLiteral("FigureValue%1").arg(row))->text();
    };
    // Fixed texts, so that an error shared by FigureLines and the window cannot pass unseen. Rows
    // 0, 1 and 14 are f0, zeta and the necessary fc, which resultTooltips expects with the same
    // digits.
    QCOMPARE(value(0), QStringLiteral("999.996 Hz"));
    QCOMPARE(value(1), QStringLiteral("0.707107"));
    QCOMPARE(value(8), QStringLiteral("4.328 %"));
    QCOMPARE(value(12), QStringLiteral("1.0485 ms"));
    QCOMPARE(value(14), QStringLiteral("13.283 kHz"));
}

// Each row of the figures' table is one line of the window's list, one line of tempo's text with
// the same value, and one key of its JSON; nothing else is in any of them.
void TestTimeWindow::everyRowOnceInEachOutput() {
    WindowFixture f;
    const TimeFigures& figures = f.window->figures();
    // The text ends its lines with a newline, so empty parts are skipped to keep the count equal
    // to the number of figures.
    const QStringList text =
        QString::fromStdString(TimeFiguresText(figures)).split('\n', Qt::SkipEmptyParts);
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(TimeFiguresJson(figures))).object();
    QList<QLabel*> names;
    for (QLabel* label : f.window->findChildren<QLabel*>()) {
        if (label->objectName().startsWith(QLatin1String("FigureName")))
            names.push_back(label);
    }
    const std::span<const TimeFigureRow> rows = TimeFigureRows();
    // Equal counts here and exactly one match per row in the loop together show that no output has
    // a line or key of its own.
    QCOMPARE(static_cast<std::size_t>(names.size()), rows.size());
    QCOMPARE(static_cast<std::size_t>(text.size()), rows.size());
    QCOMPARE(static_cast<std::size_t>(json.size()), rows.size());
    for (const TimeFigureRow& row : rows) {
        const QString label = QString::fromUtf8(row.label);
        const auto named = std::count_if(names.begin(), names.end(), [&label](const QLabel* name) {
            return name->text() == label;
        });
        QVERIFY2(named == 1, row.label);
        // Anchored at the start and followed by " = ", so a label that is part of a longer one
        // does not match it. Escaping keeps brackets, bars or dots in a label from acting as
        // pattern characters.
        const QStringList lines = text.filter(
            QRegularExpression(QStringLiteral("^%1 = ").arg(QRegularExpression::escape(label))));
        QVERIFY2(lines.size() == 1, row.label);
        for (const QLabel* name : names) {
            if (name->text() != label)
                continue;
            // The value label is found through the name label's number: FigureName3 leads to
            // FigureValue3.
            const QString valueName =
                QString(name->objectName()).replace(QLatin1String("Name"), QLatin1String("Value"));
            const auto* value = f.window->findChild<QLabel*>(valueName);
            QVERIFY(value);
            QCOMPARE(lines.first(), label + QStringLiteral(" = ") + value->text());
        }
        QVERIFY2(json.contains(QLatin1String(row.key)), row.key);
        const double number = figures.*row.field;
        // JSON has no NaN, so a figure that does not exist must be null. Any other is compared
        // with ==, which requires the JSON to carry enough digits to give back the same double.
        QVERIFY2(std::isnan(number) ? json.value(QLatin1String(row.key)).isNull()
                                    : json.value(QLatin1String(row.key)).toDouble() == number,
                 row.key);
    }
}

// The read-out is the curve's own value at the cursor, by mouse and by keyboard.
void TestTimeWindow::readsTheCurves() {
    WindowFixture f;
    TimePlotView* step = f.window->stepPlot();
    auto* readout = f.window->findChild<QLabel*>(QStringLiteral("StepReadout"));
    QVERIFY(readout && readout->text().isEmpty());
    // A move with no button pressed, at half the width of the plot, so the cursor lands strictly
    // between the ends of the time axis.
    QMouseEvent move(QEvent::MouseMove, QPointF(step->width() / 2.0, 50), QPointF(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(step, &move);
    const double t = step->cursorX();
    QVERIFY(t > 0 && t < f.window->stepSamples().back().seconds);
    // The expected value is worked out from the circuit's formula at the cursor's own t, so a
    // read-out snapped to the nearest sample or interpolated coarsely would be noticed.
    const StepModel model = StepModelOf(kExample);
    QCOMPARE(readout->text(),
             QStringLiteral("t = %1 ; Vo/Vi = %2")
                 .arg(QString::fromStdString(FormatQuantity(t, 5, ".", "s")),
                      QString::fromStdString(FormatQuantity(StepValue(model, t), 5, ".", ""))));
    QCOMPARE(step->toolTip(), readout->text());

    QTest::keyClick(step, Qt::Key_Home);
    QCOMPARE(readout->text(), QStringLiteral("t = 0 s ; Vo/Vi = 0"));
    QTest::keyClick(step, Qt::Key_Right);
    QVERIFY(step->cursorX() > 0);

    TimePlotView* delay = f.window->delayPlot();
    // Setting the cursor from code must update the read-out just as the mouse and the keys do.
    delay->setCursorX(1000);
    QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("DelayReadout"))->text(),
             QStringLiteral("f = 1 kHz ; \u03C4 = %1")
                 .arg(QString::fromStdString(
                     FormatQuantity(GroupDelaySeconds(kExample, 1000), 5, ".", "s"))));
    QTest::keyClick(delay, Qt::Key_End);
    COMPARE_DOUBLE(delay->cursorX(), 1e6, 1e-12);
}

void TestTimeWindow::menuByKeyboard_data() {
    QTest::addColumn<bool>("stepPlot");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("step, Menu key") << true << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("step, Shift+F10") << true << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("delay, Menu key") << false << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("delay, Shift+F10") << false << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The menu of a plot opens from the keyboard, once, and the key moves no read-out.
void TestTimeWindow::menuByKeyboard() {
    QFETCH(bool, stepPlot);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture f;
    TimePlotView* plot = stepPlot ? f.window->stepPlot() : f.window->delayPlot();
    // The cursor can be NaN while nothing has been read yet. NaN never equals itself, hence the
    // separate isnan case in the last check.
    const double cursor = plot->cursorX();
    // The whole list is compared, not just its first entry: if one key press were handled twice,
    // two menus would appear here.
    const QStringList menus = PopupsOpenedBy(
        [&] { QTest::keyClick(plot, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
    QCOMPARE(menus, QStringList{QStringLiteral("TimePlotMenu")});
    QVERIFY(std::isnan(cursor) ? std::isnan(plot->cursorX()) : plot->cursorX() == cursor);
}

void TestTimeWindow::exports_data() {
    QTest::addColumn<bool>("stepPlot");
    QTest::addColumn<QString>("file");
    QTest::addRow("step, CSV") << true << "gradino.csv";
    QTest::addRow("delay, CSV") << false << "ritardo.csv";
    QTest::addRow("step, PNG") << true << "gradino.png";
    QTest::addRow("delay, SVG") << false << "ritardo.svg";
}

void TestTimeWindow::exports() {
    QFETCH(bool, stepPlot);
    QFETCH(QString, file);
    WindowFixture f;
    TimePlotView* plot = stepPlot ? f.window->stepPlot() : f.window->delayPlot();
    const std::unique_ptr<QMenu> menu = f.window->makePlotMenu(plot);
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    QCOMPARE(texts,
             (QStringList{QStringLiteral("Copia immagine"), QString::fromUtf8("Salva immagine…"),
                          QString::fromUtf8("Esporta dati…")}));
    // Set before the trigger, because the replacement dialog reads it while the action runs.
    f.answer = f.folder.filePath(file);
    const bool csv = file.endsWith(QLatin1String(".csv"));
    // Curves as numbers go through ExportData and pictures through SaveImage, where the suffix of
    // the chosen name decides between PNG and SVG.
    Entry(*menu, csv ? "ExportData" : "SaveImage")->trigger();
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(f.dialogs.size(), 1);
    const QByteArray contents = Contents(f.answer);
    if (csv) {
        const std::string expected =
            stepPlot ? StepCsv(f.window->stepSamples()) : DelayCsv(f.window->delaySamples());
        QCOMPARE(contents, QByteArray::fromStdString(expected));
        // One header line plus one line per sample: 2001 step samples make 2002 lines, 601 delay
        // samples make 602.
        QCOMPARE(contents.count('\n'), stepPlot ? 2002 : 602);
    } else if (file.endsWith(QLatin1String(".png"))) {
        QVERIFY(contents.startsWith("\x89PNG"));
    } else {
        QVERIFY(contents.contains("<svg"));
        // The title must be in the SVG as readable text, not only as drawn outlines.
        QVERIFY(contents.contains("Ritardo di gruppo"));
    }
}

// A file that cannot be written: the plot windows' message, and nothing left behind.
void TestTimeWindow::exportRefused() {
    WindowFixture f;
    // The subfolder manca is never created, so the write has to fail with the missing folder as
    // its reason.
    f.answer = f.folder.filePath(QStringLiteral("manca/gradino.csv"));
    f.window->exportData(f.window->stepPlot());
    QCOMPARE(f.messages,
             QStringList{WriteFailureMessage(f.answer, QStringLiteral("la cartella non esiste"))});
    QVERIFY(!QFile::exists(f.answer));
    f.messages.clear();
    f.answer.clear(); // cancelled: nothing at all
    f.window->saveImage(f.window->delayPlot());
    QCOMPARE(f.messages, QStringList());
}

void TestTimeWindow::resultTooltips_data() {
    QTest::addColumn<bool>("comma");
    QTest::addRow("point locale") << false;
    QTest::addRow("comma locale") << true;
}

// The captions of the verification stay as they are; their tooltips tell |Vo/Vi| in dB, the
// real phase and the circuit's figures, and go with "Azzera".
void TestTimeWindow::resultTooltips() {
    QFETCH(bool, comma);
    if (comma)
        QLocale::setDefault(ItalianLocale());
    Form1Fixture f;
    InsertExample(f);
    // The captions and tooltips are filled by this calculation; inserting the values alone is not
    // enough.
    f.click(QStringLiteral("Command6"));
    QVERIFY(f.messages.empty());
    // The texts with a point, as the comma locale writes them with a comma.
    const auto local = [comma](QString text) {
        return comma ? text.replace(QLatin1Char('.'), QLatin1Char(',')) : text;
    };
    QCOMPARE(f.caption(QStringLiteral("Label35")), local(QStringLiteral("0.71")));
    // The caption keeps its own convention: 180 - 90.0385 = 89.9615, shown as 89.96, while the
    // tooltip gives the true phase.
    QCOMPARE(f.caption(QStringLiteral("Label44")), local(QStringLiteral("89.96")));
    QCOMPARE(f.caption(QStringLiteral("Label50")), local(QStringLiteral("1.0")));
    const auto tip = [&f](const char* name) {
        return f.control<QLabel>(QString::fromLatin1(name))->toolTip();
    };
    // |G| = 0.707097 at 1000 Hz: -3.0104 dB; the true phase -90.0385 degrees.
    QCOMPARE(tip("Label35"), local(QStringLiteral("|Vo/Vi| = -3.0104 dB")));
    QCOMPARE(tip("Label44"), local(QString::fromUtf8("fase reale = -90.0385°")));
    // Q equals zeta here because 1 / (2 * 0.707107) is again 0.707107.
    QCOMPARE(tip("Label50"),
             local(QString::fromUtf8("f0 = 999.996 Hz\nζ = 0.707107\nQ = 0.707107\n"
                                     "ft reale = 999.991 Hz\nfc necessaria = 13.283 kHz")));
    f.click(QStringLiteral("Command2"));
    QCOMPARE(tip("Label35"), QString());
    QCOMPARE(tip("Label44"), QString());
    QCOMPARE(tip("Label50"), QString());
}

// The window opens before the contents are there: an indeterminate bar and "Annulla", no curve
// and no figure, the event loop running; then everything at once, as computed on the spot.
void TestTimeWindow::resonantCircuitWaitsResponsively() {
    const DelayRange range{1, 1e6, 600};
    QPointer<TimeWindow> window = OpenTimeWindow(Resonant(), range);
    // This test never closes the window, so it is deleted here when the test ends, whichever check
    // ends it.
    const std::unique_ptr<TimeWindow> owner(window.data());
    // Connected before the event loop next runs, so that the signal at the end of the computation
    // is counted.
    QSignalSpy finished(window.data(), &TimeWindow::computationFinished);
    QVERIFY(window->computing());
    QVERIFY(window->isVisible());
    auto* progress = window->findChild<QProgressBar*>(QStringLiteral("Progress"));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("Cancel"));
    QVERIFY(progress && cancel);
    QVERIFY(progress->isVisible() && cancel->isVisible());
    QCOMPARE(progress->maximum(), 0); // indeterminate
    QCOMPARE(cancel->text(), QStringLiteral("&Annulla"));
    QVERIFY(window->stepSamples().empty() && window->delaySamples().empty());
    QVERIFY(std::isnan(window->figures().settling1Seconds));
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("FigureValue0")));
    // The temporary menu lives until the end of this statement, long enough for isEnabled; keeping
    // the action pointer any longer would leave it dangling.
    QVERIFY(!Entry(*window->makePlotMenu(window->stepPlot()), "ExportData")->isEnabled());

    // A timer of the GUI thread keeps firing while the worker computes.
    int ticksWhileComputing = 0;
    QTimer ticker;
    // Counts only while computing, so ticks after the result do not hide a blocked event loop. The
    // window as context ends the connection with it.
    connect(&ticker, &QTimer::timeout, window.data(), [&] {
        if (window->computing()) {
            ++ticksWhileComputing;
        }
    });
    ticker.start(5);
    // Waits by running the event loop, which both the ticker and the worker's result need.
    QTRY_VERIFY_WITH_TIMEOUT(!window->computing(), kSlowTimeoutMs);
    QVERIFY(ticksWhileComputing > 0);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.front().front().toBool(), true);

    const TimeContents expected = TimeContentsOf(Resonant(), range);
    // The same computation made directly in the test's thread must give identical bytes: running
    // in the worker may not change a figure.
    QVERIFY(SameFigures(window->figures(), expected.figures));
    QCOMPARE(window->stepSamples().size(), expected.stepSamples.size());
    QCOMPARE(window->stepPlot()->curve().y.size(), expected.stepSamples.size());
    QCOMPARE(window->delaySamples().size(), std::size_t{601});
    const std::vector<FigureLine> lines = FigureLines(expected.figures, ".");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto* value = window->findChild<QLabel*>(QStringLiteral("FigureValue%1").arg(i));
        QVERIFY(value);
        QCOMPARE(value->text(), QString::fromStdString(lines[i].value));
    }
    // After a completed computation the bar and the button no longer exist, whereas cancelling
    // only hides them, as cancelShowsNothing checks.
    QVERIFY(!window->findChild<QProgressBar*>(QStringLiteral("Progress")));
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("Cancel")));
    QVERIFY(Entry(*window->makePlotMenu(window->stepPlot()), "ExportData")->isEnabled());
}

// "Annulla": the bar goes, the window says so, and what the worker then brings is dropped.
// Closing a window whose worker still runs waits for it.
void TestTimeWindow::cancelShowsNothing() {
    QPointer<TimeWindow> window = OpenTimeWindow(Resonant(), DelayRange{1, 1e6, 600});
    const std::unique_ptr<TimeWindow> owner(window.data());
    QSignalSpy finished(window.data(), &TimeWindow::computationFinished);
    QVERIFY(window->computing());
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("Cancel"));
    // The button must have the focus from the start, so that Space alone cancels.
    QVERIFY(cancel && window->focusWidget() == cancel);
    QTest::keyClick(cancel, Qt::Key_Space);
    QVERIFY(!window->computing());
    // Cancelling reports at once, with false, without waiting for the worker to stop.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.front().front().toBool(), false);
    QVERIFY(!window->findChild<QProgressBar*>(QStringLiteral("Progress"))->isVisible());
    QVERIFY(!cancel->isVisible());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Status"))->text(),
             QStringLiteral("Calcolo annullato."));
    // The button that had the focus is now hidden, so the focus has to move to something the
    // keyboard can still use.
    QCOMPARE(window->focusWidget(), window->stepPlot());

    // The worker outlives the cancellation. Only after its thread object is gone can the checks
    // below prove that a late result neither raised a second signal nor filled the window.
    QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<QThread*>(QStringLiteral("TimeWorker")),
                             kSlowTimeoutMs);
    QCOMPARE(finished.size(), 1);
    QVERIFY(window->stepSamples().empty() && window->delaySamples().empty());
    QVERIFY(window->stepPlot()->curve().x.empty() && window->delayPlot()->curve().x.empty());
    QVERIFY(std::isnan(window->figures().damping));
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("FigureValue0")));

    // No unique_ptr here: the window deletes itself on closing, and an owner would delete it a
    // second time.
    QPointer<TimeWindow> closed = OpenTimeWindow(Resonant(), DelayRange{1, 1e6, 600});
    QVERIFY(closed->computing());
    closed->close();
    QTRY_VERIFY(!closed);
}

// Supplies a main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestTimeWindow)
#include "tst_time_window.moc"
