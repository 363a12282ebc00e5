// SPDX-License-Identifier: MIT
// The program's transfer function against a circuit simulator: ngspice, in batch mode, solves
// the netlist of the same circuit (R1, R2, C1, C2 as in the schematic, the amplifier as a
// single-pole model) over 1 Hz to 1 MHz, and at every frequency it wrote the program's |Vo/Vi|
// must agree to 1e-6 relative and its folded phase to 1e-6 degrees.
//
// The circuits: the example, a fixed-seed random set drawn log-uniformly (C 1 pF to 10 uF,
// R 10 ohm to 1 Mohm, Avo 10 to 1e7, Fc 0.1 to 100 MHz) and a few near-degenerate ones.
// The plain netlist, as it would be exported, must run as it stands and print the same.
// SKFILTER_SPICE_SEED and SKFILTER_SPICE_CIRCUITS choose another random set and its size.
// Without ngspice the test skips, unless SKFILTER_REQUIRE_NGSPICE is set, when it fails.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/spice_netlist.h"
#include "core/transfer_function.h"
#include "tests/support/example_circuit.h"
#include "tests/support/ngspice_runner.h"

namespace {

constexpr double kStartHz = 1;
constexpr double kStopHz = 1e6;
constexpr int kPointsPerDecade = 20;
constexpr double kMagnitudeTolerance = 1e-6; // relative
constexpr double kPhaseToleranceDeg = 1e-6;

constexpr std::uint64_t kDefaultSeed = 20240917;
constexpr int kDefaultRandomCircuits = 120;

// One line of the simulator's data file: the frequency and V(out) = Vo/Vi.
struct SimulatedPoint {
    double f = 0;
    double re = 0;
    double im = 0;
};

// Log-uniform draws from a generator whose output the standard fixes, so that a seed gives
// the same circuits with every compiler and library.
class LogUniform {
public:
    explicit LogUniform(std::uint64_t seed)
        : m_engine(seed) {}
    double operator()(double low, double high) {
        const double u = static_cast<double>(m_engine() >> 11) * 0x1p-53;
        return low * std::pow(high / low, u);
    }

private:
    std::mt19937_64 m_engine;
};

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok, 0);
    return ok ? value : fallback;
}

// The folded phase of a complex value in degrees, as the program folds it: the principal
// value of atan(Im/Re), +90 or -90 for a zero real part by the sign of the imaginary one.
double FoldedPhaseDeg(double re, double im) {
    if (re == 0) {
        return im > 0 ? 90.0 : (im < 0 ? -90.0 : 0.0);
    }
    return std::atan(im / re) * 180 / std::numbers::pi;
}

// a - b for two folded phases, as an angle between lines: a phase just below +90 and one just
// above -90 are the same line 180 degrees apart, and differ by a little, not by 180.
double FoldedPhaseDifference(double a, double b) {
    const double difference = a - b;
    return difference - 180 * std::round(difference / 180);
}

// Reads "frequency Re Im" lines in the C form; an empty list when any line is malformed.
std::vector<SimulatedPoint> ReadSimulatedPoints(const QByteArray& text) {
    std::vector<SimulatedPoint> points;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (line.trimmed().isEmpty()) {
            continue;
        }
        if (words.size() != 3) {
            return {};
        }
        double values[3];
        for (int i = 0; i < 3; ++i) {
            const char* first = words[i].constData();
            const char* last = first + words[i].size();
            const std::from_chars_result read = std::from_chars(first, last, values[i]);
            if (read.ec != std::errc() || read.ptr != last) {
                return {};
            }
        }
        points.push_back({values[0], values[1], values[2]});
    }
    return points;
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

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestSpiceAgreement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithSimulator_data();
    void agreesWithSimulator();
    void plainNetlistPrints();

private:
    NgspiceRunner m_ngspice;
};

void TestSpiceAgreement::initTestCase() {
    REQUIRE_NGSPICE_OR_SKIP(m_ngspice.program());
    QVERIFY(m_ngspice.valid());
}

void TestSpiceAgreement::agreesWithSimulator_data() {
    QTest::addColumn<Circuit>("circuit");

    AnalysisState example;
    StoreExampleCircuit(example);
    QTest::newRow("example") << CircuitOf(example);

    // Near-degenerate: a resonance of very high Q on a grid frequency, extreme ratios of the
    // components, an amplifier of barely any gain or of almost ideal gain, an amplifier pole
    // at the bottom of the sweep, and components at the ends of their ranges.
    const double r = 1e4;
    const double c = 1 / (kTwoPi * 1000 * r); // f0 = 1 kHz for C1 = C2 = c
    QTest::newRow("Q 500 at 1 kHz") << Circuit{r, r, c * 1000, c / 1000, 1e7, 1e8};
    QTest::newRow("C1/C2 1e7") << Circuit{1e3, 1e3, 10e-6, 1e-12, 2e5, 3e6};
    QTest::newRow("C2/C1 1e7") << Circuit{1e3, 1e3, 1e-12, 10e-6, 2e5, 3e6};
    QTest::newRow("R1/R2 1e5") << Circuit{1e6, 10, 1e-9, 1e-9, 2e5, 3e6};
    QTest::newRow("R2/R1 1e5") << Circuit{10, 1e6, 1e-9, 1e-9, 2e5, 3e6};
    QTest::newRow("Avo 10, Fc 0.1 MHz") << Circuit{r, r, 2 * c, c / 2, 10, 1e5};
    QTest::newRow("Avo 1e7, Fc 100 MHz") << Circuit{r, r, 2 * c, c / 2, 1e7, 1e8};
    QTest::newRow("Avo 1, amplifier pole at 1 Hz") << Circuit{r, r, 2 * c, c / 2, 1, 1};
    QTest::newRow("Avo 1e12") << Circuit{r, r, 2 * c, c / 2, 1e12, 1e6};
    QTest::newRow("smallest R and C") << Circuit{10, 10, 1e-12, 1e-12, 2e5, 3e6};
    QTest::newRow("largest R and C") << Circuit{1e6, 1e6, 10e-6, 10e-6, 2e5, 3e6};

    const std::uint64_t seed = EnvironmentNumber("SKFILTER_SPICE_SEED", kDefaultSeed);
    const auto count =
        static_cast<int>(EnvironmentNumber("SKFILTER_SPICE_CIRCUITS", kDefaultRandomCircuits));
    LogUniform draw(seed);
    for (int i = 0; i < count; ++i) {
        Circuit random;
        random.R1 = draw(10, 1e6);
        random.R2 = draw(10, 1e6);
        random.C1 = draw(1e-12, 10e-6);
        random.C2 = draw(1e-12, 10e-6);
        random.Avo = draw(10, 1e7);
        random.Fc = draw(1e5, 1e8);
        QTest::addRow("seed %llu, circuit %d", static_cast<unsigned long long>(seed), i) << random;
    }
}

void TestSpiceAgreement::agreesWithSimulator() {
    QFETCH(Circuit, circuit);

    const QString name =
        QString::fromLatin1(QTest::currentDataTag())
            .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    const QString dataName = name + QStringLiteral(".txt");
    QByteArray log;
    RUN_NGSPICE(m_ngspice,
                SpiceNetlistWritingData(circuit, kStartHz, kStopHz, kPointsPerDecade,
                                        dataName.toStdString()),
                name, log);

    QFile data(m_ngspice.filePath(dataName));
    QVERIFY2(data.open(QIODevice::ReadOnly), log.constData());
    const std::vector<SimulatedPoint> points = ReadSimulatedPoints(data.readAll());
    // Six decades, both ends included.
    QCOMPARE(points.size(), static_cast<std::size_t>(6 * kPointsPerDecade + 1));

    for (const SimulatedPoint& point : points) {
        const Response program = ComputeResponse(circuit, point.f);
        const double magnitude = std::hypot(point.re, point.im);
        const double phase = FoldedPhaseDeg(point.re, point.im);
        const QByteArray where =
            QStringLiteral("%1 at f = %2 Hz: program |G| %3, phase %4; ngspice |G| %5, phase %6")
                .arg(Describe(circuit))
                .arg(point.f, 0, 'g', 17)
                .arg(program.Magnitude, 0, 'g', 17)
                .arg(program.PhaseDeg, 0, 'g', 17)
                .arg(magnitude, 0, 'g', 17)
                .arg(phase, 0, 'g', 17)
                .toUtf8();
        QVERIFY2(std::fabs(program.Magnitude - magnitude) <= kMagnitudeTolerance * magnitude,
                 where.constData());
        QVERIFY2(std::fabs(FoldedPhaseDifference(program.PhaseDeg, phase)) <= kPhaseToleranceDeg,
                 where.constData());
    }
}

// The netlist as it would be exported, without the data file, runs as it stands and prints
// vm(out) and vp(out) (the phase in degrees, unfolded) at every frequency, with the few digits
// of the printout.
void TestSpiceAgreement::plainNetlistPrints() {
    AnalysisState example;
    StoreExampleCircuit(example);
    const Circuit circuit = CircuitOf(example);
    QByteArray log;
    RUN_NGSPICE(m_ngspice, SpiceNetlist(circuit, kStartHz, kStopHz, kPointsPerDecade),
                QStringLiteral("plain"), log);

    QVERIFY2(log.contains("vm(out)") && log.contains("vp(out)"), log.constData());
    // "index<TAB>frequency<TAB>vm<TAB>vp" lines; the table repeats its heading on each page.
    static const QRegularExpression row(QStringLiteral("^\\d+\\t(\\S+)\\t(\\S+)\\t(\\S+)\\s*$"));
    int rows = 0;
    for (const QByteArray& line : log.split('\n')) {
        const QRegularExpressionMatch match = row.match(QString::fromLatin1(line));
        if (!match.hasMatch()) {
            continue;
        }
        ++rows;
        const double f = match.captured(1).toDouble();
        const double magnitude = match.captured(2).toDouble();
        const double phase = match.captured(3).toDouble();
        const Response program = ComputeResponse(circuit, f);
        const QByteArray where = line + " against " +
                                 QByteArray::number(program.Magnitude, 'g', 17) + " " +
                                 QByteArray::number(program.PhaseDeg, 'g', 17);
        QVERIFY2(std::fabs(program.Magnitude - magnitude) <= 1e-5 * magnitude, where.constData());
        QVERIFY2(std::fabs(FoldedPhaseDifference(program.PhaseDeg, phase)) <= 1e-3,
                 where.constData());
    }
    QCOMPARE(rows, 6 * kPointsPerDecade + 1);
}

QTEST_GUILESS_MAIN(TestSpiceAgreement)
#include "tst_spice_agreement.moc"
