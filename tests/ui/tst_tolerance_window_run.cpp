// SPDX-License-Identifier: MIT
// "Analisi di tolleranza" as a user leaves it and comes back to it: closed in the middle of a
// long run it goes at once; Return runs "Calcola"; results that no longer match their settings
// or their circuit say so.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "core/sweep_cache.h"
#include "tests/support/form1_fixture.h"
#include "ui/form1.h"
#include "ui/plot_form.h"
#include "ui/plot_menu.h"
#include "ui/plot_windows.h"
#include "ui/tolerance_window.h"

namespace {

// Callers vary only the sample count: 100 gives an analysis that soon completes, 1000000 one that
// is still computing when the window is closed.
PlotRecord ExampleRecord(std::int32_t sampleCount) {
    PlotRecord record;
    // Values are in base units, while the main window's fields take scaled ones: the 22.508 and 10
    // typed into Text6 and Text7 further down correspond to 22.508e-9 and 10000 here.
    record.circuit = {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    record.SampleCount = sampleCount;
    record.DecadeCount = 4;
    return record;
}

// True only for an analysis that ended with a result. It runs the event loop for up to 60 s while
// it waits, and a timeout counts as failure.
bool Finished(ToleranceWindow& window) {
    // A run that is already over will not emit the signal again, so waiting for it would use up
    // the whole minute and then fail.
    if (!window.running()) {
        return window.result() != nullptr;
    }
    QSignalSpy finished(&window, &ToleranceWindow::analysisFinished);
    // The signal's first argument is read only after wait() succeeds; before that the spy's list
    // is empty and has no first element.
    return finished.wait(60000) && finished.first().first().toBool();
}

// Matches both object name and type, at any depth below the window. A missing control ends the
// test program, so callers use the pointer unchecked; the window keeps ownership.
template <typename T> T* Control(const QWidget& window, const char* name) {
    auto* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no control %s", name);
    }
    return found;
}

// A small analysis, shown and complete.
std::unique_ptr<ToleranceWindow> Analysed() {
    auto window = std::make_unique<ToleranceWindow>(ExampleRecord(100));
    window->setMessageFunction([](const std::string& text) { qWarning("%s", text.c_str()); });
    Control<QLineEdit>(*window, "Runs")->setText(QStringLiteral("20"));
    window->show();
    window->calculate();
    // QVERIFY returns without a value and cannot stand in a function that returns a window, so a
    // failure is logged here and the window handed back.
    if (!Finished(*window)) {
        qWarning("the analysis did not finish");
    }
    return window;
}

QString StatusOf(const QWidget& window) {
    return Control<QLabel>(window, "Status")->text();
}

} // namespace

// Except where closing is tested, a unique_ptr holds the window, so a failed QVERIFY, which leaves
// the slot early, still destroys it and no later search of the top-level widgets finds it.
class TestToleranceWindowRun : public QObject {
    Q_OBJECT

private slots:
    // Closed a tenth of a second into a run of N = 10^6, the window goes and the event loop is
    // free again at once; nothing of the run is shown anywhere afterwards.
    void closingWhileComputingIsImmediate() {
        // The window deletes itself after closing; QPointer turns null when that happens, which is
        // how the test sees it gone.
        QPointer<ToleranceWindow> window =
            OpenToleranceWindow(ExampleRecord(1000000), [](const std::string&) {});
        QVERIFY(window);
        QTest::qWait(100);
        // Had the run already ended, closing would prove nothing about interrupting it.
        QVERIFY(window->running());
        QElapsedTimer clock;
        clock.start();
        window->close();
        bool loopFree = false;
        // A zero timer fires only once control is back in the event loop, so the flag shows that
        // nothing blocks it.
        QTimer::singleShot(0, [&loopFree] { loopFree = true; });
        QTRY_VERIFY_WITH_TIMEOUT(loopFree && window.isNull(), 500);
        // The timeout above starts counting only after close() has returned. If close() itself
        // blocked for 600 ms, that check could still pass; this clock, started before close(),
        // would read over 500 and fail.
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    }

    void returnRunsCalculate_data() {
        QTest::addColumn<QString>("focus");
        QTest::addRow("in a tolerance") << "TolC1";
        QTest::addRow("in the runs") << "Runs";
        QTest::addRow("on the spread") << "Distribution";
    }
    void returnRunsCalculate() {
        QFETCH(QString, focus);
        const std::unique_ptr<ToleranceWindow> window = Analysed();
        QCOMPARE(window->result()->settings.runs, std::int64_t{20});
        Control<QLineEdit>(*window, "Runs")->setText(QStringLiteral("30"));
        // Looked up as a plain QWidget because the rows name line edits as well as a combo box.
        QWidget* field = window->findChild<QWidget*>(focus);
        QVERIFY(field);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        // Checked before waiting: if Return started nothing, Finished() would find the old result
        // and return true at once.
        QVERIFY(window->running());
        QVERIFY(Finished(*window));
        QCOMPARE(window->result()->settings.runs, std::int64_t{30});
        // Return on "Chiudi" is that button's.
        Control<QPushButton>(*window, "Close")->setFocus();
        QTest::keyClick(Control<QPushButton>(*window, "Close"), Qt::Key_Return);
        QVERIFY(!window->isVisible());
        QVERIFY(!window->running());
    }

    // A refused field on Return: its message, and nothing runs.
    void returnOnARefusedField() {
        const std::unique_ptr<ToleranceWindow> window = Analysed();
        std::vector<std::string> messages;
        window->setMessageFunction(
            [&messages](const std::string& text) { messages.push_back(text); });
        QLineEdit* tolerance = Control<QLineEdit>(*window, "TolR1");
        tolerance->setText(QStringLiteral("31"));
        QTest::keyClick(tolerance, Qt::Key_Return);
        // Read straight after the key press, without running the event loop: the refusal has to
        // come while the key is handled, and only once.
        QCOMPARE(messages.size(), std::size_t{1});
        QVERIFY(!window->running());
    }

    void outdatedBySettings_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addRow("a tolerance") << "TolR2"
                                     << "2";
        QTest::addRow("the seed") << "Seed"
                                  << "7";
        QTest::addRow("a yield target") << "TargetFt"
                                        << "1000";
        // The text column is unused in this row, as the combo box is changed by index.
        QTest::addRow("the spread") << "Distribution"
                                    << "";
    }
    // The mark comes with the first change, goes when the settings are those of the results
    // again and after a new run; it moves no control.
    void outdatedBySettings() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        const std::unique_ptr<ToleranceWindow> window = Analysed();
        const QString done = StatusOf(*window);
        QVERIFY(done.endsWith(QStringLiteral(" s.")));
        QVERIFY(!window->resultsOutdated());
        // Lets pending layout work finish, so the recorded positions are the settled ones; the
        // same is done before they are compared.
        QCoreApplication::processEvents();
        const QRect calculate = Control<QPushButton>(*window, "Calculate")->geometry();
        const QRect plot = Control<QWidget>(*window, "TolerancePlot")->geometry();
        const auto change = [&](bool forth) {
            if (field == QLatin1String("Distribution")) {
                // Going back selects index 0, so this relies on the window starting with that
                // entry.
                Control<QComboBox>(*window, "Distribution")->setCurrentIndex(forth ? 1 : 0);
                return;
            }
            // Static, so the text saved by change(true) is still there for the separate call
            // change(false). The forward call must therefore come first.
            static QString before;
            QLineEdit* box = Control<QLineEdit>(*window, qPrintable(field));
            if (forth) {
                before = box->text();
                box->setText(text);
            } else {
                box->setText(before);
            }
        };
        change(true);
        QVERIFY(window->resultsOutdated());
        QVERIFY(StatusOf(*window).startsWith(QStringLiteral("Risultati non aggiornati")));
        QCoreApplication::processEvents();
        QCOMPARE(Control<QPushButton>(*window, "Calculate")->geometry(), calculate);
        QCOMPARE(Control<QWidget>(*window, "TolerancePlot")->geometry(), plot);
        change(false);
        QVERIFY(!window->resultsOutdated());
        QCOMPARE(StatusOf(*window), done);
        change(true);
        QVERIFY(window->calculate());
        // The field keeps its changed value here; the mark goes because the new results were
        // computed with it.
        QVERIFY(Finished(*window));
        QVERIFY(!window->resultsOutdated());
    }

    // From the verification area: an edited field of the circuit marks the results; f does not.
    void outdatedByTheVerificationCircuit() {
        Form1Fixture main;
        main.setText("Text6", "22.508");
        main.setText("Text7", "10");
        main.setText("Text8", "10");
        main.setText("Text11", "200000");
        main.setText("Text12", "3");
        main.setText("Text13", "11.254");
        main.setText("Text15", "100");
        main.form->openToleranceAnalysis();
        ToleranceWindow* window = nullptr;
        // The opening call hands back no pointer, so the window is searched for among the
        // top-level widgets and the first match is kept.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            window = window ? window : qobject_cast<ToleranceWindow*>(top);
        }
        QVERIFY(window);
        // Declared after the main window, so the tolerance window is destroyed before it.
        const std::unique_ptr<ToleranceWindow> owner(window);
        QVERIFY(Finished(*window));
        QVERIFY(!window->resultsOutdated());
        main.setText("Text14", "500");
        // A fixed wait, because something that must not happen cannot be polled for: QTRY_VERIFY
        // would pass at its first look, before a late mark could appear.
        QTest::qWait(400);
        QVERIFY(!window->resultsOutdated());
        main.setText("Text7", "12");
        QTRY_VERIFY(window->resultsOutdated());
        main.setText("Text7", "10");
        QTRY_VERIFY(!window->resultsOutdated());
    }

    // From a plot window: a new plot there marks the results of the old one.
    void outdatedByANewPlot() {
        // The state and the sweeps come first because the plot windows and the form are built on
        // them; destruction runs in reverse, so both outlive their users.
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        Form1 main(state, sweeps, &windows);
        main.setMessageFunction([](const std::string& text) { qWarning("%s", text.c_str()); });
        const auto set = [&main](const char* name, const char* text) {
            main.findChild<QLineEdit*>(QString::fromLatin1(name))
                ->setText(QString::fromLatin1(text));
        };
        set("Text6", "22.508");
        set("Text7", "10");
        set("Text8", "10");
        set("Text13", "11.254");
        set("Text15", "200");
        main.findChild<QRadioButton*>("Option3")->setChecked(true);
        QTest::mouseClick(main.findChild<QPushButton*>("Command5"), Qt::LeftButton);
        PlotForm& plot = windows.form(3);
        // The action is found by object name and triggered directly, so no menu has to be opened
        // on screen.
        MakePlotMenu(plot.menuContext())->findChild<QAction*>("ToleranceAnalysis")->trigger();
        ToleranceWindow* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            window = window ? window : qobject_cast<ToleranceWindow*>(top);
        }
        QVERIFY(window);
        const std::unique_ptr<ToleranceWindow> owner(window);
        QVERIFY(Finished(*window));
        QVERIFY(!window->resultsOutdated());
        set("Text7", "12");
        // The same option is still checked, so this second click plots the edited circuit in place
        // of the one the results came from.
        QTest::mouseClick(main.findChild<QPushButton*>("Command5"), Qt::LeftButton);
        QTRY_VERIFY(window->resultsOutdated());
    }
};

// Supplies main() with an application object and runs the private slots; the moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestToleranceWindowRun)
#include "tst_tolerance_window_run.moc"
