// SPDX-License-Identifier: MIT
// The step response, its figures, the group delay and the real cut-off against a circuit
// simulator. ngspice, in batch mode, runs a transient analysis of the stage driven by a step that
// rises in a billionth of the plotted span, with tight tolerances, and an AC sweep of 20000
// points a decade around the natural frequency:
// - at every time the simulator printed, the program's y(t) agrees to 1e-4 of the final value;
// - the overshoot, the time of the peak and the settling times that the simulator's `meas`
//   finds agree to 0.1 %;
// - the group delay from central differences of the simulator's phase agrees to 1e-4 relative,
//   and the -3 dB frequency where the simulator's |Vo/Vi| crosses the level to 1e-6.
// The circuits: the example, a few chosen shapes and a fixed-seed random set.
// SKFILTER_SPICE_SEED and SKFILTER_SPICE_TIME_CIRCUITS choose another random set and its size.
// Without ngspice the test skips, unless SKFILTER_REQUIRE_NGSPICE is set, when it fails.

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/circuit_figures.h"
#include "core/spice_netlist.h"
#include "core/time_response.h"
#include "tests/support/example_circuit.h"
#include "tests/support/ngspice_runner.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 20241224;
constexpr int kDefaultRandomCircuits = 10;
constexpr int kPointsPerDecade = 20000;

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok, 0);
    return ok ? value : fallback;
}

// Rows of numbers in the C form; an empty list when a line is malformed or has not `columns`.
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
            const std::from_chars_result read =
                std::from_chars(first, last, row[static_cast<std::size_t>(i)]);
            if (read.ec != std::errc() || read.ptr != last) {
                return {};
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// "name = value" and "name = value at= time" lines of `meas`; a failed measure is absent.
std::map<std::string, std::vector<double>> ReadMeasures(const QByteArray& log) {
    static const QRegularExpression line(
        QStringLiteral("^(\\w+)\\s+=\\s+(\\S+)(?:\\s+at=\\s+(\\S+))?\\s*$"));
    std::map<std::string, std::vector<double>> measures;
    for (const QByteArray& text : log.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(text).trimmed());
        if (!match.hasMatch()) {
            continue;
        }
        std::vector<double> values{match.captured(2).toDouble()};
        if (match.lastCapturedIndex() >= 3 && !match.captured(3).isEmpty()) {
            values.push_back(match.captured(3).toDouble());
        }
        measures[match.captured(1).toLower().toStdString()] = values;
    }
    return measures;
}

// The stage of damping zeta and natural frequency f0 (Hz) on resistors r1, r2.
Circuit Shaped(double zeta, double f0, double r1, double r2, double avo, double fc) {
    const double product = 1 / std::pow(2 * std::numbers::pi * f0, 2); // R1 R2 C1 C2
    const double c2 = 2 * zeta * std::sqrt(product) / (r1 + r2);
    const double c1 = product / (r1 * r2 * c2);
    return {r1, r2, c1, c2, avo, fc};
}

QString Describe(const Circuit& c) {
    return QStringLiteral("R1 %1, R2 %2, C1 %3, C2 %4, Avo %5, Fc %6")
        .arg(c.R1, 0, 'g', 17)
        .arg(c.R2, 0, 'g', 17)
        .arg(c.C1, 0, 'g', 17)
        .arg(c.C2, 0, 'g', 17)
        .arg(c.Avo, 0, 'g', 17)
        .arg(c.Fc, 0, 'g', 17);
}

bool WithinRelative(double actual, double expected, double tolerance) {
    return std::fabs(actual - expected) <= tolerance * std::fabs(expected);
}

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestTimeSpice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stepAgrees_data();
    void stepAgrees();
    void delayAndCutoffAgree_data();
    void delayAndCutoffAgree();

private:
    void circuits();

    NgspiceRunner m_ngspice;
};

void TestTimeSpice::initTestCase() {
    REQUIRE_NGSPICE_OR_SKIP(m_ngspice.program());
    QVERIFY(m_ngspice.valid());
}

void TestTimeSpice::circuits() {
    QTest::addColumn<Circuit>("circuit");
    AnalysisState example;
    StoreExampleCircuit(example);
    QTest::newRow("example") << CircuitOf(example);
    QTest::newRow("zeta 0.2, ringing") << Shaped(0.2, 2000, 10e3, 10e3, 2e5, 3e6);
    QTest::newRow("zeta 1, double pole") << Shaped(1, 500, 4.7e3, 4.7e3, 2e5, 3e6);
    QTest::newRow("zeta 3, slow tail") << Shaped(3, 100, 22e3, 10e3, 1e5, 1e6);
    QTest::newRow("slow amplifier, Fc 20 f0") << Shaped(0.5, 5000, 10e3, 10e3, 1e5, 1e5);
    QTest::newRow("Avo 10") << Shaped(0.707, 1000, 10e3, 10e3, 10, 3e6);

    const std::uint64_t seed = EnvironmentNumber("SKFILTER_SPICE_SEED", kDefaultSeed);
    const auto count =
        static_cast<int>(EnvironmentNumber("SKFILTER_SPICE_TIME_CIRCUITS", kDefaultRandomCircuits));
    std::mt19937_64 engine(seed);
    const auto draw = [&engine](double low, double high) {
        const double u = static_cast<double>(engine() >> 11) * 0x1p-53;
        return low * std::pow(high / low, u);
    };
    for (int i = 0; i < count; ++i) {
        const double zeta = draw(0.15, 4);
        const double f0 = draw(10, 1e5);
        const double r1 = draw(1e3, 1e5);
        const double r2 = r1 * draw(0.3, 3);
        const double avo = draw(1e3, 1e6);
        const double fc = f0 * draw(30, 1e4);
        QTest::addRow("seed %llu, circuit %d", static_cast<unsigned long long>(seed), i)
            << Shaped(zeta, f0, r1, r2, avo, fc);
    }
}

void TestTimeSpice::stepAgrees_data() {
    circuits();
}

void TestTimeSpice::stepAgrees() {
    QFETCH(Circuit, circuit);
    const TimeFigures figures = TimeFiguresOf(circuit);
    const StepModel model = StepModelOf(circuit);
    QVERIFY(model.valid);
    const double span = StepSpanSeconds(figures);
    QVERIFY(std::isfinite(span));
    const double final = figures.finalValue;

    std::string measures = "meas tran vmax MAX v(out)\n";
    for (const auto& [name, band] : {std::pair{"2", 0.02}, std::pair{"1", 0.01}}) {
        for (const auto& [side, sign] : {std::pair{"u", 1.0}, std::pair{"l", -1.0}}) {
            char level[64];
            const auto end = std::to_chars(level, level + sizeof level, final * (1 + sign * band),
                                           std::chars_format::general, 17);
            measures += std::string("meas tran t") + side + name +
                        " WHEN v(out)=" + std::string(level, end.ptr) + " CROSS=LAST\n";
        }
    }
    const QString name =
        QStringLiteral("step_%1")
            .arg(QTest::currentDataTag())
            .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    QByteArray log;
    RUN_NGSPICE(m_ngspice,
                SpiceStepNetlistWritingData(circuit, span * 1e-9, span, span / 20000,
                                            (name + QStringLiteral(".txt")).toStdString(),
                                            measures),
                name, log);
    const std::vector<std::vector<double>> points =
        ReadColumns(m_ngspice.read(name + QStringLiteral(".txt")), 2);
    QVERIFY2(points.size() > 20000, log.constData());
    double worst = 0;
    double worstAt = 0;
    for (const std::vector<double>& point : points) {
        const double difference = std::fabs(StepValue(model, point[0]) - point[1]);
        if (difference > worst) {
            worst = difference;
            worstAt = point[0];
        }
    }
    QVERIFY2(worst <= 1e-4 * final, qPrintable(QStringLiteral("%1: y differs by %2 at t = %3 s")
                                                   .arg(Describe(circuit))
                                                   .arg(worst / final)
                                                   .arg(worstAt)));

    const auto measured = ReadMeasures(log);
    const QByteArray where = (Describe(circuit) + QStringLiteral("\n")).toUtf8() + log.right(800);
    QVERIFY2(measured.count("vmax") && measured.at("vmax").size() == 2, where.constData());
    const double overshoot = (measured.at("vmax")[0] / final - 1) * 100;
    if (figures.overshootPercent > 0.1) {
        QVERIFY2(WithinRelative(figures.overshootPercent, overshoot, 1e-3), where.constData());
        QVERIFY2(WithinRelative(figures.peakSeconds, measured.at("vmax")[1], 1e-3),
                 where.constData());
    } else {
        // Less than 0.1 %: the simulator's maximum rises no more than 1e-5 above the final
        // value (without overshoot the span may end before the step has quite arrived).
        QVERIFY2(std::max(0.0, overshoot) - figures.overshootPercent <= 1e-3, where.constData());
    }
    for (const auto& [band, settling] :
         {std::pair{"2", figures.settling2Seconds}, std::pair{"1", figures.settling1Seconds}}) {
        double last = 0;
        for (const char* side : {"tu", "tl"}) {
            const auto found = measured.find(std::string(side) + band);
            if (found != measured.end()) {
                last = std::max(last, found->second[0]);
            }
        }
        QVERIFY2(WithinRelative(settling, last, 1e-3),
                 (where + "\nband " + band + ": program " + QByteArray::number(settling, 'g', 10) +
                  ", ngspice " + QByteArray::number(last, 'g', 10))
                     .constData());
    }
}

void TestTimeSpice::delayAndCutoffAgree_data() {
    circuits();
}

void TestTimeSpice::delayAndCutoffAgree() {
    QFETCH(Circuit, circuit);
    const double f0 = NaturalFrequencyHz(circuit);
    const QString name =
        QStringLiteral("ac_%1")
            .arg(QTest::currentDataTag())
            .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    QByteArray log;
    // Two decades either side of the natural frequency, on a grid of that holds a power of ten.
    const double start = std::pow(10.0, std::floor(std::log10(f0)) - 2);
    RUN_NGSPICE(m_ngspice,
                SpiceNetlistWritingData(circuit, start, start * 1e5, kPointsPerDecade,
                                        (name + QStringLiteral(".txt")).toStdString()),
                name, log);
    const std::vector<std::vector<double>> points =
        ReadColumns(m_ngspice.read(name + QStringLiteral(".txt")), 3);
    QVERIFY2(points.size() >= static_cast<std::size_t>(5 * kPointsPerDecade), log.constData());

    // The simulator's phase, unwrapped from one point to the next.
    std::vector<double> phase(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        phase[i] = std::atan2(points[i][2], points[i][1]);
        if (i > 0) {
            phase[i] -= 2 * std::numbers::pi *
                        std::round((phase[i] - phase[i - 1]) / (2 * std::numbers::pi));
        }
    }
    const StepModel model = StepModelOf(circuit);
    for (std::size_t i = 1; i + 1 < points.size(); i += 97) {
        // A central difference is of second order at the middle of its two frequencies.
        const double fLow = points[i - 1][0];
        const double fHigh = points[i + 1][0];
        if (!(fHigh > fLow)) {
            continue;
        }
        const double simulated =
            -(phase[i + 1] - phase[i - 1]) / (2 * std::numbers::pi * (fHigh - fLow));
        const double program = GroupDelaySeconds(model, (fLow + fHigh) / 2);
        QVERIFY2(WithinRelative(program, simulated, 1e-4),
                 qPrintable(QStringLiteral("%1 at %2 Hz: program %3 s, ngspice %4 s")
                                .arg(Describe(circuit))
                                .arg(points[i][0], 0, 'g', 12)
                                .arg(program, 0, 'g', 12)
                                .arg(simulated, 0, 'g', 12)));
    }

    // Where the simulator's |Vo/Vi| falls through the level, between its neighbouring points.
    const double ft = RealCutoffHz(circuit);
    const double level = DcGain(circuit) / std::sqrt(2.0);
    double simulatedFt = std::nan("");
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double before = std::hypot(points[i - 1][1], points[i - 1][2]);
        const double after = std::hypot(points[i][1], points[i][2]);
        if (points[i][0] >= ft && before >= level && after < level) {
            const double share = (before - level) / (before - after);
            simulatedFt = points[i - 1][0] + share * (points[i][0] - points[i - 1][0]);
            break;
        }
    }
    QVERIFY2(WithinRelative(ft, simulatedFt, 1e-6),
             qPrintable(QStringLiteral("%1: program ft %2 Hz, ngspice %3 Hz")
                            .arg(Describe(circuit))
                            .arg(ft, 0, 'g', 15)
                            .arg(simulatedFt, 0, 'g', 15)));
}

QTEST_GUILESS_MAIN(TestTimeSpice)
#include "tst_time_spice.moc"
