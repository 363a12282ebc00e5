// SPDX-License-Identifier: MIT
#include <QTest>

#include <cmath>
#include <limits>

#include "core/circuit_figures.h"
#include "core/transfer_function.h"
#include "tests/support/double_compare.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An amplifier so fast and with so much gain that the stage is the second-order network alone.
constexpr double kIdealAvo = 1e12;
constexpr double kIdealFc = 1e15;

// R1 = R2 = R and the capacitors of damping zeta at natural frequency f0 (Hz, the program's 2 pi).
Circuit IdealOf(double zeta, double f0, double r) {
    const double w0 = kTwoPi * f0;
    return {r, r, 1 / (zeta * w0 * r), zeta / (w0 * r), kIdealAvo, kIdealFc};
}

// The -3 dB frequency of the second-order low-pass over its natural frequency.
double SecondOrderCutoffRatio(double zeta) {
    const double a = 1 - 2 * zeta * zeta;
    return std::sqrt(a + std::sqrt(a * a + 1));
}

const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestCircuitFigures : public QObject {
    Q_OBJECT

private slots:
    void idealSecondOrder_data();
    void idealSecondOrder();
    void cutoffLiesOnTheResponse_data();
    void cutoffLiesOnTheResponse();
    void noValue_data();
    void noValue();
    void denominatorIsTheResponse();
};

void TestCircuitFigures::idealSecondOrder_data() {
    QTest::addColumn<double>("zeta");
    QTest::addColumn<double>("f0");
    QTest::addRow("zeta 0.05, 1 kHz") << 0.05 << 1000.0;
    QTest::addRow("zeta 0.5, 50 Hz") << 0.5 << 50.0;
    QTest::addRow("zeta 0.707106781, 1 kHz") << 0.707106781 << 1000.0;
    QTest::addRow("zeta 1, 20 kHz") << 1.0 << 20000.0;
    QTest::addRow("zeta 1 + 1e-9, 3 Hz") << 1.000000001 << 3.0;
    QTest::addRow("zeta 5, 100 kHz") << 5.0 << 100000.0;
}

void TestCircuitFigures::idealSecondOrder() {
    QFETCH(double, zeta);
    QFETCH(double, f0);
    const Circuit circuit = IdealOf(zeta, f0, 10000);
    COMPARE_DOUBLE(NaturalFrequencyHz(circuit), f0, 1e-14);
    COMPARE_DOUBLE(DampingOf(circuit), zeta, 1e-14);
    COMPARE_DOUBLE(RealCutoffHz(circuit), f0 * SecondOrderCutoffRatio(zeta), 1e-9);

    const ResponsePeak peak = PeakOf(circuit);
    if (zeta < 0.7) {
        // Peak at w0 sqrt(1 - 2 zeta^2), height 1 / (2 zeta sqrt(1 - zeta^2)).
        COMPARE_DOUBLE(peak.FrequencyHz, f0 * std::sqrt(1 - 2 * zeta * zeta), 1e-9);
        COMPARE_DOUBLE(peak.Magnitude, 1 / (2 * zeta * std::sqrt(1 - zeta * zeta)), 1e-9);
    } else if (zeta > 0.71) {
        QVERIFY(std::isnan(peak.FrequencyHz));
        QVERIFY(std::isnan(peak.Magnitude));
    }
}

void TestCircuitFigures::cutoffLiesOnTheResponse_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addRow("example") << kExample;
    QTest::addRow("slow amplifier near the cut-off")
        << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 200000, 2000};
    QTest::addRow("amplifier far below the network")
        << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 200000, 10};
    QTest::addRow("low gain") << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 3, 3e6};
    QTest::addRow("sharp peak") << Circuit{10000, 10000, 100e-9, 0.5e-9, 200000, 3e6};
    QTest::addRow("unequal resistors") << Circuit{1000, 47000, 10e-9, 4.7e-9, 100000, 1e6};
}

void TestCircuitFigures::cutoffLiesOnTheResponse() {
    QFETCH(Circuit, circuit);
    const double ft = RealCutoffHz(circuit);
    QVERIFY(std::isfinite(ft) && ft > 0);
    const double target = ComputeResponse(circuit, 0).Magnitude / std::sqrt(2.0);
    // Just below the cut-off the response is still above the level, just above it below.
    QVERIFY(ComputeResponse(circuit, ft * (1 - 1e-12)).Magnitude > target);
    QVERIFY(ComputeResponse(circuit, ft * (1 + 1e-12)).Magnitude < target);
    // And nowhere above the peak and below the cut-off does it reach the level: a scan.
    const ResponsePeak peak = PeakOf(circuit);
    const double start = std::isnan(peak.FrequencyHz) ? ft * 1e-6 : peak.FrequencyHz;
    for (int i = 0; i <= 1000; ++i) {
        const double f = start + (ft - start) * i / 1000.0 * (1 - 1e-9);
        QVERIFY2(ComputeResponse(circuit, f).Magnitude > target, qPrintable(QString::number(f)));
    }
    COMPARE_DOUBLE(DcGain(circuit), circuit.Avo / (1 + circuit.Avo), 0);
}

void TestCircuitFigures::noValue_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addRow("R1 zero") << Circuit{0, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    QTest::addRow("C2 negative") << Circuit{10000, 10000, 22.508e-9, -11.254e-9, 200000, 3e6};
    QTest::addRow("Avo zero") << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 0, 3e6};
    QTest::addRow("Fc zero") << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 200000, 0};
    QTest::addRow("C1 NaN") << Circuit{10000, 10000, kNaN, 11.254e-9, 200000, 3e6};
    QTest::addRow("R2 infinite") << Circuit{10000, kInfinity, 22.508e-9, 11.254e-9, 200000, 3e6};
    QTest::addRow("products overflow") << Circuit{1e300, 1e300, 1e300, 1e300, 200000, 3e6};
    QTest::addRow("products underflow") << Circuit{1e-300, 1e-300, 1e-300, 1e-300, 200000, 3e6};
}

void TestCircuitFigures::noValue() {
    QFETCH(Circuit, circuit);
    // Every figure is a number above 0 or no value at all, and nothing hangs.
    for (const double figure : {NaturalFrequencyHz(circuit), DampingOf(circuit),
                                RealCutoffHz(circuit), PeakOf(circuit).FrequencyHz}) {
        QVERIFY(std::isnan(figure) || (std::isfinite(figure) && figure > 0));
    }
    if (!HasFigures(circuit)) {
        QVERIFY(std::isnan(RealCutoffHz(circuit)));
        QVERIFY(std::isnan(DenominatorOf(circuit).A0));
        QVERIFY(std::isnan(DcGain(circuit)));
    }
}

void TestCircuitFigures::denominatorIsTheResponse() {
    // G(jw) = 1 / (A0 - A2 w^2 + j (A1 w - A3 w^3)) against the program's response.
    const Denominator d = DenominatorOf(kExample);
    for (const double f : {1.0, 500.0, 999.0, 1000.0, 2000.0, 1e5, 1e6}) {
        const double w = kTwoPi * f;
        const double re = d.A0 - d.A2 * w * w;
        const double im = d.A1 * w - d.A3 * w * w * w;
        COMPARE_DOUBLE(1 / std::hypot(re, im), ComputeResponse(kExample, f).Magnitude, 1e-12);
    }
}

QTEST_APPLESS_MAIN(TestCircuitFigures)
#include "tst_circuit_figures.moc"
