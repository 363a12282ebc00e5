// SPDX-License-Identifier: MIT
// The amplifier's limits against the stage: the largest slope of the step against its closed
// form, each limit flagged where it is exceeded and unset where the amplifier does not give
// it, the DC error, and the largest sine frequency on the limit it meets.

#include <QTest>

#include <cmath>
#include <limits>

#include "core/opamp_limits.h"
#include "tests/support/double_compare.h"

Q_DECLARE_METATYPE(OpAmpModel)

namespace {

// An equal-resistor stage of damping zeta at f0 Hz, R = 10 kohm: C2/C1 = zeta^2.
Circuit StageOf(double zeta, double f0, double avo, double fcHz) {
    const double R = 1e4;
    const double c = 1 / (2 * 3.141592653589793 * f0 * R);
    return {R, R, c / zeta, c * zeta, avo, fcHz};
}

} // namespace

class TestOpAmpLimits : public QObject {
    Q_OBJECT

private slots:
    void largestSlopeOfAnIdealStage_data() {
        QTest::addColumn<double>("zeta");
        QTest::newRow("zeta 0.05") << 0.05;
        QTest::newRow("zeta 0.5") << 0.5;
        QTest::newRow("Butterworth") << std::sqrt(0.5);
        QTest::newRow("zeta 0.99") << 0.99;
        QTest::newRow("zeta 1: e^-1") << 1.0;
    }
    void largestSlopeOfAnIdealStage() {
        QFETCH(double, zeta);
        const Circuit circuit = StageOf(zeta, 1e3, 1e13, 1e18);
        const double w0 = 1 / (circuit.R1 * std::sqrt(circuit.C1 * circuit.C2));
        const double k = zeta < 1 ? std::exp(-zeta * std::acos(zeta) / std::sqrt(1 - zeta * zeta))
                                  : std::exp(-1.0);
        COMPARE_DOUBLE(LargestUnitStepSlope(circuit), w0 * k, 1e-9);
        COMPARE_DOUBLE(StepLimitsOf(circuit, OpAmpModel{}, -2.5).LargestSlope, 2.5 * w0 * k, 1e-9);
    }

    void eachLimit_data() {
        QTest::addColumn<double>("f0");
        QTest::addColumn<double>("zeta");
        QTest::addColumn<double>("height");
        QTest::addColumn<OpAmpModel>("model");
        QTest::addColumn<int>("within"); // bits: slew, swing, current; 7 all within
        OpAmpModel slow;                 // a 741-like part on a +-15 V supply
        slow.SlewRate = 0.5e6;
        slow.Supply = 15;
        slow.SwingFromRail = 1.5;
        slow.OutputCurrent = 25e-3;
        OpAmpModel fast = slow;
        fast.SlewRate = 20e6;
        QTest::newRow("slow part on a fast 10 V step") << 1e5 << 0.7071 << 10.0 << slow << 0b011;
        QTest::newRow("fast part on the same step") << 1e5 << 0.7071 << 10.0 << fast << 0b111;
        QTest::newRow("overshoot beyond the swing") << 1e3 << 0.1 << 10.0 << fast << 0b101;
        OpAmpModel weak = fast;
        weak.OutputCurrent = 0.5e-3;
        QTest::newRow("10 V into R1 beyond 0.5 mA") << 1e3 << 0.7071 << 10.0 << weak << 0b110;
    }
    void eachLimit() {
        QFETCH(double, f0);
        QFETCH(double, zeta);
        QFETCH(double, height);
        QFETCH(OpAmpModel, model);
        QFETCH(int, within);
        const StepLimits limits = StepLimitsOf(StageOf(zeta, f0, 2e5, 3e6), model, height);
        QCOMPARE(limits.WithinSlew, std::optional<bool>(within & 0b100));
        QCOMPARE(limits.WithinSwing, std::optional<bool>(within & 0b010));
        QCOMPARE(limits.WithinCurrent, std::optional<bool>(within & 0b001));
        COMPARE_DOUBLE(limits.InitialCurrent, height / 1e4, 1e-15);
        QVERIFY(std::isnan(limits.DcError));
    }

    void unsetLimitsAndTheDcError() {
        const Circuit circuit = StageOf(0.7071, 1e3, 2e5, 3e6);
        const StepLimits none = StepLimitsOf(circuit, OpAmpModel{}, 1);
        QVERIFY(!none.WithinSlew && !none.WithinSwing && !none.WithinCurrent);
        QVERIFY(std::isnan(none.DcError));
        QVERIFY(std::isnan(LargestSineFrequencyHz(circuit, OpAmpModel{}, 1)));
        OpAmpModel offsets;
        offsets.OffsetVoltage = 1e-3;
        offsets.BiasCurrent = 100e-9;
        COMPARE_DOUBLE(StepLimitsOf(circuit, offsets, 1).DcError, 1e-3 + 100e-9 * 2e4, 1e-15);
        offsets.Supply = 15; // a supply without the swing sets no limit
        QVERIFY(!StepLimitsOf(circuit, offsets, 1).WithinSwing);
    }

    void largestSineFrequency() {
        const Circuit circuit = StageOf(0.7071, 1e6, 1e13, 1e18);
        OpAmpModel model;
        model.SlewRate = 0.5e6;
        const double amplitude = 1;
        const double f = LargestSineFrequencyHz(circuit, model, amplitude);
        const double needed =
            kTwoPi * f * amplitude * ComputeRealResponse(circuit, model, f).Magnitude;
        COMPARE_DOUBLE(needed, 0.5e6, 1e-8);
        // The swing limit alone: a resonant stage whose peak exceeds 2 V at 1 V in.
        OpAmpModel swing;
        swing.Supply = 5;
        swing.SwingFromRail = 3;
        const Circuit resonant = StageOf(0.1, 1e3, 1e13, 1e18);
        const double peakStart = LargestSineFrequencyHz(resonant, swing, 1);
        COMPARE_DOUBLE(ComputeRealResponse(resonant, swing, peakStart).Magnitude, 2.0, 1e-8);
        QVERIFY(peakStart < 1e3);
        QCOMPARE(LargestSineFrequencyHz(circuit, swing, 1),
                 std::numeric_limits<double>::infinity());
    }
};

QTEST_GUILESS_MAIN(TestOpAmpLimits)
#include "tst_opamp_limits.moc"
