// SPDX-License-Identifier: MIT
// The runs of a tolerance analysis against a circuit simulator: for 20 runs of a seeded analysis
// the netlist of each run's sampled circuit goes through ngspice in batch mode, which gives
// |Vo/Vi| at five frequencies of the window's grid and the -3 dB cut-off from a .meas; both
// must agree with the run's figures to 1e-6 relative. Without ngspice the test skips, unless
// SKFILTER_REQUIRE_NGSPICE is set, when it fails.

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/spice_netlist.h"
#include "core/tolerance.h"
#include "tests/support/double_compare.h"
#include "tests/support/ngspice_runner.h"

namespace {

constexpr int kRuns = 20;
constexpr double kTolerance = 1e-6; // relative

std::string Number(double value) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, written.ptr);
}

// The three-decade window's grid of N = 300 steps: 10^(3 i / N) Hz.
ToleranceGrid WindowGrid() {
    ToleranceGrid grid;
    for (std::int32_t i = 0; i <= 301; ++i) {
        grid.frequencies.push_back(std::pow(10.0, static_cast<double>(i * 3) / 300.0));
    }
    grid.countedSamples = 301;
    return grid;
}

} // namespace

class TestToleranceSpice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void runsAgreeWithSimulator();

private:
    NgspiceRunner m_ngspice;
};

void TestToleranceSpice::initTestCase() {
    REQUIRE_NGSPICE_OR_SKIP(m_ngspice.program());
    QVERIFY(m_ngspice.valid());
}

void TestToleranceSpice::runsAgreeWithSimulator() {
    const Circuit nominal{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    ToleranceSettings settings;
    settings.tolerancePercent = {1, 1, 5, 5, 20, 20};
    settings.distribution = ToleranceDistribution::Gaussian;
    settings.runs = kRuns;
    settings.seed = 2024;
    const ToleranceGrid grid = WindowGrid();
    const std::optional<ToleranceResult> result = AnalyseTolerance(nominal, settings, grid);
    QVERIFY(result);
    // Five samples of the grid: 1, 10, about 316 Hz, 1 kHz (near the cut-off) and the last one.
    const std::size_t samples[] = {0, 100, 250, 300, 301};

    for (int run = 0; run < kRuns; ++run) {
        const Circuit circuit = SampledCircuit(nominal, settings, run);
        const double ft = result->runFigures[2][static_cast<std::size_t>(run)];
        const double level = circuit.Avo / (1 + circuit.Avo) / std::sqrt(2.0);
        const QString points = QStringLiteral("points%1.txt").arg(run);
        std::string control = ".control\nset numdgt=17\nset wr_singlescale\nset appendwrite\n";
        for (const std::size_t sample : samples) {
            const std::string f = Number(grid.frequencies[sample]);
            control +=
                "ac lin 1 " + f + " " + f + "\nwrdata " + points.toStdString() + " vm(out)\n";
        }
        // A fine linear sweep around the cut-off: .meas interpolates linearly between its points.
        control += "ac lin 4001 " + Number(ft * 0.98) + " " + Number(ft * 1.02) + "\n";
        control += "meas ac ft when vm(out)=" + Number(level) + " fall=1\nprint ft\n.endc\n";
        std::string netlist = SpiceNetlist(circuit, 1, 1e3, 10);
        netlist.insert(netlist.rfind(".end\n"), control);

        QByteArray log;
        RUN_NGSPICE(m_ngspice, netlist, QStringLiteral("run%1").arg(run), log);

        QFile data(m_ngspice.filePath(points));
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = data.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), static_cast<qsizetype>(std::size(samples)));
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QList<QByteArray> fields = lines[k].simplified().split(' ');
            QCOMPARE(fields.size(), 2);
            const double f = grid.frequencies[samples[k]];
            COMPARE_DOUBLE(fields[0].toDouble(), f, 1e-12);
            COMPARE_DOUBLE(ComputeResponse(circuit, f).Magnitude, fields[1].toDouble(), kTolerance);
        }
        const QRegularExpressionMatch measured =
            QRegularExpression(QStringLiteral("^ft = ([-+0-9.eE]+)"),
                               QRegularExpression::MultilineOption)
                .match(QString::fromLatin1(log));
        QVERIFY2(measured.hasMatch(), log.constData());
        COMPARE_DOUBLE(ft, measured.captured(1).toDouble(), kTolerance);
    }
}

QTEST_GUILESS_MAIN(TestToleranceSpice)
#include "tst_tolerance_spice.moc"
