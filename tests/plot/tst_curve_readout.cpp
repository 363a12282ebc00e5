// SPDX-License-Identifier: MIT
#include <QTest>

#include <cmath>
#include <complex>
#include <limits>

#include "plot/curve_readout.h"
#include "tests/support/double_compare.h"
#include "tests/support/std_string_testing.h"

Q_DECLARE_METATYPE(Circuit)

namespace {

constexpr Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// G of the closed form in long double: 1 / ((1 + 1/A) D - j w R1 C1).
std::complex<long double> Gain(const Circuit& c, long double f) {
    using C = std::complex<long double>;
    const long double w = f * 6.28318530717958L;
    const C d(1 - w * w * c.C1 * c.C2 * c.R1 * c.R2, w * (c.R1 * c.C1 + c.R1 * c.C2 + c.R2 * c.C2));
    const C inverseGain(1 / static_cast<long double>(c.Avo), f / static_cast<long double>(c.Fc));
    return 1.0L / ((1.0L + inverseGain) * d - C(0, w * c.R1 * c.C1));
}

} // namespace

class TestCurveReadout : public QObject {
    Q_OBJECT

private slots:
    void realPhase_data();
    void realPhase();
    void realPhaseTurnsSteadily();
    void curveHeight_data();
    void curveHeight();
    void line_data();
    void line();
};

// The real phase is the angle of G, unwrapped: the same angle modulo 360 degrees, and the
// folded phase modulo 180.
void TestCurveReadout::realPhase_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("expected"); // degrees, the angle unwrapped along a dense grid
    // Below the natural frequency, at it (the amplifier's lag pulls it past -90), between it
    // and the amplifier's pole, and far beyond, where the third pole adds its 90 degrees.
    QTest::newRow("example, 1 Hz") << kExample << 1.0 << -0.081048330687;
    QTest::newRow("example, natural frequency") << kExample << 1000.0 << -90.0385;
    QTest::newRow("example, 100 kHz") << kExample << 1e5 << -181.0983;
    QTest::newRow("example, 1 GHz") << kExample << 1e9 << -269.82795;
}
void TestCurveReadout::realPhase() {
    QFETCH(Circuit, circuit);
    QFETCH(double, frequency);
    QFETCH(double, expected);
    const double phase = RealPhaseDeg(circuit, frequency);
    QVERIFY2(std::fabs(phase - expected) < 0.01, DescribeMismatch(phase, expected).constData());
    const long double angle = std::arg(Gain(circuit, frequency)) * 180 / 3.14159265358979323846L;
    const double turns = (phase - static_cast<double>(angle)) / 360;
    QVERIFY2(std::fabs(turns - std::round(turns)) < 1e-9,
             DescribeMismatch(phase, angle).constData());
    const double folded = CurvePointAt(circuit, frequency).foldedPhaseDeg;
    const double halves = (phase - folded) / 180;
    QVERIFY2(std::fabs(halves - std::round(halves)) < 1e-9,
             DescribeMismatch(phase, folded).constData());
}

// From 1 Hz to 1 GHz the phase only falls, with no jump, from 0 to -270 degrees.
void TestCurveReadout::realPhaseTurnsSteadily() {
    double previous = 0;
    for (int i = 0; i <= 9000; ++i) {
        const double f = std::pow(10.0, i / 1000.0);
        const double phase = RealPhaseDeg(kExample, f);
        QVERIFY2(phase < previous && previous - phase < 1, qPrintable(QString::number(f)));
        QVERIFY(phase > -270);
        previous = phase;
    }
}

// The height of the point on the curve, in the read-out scale: the inverse of the read-out.
void TestCurveReadout::curveHeight_data() {
    QTest::addColumn<bool>("phaseMode");
    QTest::addColumn<double>("magnitude");
    QTest::addColumn<double>("folded");
    QTest::addColumn<double>("y");
    QTest::newRow("modulus at the top of the scale") << false << 2.0 << 0.0 << 10000.0;
    QTest::newRow("modulus at half of it") << false << 1.0 << 0.0 << 5000.0;
    QTest::newRow("phase 0") << true << 1.0 << 0.0 << 5000.0;
    QTest::newRow("phase +MaxPhase") << true << 1.0 << 80.0 << 9000.0;
    QTest::newRow("phase -MaxPhase") << true << 1.0 << -80.0 << 1000.0;
}
void TestCurveReadout::curveHeight() {
    QFETCH(bool, phaseMode);
    QFETCH(double, magnitude);
    QFETCH(double, folded);
    QFETCH(double, y);
    CurvePoint point;
    point.magnitude = magnitude;
    point.foldedPhaseDeg = folded;
    COMPARE_DOUBLE(CurveReadoutY(point, phaseMode, 2.0, 80.0), y, 1e-12);
}

void TestCurveReadout::line_data() {
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("natural frequency, comma")
        << 1000.0 << ","
        << QString::fromUtf8("sulla curva: |Vo/Vi| = 0,71 (-3,01 dB) ; fase = -90,04°");
    QTest::newRow("1 Hz, point") << 1.0 << "."
                                 << QString::fromUtf8(
                                        "sulla curva: |Vo/Vi| = 1.00 (0.00 dB) ; fase = -0.08°");
    QTest::newRow("no frequency") << std::nan("") << "."
                                  << QString::fromUtf8(
                                         "sulla curva: |Vo/Vi| = n.d. (n.d. dB) ; fase = n.d.");
}
void TestCurveReadout::line() {
    QFETCH(double, frequency);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    const CurvePoint point = CurvePointAt(kExample, frequency);
    QCOMPARE(QString::fromStdString(CurveReadoutLine(point, separator.toStdString())), expected);
}

QTEST_APPLESS_MAIN(TestCurveReadout)
#include "tst_curve_readout.moc"
