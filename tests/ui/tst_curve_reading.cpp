// SPDX-License-Identifier: MIT
// "Leggi sulla curva" in the plot windows' menu: off at start and then invisible, on it adds
// the response at the cursor's frequency to the tooltip and a marker on the curve, and each
// window keeps its choice while the program runs.

#include <QMenu>
#include <QtTest>

#include <cmath>
#include <memory>

#include "core/numeric_text.h"
#include "core/transfer_function.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/plot_windows_fixture.h"
#include "ui/plots/curve_reading.h"
#include "ui/plots/plot_menu.h"

namespace {

// The offscreen platform cannot raise a window and says so on every plot.
void DropRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QStringLiteral("does not support raise()")))
        qt_message_output(type, context, text);
}

struct CurveFixture {
    std::unique_ptr<AnalysisState> state = std::make_unique<AnalysisState>();
    std::unique_ptr<SweepCache> sweeps = std::make_unique<SweepCache>();
    std::unique_ptr<PlotWindows> windows = std::make_unique<PlotWindows>(*state, *sweeps);
    QPointer<Form1> form;

    CurveFixture() {
        form = new Form1(*state, *sweeps, windows.get());
        form->setMessageFunction([](const std::string&) {});
    }
    ~CurveFixture() { delete form.data(); }
    CurveFixture(const CurveFixture&) = delete;
    CurveFixture& operator=(const CurveFixture&) = delete;

    // "Calcola", "Inserisci" and the fixed-range plot of three decades (Form4).
    PlotForm& plotExample() {
        form->findChild<QPushButton*>("Command1")->click();
        form->findChild<QPushButton*>("Command7")->click();
        form->findChild<QRadioButton*>("Option3")->setChecked(true);
        form->findChild<QPushButton*>("Command5")->click();
        return windows->form(3);
    }
};

QAction* ReadCurveEntry(QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->objectName() == QLatin1String("ReadCurve"))
            return action;
    return nullptr;
}

void SetReadCurve(PlotForm& window, bool on) {
    const std::unique_ptr<QMenu> menu = MakePlotMenu(window.menuContext());
    QAction* entry = ReadCurveEntry(*menu);
    QVERIFY(entry && entry->isCheckable());
    if (entry->isChecked() != on)
        entry->trigger();
}

struct Shown {
    QStringList texts; // Label18 to Label21 and the tooltip
    QImage picture;    // the plot box as the screen shows it
};

Shown ShownAt(PlotForm& window, double x, double y) {
    MoveMouseTo(window, x, y);
    return {{LabelOf(&window, "Label18")->text(), LabelOf(&window, "Label19")->text(),
             LabelOf(&window, "Label20")->text(), LabelOf(&window, "Label21")->text(),
             window.plotBox()->toolTip()},
            window.plotBox()->grab().toImage()};
}

// The number after prefix in text, read with a comma as the decimal separator.
double NumberAfter(const QString& text, const QString& prefix) {
    const qsizetype at = text.indexOf(prefix);
    if (at < 0)
        return std::nan("");
    QString number = text.mid(at + prefix.size()).section(QLatin1Char(' '), 0, 0);
    number.remove(QChar(0x00B0));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return number.toDouble();
}

} // namespace

class CurveReadingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInstallMessageHandler(DropRaiseWarnings); }
    void init() { PinLocale(ItalianLocale()); }

    // Off at start; turned on and off again, every read-out text and the picture are what
    // they were with the entry never touched.
    void offLeavesEverythingAsItWas() {
        CurveFixture f;
        PlotForm& window = f.plotExample();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            const std::unique_ptr<QMenu> menu = MakePlotMenu(window.menuContext());
            QAction* entry = ReadCurveEntry(*menu);
            QVERIFY(entry);
            QVERIFY(!entry->isChecked());
        }
        const QImage image = window.plotBox()->image();
        const double positions[][2] = {{5000, 7000}, {1234, 9999}, {10500, 300}, {0, 11000}};
        for (const bool phase : {false, true}) {
            window.findChild<QRadioButton*>(phase ? "Option2" : "Option1")->setChecked(true);
            for (const auto& at : positions) {
                const Shown untouched = ShownAt(window, at[0], at[1]);
                QVERIFY(!untouched.texts.last().contains('\n'));
                SetReadCurve(window, true);
                ShownAt(window, at[0], at[1]);
                SetReadCurve(window, false);
                const Shown off = ShownAt(window, at[0], at[1]);
                QCOMPARE(off.texts, untouched.texts);
                QCOMPARE(off.picture, untouched.picture);
            }
        }
        QCOMPARE(window.plotBox()->image(), image);
    }

    // On: the read-out boxes and the first line as off; the second line the response of
    // the plotted circuit at the cursor's frequency, 10^(3 x / 10000) Hz in Form4.
    void secondLineIsTheResponse_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("phaseMode");
        QTest::newRow("10 Hz, modulus") << 10000.0 / 3 << 2000.0 << false;
        QTest::newRow("natural frequency, modulus") << 10000.0 << 9000.0 << false;
        QTest::newRow("31.62 Hz, far above the curve") << 5000.0 << 10900.0 << false;
        QTest::newRow("200 Hz, phase") << 7667.0 << 1000.0 << true;
        QTest::newRow("1.2 kHz in the margin, phase") << 10264.0 << 5000.0 << true;
        QTest::newRow("left edge, 1 Hz") << 0.0 << 0.0 << false;
    }
    void secondLineIsTheResponse() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, phaseMode);
        CurveFixture f;
        PlotForm& window = f.plotExample();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QRadioButton*>(phaseMode ? "Option2" : "Option1")->setChecked(true);
        const Shown off = ShownAt(window, x, y);
        SetReadCurve(window, true);
        const Shown on = ShownAt(window, x, y);
        QCOMPARE(on.texts.mid(0, 4), off.texts.mid(0, 4));
        const QStringList lines = on.texts.last().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), off.texts.last());

        const double frequency = std::pow(10.0, 3 * static_cast<float>(x) / 10000.0);
        const Response response = ComputeResponse(CircuitOf(*f.state), frequency);
        const QString line = lines.last();
        QVERIFY2(line.startsWith(QStringLiteral("sulla curva: ")), qPrintable(line));
        QCOMPARE(NumberAfter(line, QStringLiteral("|Vo/Vi| = ")),
                 std::round(response.Magnitude * 100) / 100);
        QCOMPARE(NumberAfter(line, QStringLiteral("(")),
                 std::round(20 * std::log10(response.Magnitude) * 100) / 100);
        // The real phase: up to 1.2 kHz between 0 and -180 degrees, so the folded phase, or
        // 180 degrees below it where it folded to a positive value past the natural frequency.
        const double real = NumberAfter(line, QStringLiteral("fase = "));
        const double folded = response.PhaseDeg > 0 ? response.PhaseDeg - 180 : response.PhaseDeg;
        QVERIFY2(std::fabs(real - folded) <= 0.0051, qPrintable(line));

        // The marker sits on the curve of the mode, at the cursor's x.
        const auto* marker = window.plotBox()->findChild<QWidget*>("CurveMarker");
        QVERIFY(marker && marker->isVisible());
        const QSizeF inner(window.plotBox()->innerSize());
        const double curveY = phaseMode ? 5000 + response.PhaseDeg * 4000 / f.state->MaxPhase
                                        : response.Magnitude * 10000 / f.state->MaxMagnitude;
        const QPointF expected =
            QPointF(x * inner.width() / 11000, (11000 - curveY) * inner.height() / 11000) +
            QPointF(window.plotBox()->contentsRect().topLeft());
        const QPointF centre = QRectF(marker->geometry()).center();
        QVERIFY2(std::fabs(centre.x() - expected.x()) <= 1 &&
                     std::fabs(centre.y() - expected.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }

    // Each window keeps its choice until the program ends, also when it is discarded from
    // its title bar and made again; the other windows and a new program start off.
    void rememberedPerWindow() {
        CurveFixture f;
        PlotForm& window = f.plotExample();
        SetReadCurve(window, true);
        window.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.windows->existing(3));
        QVERIFY(f.windows->form(3).curveReading().isOn());
        QVERIFY(!f.windows->form(4).curveReading().isOn());
        PlotWindows another(*f.state, *f.sweeps);
        QVERIFY(!another.form(3).curveReading().isOn());
    }
};

QTEST_MAIN(CurveReadingTest)
#include "tst_curve_reading.moc"
