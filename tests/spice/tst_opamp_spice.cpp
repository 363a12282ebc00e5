// SPDX-License-Identifier: MIT
// The fuller amplifier model against ngspice: the response with the amplifier's output
// resistance and input capacitance over 1 Hz to 100 MHz (complex Vo/Vi to 1e-6 relative), and
// the output noise of R1, R2, en and in (densities to 0.1 %, the integral over the sweep to
// 0.5 %) for stages with Q from 0.5 to 5. Without ngspice the test skips, unless
// SKFILTER_REQUIRE_NGSPICE is set, when it fails.

#include <QRegularExpression>
#include <QTest>

#include <charconv>
#include <cmath>
#include <complex>
#include <vector>

#include "core/noise.h"
#include "core/opamp_netlist.h"
#include "tests/support/double_compare.h"
#include "tests/support/ngspice_runner.h"

// Each test turns a stage and an amplifier model into a netlist, runs ngspice on it, and compares
// the numbers it wrote with the program's own at the same frequencies. The stage and model come
// from the test's data rows, built by two small helpers. The response test compares complex gains.
// The noise test compares densities point by point, then the integrated total, which it takes from
// the simulator's log and not from the data file. The row count is checked before the comparisons,
// so a short or absent sweep fails instead of passing on few points.
Q_DECLARE_METATYPE(Circuit)
Q_DECLARE_METATYPE(OpAmpModel)

namespace {

// The lines of a wrdata file, each as its numbers.
std::vector<std::vector<double>> DataRows(const QByteArray& text) {
    // Words that are not wholly a number are dropped and lines without numbers leave no row, so
    // headings and the blank last line do no harm.
    std::vector<std::vector<double>> rows;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        std::vector<double> row;
        for (const QByteArray& word : words) {
            double value = 0;
            const std::from_chars_result read =
                std::from_chars(word.constData(), word.constData() + word.size(), value);
            // The end pointer must reach the end of the word, since from_chars accepts a numeric
            // prefix and would read "3abc" as 3.
            if (read.ec == std::errc() && read.ptr == word.constData() + word.size()) {
                row.push_back(value);
            }
        }
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// An equal-resistor stage of quality factor q at f0 Hz with R = 10 kohm: C1/C2 = 4 q^2.
Circuit StageOf(double q, double f0, double avo, double fcHz) {
    // Splitting c by zeta leaves C1 C2 = c^2, so q changes the damping but not f0. For q = 5 and
    // f0 = 2 kHz, zeta is 0.1 and c about 7.96 nF, giving C1 = 79.6 nF, C2 = 0.796 nF and a ratio
    // of 100.
    const double R = 1e4;
    const double zeta = 1 / (2 * q);
    const double c = 1 / (2 * 3.141592653589793 * f0 * R); // sqrt(C1 C2)
    return {R, R, c / zeta, c * zeta, avo, fcHz};
}

// Arguments are in SI base units; all four are doubles, so a swapped pair still compiles.
OpAmpModel NoisyModel(double ro, double ccm, double en, double in) {
    OpAmpModel model;
    model.OutputResistance = ro;
    model.InputCapacitance = ccm;
    model.VoltageNoise = en;
    model.CurrentNoise = in;
    return model;
}

} // namespace

class TestOpAmpSpice : public QObject {
    Q_OBJECT

private slots:
    // Qt runs this first, and a skip or failure here keeps the test functions from running.
    void initTestCase() { REQUIRE_NGSPICE_OR_SKIP(m_ngspice.program()); }

    void response_data() {
        QTest::addColumn<Circuit>("circuit");
        QTest::addColumn<OpAmpModel>("model");
        QTest::newRow("example stage, ro 50, Ccm 3 pF")
            << StageOf(0.707, 1e3, 2e5, 1e6) << NoisyModel(50, 3e-12, 0, 0);
        // C2 is about 80 pF here, so 10 pF at the amplifier's input is a sizeable part of it.
        QTest::newRow("small capacitors, Ccm 10 pF")
            << StageOf(1, 1e5, 1e5, 3e6) << NoisyModel(0, 10e-12, 0, 0);
        QTest::newRow("ro 1 kohm alone, Q 5")
            << StageOf(5, 2e3, 1e6, 10e6) << NoisyModel(1e3, 0, 0, 0);
        QTest::newRow("slow op-amp, ro 100, Ccm 1 pF")
            << StageOf(0.5, 1e3, 1e5, 1e4) << NoisyModel(100, 1e-12, 0, 0);
    }
    void response() {
        QFETCH(Circuit, circuit);
        QFETCH(OpAmpModel, model);
        QByteArray log;
        const std::string netlist =
            SpiceNetlistWritingData(circuit, model, 1, 1e8, 20, "response.data");
        RUN_NGSPICE(m_ngspice, netlist, QStringLiteral("response"), log);
        const auto rows = DataRows(m_ngspice.read(QStringLiteral("response.data")));
        // Eight decades of 20 points, plus the end point: 8 * 20 + 1 = 161.
        QCOMPARE(rows.size(), std::size_t(161));
        for (const auto& row : rows) {
            QCOMPARE(row.size(), std::size_t(3));
            const Complex program = RealClosedLoopGain(circuit, model, row[0]);
            const std::complex<double> simulated(row[1], row[2]);
            // The modulus of the complex difference catches phase errors as well as gain errors.
            const double error =
                std::abs(std::complex<double>(program.Re, program.Im) - simulated) /
                std::abs(simulated);
            QVERIFY2(
                error < 1e-6,
                qPrintable(QStringLiteral("f %1 Hz: relative error %2").arg(row[0]).arg(error)));
        }
    }

    void noise_data() {
        QTest::addColumn<Circuit>("circuit");
        QTest::addColumn<OpAmpModel>("model");
        // QTest checks the type of each streamed value, so the temperatures below need their
        // decimal point.
        QTest::addColumn<double>("temperatureC");
        QTest::newRow("Q 0.5, quiet op-amp, 25 C")
            << StageOf(0.5, 1e3, 2e5, 1e6) << NoisyModel(0, 0, 4e-9, 0.5e-12) << 25.0;
        QTest::newRow("Q 0.707, ro and Ccm, 25 C")
            << StageOf(0.707, 1e3, 2e5, 1e6) << NoisyModel(50, 3e-12, 10e-9, 1e-12) << 25.0;
        QTest::newRow("Q 2, current noise dominant, 60 C")
            << StageOf(2, 5e3, 1e5, 3e6) << NoisyModel(0, 0, 2e-9, 20e-12) << 60.0;
        QTest::newRow("Q 5, slow op-amp, -20 C")
            << StageOf(5, 1e3, 1e5, 1e5) << NoisyModel(100, 1e-12, 20e-9, 2e-12) << -20.0;
        // With en and in zero, only the thermal noise of R1 and R2 remains.
        QTest::newRow("resistors only, Q 1")
            << StageOf(1, 1e3, 1e6, 10e6) << NoisyModel(0, 0, 0, 0) << 27.0;
    }
    void noise() {
        QFETCH(Circuit, circuit);
        QFETCH(OpAmpModel, model);
        QFETCH(double, temperatureC);
        const double from = 1;
        const double to = 1e6;
        QByteArray log;
        const std::string netlist =
            SpiceNoiseNetlistWritingData(circuit, model, from, to, 400, temperatureC, "noise.data");
        RUN_NGSPICE(m_ngspice, netlist, QStringLiteral("noise"), log);
        const auto rows = DataRows(m_ngspice.read(QStringLiteral("noise.data")));
        // Six decades of 400 points, plus the end point.
        QCOMPARE(rows.size(), std::size_t(2401));
        for (const auto& row : rows) {
            const double program = NoiseDensityAt(circuit, model, row[0], temperatureC).Total;
            QVERIFY2(CloseEnough(program, row[1], 1e-3),
                     qPrintable(QStringLiteral("f %1 Hz: ").arg(row[0]) +
                                DescribeMismatch(program, row[1])));
        }
        // Without a match the captured text would be empty and convert to 0, hence the check
        // before it is used.
        const QRegularExpressionMatch total =
            QRegularExpression(QStringLiteral("onoise_total = ([-+0-9.eE]+)"))
                .match(QString::fromUtf8(log));
        QVERIFY2(total.hasMatch(), log.constData());
        // The band must equal the sweep's limits, because the simulator's total covers only the
        // sweep.
        NoiseSettings band;
        band.TemperatureC = temperatureC;
        band.FromHz = from;
        band.ToHz = to;
        COMPARE_DOUBLE(AnalyseNoise(circuit, model, band).Rms.Total, total.captured(1).toDouble(),
                       5e-3);
    }

private:
    // Data rows of one test reuse the same file name, so each result is read before the next run.
    NgspiceRunner m_ngspice;
};

QTEST_GUILESS_MAIN(TestOpAmpSpice)
#include "tst_opamp_spice.moc"
