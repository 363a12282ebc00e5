// SPDX-License-Identifier: MIT
// The fuller amplifier model and the noise of the stage: nothing set changes nothing, bit for
// bit; the stop-band floor that the output resistance leaves; the noise bandwidth of R1 with an
// ideal amplifier; the sources' powers adding to the total; the 1/f corner.

#include <QTest>

#include <cmath>
#include <cstring>

#include "core/circuit_figures.h"
#include "core/noise.h"
#include "core/opamp_netlist.h"
#include "core/spice_netlist.h"
#include "tests/support/double_compare.h"

Q_DECLARE_METATYPE(Circuit)

namespace {

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// An equal-resistor stage of quality factor q at f0 Hz: C1/C2 = 4 q^2.
Circuit StageOf(double q, double f0, double R, double avo, double fcHz) {
    const double zeta = 1 / (2 * q);
    const double c = 1 / (2 * 3.141592653589793 * f0 * R);
    return {R, R, c / zeta, c * zeta, avo, fcHz};
}

// Gain and bandwidth so large that the amplifier is ideal to far below the tests' tolerances.
constexpr double kIdealAvo = 1e13;
constexpr double kIdealFc = 1e18;

// The program's worked example: a Butterworth stage at 1 kHz with a 3 MHz amplifier.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

} // namespace

class TestNoise : public QObject {
    Q_OBJECT

private slots:
    void unsetModelChangesNothing_data() {
        QTest::addColumn<Circuit>("circuit");
        QTest::newRow("example") << kExample;
        QTest::newRow("Q 5, slow op-amp") << StageOf(5, 1e3, 1e4, 1e5, 1e4);
        QTest::newRow("Avo 0: no value") << Circuit{1e4, 1e4, 1e-8, 1e-9, 0, 1e6};
        QTest::newRow("zero capacitors") << Circuit{1e4, 1e4, 0, 0, 2e5, 1e6};
    }
    void unsetModelChangesNothing() {
        QFETCH(Circuit, circuit);
        OpAmpModel model;
        model.SlewRate = 1e6; // figures that leave the transfer alone
        model.VoltageNoise = 1e-8;
        model.OutputResistance = 0;
        for (const double f : {0.0, 1e-3, 1.0, 21.0, 1e3, 12345.678, 1e6, 1e9}) {
            const Complex expected = ClosedLoopGain(circuit, f);
            const Complex actual = RealClosedLoopGain(circuit, model, f);
            QVERIFY2(SameBits(actual.Re, expected.Re) && SameBits(actual.Im, expected.Im),
                     qPrintable(QStringLiteral("f %1").arg(f)));
        }
        QCOMPARE(SpiceNetlistWritingData(circuit, OpAmpModel{}, 1, 1e6, 20, "x.data"),
                 SpiceNetlistWritingData(circuit, 1, 1e6, 20, "x.data"));
    }

    void outputResistanceFloor_data() {
        QTest::addColumn<double>("ro");
        QTest::addColumn<double>("R1");
        QTest::addColumn<double>("R2");
        QTest::newRow("ro 50, equal resistors") << 50.0 << 1e4 << 1e4;
        QTest::newRow("ro 1 kohm, unequal resistors") << 1e3 << 2e3 << 47e3;
        QTest::newRow("ro above R2") << 1e5 << 1e4 << 1e3;
    }
    void outputResistanceFloor() {
        QFETCH(double, ro);
        QFETCH(double, R1);
        QFETCH(double, R2);
        const Circuit circuit{R1, R2, 10e-9, 4.7e-9, 2e5, 1e6};
        OpAmpModel model;
        model.OutputResistance = ro;
        // Far above the crossover C1 and C2 short: R1 against ro || R2.
        const double floor = ro * R2 / (R1 * R2 + ro * (R1 + R2));
        COMPARE_DOUBLE(ComputeRealResponse(circuit, model, 1e14).Magnitude, floor, 1e-6);
        // Between the filter's band and that floor the response has its minimum, below both.
        double lowest = 1;
        for (double f = 1e3; f < 1e14; f *= 1.1) {
            lowest = std::fmin(lowest, ComputeRealResponse(circuit, model, f).Magnitude);
        }
        QVERIFY(lowest < floor);
    }

    void noiseBandwidthOfR1_data() {
        QTest::addColumn<double>("q");
        QTest::newRow("Q 0.5") << 0.5;
        QTest::newRow("Butterworth") << 1 / std::sqrt(2.0);
        QTest::newRow("Q 2") << 2.0;
        QTest::newRow("Q 5") << 5.0;
    }
    void noiseBandwidthOfR1() {
        QFETCH(double, q);
        const double f0 = 1e3;
        const double R = 1e4;
        const Circuit circuit = StageOf(q, f0, R, kIdealAvo, kIdealFc);
        NoiseSettings band;
        band.FromHz = 0;
        band.ToHz = 1e5 * f0; // the rest of the R1 noise falls as f^-4
        const NoiseResult result = AnalyseNoise(circuit, OpAmpModel{}, band);
        const double kelvin = band.TemperatureC + kZeroCelsius;
        const double expected =
            std::sqrt(4 * kBoltzmann * kelvin * R * (3.141592653589793 / 2) * q * f0);
        COMPARE_DOUBLE(result.Rms.R1, expected, 1e-7);
    }

    void powersAddUp() {
        OpAmpModel model;
        model.OutputResistance = 75;
        model.InputCapacitance = 4e-12;
        model.VoltageNoise = 8e-9;
        model.VoltageNoiseCorner = 100;
        model.CurrentNoise = 3e-12;
        model.CurrentNoiseCorner = 1e3;
        const Circuit circuit = StageOf(3, 2e3, 22e3, 2e5, 1e6);
        const NoiseResult result = AnalyseNoise(circuit, model, DefaultNoiseSettings(circuit));
        const NoiseBySource& rms = result.Rms;
        COMPARE_DOUBLE(rms.Total * rms.Total,
                       rms.R1 * rms.R1 + rms.R2 * rms.R2 + rms.VoltageNoise * rms.VoltageNoise +
                           rms.CurrentNoise * rms.CurrentNoise,
                       1e-14);
        COMPARE_DOUBLE(result.Share.R1 + result.Share.R2 + result.Share.VoltageNoise +
                           result.Share.CurrentNoise,
                       1.0, 1e-14);
        COMPARE_DOUBLE(result.InputReferred, rms.Total / DcGain(circuit), 1e-15);
        QCOMPARE(result.Settings.FromHz, 1.0);
        COMPARE_DOUBLE(result.Settings.ToHz, 10 * RealCutoffHz(circuit), 1e-15);
    }

    void flickerCorner() {
        const Circuit circuit = kExample;
        OpAmpModel flat;
        flat.VoltageNoise = 10e-9;
        OpAmpModel withCorner = flat;
        withCorner.VoltageNoiseCorner = 50;
        const double at = NoiseDensityAt(circuit, withCorner, 50, 25).VoltageNoise;
        COMPARE_DOUBLE(at, std::sqrt(2.0) * NoiseDensityAt(circuit, flat, 50, 25).VoltageNoise,
                       1e-15);
        // At 0 Hz the en reaches the output through the follower's gain A/(1 + A).
        COMPARE_DOUBLE(NoiseDensityAt(circuit, flat, 1e-6, 25).VoltageNoise,
                       10e-9 * DcGain(circuit), 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestNoise)
#include "tst_noise.moc"
