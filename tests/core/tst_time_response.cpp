// SPDX-License-Identifier: MIT
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <string>

#include "core/circuit_figures.h"
#include "core/component_design.h"
#include "core/figure_text.h"
#include "core/time_report.h"
#include "core/time_response.h"
#include "core/transfer_function.h"
#include "tests/support/double_compare.h"
#include "tests/support/example_circuit.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An amplifier of gain 1e12 and crossover 1e9 MHz: the stage is the second-order network alone
// to far below the tolerances of the closed forms.
constexpr double kIdealAvo = 1e12;
constexpr double kIdealFc = 1e15;

// R1 = R2 = r and the capacitors of damping zeta at natural frequency f0 (Hz, the program's 2 pi).
Circuit IdealOf(double zeta, double f0, double r = 10000) {
    const double w0 = kTwoPi * f0;
    return {r, r, 1 / (zeta * w0 * r), zeta / (w0 * r), kIdealAvo, kIdealFc};
}

// The stage of damping zeta and natural frequency f0 on resistors r1, r2 and a given amplifier.
Circuit Shaped(double zeta, double f0, double r1, double r2, double avo, double fc) {
    const double w0 = kTwoPi * f0;
    const double c2 = 2 * zeta / (w0 * (r1 + r2));
    const double c1 = 1 / (w0 * w0 * r1 * r2 * c2);
    return {r1, r2, c1, c2, avo, fc};
}

Circuit Example() {
    AnalysisState state;
    StoreExampleCircuit(state);
    return CircuitOf(state);
}

// 1 - (1 + w0 t) e^(-w0 t): the critically damped step.
double CriticalStep(double w0, double t) {
    return 1 - (1 + w0 * t) * std::exp(-w0 * t);
}

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestTimeResponse : public QObject {
    Q_OBJECT

private slots:
    void idealSecondOrder_data();
    void idealSecondOrder();
    void doublePoleKeepsItsDigits_data();
    void doublePoleKeepsItsDigits();
    void neededCrossover_data();
    void neededCrossover();
    void realPhase_data();
    void realPhase();
    void groupDelayIsTheSlopeOfThePhase_data();
    void groupDelayIsTheSlopeOfThePhase();
    void noValue_data();
    void noValue();
    void honestAboutZero_data();
    void honestAboutZero();
    void ringingTooLongToFollow();
    void delayWithoutCancellation();
    void reports();
    void samples();
};

void TestTimeResponse::idealSecondOrder_data() {
    QTest::addColumn<double>("zeta");
    QTest::addColumn<double>("f0");
    QTest::addRow("zeta 0.05, 1 kHz") << 0.05 << 1000.0;
    QTest::addRow("zeta 0.1, 10 Hz") << 0.1 << 10.0;
    QTest::addRow("zeta 0.3, 200 Hz") << 0.3 << 200.0;
    QTest::addRow("zeta 0.5, 50 Hz") << 0.5 << 50.0;
    QTest::addRow("zeta 0.707106781, 1 kHz") << 0.707106781 << 1000.0;
    QTest::addRow("zeta 0.866, 3 kHz") << 0.866 << 3000.0;
    QTest::addRow("zeta 0.999, 1 kHz") << 0.999 << 1000.0;
    QTest::addRow("zeta 1 - 1e-9, 1 kHz") << 1 - 1e-9 << 1000.0;
    QTest::addRow("zeta 1, 10 kHz") << 1.0 << 10000.0;
    QTest::addRow("zeta 1 + 1e-9, 3 Hz") << 1 + 1e-9 << 3.0;
    QTest::addRow("zeta 1.5, 700 Hz") << 1.5 << 700.0;
    QTest::addRow("zeta 5, 100 Hz") << 5.0 << 100.0;
}

void TestTimeResponse::idealSecondOrder() {
    QFETCH(double, zeta);
    QFETCH(double, f0);
    const Circuit circuit = IdealOf(zeta, f0);
    const TimeFigures figures = TimeFiguresOf(circuit);
    const double w0 = kTwoPi * f0;

    COMPARE_DOUBLE(figures.naturalHz, f0, 1e-12);
    COMPARE_DOUBLE(figures.damping, zeta, 1e-12);
    COMPARE_DOUBLE(figures.quality, 1 / (2 * zeta), 1e-12);
    COMPARE_DOUBLE(figures.finalValue, kIdealAvo / (1 + kIdealAvo), 1e-15);
    COMPARE_DOUBLE(figures.delayAtDcSeconds, 2 * zeta / w0, 1e-9);
    COMPARE_DOUBLE(GroupDelaySeconds(circuit, 0), 2 * zeta / w0, 1e-9);
    // The cut-off of the design formula the program designs with.
    COMPARE_DOUBLE(figures.cutoffHz, f0 * CutoffRatio(zeta), 1e-9);

    // Overshoot exp(-pi zeta / sqrt(1 - zeta^2)) at pi / (w0 sqrt(1 - zeta^2)); none from 1 on,
    // and none where doubles cannot show it above the final value (zeta = 0.999: 3e-31).
    const double exact =
        zeta < 1 ? std::exp(-std::numbers::pi * zeta / std::sqrt(1 - zeta * zeta)) : 0.0;
    const double overshoot = exact >= std::numeric_limits<double>::epsilon() ? 100 * exact : 0.0;
    COMPARE_DOUBLE(figures.overshootPercent, overshoot, 1e-9);
    if (overshoot > 0) {
        COMPARE_DOUBLE(figures.peakSeconds, std::numbers::pi / (w0 * std::sqrt(1 - zeta * zeta)),
                       1e-9);
    } else {
        QVERIFY(std::isnan(figures.peakSeconds));
    }

    // The step at the times it reports: 10 % and 90 % apart by the rise time, 1 % and 2 % of
    // the final value at the settling times.
    const StepModel model = StepModelOf(circuit);
    const double final = figures.finalValue;
    for (const auto& [seconds, band] :
         {std::pair{figures.settling2Seconds, 0.02}, std::pair{figures.settling1Seconds, 0.01}}) {
        COMPARE_DOUBLE(std::fabs(StepValue(model, seconds) - final), band * final, 1e-9);
    }
    QVERIFY(figures.settling1Seconds > figures.settling2Seconds);
    QVERIFY(figures.riseSeconds > 0 && figures.riseSeconds < figures.settling2Seconds);
    const double span = StepSpanSeconds(figures);
    QVERIFY(span >= 10 / (zeta * w0) * (1 - 1e-12) && span > figures.settling1Seconds);
}

void TestTimeResponse::doublePoleKeepsItsDigits_data() {
    QTest::addColumn<double>("zeta");
    QTest::addRow("zeta 1") << 1.0;
    QTest::addRow("zeta 1 - 1e-9") << 1 - 1e-9;
    QTest::addRow("zeta 1 + 1e-9") << 1 + 1e-9;
    QTest::addRow("zeta 1 - 1e-14") << 1 - 1e-14;
    QTest::addRow("zeta 1 + 1e-14") << 1 + 1e-14;
}

// Within 1e-9 of a double pole the step is the critically damped one to within 1e-9 (what the
// change of zeta itself makes) at every time: no digits are lost to the nearly equal poles.
void TestTimeResponse::doublePoleKeepsItsDigits() {
    QFETCH(double, zeta);
    const double f0 = 1000;
    const double w0 = kTwoPi * f0;
    const StepModel model = StepModelOf(IdealOf(zeta, f0));
    QVERIFY(model.valid);
    // And 5e-12 for what the amplifier changes: its gain of 1e12 delays the step by about
    // (R1 C1 + R1 C2 + R2 C2) / Avo = 3 / (1e12 w0).
    const double tolerance = 2 * std::fabs(zeta - 1) + 5e-12;
    for (int i = 0; i <= 400; ++i) {
        const double t = i * 0.05 / w0;
        COMPARE_DOUBLE_ABS(StepValue(model, t), CriticalStep(w0, t), tolerance);
    }
}

void TestTimeResponse::neededCrossover_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addRow("example") << Example();
    QTest::addRow("zeta 0.2") << Shaped(0.2, 2000, 10e3, 10e3, 2e5, 3e6);
    QTest::addRow("zeta 2") << Shaped(2, 100, 10e3, 10e3, 2e5, 3e6);
    QTest::addRow("Avo 10") << Shaped(0.707, 1000, 10e3, 10e3, 10, 3e6);
    QTest::addRow("unequal resistors") << Circuit{1000, 47000, 10e-9, 4.7e-9, 100000, 1e6};
    QTest::addRow("Q 50 at 20 kHz") << Shaped(0.01, 20000, 1e3, 1e3, 1e6, 1e8);
}

// At the needed crossover the larger of the two errors is 1 %; at twice it, less.
void TestTimeResponse::neededCrossover() {
    QFETCH(Circuit, circuit);
    const double fc = NeededCrossoverHz(circuit);
    QVERIFY(std::isfinite(fc) && fc > 0);
    Circuit trial = circuit;
    trial.Fc = fc;
    COMPARE_DOUBLE(AmplifierError(trial), 0.01, 1e-6);
    trial.Fc = 2 * fc;
    QVERIFY(AmplifierError(trial) < 0.01);
    // The search does not depend on the amplifier the circuit came with.
    trial.Fc = circuit.Fc * 7;
    COMPARE_DOUBLE(NeededCrossoverHz(trial), fc, 0);
    COMPARE_DOUBLE(TimeFiguresOf(circuit).neededFcHz, fc, 0);
}

void TestTimeResponse::realPhase_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addRow("example") << Example();
    QTest::addRow("Q 500 at 1 kHz") << Shaped(0.001, 1000, 1e4, 1e4, 1e7, 1e8);
    QTest::addRow("zeta 3") << Shaped(3, 1000, 1e4, 1e4, 2e5, 3e6);
    QTest::addRow("Avo 1, amplifier pole at 1 Hz") << Shaped(0.5, 1000, 1e4, 1e4, 1, 1);
    QTest::addRow("slow amplifier") << Shaped(0.707, 1000, 1e4, 1e4, 2e5, 2e4);
    QTest::addRow("ideal, zeta 1") << IdealOf(1, 1000);
}

// Over the sweep grid of 1000 steps and on to 1e12 Hz the real phase falls steadily from 0 (each
// pole's lag grows with f), stays above -270 and differs from the folded phase by a multiple of
// 180 degrees.
void TestTimeResponse::realPhase() {
    QFETCH(Circuit, circuit);
    QCOMPARE(RealPhaseDeg(circuit, 0), 0.0);
    double previous = 0;
    for (int i = 0; i <= 2000; ++i) {
        const double f = std::pow(10.0, 6.0 * i / 1000);
        const double real = RealPhaseDeg(circuit, f);
        const double folded = ComputeResponse(circuit, f).PhaseDeg;
        const QByteArray where = QByteArray::number(f, 'g', 17) + " Hz: real " +
                                 QByteArray::number(real, 'g', 17) + ", folded " +
                                 QByteArray::number(folded, 'g', 17) + ", before " +
                                 QByteArray::number(previous, 'g', 17);
        QVERIFY2(real <= previous && real > -270 && previous - real < 180, where.constData());
        const double turns = (folded - real) / 180;
        QVERIFY2(std::fabs(turns - std::round(turns)) < 1e-12, where.constData());
        previous = real;
    }
    if (circuit.Fc < 1e9) {
        QVERIFY(previous < -260); // three poles far below 1e12 Hz
    }
}

void TestTimeResponse::groupDelayIsTheSlopeOfThePhase_data() {
    realPhase_data();
}

// The group delay against a central difference of the real phase at a few frequencies.
void TestTimeResponse::groupDelayIsTheSlopeOfThePhase() {
    QFETCH(Circuit, circuit);
    const double f0 = NaturalFrequencyHz(circuit);
    for (const double ratio : {0.01, 0.3, 0.999, 1.0, 1.7, 40.0}) {
        const double f = f0 * ratio;
        // A step well inside the scale on which the phase bends, and not so small that the
        // difference is lost to rounding.
        const double h =
            f * 1e-4 * std::min(1.0, std::max(DampingOf(circuit), std::fabs(ratio - 1)));
        const double slope = -(RealPhaseDeg(circuit, f + h) - RealPhaseDeg(circuit, f - h)) /
                             (2 * h * kTwoPi) * std::numbers::pi / 180;
        const double delay = GroupDelaySeconds(circuit, f);
        QVERIFY(delay > 0);
        COMPARE_DOUBLE(delay, slope, 1e-5);
    }
    const Denominator d = DenominatorOf(circuit);
    COMPARE_DOUBLE(GroupDelaySeconds(circuit, 0), d.A1 / d.A0, 1e-12);
}

void TestTimeResponse::noValue_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addRow("R1 zero") << Circuit{0, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    QTest::addRow("C2 negative") << Circuit{10000, 10000, 22.508e-9, -11.254e-9, 200000, 3e6};
    QTest::addRow("Avo zero") << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 0, 3e6};
    QTest::addRow("Avo negative") << Circuit{10000, 10000, 22.508e-9, 11.254e-9, -5, 3e6};
    QTest::addRow("Fc zero") << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 200000, 0};
    QTest::addRow("C1 NaN") << Circuit{10000, 10000, kNaN, 11.254e-9, 200000, 3e6};
    QTest::addRow("R2 infinite") << Circuit{10000, kInfinity, 22.508e-9, 11.254e-9, 200000, 3e6};
    QTest::addRow("products overflow") << Circuit{1e300, 1e300, 1e300, 1e300, 200000, 3e6};
    QTest::addRow("products underflow") << Circuit{1e-300, 1e-300, 1e-300, 1e-300, 200000, 3e6};
    QTest::addRow("A1 beyond the doubles")
        << Circuit{2.1193954572904118e-249, 1.7244322403475415e-307, 1.8650339838558072e-307,
                   1.403324179804715e+300,  1.2700895140657534e+300, 3.9203770232675054e-310};
}

// Every figure is a finite number of the right sign or no value at all, and nothing hangs.
void TestTimeResponse::noValue() {
    QFETCH(Circuit, circuit);
    const TimeFigures figures = TimeFiguresOf(circuit);
    const StepModel model = StepModelOf(circuit);
    if (!HasFigures(circuit)) {
        QVERIFY(!model.valid);
        QVERIFY(std::isnan(StepValue(model, 1e-3)));
        QVERIFY(std::isnan(GroupDelaySeconds(circuit, 1000)));
        QVERIFY(std::isnan(RealPhaseDeg(circuit, 1000)));
        QVERIFY(std::isnan(NeededCrossoverHz(circuit)));
        QVERIFY(StepSamples(circuit, 1e-3, 100).empty());
        const QJsonObject json =
            QJsonDocument::fromJson(QByteArray::fromStdString(TimeFiguresJson(figures))).object();
        QCOMPARE(json.size(), 15);
        for (const QString& key : json.keys()) {
            QVERIFY2(json.value(key).isNull(), qPrintable(key));
        }
    }
    for (const double figure :
         {figures.naturalHz, figures.damping, figures.quality, figures.cutoffHz, figures.finalValue,
          figures.riseSeconds, figures.settling2Seconds, figures.settling1Seconds,
          figures.delayAtDcSeconds, figures.neededFcHz}) {
        QVERIFY(std::isnan(figure) || (std::isfinite(figure) && figure > 0));
    }
}

// A Q of 50000 rings for millions of periods: the settling times are not followed to their end
// and have no value rather than a wrong one; the overshoot of the first peak still has one.
void TestTimeResponse::honestAboutZero_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<bool>("overshoots");
    QTest::addColumn<bool>("peaks");       // a peak of |G| above the gain at 0 Hz, in doubles
    QTest::addColumn<bool>("visiblePeak"); // at least 0.001 dB above it
    // The exact formulas give this stage an overshoot of some 1e-88 % at 31 settling times.
    QTest::addRow("zeta 1, example op-amp")
        << Shaped(1, 1000, 10000, 10000, 200000, 3e6) << false << false << false;
    QTest::addRow("zeta 1, ideal op-amp") << IdealOf(1, 1000) << false << false << false;
    // A peak 1e-6 dB above the gain at 0 Hz, at 21 Hz.
    QTest::addRow("Butterworth, example op-amp") << Example() << true << true << false;
    QTest::addRow("zeta 0.5, example op-amp")
        << Shaped(0.5, 1000, 10000, 10000, 200000, 3e6) << true << true << true;
}

// An overshoot or a peak that doubles cannot show reads 0 and "n.d."; a peak the eye cannot
// see reads "nessun picco" in the window's list, while the figures keep it.
void TestTimeResponse::honestAboutZero() {
    QFETCH(Circuit, circuit);
    QFETCH(bool, overshoots);
    QFETCH(bool, peaks);
    QFETCH(bool, visiblePeak);
    const TimeFigures figures = TimeFiguresOf(circuit);
    if (overshoots) {
        QVERIFY(figures.overshootPercent > 1);
        QVERIFY(figures.peakSeconds > 0 && figures.peakSeconds < figures.settling1Seconds);
    } else {
        QCOMPARE(figures.overshootPercent, 0.0);
        QVERIFY(std::isnan(figures.peakSeconds));
    }
    QCOMPARE(std::isnan(figures.peakHz), !peaks);
    QCOMPARE(std::isnan(figures.peakDb), !peaks);
    if (peaks)
        QVERIFY(figures.peakDb > 20 * std::log10(figures.dcGain));

    std::map<std::string, std::string> shown;
    for (const FigureLine& line : FigureLines(figures, ","))
        shown[line.name] = line.value;
    const std::string overshoot = shown.at("Sovraelongazione");
    QCOMPARE(overshoot == "0 %", !overshoots);
    QCOMPARE(shown.at("Tempo del picco") == "n.d.", !overshoots);
    const std::string peakHeight = shown.at("Altezza del picco di |Vo/Vi|");
    const std::string peakFrequency = shown.at("Frequenza del picco di |Vo/Vi|");
    const std::string expectedPeak = !peaks ? "n.d." : "nessun picco";
    QCOMPARE(peakHeight == expectedPeak, !visiblePeak);
    QCOMPARE(peakFrequency == expectedPeak, !visiblePeak);

    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(TimeFiguresJson(figures))).object();
    QCOMPARE(json.value(QLatin1String("sovraelongazione")).toDouble(-1), figures.overshootPercent);
    QCOMPARE(json.value(QLatin1String("t_picco")).isNull(), !overshoots);
    QCOMPARE(json.value(QLatin1String("picco_db")).isNull(), !peaks);
}

void TestTimeResponse::ringingTooLongToFollow() {
    const double zeta = 1e-5;
    const Circuit circuit = IdealOf(zeta, 1000);
    const TimeFigures figures = TimeFiguresOf(circuit);
    QVERIFY(std::isnan(figures.settling2Seconds));
    QVERIFY(std::isnan(figures.settling1Seconds));
    // Even a gain of 1e12 adds (R1 C1 + R1 C2 + R2 C2) / Avo = 1e5 / (1e12 w0) to A1: the
    // damping the step sees is A1 w0 / (2 A0), half a per cent above zeta.
    const Denominator d = DenominatorOf(circuit);
    const double seen = d.A1 / d.A0 * (kTwoPi * 1000) / 2;
    COMPARE_DOUBLE(figures.overshootPercent,
                   100 * std::exp(-std::numbers::pi * seen / std::sqrt(1 - seen * seen)), 1e-9);
    // Ten time constants still make a span.
    COMPARE_DOUBLE(StepSpanSeconds(figures), 10 / (zeta * kTwoPi * 1000), 1e-9);
}

// A1 = k B1 + Ta - R1 C1 summed so that an R1 C1 far above the rest does not cancel it: the
// delay at 0 Hz is C2 (R1 + R2) here, not 0. (The step itself of a damping of 1e-110 has no
// value: its poles are beyond what the model holds.)
void TestTimeResponse::delayWithoutCancellation() {
    const Circuit circuit{3263.8146704936344,     2.1757120802022222e-22,  3.1050361846014179e+231,
                          1.0000000023546887e-13, 4.4207816529451595e+262, 4.4207816532276149e+262};
    COMPARE_DOUBLE(TimeFiguresOf(circuit).delayAtDcSeconds, circuit.C2 * circuit.R1, 1e-12);
}

void TestTimeResponse::reports() {
    const TimeFigures example = TimeFiguresOf(Example());
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(TimeFiguresJson(example))).object();
    const std::pair<const char*, double> expected[] = {
        {"f0", example.naturalHz},
        {"zeta", example.damping},
        {"q", example.quality},
        {"guadagno_dc", example.dcGain},
        {"ft", example.cutoffHz},
        {"picco_f", example.peakHz},
        {"picco_db", example.peakDb},
        {"valore_finale", example.finalValue},
        {"sovraelongazione", example.overshootPercent},
        {"t_picco", example.peakSeconds},
        {"t_salita", example.riseSeconds},
        {"t_assestamento_2", example.settling2Seconds},
        {"t_assestamento_1", example.settling1Seconds},
        {"ritardo_dc", example.delayAtDcSeconds},
        {"fc_minima", example.neededFcHz},
    };
    QCOMPARE(json.size(), 15);
    for (const auto& [key, value] : expected) {
        // 17 digits read back as the same double.
        QVERIFY2(json.value(QLatin1String(key)).toDouble() == value, key);
    }
    // Without overshoot the time of the peak has no value; without a peak neither has it.
    const TimeFigures overdamped = TimeFiguresOf(Shaped(2, 100, 1e4, 1e4, 2e5, 3e6));
    const QJsonObject none =
        QJsonDocument::fromJson(QByteArray::fromStdString(TimeFiguresJson(overdamped))).object();
    QVERIFY(none.value(QLatin1String("t_picco")).isNull());
    QVERIFY(none.value(QLatin1String("picco_f")).isNull());
    QCOMPARE(none.value(QLatin1String("sovraelongazione")).toDouble(), 0.0);
    const std::string text = TimeFiguresText(overdamped);
    QVERIFY(text.find("\nTempo del picco = n.d.\n") != std::string::npos);
    QVERIFY(text.find("\nSovraelongazione = 0 %\n") != std::string::npos);
    QVERIFY(TimeFiguresText(example).find("\nFattore di merito Q = 1/(2\u03B6) = 0.707107\n") !=
            std::string::npos);
}

void TestTimeResponse::samples() {
    const Circuit circuit = Example();
    const std::vector<StepSample> step = StepSamples(circuit, 2e-3, 4);
    QCOMPARE(step.size(), std::size_t{5});
    QCOMPARE(step.front().value, 0.0);
    QCOMPARE(step.back().seconds, 2e-3);
    const auto digits = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    QCOMPARE(StepCsv(std::span(step).first(2)),
             "t [s],Vo/Vi\n0,0\n" + digits(step[1].seconds) + "," + digits(step[1].value) + "\n");
    // 2000 samples for a quiet step, 32 a period for a ringing one.
    QCOMPARE(StepSampleCount(IdealOf(2, 1000), 1e-2), 2000);
    QCOMPARE(StepSampleCount(IdealOf(0.02, 1000), 0.08), 2560);
    QCOMPARE(StepSampleCount(IdealOf(1e-5, 1000), 100.0), 100000);
    const double frequencies[] = {0, 1000};
    const std::vector<DelaySample> delay = DelaySamples(circuit, frequencies);
    QCOMPARE(delay.size(), std::size_t{2});
    QCOMPARE(delay[1].seconds, GroupDelaySeconds(circuit, 1000));
    QVERIFY(DelayCsv(delay).starts_with("f [Hz],ritardo di gruppo [s]\n0,"));
}

QTEST_APPLESS_MAIN(TestTimeResponse)
#include "tst_time_response.moc"
