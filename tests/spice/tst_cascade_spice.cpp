// SPDX-License-Identifier: MIT
// The cascade's netlist against a circuit simulator: ngspice, in batch mode, runs an AC sweep of
// the netlist of whole cascades (each element a subcircuit on the program's amplifier model),
// and their gain agrees with the program's product of the stages to 1e-6 relative at 51
// frequencies over two decades about ft; a transient analysis of a 6th-order Bessel cascade
// driven by a step agrees with the program's step to 1e-6 of the final value at every time the
// simulator wrote. Without ngspice the test skips, unless SKFILTER_REQUIRE_NGSPICE is set.
#include <QTest>

#include <charconv>
#include <cmath>
#include <complex>
#include <vector>

#include "core/cascade.h"
#include "core/cascade_export.h"
#include "core/cascade_response.h"
#include "tests/support/double_compare.h"
#include "tests/support/ngspice_runner.h"

namespace {

// Rows of `columns` numbers; empty when a line is malformed.
std::vector<std::vector<double>> ReadColumns(const QByteArray& text, int columns) {
    std::vector<std::vector<double>> rows;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != columns) {
            return {};
        }
        std::vector<double> row(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            const char* first = words[i].constData();
            const char* last = first + words[i].size();
            if (std::from_chars(first, last, row[static_cast<std::size_t>(i)]).ptr != last) {
                return {};
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

CascadeCircuit Built(Approximation approximation, int order, double ripple, double ft, double r,
                     double avo, double fc) {
    CascadeChoice choice;
    choice.approximation = approximation;
    choice.order = order;
    choice.rippleDb = ripple;
    choice.ftHz = ft;
    choice.rKohm = r;
    return CircuitOfCascade(*DesignCascade(choice, avo), avo, fc, false);
}

} // namespace

Q_DECLARE_METATYPE(CascadeCircuit)

class TestCascadeSpice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        REQUIRE_NGSPICE_OR_SKIP(m_ngspice.program());
        QVERIFY(m_ngspice.valid());
    }

    void acAgrees_data() {
        QTest::addColumn<CascadeCircuit>("circuit");
        QTest::addColumn<double>("ft");
        QTest::newRow("butterworth 4")
            << Built(Approximation::Butterworth, 4, 1, 1000, 10, 2e5, 3e6) << 1000.0;
        QTest::newRow("chebyshev 7, 0.5 dB, slow amplifier")
            << Built(Approximation::Chebyshev, 7, 0.5, 20000, 2.2, 1e5, 1e6) << 20000.0;
        QTest::newRow("bessel 10")
            << Built(Approximation::Bessel, 10, 1, 50, 100, 2e5, 3e6) << 50.0;
        QTest::newRow("linkwitz-riley 10")
            << Built(Approximation::LinkwitzRiley, 10, 1, 3000, 4.7, 1e6, 10e6) << 3000.0;
    }

    void acAgrees() {
        QFETCH(CascadeCircuit, circuit);
        QFETCH(double, ft);
        QByteArray log;
        const QString data =
            QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(',').remove('.') +
            QStringLiteral(".ac");
        RUN_NGSPICE(m_ngspice,
                    CascadeNetlistWritingData(circuit, ft / 10, ft * 10, 25, data.toStdString()),
                    QStringLiteral("ac"), log);
        const std::vector<std::vector<double>> rows = ReadColumns(m_ngspice.read(data), 3);
        QCOMPARE(rows.size(), std::size_t(51));
        for (const std::vector<double>& row : rows) {
            const Complex gain = CascadeGain(circuit, row[0]);
            const std::complex<double> program(gain.Re, gain.Im);
            const std::complex<double> simulated(row[1], row[2]);
            const double error = std::abs(program - simulated) / std::abs(simulated);
            QVERIFY2(error <= 1e-6,
                     qPrintable(
                         QStringLiteral("at %1 Hz: %2, relative error %3")
                             .arg(row[0], 0, 'g', 15)
                             .arg(QString(DescribeMismatch(std::abs(program), std::abs(simulated))))
                             .arg(error)));
        }
    }

    void stepAgrees() {
        const CascadeCircuit circuit = Built(Approximation::Bessel, 6, 1, 1000, 10, 2e5, 3e6);
        const double span = CascadeStepSpanSeconds(circuit);
        QByteArray log;
        RUN_NGSPICE(
            m_ngspice,
            CascadeStepNetlistWritingData(circuit, span * 1e-9, span, span / 20000, "step.tran"),
            QStringLiteral("step"), log);
        const std::vector<std::vector<double>> rows = ReadColumns(m_ngspice.read("step.tran"), 2);
        QVERIFY(rows.size() > 1000);
        std::vector<double> times;
        for (const std::vector<double>& row : rows) {
            times.push_back(row[0]);
        }
        const std::vector<double> program = CascadeStepValues(circuit, times);
        const double finalValue = CascadeDcGain(circuit);
        double worst = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            worst = std::max(worst, std::fabs(program[i] - rows[i][1]) / finalValue);
        }
        QVERIFY2(worst <= 1e-6, qPrintable(QStringLiteral("largest difference %1 of the final "
                                                          "value")
                                               .arg(worst)));
        // The program's own grid agrees with its exact values at the same times.
        const std::vector<StepSample> grid = CascadeStepSamples(circuit, span, 200);
        std::vector<double> gridTimes;
        for (const StepSample& sample : grid) {
            gridTimes.push_back(sample.seconds);
        }
        const std::vector<double> exact = CascadeStepValues(circuit, gridTimes);
        for (std::size_t i = 0; i < grid.size(); ++i) {
            QVERIFY2(CloseEnough(grid[i].value, exact[i], 0, 1e-12),
                     DescribeMismatch(grid[i].value, exact[i]));
        }
    }

private:
    NgspiceRunner m_ngspice;
};

QTEST_GUILESS_MAIN(TestCascadeSpice)
#include "tst_cascade_spice.moc"
