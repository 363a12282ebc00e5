// SPDX-License-Identifier: MIT
// The tolerance analysis window: opened from the main window's verification area with the
// verification fields (and refused with their messages), a bad field of its own, a run, a long
// run cancelled, and the exports of its context menu.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>
#include <numeric>

#include "core/sweep_cache.h"
#include "core/tolerance_report.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/popups.h"
#include "ui/analyses/tolerance_window.h"
#include "ui/exports/plot_export.h"
#include "ui/forms/locale.h"
#include "ui/plots/plot_menu.h"
#include "ui/plots/plot_windows.h"

namespace {

// Drives the tolerance window through its controls, menus and keys, and checks what it shows and
// writes. Windows are opened from the main form or a plot window, or built directly by a fixture
// that answers messages and save dialogs. A run goes on while the event loop turns and ends with
// analysisFinished, so the tests wait for it before they read result(). The expected tables and
// files come from the engine and report functions, called on the same result or the same settings.
// Windows opened through a menu are found among the application's top-level widgets and deleted
// after each test.
PlotRecord ExampleRecord(std::int32_t sampleCount = 1000) {
    PlotRecord record;
    record.circuit = {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    record.SampleCount = sampleCount;
    record.DecadeCount = 4;
    return record;
}

// Windows opened by a menu entry are not handed back to the test, so they are looked up among the
// top-level widgets. Hidden ones are found too, and the pointers carry no ownership.
std::vector<ToleranceWindow*> OpenWindows() {
    std::vector<ToleranceWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ToleranceWindow*>(widget)) {
            windows.push_back(window);
        }
    }
    return windows;
}

// Runs the event loop until the window's running analysis has finished; whether it completed.
bool WaitForAnalysis(ToleranceWindow& window, int timeoutMs = 60000) {
    // With no run going on there is no signal left to wait for, and waiting would only reach the
    // timeout. The answer is then whether a result exists, which may be that of an earlier run.
    if (!window.running()) {
        return window.result() != nullptr;
    }
    QSignalSpy finished(&window, &ToleranceWindow::analysisFinished);
    // A timeout gives false just as a cancelled run does. Tests that need to tell them apart use a
    // QSignalSpy of their own.
    if (!finished.wait(timeoutMs)) {
        return false;
    }
    // The signal's first argument says whether the run completed.
    return finished.first().first().toBool();
}

// A window of its own with every message and save dialog answered by the test.
struct WindowFixture {
    std::unique_ptr<ToleranceWindow> window;
    std::vector<std::string> messages;
    // The save dialog's answer. It is read when the dialog would open, so a test sets it before
    // each export.
    QString nextPath;

    explicit WindowFixture(const PlotRecord& record = ExampleRecord()) {
        window = std::make_unique<ToleranceWindow>(record);
        // Both callbacks hold this fixture's address, so the fixture has to stay where it was
        // built for as long as the window lives.
        window->setMessageFunction([this](const std::string& text) { messages.push_back(text); });
        window->setSaveFileDialog([this](QWidget*, const SaveDialogRequest&) { return nextPath; });
        window->show();
        window->activateWindow();
        // Focus checks need an active window. A failure here only warns, so tests that do not
        // depend on the focus can still go on.
        if (!QTest::qWaitForWindowActive(window.get())) {
            qWarning("the window did not become active");
        }
    }
    // Looks a control up by type and name together, so the right name on another type counts as
    // missing. That ends the whole test program instead of returning null, which is why callers
    // use the pointer unchecked.
    template <typename T> T* control(const QString& name) const {
        auto* found = window->findChild<T*>(name);
        if (!found) {
            qFatal("no control %s", qPrintable(name));
        }
        return found;
    }
    void setText(const QString& name, const QString& text) const {
        // The text is replaced at once and not typed: Qt then emits textChanged but not
        // textEdited.
        control<QLineEdit>(name)->setText(text);
    }
    void click(const QString& name) const {
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    }
};

// Values in the units of the form: nF for C1 and C2, kohm for the resistors, MHz for fc. Once
// converted they describe the circuit of ExampleRecord, for example 10 kohm as 10000.
void FillVerificationFields(Form1Fixture& main) {
    main.setText("Text6", "22.508");
    main.setText("Text7", "10");
    main.setText("Text8", "10");
    main.setText("Text11", "200000");
    main.setText("Text12", "3");
    main.setText("Text13", "11.254");
    main.setText("Text15", "1000");
}

} // namespace

// QtTest calls the private slots as tests, feeds each one the rows of its _data partner, and runs
// cleanup after every row. A new test therefore has to be declared among these slots.
class TestToleranceWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void opensFromTheVerificationArea();
    void opensFromAPlotWindow();
    void verificationFieldsAreChecked_data();
    void verificationFieldsAreChecked();
    void contextMenuOnlyOverTheVerificationArea_data();
    void contextMenuOnlyOverTheVerificationArea();
    void everyControlHasAName();
    void badFieldIsNamedAndNothingRuns_data();
    void badFieldIsNamedAndNothingRuns();
    void runShowsEveryResult();
    void blanksAroundAFieldAreRead();
    void everyRowOnceInEachOutput();
    void cancelledRunShowsNothingHalfDone();
    void escapeStopsARunThenCloses();
    void exportsWriteWholeFiles();
    void exportThatCannotBeWrittenSaysWhy();
    void savedPictureHoldsEveryCaption();
    void plotByKeyboard_data();
    void plotByKeyboard();
};

void TestToleranceWindow::cleanup() {
    // Tests that count open windows rely on none being left from an earlier one. OpenWindows
    // returns a list of its own, so deleting windows does not disturb the loop. A window held by a
    // WindowFixture is already gone, as the fixture is local to its test.
    for (ToleranceWindow* window : OpenWindows()) {
        delete window;
    }
}

void TestToleranceWindow::opensFromTheVerificationArea() {
    Form1Fixture main;
    FillVerificationFields(main);
    main.setText("Text14", ""); // f is not one of the analysis's inputs
    const std::unique_ptr<QMenu> menu = main.form->makeVerificationMenu();
    // The analyses of the verification area: the tolerance first, the Bode diagram, the time
    // response, the noise, the amplifier's limits and its figures.
    QCOMPARE(menu->actions().size(), 6);
    QCOMPARE(menu->actions().at(2)->objectName(), QStringLiteral("TimeResponse"));
    QAction* entry = menu->findChild<QAction*>("ToleranceAnalysis");
    QCOMPARE(menu->actions().first(), entry);
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Analisi di tolleranza\u2026"));
    // No event loop runs between the trigger and the lookup below, so the entry has to create its
    // window before it returns.
    entry->trigger();
    QVERIFY(main.messages.empty());

    const std::vector<ToleranceWindow*> windows = OpenWindows();
    QCOMPARE(windows.size(), std::size_t{1});
    ToleranceWindow& window = *windows.front();
    QCOMPARE(window.windowTitle(), QStringLiteral("Analisi di tolleranza"));
    QVERIFY(!window.windowIcon().isNull());
    // The fields as the verification converts them: kohm, nF and MHz times their factors.
    QCOMPARE(window.record().circuit,
             (Circuit{10 * 1000.0, 10 * 1000.0, 22.508 * 1e-9, 11.254 * 1e-9, 200000, 3 * 1e6}));
    QCOMPARE(window.record().SampleCount, 1000);
    QCOMPARE(window.record().DecadeCount, 6);
    QVERIFY(!window.record().CustomRange);
    // Nothing has pressed Calculate: opening the window from the menu starts the first run by
    // itself. Without a run or a result the helper would return false here.
    QVERIFY(WaitForAnalysis(window));
    QCOMPARE(window.result()->settings.runs, std::int64_t{1000});
    // A sample count of N gives N + 2 frequencies: samples 0 to N and one more. Here 1000 gives
    // 1002.
    QCOMPARE(window.result()->grid.frequencies.size(), std::size_t{1002});
}

void TestToleranceWindow::opensFromAPlotWindow() {
    // The state and the sweep cache are passed to both the plot windows and the main form, so they
    // are declared first and destroyed last.
    AnalysisState state;
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    Form1 main(state, sweeps, &windows);
    std::vector<std::string> messages;
    main.setMessageFunction([&messages](const std::string& text) { messages.push_back(text); });
    PlotForm& plot = windows.form(3);
    plot.setMessageFunction([&messages](const std::string& text) { messages.push_back(text); });
    // The action belongs to the menu it is found in, so the menus below are kept in named pointers
    // while the action is used.
    const auto entry = [&plot](const std::unique_ptr<QMenu>& menu) {
        return menu->findChild<QAction*>("ToleranceAnalysis");
    };
    // Before a plot there is nothing to analyse.
    const std::unique_ptr<QMenu> empty = MakePlotMenu(plot.menuContext());
    QVERIFY(entry(empty) && !entry(empty)->isEnabled());

    const auto set = [&main](const char* name, const char* text) {
        main.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    };
    set("Text6", "22.508");
    set("Text7", "10");
    set("Text8", "10");
    set("Text13", "11.254");
    set("Text15", "500");
    // Option3 and Command5 draw the plot in the window taken above as form(3). From then on its
    // menu context holds a plot record, and the entry is enabled.
    main.findChild<QRadioButton*>("Option3")->setChecked(true);
    QTest::mouseClick(main.findChild<QPushButton*>("Command5"), Qt::LeftButton);
    QVERIFY(messages.empty());

    // A new menu is made because the first one dates from before the plot and was built without
    // one.
    const std::unique_ptr<QMenu> menu = MakePlotMenu(plot.menuContext());
    QAction* open = entry(menu);
    QVERIFY(open && open->isEnabled());
    QCOMPARE(open->text(), QStringLiteral("Analisi di tolleranza\u2026"));
    const QList<QAction*> actions = menu->actions();
    // indexOf gives -1 for an action that is not in the list. The test for > 0 comes first, so the
    // index before it is valid when it is used.
    QVERIFY(actions.indexOf(open) > 0 && actions[actions.indexOf(open) - 1]->isSeparator());
    open->trigger();
    const std::vector<ToleranceWindow*> opened = OpenWindows();
    QCOMPARE(opened.size(), std::size_t{1});
    QCOMPARE(opened.front()->record(), *plot.menuContext().plot);
    // The range is the plot's own: three decades here, against six when the window is opened from
    // the verification area.
    QCOMPARE(opened.front()->record().DecadeCount, 3);
    QCOMPARE(opened.front()->record().SampleCount, 500);
    QVERIFY(WaitForAnalysis(*opened.front()));
    QCOMPARE(opened.front()->result()->grid.frequencies.size(), std::size_t{502});
    QVERIFY(messages.empty());
}

// Each row spoils one field of a set that is otherwise valid, so the single message expected can
// only concern that field.
void TestToleranceWindow::verificationFieldsAreChecked_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("C1 empty") << "Text6"
                              << ""
                              << "Hai dimenticato di scrivere il valore di C1 in nF";
    QTest::newRow("R2 not a number")
        << "Text8"
        << "1,5"
        << "Errore di inserimento dati per il valore di R2 in kohm. Puoi scrivere soltanto numeri "
           "razionali con il punto come separatore decimale, anche in forma esponenziale. Ad es: "
           "1.23 , 1E-5 , 5E3";
    QTest::newRow("Avo zero") << "Text11"
                              << "0"
                              << "Avo non può essere zero!";
    QTest::newRow("fc zero") << "Text12"
                             << "0"
                             << "fc non può essere zero!";
    // -11 is a number and is not zero, so it gets past the kinds of check in the rows above. The
    // analysis refuses it with its own message, taken from the shared constant.
    QTest::newRow("negative C2") << "Text13"
                                 << "-11" << kToleranceNeedsPositiveValues;
}

void TestToleranceWindow::verificationFieldsAreChecked() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Form1Fixture main;
    FillVerificationFields(main);
    main.setText(field, text);
    // Called directly, without the menu, since only the checking of the fields matters here.
    main.form->openToleranceAnalysis();
    QCOMPARE(main.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(main.messages.front()), message);
    // A refused field must not leave a window behind. The check holds only because cleanup has
    // removed those of earlier tests.
    QVERIFY(OpenWindows().empty());
}

void TestToleranceWindow::contextMenuOnlyOverTheVerificationArea_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("shown");
    QTest::newRow("verification data") << "Shape4" << true;
    QTest::newRow("verification results") << "Shape5" << true;
    QTest::newRow("design") << "Shape2" << false;
}

void TestToleranceWindow::contextMenuOnlyOverTheVerificationArea() {
    QFETCH(QString, frame);
    QFETCH(bool, shown);
    Form1Fixture main;
    main.form->show();
    const QWidget* shape = main.form->findChild<QWidget*>(frame);
    QVERIFY(shape);
    // The event is sent to the form and not to the frame, so the position alone decides about the
    // menu. Four pixels in from the corner is just inside the frame.
    const QPoint inside = shape->geometry().topLeft() + QPoint(4, 4);
    // value(0) gives an empty string when no popup opened, so the design row compares false with
    // false.
    const QString menuShown = PopupsOpenedBy([&] {
                                  QContextMenuEvent event(QContextMenuEvent::Mouse, inside,
                                                          main.form->mapToGlobal(inside));
                                  QApplication::sendEvent(main.form, &event);
                              }).value(0);
    QCOMPARE(menuShown == QStringLiteral("VerificationMenu"), shown);
}

void TestToleranceWindow::everyControlHasAName() {
    WindowFixture fixture;
    // The parts Qt builds inside a table, a list or a tab bar are Qt's; the rest are ours.
    const auto insideQtWidget = [&fixture](const QWidget* widget) {
        // Climbs from the widget towards the window. Tables and lists are scroll areas, so
        // whatever sits inside one is found this way, as are the inner parts of a combo box.
        for (const QWidget* up = widget->parentWidget(); up && up != fixture.window.get();
             up = up->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(up) ||
                qobject_cast<const QComboBox*>(up)) {
                return true;
            }
        }
        // Qt gives some of its inner widgets names that begin with qt_, and these are left out as
        // well.
        return widget->objectName().startsWith(QLatin1String("qt_"));
    };
    // The class names are collected first and reported together, so one run shows every control
    // still without a name.
    QStringList unnamed;
    for (const QWidget* widget : fixture.window->findChildren<QWidget*>()) {
        if (!insideQtWidget(widget) && widget->objectName().isEmpty()) {
            unnamed << QString::fromLatin1(widget->metaObject()->className());
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

void TestToleranceWindow::badFieldIsNamedAndNothingRuns_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("R1 tolerance not a number") << "TolR1"
                                               << "uno"
                                               << "Tolleranza di R1";
    // The value lies just past the limit of 30 given in the row's name. The row for too many runs
    // does the same with 1000001, while 1000000 is accepted by the tests of cancelling.
    QTest::newRow("C2 tolerance above 30") << "TolC2"
                                           << "31"
                                           << "Tolleranza di C2";
    QTest::newRow("fc tolerance negative") << "TolFc"
                                           << "-1"
                                           << "Tolleranza di fc";
    QTest::newRow("Avo tolerance with a comma") << "TolAvo"
                                                << "0,5"
                                                << "Tolleranza di Avo";
    QTest::newRow("no runs") << "Runs"
                             << "0"
                             << "Numero di prove";
    QTest::newRow("too many runs") << "Runs"
                                   << "1000001"
                                   << "Numero di prove";
    // 1.5 reads as a number but is not whole, so this row covers a different check from plain
    // text.
    QTest::newRow("fractional seed") << "Seed"
                                     << "1.5"
                                     << "Seme";
    QTest::newRow("target ft zero") << "TargetFt"
                                    << "0"
                                    << "ft obiettivo";
    QTest::newRow("ft tolerance empty") << "FtTolerance"
                                        << ""
                                        << "Tolleranza di ft";
    QTest::newRow("target zeta text") << "TargetZeta"
                                      << "x"
                                      << "\u03B6 obiettivo";
}

void TestToleranceWindow::badFieldIsNamedAndNothingRuns() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    // A window built directly does not start a run as one opened from a menu does. This is why
    // result() can be expected to be null at the end.
    WindowFixture fixture;
    fixture.setText(field, text);
    fixture.click("Calculate");
    QCOMPARE(fixture.messages.size(), std::size_t{1});
    // Only the start of the message is compared: it has to name the field, while the explanation
    // after it is free.
    QVERIFY2(QString::fromStdString(fixture.messages.front()).startsWith(named),
             fixture.messages.front().c_str());
    QVERIFY(!fixture.window->running());
    QVERIFY(fixture.window->result() == nullptr);
    // The focus goes to the refused field so that it can be corrected at once. Qt reports a focus
    // widget only while the window is active.
    QCOMPARE(QApplication::focusWidget(), fixture.control<QLineEdit>(field));
}

void TestToleranceWindow::runShowsEveryResult() {
    WindowFixture fixture;
    fixture.setText("Runs", "600");
    fixture.setText("Seed", "42");
    // Index 1 is the Gaussian entry, as the check of the settings below confirms. Reordering the
    // list would break this line.
    fixture.control<QComboBox>("Distribution")->setCurrentIndex(1);
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    QVERIFY(fixture.messages.empty());
    // A reference into the window's own result, usable here because no further run is started in
    // this test.
    const ToleranceResult& result = *fixture.window->result();
    QCOMPARE(result.settings.runs, std::int64_t{600});
    QCOMPARE(result.settings.seed, std::uint64_t{42});
    QCOMPARE(result.settings.distribution, ToleranceDistribution::Gaussian);
    // The window's analysis is the engine's on the plot's own grid.
    const std::optional<ToleranceResult> direct = AnalyseTolerance(
        ExampleRecord().circuit, result.settings, ToleranceGridOf(ExampleRecord()));
    QVERIFY(direct);
    // With the same circuit, settings, seed and grid, the run made by the window and the direct
    // call have to agree in their numbers.
    QCOMPARE(direct->statistics[2].mean, result.statistics[2].mean);
    QCOMPARE(direct->monteCarloEnvelope.maxMagnitude, result.monteCarloEnvelope.maxMagnitude);

    auto* statistics = fixture.control<QTableWidget>("StatisticsTable");
    QCOMPARE(statistics->rowCount(), 4);
    QCOMPARE(statistics->item(2, 0)->text(), QString::number(result.statistics[2].nominal, 'g', 6));
    QCOMPARE(fixture.control<QTableWidget>("CornersTable")->rowCount(), 16);
    // A sensitivity of -0.5 belongs to a quantity that goes as one over the square root of a
    // component: 1 % more of the component gives about 0.5 % less.
    QCOMPARE(fixture.control<QTableWidget>("SensitivitiesTable")->item(0, 2)->text(),
             QStringLiteral("-0.5000"));
    // zeta to R1 with R1 = R2 is 0, whatever the last bits of the difference quotient.
    QCOMPARE(fixture.control<QTableWidget>("SensitivitiesTable")->item(1, 0)->text(),
             QStringLiteral("0.0000"));
    QVERIFY(fixture.control<QTableWidget>("YieldTable")->item(0, 0)->text().endsWith(" %"));
    QVERIFY(fixture.control<QLabel>("LowDampingWarning")->isVisible());
    // Its threshold in the decimal separator of the window's other numbers.
    QVERIFY(
        fixture.control<QLabel>("LowDampingWarning")->text().contains(QStringLiteral("< 0.707 (")));

    // The read-out in the middle of four decades: 100 Hz, on the curves' sample there.
    fixture.window->showReadout(5000);
    // Position 5000 is half of the range, so two of the four decades lie below it: 1 Hz times 10^2
    // is 100 Hz.
    QCOMPARE(fixture.control<QLabel>("ReadoutFrequency")->text(), QStringLiteral("100.00"));
    QCOMPARE(fixture.control<QLabel>("ReadoutNominal")->text(), QStringLiteral("1.00"));
    // The keyboard moves the read-out too: End is the right edge of the range, 10 kHz.
    QWidget* plot = fixture.control<QWidget>("TolerancePlot");
    QTest::keyClick(plot, Qt::Key_End);
    QCOMPARE(fixture.control<QLabel>("ReadoutFrequency")->text(), QStringLiteral("10000.00"));
    QTest::keyClick(plot, Qt::Key_Left);
    // One step to the left goes from 100 to 99 hundredths of the four decades: 10^(4 x 0.99) =
    // 10^3.96, or 9120.11 Hz.
    QCOMPARE(fixture.control<QLabel>("ReadoutFrequency")->text(), QStringLiteral("9120.11"));
    fixture.control<QRadioButton>("PhaseOption")->setChecked(true);
    // Switching between modulus and phase empties the read-out, so old modulus values do not stand
    // beside a phase plot. It fills again at the next showReadout.
    QVERIFY(fixture.control<QLabel>("ReadoutNominal")->text().isEmpty());
    fixture.window->showReadout(5000);
    QVERIFY(!fixture.control<QLabel>("ReadoutMcLow")->text().isEmpty());
}

// A field is read as a typed field is: the blanks around its number do not count.
void TestToleranceWindow::blanksAroundAFieldAreRead() {
    WindowFixture fixture;
    fixture.setText("TolC1", " 2.5 ");
    fixture.setText("Runs", "\t50 ");
    // Blanks alone count as an empty field. For the target ft that is allowed, and the nominal ft
    // takes its place, as the last check shows. An empty ft tolerance is refused instead.
    fixture.setText("TargetFt", "  ");
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    QVERIFY(fixture.messages.empty());
    const ToleranceSettings& settings = fixture.window->result()->settings;
    // Index 2 is C1: the tolerances follow the order of the circuit's values, R1, R2, C1, C2.
    QCOMPARE(settings.tolerancePercent[2], 2.5);
    QCOMPARE(settings.runs, std::int64_t{50});
    QCOMPARE(settings.targetFtHz, fixture.window->result()->nominalFigures.values[2]);
}

// Each figure of the table is one row of the window's statistics, one row of tolleranza's text
// with the same numbers and one key of its JSON; each statistic one column, one heading of the
// text and one key of every figure's object.
void TestToleranceWindow::everyRowOnceInEachOutput() {
    WindowFixture fixture;
    fixture.setText("Runs", "100");
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    const ToleranceResult& result = *fixture.window->result();
    auto* table = fixture.control<QTableWidget>("StatisticsTable");
    const QStringList text =
        QString::fromStdString(ToleranceText(result)).split('\n', Qt::SkipEmptyParts);
    // A missing "figure" key would give an empty object here and not an error. The comparison of
    // sizes further down then fails.
    const QJsonObject figures =
        QJsonDocument::fromJson(QByteArray::fromStdString(ToleranceJson(result)))
            .object()
            .value("figure")
            .toObject();
    // The headings are set apart by two blanks or more; a heading has one blank at most.
    const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    // The heading is the line that starts with "figura ". If there is none, value(0) is empty and
    // the split gives a single piece, which the check of the size catches.
    const QStringList heading = text.filter(QRegularExpression("^figura ")).value(0).split(gap);
    // The expected columns come from the table of rows in the report code, so a statistic added
    // there is checked here without a change to the test.
    const std::span<const ToleranceStatisticRow> columns = ToleranceStatisticRows();
    QCOMPARE(static_cast<std::size_t>(table->columnCount()), columns.size());
    // The extra cell is the first one, which heads the column of names.
    QCOMPARE(static_cast<std::size_t>(heading.size()), 1 + columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const QString label = QString::fromUtf8(columns[k].label);
        // The window writes a label with the decimal separator of its other numbers, while the
        // text report keeps the point.
        QCOMPARE(table->horizontalHeaderItem(static_cast<int>(k))->text(),
                 QString(label).replace('.', QString::fromStdString(forms::DecimalSeparator())));
        QCOMPARE(heading.count(label), 1);
    }
    const std::span<const ToleranceFigureRow> rows = ToleranceFigureRows();
    QCOMPARE(static_cast<std::size_t>(table->rowCount()), rows.size());
    QCOMPARE(static_cast<std::size_t>(figures.size()), rows.size());
    for (std::size_t f = 0; f < rows.size(); ++f) {
        const QString name = QString::fromStdString(ToleranceFigureHeading(rows[f]));
        QCOMPARE(table->verticalHeaderItem(static_cast<int>(f))->text(), name);
        // The name, then the numbers, each without a blank of its own.
        const QStringList lines = text.filter(
            QRegularExpression(QStringLiteral("^%1 ").arg(QRegularExpression::escape(name))));
        // The name was escaped for the pattern, so brackets in it are matched as they stand. Two
        // matching lines are as wrong as none.
        QVERIFY2(lines.size() == 1, qPrintable(name));
        // A name may hold blanks, so it is cut off by its length before the rest is split at
        // blanks. It stays as cell 0, which is why column k is found at k + 1.
        const QStringList cells =
            QStringList{name} +
            lines.first().mid(name.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(static_cast<std::size_t>(cells.size()), 1 + columns.size());
        const QJsonObject statistics = figures.value(QLatin1String(rows[f].key)).toObject();
        QCOMPARE(static_cast<std::size_t>(statistics.size()), columns.size());
        for (std::size_t k = 0; k < columns.size(); ++k) {
            QCOMPARE(cells[static_cast<qsizetype>(k) + 1],
                     table->item(static_cast<int>(f), static_cast<int>(k))->text());
            // The row holds a pointer to a member of the statistics, so key and member are checked
            // as a pair. It also needs the figure rows in the same order as result.statistics.
            QCOMPARE(statistics.value(QLatin1String(columns[k].key)).toDouble(),
                     result.statistics[f].*columns[k].field);
        }
    }
}

void TestToleranceWindow::cancelledRunShowsNothingHalfDone() {
    // A grid fine enough that 10^6 runs last some seconds, well past the bar's delay.
    WindowFixture fixture(ExampleRecord(20000));
    // A first, short run with the default settings provides the result that the cancelled one must
    // leave alone.
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    const ToleranceResult* before = fixture.window->result();
    // The number is copied because the pointer leads into the window's own data, and the
    // comparison at the end should not depend on it.
    const double meanBefore = before->statistics[0].mean;

    fixture.setText("Runs", "1000000");
    fixture.click("Calculate");
    // The click returns while the run is still going on; a run made inside the click handler would
    // already be over here.
    QVERIFY(fixture.window->running());
    auto* progress = fixture.control<QProgressBar>("Progress");
    auto* cancel = fixture.control<QPushButton>("Cancel");
    // The bar appears only after a delay, so short runs do not make it flash. The check below
    // processes events until bar and button are both visible, for ten seconds at most.
    QVERIFY(!progress->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible() && cancel->isVisible(), 10000);
    // The window answers while the run goes on.
    fixture.control<QRadioButton>("PhaseOption")->setChecked(true);
    QCOMPARE(cancel->text(), QStringLiteral("&Annulla"));
    // The spy is connected before the click, so the end of the run is caught however soon it
    // comes.
    QSignalSpy finished(fixture.window.get(), &ToleranceWindow::analysisFinished);
    fixture.click("Cancel");
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!progress->isVisible());
    // The settings are still those of the first run, 1000 runs and not 1000000. Result and
    // settings are kept together and are replaced only by a completed run.
    QCOMPARE(fixture.window->result()->settings.runs, std::int64_t{1000});
    QCOMPARE(fixture.window->result()->statistics[0].mean, meanBefore);
    QVERIFY(fixture.messages.empty());
}

void TestToleranceWindow::escapeStopsARunThenCloses() {
    WindowFixture fixture(ExampleRecord(20000));
    fixture.setText("Runs", "1000000");
    fixture.click("Calculate");
    QVERIFY(fixture.window->running());
    QSignalSpy finished(fixture.window.get(), &ToleranceWindow::analysisFinished);
    // The key goes to a line edit and not to the window, so the test also covers Escape on its way
    // up from the focused field.
    QTest::keyClick(fixture.control<QLineEdit>("Seed"), Qt::Key_Escape);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(fixture.window->isVisible());
    // No run had completed before this one, so after cancelling there is nothing to fall back on
    // and the result stays null.
    QVERIFY(fixture.window->result() == nullptr);
    // The same key now finds no run to stop and closes the window.
    QTest::keyClick(fixture.control<QLineEdit>("Seed"), Qt::Key_Escape);
    QVERIFY(!fixture.window->isVisible());
}

void TestToleranceWindow::exportsWriteWholeFiles() {
    WindowFixture fixture(ExampleRecord(200));
    fixture.setText("Runs", "25");
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    // The menu is made after the run has finished, and all its entries are expected to be enabled
    // then.
    const std::unique_ptr<QMenu> menu = fixture.window->makeMenu();
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
        QVERIFY(action->isEnabled());
    }
    QCOMPARE(texts, (QStringList{"Copia immagine", "Salva immagine\u2026",
                                 "Esporta inviluppo\u2026", "Esporta prove\u2026"}));
    QTemporaryDir folder;
    // A file that cannot be opened reads as empty, so a missing export shows up as a failed
    // comparison.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    fixture.nextPath = folder.filePath("picture.png");
    menu->findChild<QAction*>("SaveImage")->trigger();
    QImage png;
    QVERIFY(png.load(fixture.nextPath));
    // A lower bound and not an exact width, since the plot's size follows the window's layout and
    // the pixel ratio of the screen.
    QVERIFY(png.width() > 500);
    // The same entry writes either kind of picture, and the suffix of the chosen path decides
    // which.
    fixture.nextPath = folder.filePath("picture.svg");
    menu->findChild<QAction*>("SaveImage")->trigger();
    QVERIFY(read(fixture.nextPath).contains("<svg"));

    fixture.nextPath = folder.filePath("envelope.csv");
    menu->findChild<QAction*>("ExportEnvelope")->trigger();
    const QList<QByteArray> envelope = read(fixture.nextPath).split('\n');
    // The header, samples 0 to N within the range, the end of the last line.
    QCOMPARE(envelope.size(), 1 + 201 + 1);
    QCOMPARE(QString::fromUtf8(envelope[0]),
             QString::fromStdString(ToleranceEnvelopeCsv(*fixture.window->result()))
                 .section('\n', 0, 0));

    fixture.nextPath = folder.filePath("runs.csv");
    menu->findChild<QAction*>("ExportRuns")->trigger();
    // The bytes are compared whole, so a cut-off file or changed line ends would fail too.
    QCOMPARE(read(fixture.nextPath),
             QByteArray::fromStdString(ToleranceRunsCsv(*fixture.window->result())));
    QVERIFY(fixture.messages.empty());
}

void TestToleranceWindow::exportThatCannotBeWrittenSaysWhy() {
    WindowFixture fixture(ExampleRecord(100));
    fixture.setText("Runs", "5");
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    QTemporaryDir folder;
    // The folder "missing" does not exist, so the file cannot be created.
    fixture.nextPath = folder.filePath("missing/envelope.csv");
    fixture.window->exportEnvelope();
    QCOMPARE(fixture.messages.size(), std::size_t{1});
    // The same write is tried again to learn the reason, so the expected text does not depend on
    // the system's wording.
    const QString reason = WriteWholeFile(fixture.nextPath, "x");
    QCOMPARE(QString::fromStdString(fixture.messages.front()),
             WriteFailureMessage(fixture.nextPath, reason));
    // Neither attempt may leave a file behind.
    QVERIFY(!QFile::exists(fixture.nextPath));
}

// The copied and the saved picture are the plot as the window shows it: the PNG has the pixels of
// the window's plot at the screen's pixel ratio, and the SVG holds every caption around the plot
// box as text: the scale, the frequencies, the unit and the legend.
void TestToleranceWindow::savedPictureHoldsEveryCaption() {
    WindowFixture fixture(ExampleRecord(200));
    fixture.setText("Runs", "25");
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    QWidget* plot = fixture.control<QWidget>("TolerancePlot");
    // The focus frame is drawn on the widget but not in the saved picture, so the comparison with
    // a grab needs the plot without focus.
    QVERIFY(!plot->hasFocus());
    QTemporaryDir folder;

    fixture.nextPath = folder.filePath("picture.png");
    fixture.window->saveImage();
    QImage png;
    QVERIFY(png.load(fixture.nextPath));
    // Both images are brought to one format first, since a loaded PNG and a grab may store the
    // same colours differently.
    QImage shown = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1); // a PNG keeps no pixel ratio
    QCOMPARE(png.size(), plot->size() * plot->devicePixelRatioF());
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32), shown);
    // The menu is a temporary that lives to the end of this statement, which is long enough for
    // the action to run.
    fixture.window->makeMenu()->findChild<QAction*>("CopyImage")->trigger();
    QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    copied.setDevicePixelRatio(1);
    QCOMPARE(copied, shown);

    fixture.nextPath = folder.filePath("picture.svg");
    fixture.window->saveImage();
    QFile file(fixture.nextPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(file.readAll());
    QStringList texts;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("text")) {
            // By default the reader raises an error when a text element has children, so their
            // text is included. Trimming removes the blanks and line breaks around a caption.
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
    }
    // The loop also ends at malformed XML, as atEnd() is true after an error. Without this check a
    // broken file would look like one with captions missing.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    const QStringList captions = {"1.00E+00",
                                  "0",
                                  "1",
                                  "10",
                                  "100",
                                  "1k",
                                  "10k",
                                  "[Hz]",
                                  "nominale",
                                  "inviluppo Monte Carlo",
                                  "caso peggiore (angoli)"};
    for (const QString& caption : captions) {
        QVERIFY2(texts.contains(caption), qPrintable(caption + " in " + texts.join(" | ")));
    }
}

// The plot by keyboard: Tab reaches it, the focus shows around the picture and not in it, and
// the Menu key or Shift+F10 opens its context menu, once.
void TestToleranceWindow::plotByKeyboard_data() {
    // Key and modifiers travel as plain integers and are turned back into Qt's types where the key
    // is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestToleranceWindow::plotByKeyboard() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture fixture(ExampleRecord(100));
    fixture.setText("Runs", "5");
    fixture.click("Calculate");
    QVERIFY(WaitForAnalysis(*fixture.window));
    QWidget* plot = fixture.control<QWidget>("TolerancePlot");
    // Taken before the focus moves, as the reference for the comparison below.
    const QImage unfocused = plot->grab().toImage();
    fixture.control<QLineEdit>("TolR1")->setFocus();
    // The limit of 40 ends the search when Tab never reaches the plot; the comparison after the
    // loop then fails.
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != plot; ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), plot);
    const QImage focused = plot->grab().toImage();
    QVERIFY(focused != unfocused);
    const qreal ratio = plot->devicePixelRatioF();
    // Leaves out a border of 6 units on each side, hence 12 from the size, where the focus frame
    // is drawn. QImage::copy counts in pixels, so at ratio 2 the part starts at 12, 12.
    const QRect picture(QPoint(6, 6) * ratio, (plot->size() - QSize(12, 12)) * ratio);
    QCOMPARE(focused.copy(picture), unfocused.copy(picture));

    const QStringList menus = PopupsOpenedBy(
        [&] { QTest::keyClick(plot, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
    // Comparing the whole list also rules out a second popup from the same key.
    QCOMPARE(menus, QStringList{QStringLiteral("ToleranceMenu")});
}

// Provides main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestToleranceWindow)
#include "tst_tolerance_window.moc"
