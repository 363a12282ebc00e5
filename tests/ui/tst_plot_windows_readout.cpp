// SPDX-License-Identifier: MIT
#include <QtTest>

#include "tests/support/plot_windows_fixture.h"

// The cursor read-out of the plot windows, driven by mouse moves over Picture1.

namespace {

const char* const kModulusHalf[] = {"Label18", "Label19", "Label22", "Label23", "Label24"};
const char* const kPhaseHalf[] = {"Label20", "Label21", "Label25", "Label26", "Label27", "Label28"};

void VerifyHalfShown(const PlotForm& window, bool modulus) {
    for (const char* name : kModulusHalf) {
        QVERIFY2(LabelOf(&window, name)->isHidden() != modulus, name);
    }
    for (const char* name : kPhaseHalf) {
        QVERIFY2(LabelOf(&window, name)->isHidden() == modulus, name);
    }
}

// Writes down, in order, each time one of the read-out panel's labels is shown or hidden.
class VisibilityRecorder : public QObject {
public:
    explicit VisibilityRecorder(const PlotForm& window) {
        for (const char* name : kModulusHalf) {
            LabelOf(&window, name)->installEventFilter(this);
        }
        for (const char* name : kPhaseHalf) {
            LabelOf(&window, name)->installEventFilter(this);
        }
    }
    QStringList changes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            changes << (event->type() == QEvent::Show ? "show " : "hide ") + watched->objectName();
        }
        return false;
    }
};

struct ReadoutFixture {
    AnalysisState state;
    SweepCache sweeps;
    PlotWindows windows{state, sweeps};
    ReadoutFixture() { StoreExampleCircuit(state); }
};

} // namespace

class PlotReadoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { PinLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void readout_data() {
        QTest::addColumn<int>("decadeCount");
        QTest::addColumn<bool>("phase");
        QTest::addColumn<int>("customRange");
        QTest::addColumn<int>("lowDecade");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tooltip");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        QTest::newRow("Form4, middle of the axis")
            << 3 << false << 0 << 0 << english << 5000.0 << 5000.0 << "31.62"
            << "0.50"
            << "f= 31.62 ; |Vo/Vi|= 0.50";
        QTest::newRow("Form4, end of the data area")
            << 3 << false << 0 << 0 << english << 10000.0 << 10000.0 << "1000.00"
            << "1.00"
            << "f= 1000.00 ; |Vo/Vi|= 1.00";
        QTest::newRow("Form4, right edge of the box")
            << 3 << false << 0 << 0 << english << 11000.0 << 0.0 << "1995.26"
            << "0.00"
            << "f= 1995.26 ; |Vo/Vi|= 0.00";
        QTest::newRow("Form3, custom range from 100 Hz, left edge")
            << 2 << false << 1 << 3 << english << 0.0 << 11000.0 << "100.00"
            << "1.10"
            << "f= 100.00 ; |Vo/Vi|= 1.10";
        QTest::newRow("Form3, custom range from 100 Hz, end")
            << 2 << false << 1 << 3 << english << 10000.0 << 5000.0 << "10000.00"
            << "0.50"
            << "f= 10000.00 ; |Vo/Vi|= 0.50";
        QTest::newRow("Form7, phase")
            << 6 << true << 0 << 0 << english << 5000.0 << 7000.0 << "1000.00"
            << "44.98"
            << "f= 1000.00 ; fase di Vo/Vi = 44.98";
        QTest::newRow("Form7, modulus prefix with a blank")
            << 6 << false << 0 << 0 << english << 5000.0 << 5000.0 << "1000.00"
            << "0.50"
            << "f= 1000.00 ; |Vo/Vi| = 0.50";
        QTest::newRow("Form2, phase, top of the phase scale")
            << 1 << true << 0 << 0 << english << 5000.0 << 9000.0 << "3.16"
            << "89.96"
            << "f= 3.16 ; fase Vo/Vi = 89.96";
        QTest::newRow("Form6, phase, bottom of the box")
            << 5 << true << 0 << 0 << english << 0.0 << 0.0 << "1.00"
            << "-112.45"
            << "f= 1.00 ; fase Vo/Vi = -112.45";
        QTest::newRow("Form4, comma locale")
            << 3 << false << 0 << 0 << italian << 5000.0 << 5000.0 << "31,62"
            << "0,50"
            << "f= 31,62 ; |Vo/Vi|= 0,50";
    }
    void readout() {
        QFETCH(int, decadeCount);
        QFETCH(bool, phase);
        QFETCH(int, customRange);
        QFETCH(int, lowDecade);
        QFETCH(QLocale, locale);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, frequency);
        QFETCH(QString, value);
        QFETCH(QString, tooltip);
        PinLocale(locale);
        ReadoutFixture f;
        f.state.CustomRange = static_cast<std::int16_t>(customRange);
        f.state.LowDecade = static_cast<std::int16_t>(lowDecade);
        PlotForm& window = f.windows.form(decadeCount);
        window.findChild<QRadioButton*>(phase ? "Option2" : "Option1")->setChecked(true);

        MoveMouseTo(window, x, y);

        QCOMPARE(LabelOf(&window, phase ? "Label20" : "Label18")->text(), frequency);
        QCOMPARE(LabelOf(&window, phase ? "Label21" : "Label19")->text(), value);
        QCOMPARE(window.plotBox()->toolTip(), tooltip);
        // The other pair keeps its empty start text.
        QCOMPARE(LabelOf(&window, phase ? "Label18" : "Label20")->text(), QString());
        VerifyHalfShown(window, !phase);
    }

    // The option counts at the next move, not when it is chosen; a move with a button held
    // counts like any other.
    void optionTakesEffectAtTheNextMove() {
        ReadoutFixture f;
        PlotForm& window = f.windows.form(4);
        MoveMouseTo(window, 2500, 10000);
        VerifyHalfShown(window, true);
        QCOMPARE(LabelOf(&window, "Label18")->text(), QStringLiteral("10.00"));

        window.findChild<QRadioButton*>("Option2")->setChecked(true);
        VerifyHalfShown(window, true);
        QCOMPARE(LabelOf(&window, "Label20")->text(), QString());

        MoveMouseTo(window, 2500, 5000, Qt::LeftButton);
        VerifyHalfShown(window, false);
        QCOMPARE(LabelOf(&window, "Label20")->text(), QStringLiteral("10.00"));
        QCOMPARE(LabelOf(&window, "Label21")->text(), QStringLiteral("0.00"));
        // The modulus boxes keep their last texts while hidden.
        QCOMPARE(LabelOf(&window, "Label18")->text(), QStringLiteral("10.00"));

        window.findChild<QRadioButton*>("Option1")->setChecked(true);
        MoveMouseTo(window, 2500, 5000);
        VerifyHalfShown(window, true);
    }

    // Switching the mode shows the boxes of the new mode before it hides the others, then
    // sets the captions of the modulus half and last those of the phase half.
    void panelHalvesSwitchInOrder_data() {
        QTest::addColumn<bool>("toPhase");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("modulus to phase")
            << true << QStringList{"show Label20", "show Label21", "hide Label18", "hide Label19",
                                   "hide Label22", "hide Label23", "hide Label24", "show Label25",
                                   "show Label26", "show Label27", "show Label28"};
        QTest::newRow("phase to modulus")
            << false << QStringList{"show Label18", "show Label19", "hide Label20", "hide Label21",
                                    "show Label22", "show Label23", "show Label24", "hide Label25",
                                    "hide Label26", "hide Label27", "hide Label28"};
    }
    void panelHalvesSwitchInOrder() {
        QFETCH(bool, toPhase);
        QFETCH(QStringList, expected);
        ReadoutFixture f;
        PlotForm& window = f.windows.form(2);
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QRadioButton*>(toPhase ? "Option1" : "Option2")->setChecked(true);
        MoveMouseTo(window, 5000, 5000);

        VisibilityRecorder recorder(window);
        window.findChild<QRadioButton*>(toPhase ? "Option2" : "Option1")->setChecked(true);
        MoveMouseTo(window, 5000, 5000);
        QCOMPARE(recorder.changes, expected);
        VerifyHalfShown(window, !toPhase);
    }

    // Each move reads the state as it is now: components stored since the last move count,
    // and an amplifier of no gain gives no value instead of a crash.
    void readoutFollowsTheState() {
        ReadoutFixture f;
        PlotForm& window = f.windows.form(3);
        MoveMouseTo(window, 5000, 10000);
        QCOMPARE(LabelOf(&window, "Label19")->text(), QStringLiteral("1.00"));

        f.state.Avo = 0;
        MoveMouseTo(window, 5000, 10000);
        QCOMPARE(LabelOf(&window, "Label18")->text(), QStringLiteral("31.62"));
        QCOMPARE(LabelOf(&window, "Label19")->text(), QStringLiteral("n.d."));
        QCOMPARE(window.plotBox()->toolTip(), QStringLiteral("f= 31.62 ; |Vo/Vi|= n.d."));

        f.state.Avo = 200000;
        f.state.CustomRange = 1;
        f.state.LowDecade = 2;
        MoveMouseTo(window, 5000, 10000);
        QCOMPARE(LabelOf(&window, "Label18")->text(), QStringLiteral("316.23"));
        QCOMPARE(LabelOf(&window, "Label19")->text(), QStringLiteral("1.00"));
    }

    // Moves over any of the windows share one sweep while the circuit stays the same, also
    // with the largest N: only a sweep writes the sample arrays, so a mark in them shows that
    // none ran again. A changed component sweeps afresh.
    void movesShareOneSweep() {
        ReadoutFixture f;
        f.state.SampleCount = kMaxSampleCount;
        PlotForm& form4 = f.windows.form(3);
        MoveMouseTo(form4, 5000, 10000);
        QCOMPARE(f.state.MagnitudeSamples.size(), std::size_t{kMaxSampleCount} + 3);
        QCOMPARE(LabelOf(&form4, "Label19")->text(), QStringLiteral("1.00"));

        constexpr double kMark = -1;
        f.state.MagnitudeSamples.Own()[1] = kMark;
        MoveMouseTo(form4, 10000, 5000);
        PlotForm& form7 = f.windows.form(6);
        form7.findChild<QRadioButton*>("Option2")->setChecked(true);
        MoveMouseTo(form7, 5000, 7000);
        QCOMPARE(f.state.MagnitudeSamples[1], kMark);
        QCOMPARE(LabelOf(&form4, "Label18")->text(), QStringLiteral("1000.00"));
        QCOMPARE(LabelOf(&form4, "Label19")->text(), QStringLiteral("0.50"));
        // (MaxPhase is 89.9996 with a million steps)
        QCOMPARE(form7.plotBox()->toolTip(), QStringLiteral("f= 1000.00 ; fase di Vo/Vi = 45.00"));

        f.state.C2 = 10e-9;
        MoveMouseTo(form7, 5000, 7000);
        QVERIFY(f.state.MagnitudeSamples[1] != kMark);
    }

    // The read-out leaves Picture1 in its own scale; the drawing is not touched.
    void readoutKeepsTheDrawing() {
        ReadoutFixture f;
        PlotForm& window = f.windows.form(6);
        window.Picture().SetScale(0, 110, 110, 0);
        const PlotLine line[] = {{0, 50, 100, 50}};
        window.Picture().DrawLines(line, LineColour::Foreground);
        const QImage before = window.plotBox()->image();
        MoveMouseTo(window, 100, 100);
        QCOMPARE(window.plotBox()->image(), before);
        const forms::UserScale& scale = window.plotBox()->scale();
        // The right edge and the top of the inner area are at 11000.
        QCOMPARE(scale.toUserX(scale.pixelSize().width()), kReadoutScale);
        QCOMPARE(scale.toUserY(0), kReadoutScale);
    }
};

QTEST_MAIN(PlotReadoutTest)
#include "tst_plot_windows_readout.moc"
