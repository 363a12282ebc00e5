// SPDX-License-Identifier: MIT
// The window "Limiti dell'amplificatore": opened from the verification area with the run's
// amplifier, a part too slow for the step flagged in red, a fast one within every limit, an
// amplifier without figures that says what is missing, and refused fields.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include "core/opamp_limits.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "ui/analyses/limits_window.h"
#include "ui/kit/amplifier_choice.h"

namespace {

// The same circuit the verification test types into its fields, here in base units: 22.508 nF is
// 22.508e-9 and 3 MHz is 3e6.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

PlotRecord ExampleRecord() {
    PlotRecord record;
    record.circuit = kExample;
    record.SampleCount = 1000;
    record.DecadeCount = 6;
    return record;
}

// Takes the slew rate in volts per microsecond and stores it in volts per second, so 0.5 becomes
// 5e5. Figures not passed here keep the model's defaults.
OpAmpModel Amplifier(double slewVPerUs, double supply, double swing, double currentA) {
    OpAmpModel model;
    model.SlewRate = slewVPerUs * 1e6;
    model.Supply = supply;
    model.SwingFromRail = swing;
    model.OutputCurrent = currentA;
    return model;
}

// True only when a run ends with a result. A run that is already over has sent its signal, and a
// spy made now would wait the full 30 seconds for nothing, so that case is answered from limits()
// instead.
bool WaitForResult(LimitsWindow& window) {
    if (!window.running()) {
        return window.limits() != nullptr;
    }
    QSignalSpy finished(&window, &LimitsWindow::analysisFinished);
    return finished.wait(30000) && finished.first().first().toBool();
}

} // namespace

// Needed for a model to be a test data column; it has to stand at global scope, ahead of the first
// addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(OpAmpModel)

class TestLimitsWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and data row. The run's amplifier is shared by the whole process, so
    // one left by an earlier test would otherwise reach the next.
    void init() {
        PinPointLocale();
        kit::RunAmplifier() = {};
    }
    // Runs even after a failed check, and removes the window the menu entry opened, which no test
    // owns. Windows local to a test are already destroyed by now, so none is deleted twice.
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<LimitsWindow*>(widget)) {
                delete widget;
            }
        }
        kit::RunAmplifier() = {};
    }

    void opensFromTheVerificationAreaWithTheAmplifier() {
        Form1Fixture main;
        const std::pair<const char*, const char*> texts[] = {
            {"Text6", "22.508"}, {"Text7", "10"},      {"Text8", "10"},   {"Text11", "200000"},
            {"Text12", "3"},     {"Text13", "11.254"}, {"Text15", "1000"}};
        for (const auto& [name, text] : texts) {
            main.setText(name, text);
        }
        // Set before the entry is triggered, since the window is expected to open with this model.
        kit::RunAmplifier().model = Amplifier(0.5, 15, 1.5, 0.02);
        const std::unique_ptr<QMenu> menu = main.form->makeVerificationMenu();
        QAction* entry = menu->findChild<QAction*>("AmplifierLimits");
        QVERIFY(entry);
        entry->trigger();
        QVERIFY(main.messages.empty());
        // Triggering the entry hands back no window, so it is looked for among the top-level
        // widgets.
        LimitsWindow* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<LimitsWindow*>(widget)) {
                window = found;
            }
        }
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Limiti dell'amplificatore"));
        QCOMPARE(window->model(), kit::RunAmplifier().model);
        // Nothing here calls calculate(), so this passes only if opening the window also starts
        // the run.
        QVERIFY(WaitForResult(*window));
    }

    // The verdict of each limit, one line each; a warning in red.
    void verdictsOfEachLimit_data() {
        QTest::addColumn<OpAmpModel>("model");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QStringList>("verdicts"); // slope, output, current
        QTest::newRow("slow part")
            << Amplifier(0.001, 15, 1.5, 0.02) << "1"
            << QStringList{"ATTENZIONE, supera lo slew rate", "entro i limiti", "entro i limiti"};
        QTest::newRow("fast part")
            << Amplifier(100, 15, 1.5, 0.02) << "1"
            << QStringList{"entro i limiti", "entro i limiti", "entro i limiti"};
        // The step is 14 V in size against 15 - 1.5 = 13.5, and its minus sign must not hide the
        // excess. The output current is down to 0.5 mA, while 100 V/µs still leaves the slope
        // within its limit.
        QTest::newRow("step beyond the swing and the current")
            << Amplifier(100, 15, 1.5, 0.0005) << "-14"
            << QStringList{"entro i limiti", "ATTENZIONE, supera l'escursione d'uscita",
                           "ATTENZIONE, supera la corrente d'uscita"};
        QTest::newRow("no figures")
            << OpAmpModel{} << "1"
            << QStringList{"slew rate non dato", "alimentazione o escursione non date",
                           "corrente d'uscita non data"};
    }
    void verdictsOfEachLimit() {
        QFETCH(OpAmpModel, model);
        QFETCH(QString, height);
        QFETCH(QStringList, verdicts);
        LimitsWindow window(ExampleRecord(), model);
        QStringList messages;
        window.setMessageFunction(
            [&messages](const std::string& text) { messages << QString::fromStdString(text); });
        window.findChild<QLineEdit*>("StepHeight")->setText(height);
        // True means the fields were accepted; the result may come later, hence the wait that
        // follows.
        QVERIFY(window.calculate());
        QVERIFY(WaitForResult(window));
        QCOMPARE(window.limits()->LargestSlope,
                 StepLimitsOf(kExample, model, height.toDouble()).LargestSlope);
        const QStringList lines = window.lines();
        QCOMPARE(lines.size(), 6);
        auto* list = window.findChild<QListWidget*>("LimitsList");
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(lines[i + 1].contains(verdicts[i]), qPrintable(lines[i + 1]));
            // Checked both ways: a warning must be red, and a passed limit or a missing figure
            // must not be.
            QCOMPARE(list->item(i + 1)->foreground().color() == QColor(192, 0, 0),
                     verdicts[i].startsWith("ATTENZIONE"));
        }
        QCOMPARE(messages, QStringList());
    }

    void refusedFieldRunsNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("step of 0") << "StepHeight"
                                   << "0" << kBadStepHeight;
        // A decimal comma is refused, not read as 1.5 or cut to 1.
        QTest::newRow("step not a number") << "StepHeight"
                                           << "1,5" << kBadStepHeight;
        QTest::newRow("negative amplitude") << "SineAmplitude"
                                            << "-1" << kBadSineAmplitude;
    }
    void refusedFieldRunsNothing() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        LimitsWindow window(ExampleRecord(), Amplifier(1, 15, 1.5, 0.02));
        QStringList messages;
        window.setMessageFunction(
            [&messages](const std::string& shown) { messages << QString::fromStdString(shown); });
        window.findChild<QLineEdit*>(field)->setText(text);
        QVERIFY(!window.calculate());
        QCOMPARE(messages, QStringList{message});
        // The window is new and has no earlier result, so a null limits() shows that the refused
        // call produced none.
        QVERIFY(!window.running() && !window.limits());
    }
};

QTEST_MAIN(TestLimitsWindow)
#include "tst_limits_window.moc"
