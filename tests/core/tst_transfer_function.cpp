// SPDX-License-Identifier: MIT
#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/transfer_function.h"
#include "tests/support/double_compare.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rounded design for damping 0.707106781, 1000 Hz and 10 kohm, with an amplifier of gain
// 200000 and crossover frequency 3 MHz. Ohm, farad, Hz.
struct TestCircuit {
    double R1 = 10000;
    double R2 = 10000;
    double C1 = 22.508e-9;
    double C2 = 11.254e-9;
    double Avo = 200000;
    double Fc = 3e6;
};

Response Evaluate(double f, const TestCircuit& circuit) {
    return ComputeResponse(
        Circuit{circuit.R1, circuit.R2, circuit.C1, circuit.C2, circuit.Avo, circuit.Fc}, f);
}

} // namespace

Q_DECLARE_METATYPE(TestCircuit)

class TestTransferFunction : public QObject {
    Q_OBJECT

private slots:
    void exampleResponse_data();
    void exampleResponse();
    void lowFrequencyGain_data();
    void lowFrequencyGain();
    void phaseStaysFolded_data();
    void phaseStaysFolded();
    void openLoopGainTakesFcFirst();
    void complexDivide_data();
    void complexDivide();
    void amplifierWithoutValue_data();
    void amplifierWithoutValue();
    void realPartExactlyZero_data();
    void realPartExactlyZero();
};

void TestTransferFunction::exampleResponse_data() {
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("magnitude");
    QTest::addColumn<double>("magnitudeTolerance"); // half a unit of the last digit given
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("truePhase");

    QTest::newRow("0 Hz") << 0.0 << 0.999995 << 5e-7 << 0.0 << 0.0;
    QTest::newRow("1 Hz") << 1.0 << 0.999995 << 5e-7 << -0.0810 << -0.0810;
    QTest::newRow("500 Hz") << 500.0 << 0.970216 << 5e-7 << -43.3282 << -43.3282;
    QTest::newRow("999 Hz, just below the jump")
        << 999.0 << 0.707804 << 5e-7 << -89.9574 << -89.9574;
    QTest::newRow("1000 Hz, just above the jump")
        << 1000.0 << 0.707097 << 5e-7 << 89.9615 << -90.0385;
    QTest::newRow("2000 Hz") << 2000.0 << 0.242451 << 5e-7 << 43.2577 << -136.7423;
    QTest::newRow("100 kHz, amplifier lag past -180")
        << 100000.0 << 0.0000998961 << 5e-11 << -1.0983 << -181.0983;
    QTest::newRow("1 MHz") << 1000000.0 << 0.000000948269 << 5e-13 << -18.3458 << -198.3458;
}

// Magnitude and folded phase to the digits given; the complex result itself must carry the
// true phase, which the folding hides.
void TestTransferFunction::exampleResponse() {
    QFETCH(double, f);
    QFETCH(double, magnitude);
    QFETCH(double, magnitudeTolerance);
    QFETCH(double, phase);
    QFETCH(double, truePhase);

    const Response response = Evaluate(f, TestCircuit{});

    COMPARE_DOUBLE_ABS(response.Magnitude, magnitude, magnitudeTolerance);
    COMPARE_DOUBLE_ABS(response.PhaseDeg, phase, 5e-5);
    const TestCircuit example;
    const Complex gain = ClosedLoopGain(
        {example.R1, example.R2, example.C1, example.C2, example.Avo, example.Fc}, f);
    COMPARE_DOUBLE(std::hypot(gain.Re, gain.Im), response.Magnitude, 1e-14);
    const double angle = std::atan2(gain.Im, gain.Re) * 180 / std::numbers::pi;
    const double turns = std::round((angle - truePhase) / 360);
    COMPARE_DOUBLE_ABS(angle - 360 * turns, truePhase, 5e-5);
}

void TestTransferFunction::lowFrequencyGain_data() {
    QTest::addColumn<double>("avo");
    QTest::newRow("Avo 1") << 1.0;
    QTest::newRow("Avo 10") << 10.0;
    QTest::newRow("Avo 200000") << 200000.0;
    QTest::newRow("Avo 1e12") << 1e12;
}

// At 0 Hz the follower gives Avo / (1 + Avo) with no phase.
void TestTransferFunction::lowFrequencyGain() {
    QFETCH(double, avo);
    TestCircuit circuit;
    circuit.Avo = avo;
    const Response response = Evaluate(0, circuit);
    COMPARE_DOUBLE(response.Magnitude, avo / (1 + avo), 1e-14);
    COMPARE_DOUBLE_ABS(response.PhaseDeg, 0, 0);
}

void TestTransferFunction::phaseStaysFolded_data() {
    QTest::addColumn<TestCircuit>("circuit");

    QTest::newRow("example") << TestCircuit{};
    TestCircuit lowDamping;
    lowDamping.C1 = 318.31e-9; // z = 0.05 at about 1 kHz: a tall resonance
    lowDamping.C2 = 0.7958e-9;
    QTest::newRow("low damping") << lowDamping;
    TestCircuit slowAmplifier;
    slowAmplifier.Avo = 100;
    slowAmplifier.Fc = 2000;
    QTest::newRow("slow amplifier") << slowAmplifier;
    TestCircuit negativeCapacitor;
    negativeCapacitor.C1 = -22.508e-9;
    QTest::newRow("negative C1, as a negative z designs it") << negativeCapacitor;
    TestCircuit noCapacitors;
    noCapacitors.C1 = 0;
    noCapacitors.C2 = 0;
    QTest::newRow("no capacitors") << noCapacitors;
}

// No frequency from 0.01 Hz to 10 GHz gives a phase outside -90 .. +90.
void TestTransferFunction::phaseStaysFolded() {
    QFETCH(TestCircuit, circuit);
    for (int step = 0; step <= 1200; ++step) {
        const double f = std::pow(10.0, -2 + step / 100.0);
        const Response response = Evaluate(f, circuit);
        QVERIFY2(response.PhaseDeg >= -90 && response.PhaseDeg <= 90,
                 qPrintable(QStringLiteral("f %1 Hz: phase %2")
                                .arg(DescribeDouble(f), DescribeDouble(response.PhaseDeg))));
    }
}

void TestTransferFunction::openLoopGainTakesFcFirst() {
    const double f = 0;
    const double fc = 3e6;
    const double avo = 200000;
    const Complex dc = OpenLoopGain(f, fc, avo);
    COMPARE_DOUBLE(dc.Re, avo, 1e-15);
    COMPARE_DOUBLE_ABS(dc.Im, 0, 0);

    // Well above its pole the amplifier's gain falls to about 1 at the crossover frequency.
    const Complex crossover = OpenLoopGain(fc, fc, avo);
    COMPARE_DOUBLE(std::hypot(crossover.Re, crossover.Im), 1.0, 1e-10);
}

void TestTransferFunction::complexDivide_data() {
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");

    QTest::newRow("(3+4j)/(1+2j)") << 3.0 << 4.0 << 1.0 << 2.0 << 2.2 << -0.4;
    QTest::newRow("1/j") << 1.0 << 0.0 << 0.0 << 1.0 << 0.0 << -1.0;
    QTest::newRow("j/(-j)") << 0.0 << 1.0 << 0.0 << -1.0 << -1.0 << 0.0;
    QTest::newRow("zero dividend") << 0.0 << 0.0 << 2.0 << 3.0 << 0.0 << 0.0;
    QTest::newRow("zero divisor") << 1.0 << 0.0 << 0.0 << 0.0 << kNaN << kNaN;
    QTest::newRow("zero by zero") << 0.0 << 0.0 << 0.0 << 0.0 << kNaN << kNaN;
    QTest::newRow("negative zero divisor") << 1.0 << 1.0 << -0.0 << -0.0 << kNaN << kNaN;
}

void TestTransferFunction::complexDivide() {
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, d);
    QFETCH(double, re);
    QFETCH(double, im);

    const Complex quotient = ComplexDivide({a, b}, {c, d});
    COMPARE_DOUBLE(quotient.Re, re, 1e-15);
    COMPARE_DOUBLE(quotient.Im, im, 1e-15);
}

void TestTransferFunction::amplifierWithoutValue_data() {
    QTest::addColumn<double>("avo");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");

    QTest::newRow("Avo 0, 0 Hz") << 0.0 << 3e6 << 0.0;
    QTest::newRow("Avo 0, 1 kHz") << 0.0 << 3e6 << 1000.0;
    QTest::newRow("Fc 0, 0 Hz") << 200000.0 << 0.0 << 0.0;
    QTest::newRow("Fc 0, 1 kHz") << 200000.0 << 0.0 << 1000.0;
    QTest::newRow("both 0") << 0.0 << 0.0 << 1000.0;
    QTest::newRow("Avo -0") << -0.0 << 3e6 << 1000.0;
}

// Without gain or bandwidth the model has no value: NaN, never a number that looks real.
void TestTransferFunction::amplifierWithoutValue() {
    QFETCH(double, avo);
    QFETCH(double, fc);
    QFETCH(double, f);

    TestCircuit circuit;
    circuit.Avo = avo;
    circuit.Fc = fc;
    const Response response = Evaluate(f, circuit);
    QVERIFY2(std::isnan(response.Magnitude),
             DescribeDouble(response.Magnitude).toUtf8().constData());
    QVERIFY2(std::isnan(response.PhaseDeg), DescribeDouble(response.PhaseDeg).toUtf8().constData());
}

void TestTransferFunction::realPartExactlyZero_data() {
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("phase");

    // With Avo = -1, Fc = 1 and no capacitors, 1 + 1/A is exactly 0 and G = 1/(j f), so the
    // phase quotient has no value: the arctangent's limit by the sign of the imaginary part.
    QTest::newRow("imaginary part negative") << 1.0 << -90.0;
    QTest::newRow("imaginary part positive") << -1.0 << 90.0;
}

void TestTransferFunction::realPartExactlyZero() {
    QFETCH(double, f);
    QFETCH(double, phase);

    TestCircuit circuit;
    circuit.Avo = -1;
    circuit.Fc = 1;
    circuit.C1 = 0;
    circuit.C2 = 0;
    circuit.R1 = 1;
    circuit.R2 = 1;
    const Response response = Evaluate(f, circuit);

    QCOMPARE(
        ClosedLoopGain({circuit.R1, circuit.R2, circuit.C1, circuit.C2, circuit.Avo, circuit.Fc}, f)
            .Re,
        0.0);
    COMPARE_DOUBLE(response.Magnitude, 1.0, 1e-15);
    COMPARE_DOUBLE_ABS(response.PhaseDeg, phase, 0);
}

QTEST_APPLESS_MAIN(TestTransferFunction)
#include "tst_transfer_function.moc"
