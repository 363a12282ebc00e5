// SPDX-License-Identifier: MIT
// The Bode diagram against a circuit simulator, over the whole range from 1 mHz to 1 GHz.
// ngspice, in batch mode, runs AC analyses of the program's own netlist (core/spice_netlist):
// - a sweep of 100 points a decade: at every frequency it printed, the diagram's real phase
//   agrees with the simulator's phase, unwrapped from point to point, within 1e-6 degrees, and
//   the modulus in dB within 1e-9 dB;
// - at each frequency of a diagram of 8 points a decade (and at f0, ft and the peak), three
//   points at f (1 - h), f, f (1 + h): the diagram's group delay agrees with the central
//   difference of the simulator's phase within 1e-6 relative.
// The step h is 1e-4 of f, narrowed for a sharp resonance to 2e-4 times the damping of the
// complex pole pair (|Re p| / |p|), since the difference errs by about (h / damping)^2 there.
// Where the delay is tiny, far above the cut-off, the phase changes across the three points
// by little more than the simulator's rounding of it; the tolerance there is relative to the
// delay's scale, the delay that a phase error of 1e-15 rad (a few ulps of the phase) makes in
// the difference, 1e-15 / (2 pi (f_high - f_low)), added to the 1e-6 relative.
// Without ngspice the test skips, unless SKFILTER_REQUIRE_NGSPICE is set, when it fails.

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/bode.h"
#include "core/circuit_figures.h"
#include "core/spice_netlist.h"
#include "core/time_response.h"
#include "tests/support/ngspice_runner.h"

Q_DECLARE_METATYPE(Circuit)

namespace {

constexpr double kPhaseToleranceDeg = 1e-6;
constexpr double kDelayTolerance = 1e-6;
constexpr double kPhaseResolutionRad = 1e-15;

// The stage of damping zeta and natural frequency f0 (Hz) on equal resistors r.
Circuit Shaped(double zeta, double f0, double r, double avo, double fc) {
    const double product = 1 / std::pow(2 * std::numbers::pi * f0, 2); // R^2 C1 C2
    const double c2 = zeta * std::sqrt(product) / r;
    return {r, r, product / (r * r * c2), c2, avo, fc};
}

// "frequency Re Im" rows; empty when a line is malformed.
std::vector<std::array<double, 3>> ReadRows(const QByteArray& text) {
    std::vector<std::array<double, 3>> rows;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (line.trimmed().isEmpty())
            continue;
        if (words.size() != 3)
            return {};
        std::array<double, 3> row{};
        for (int i = 0; i < 3; ++i) {
            const char* last = words[i].constData() + words[i].size();
            if (std::from_chars(words[i].constData(), last, row[i]).ptr != last)
                return {};
        }
        rows.push_back(row);
    }
    return rows;
}

double PhaseRad(const std::array<double, 3>& row) {
    return std::atan2(row[2], row[1]);
}

// value moved by whole turns next to reference, radians.
double NextTo(double value, double reference) {
    return value - 2 * std::numbers::pi * std::round((value - reference) / (2 * std::numbers::pi));
}

// The relative step of the central differences for circuit (see the head of the file).
double RelativeStep(const Circuit& circuit) {
    const PoleSet poles = PolesOf(StepModelOf(circuit));
    if (poles.pairIm[0] == 0)
        return 1e-4;
    const double damping =
        std::fabs(poles.pairRe[0]) / std::hypot(poles.pairRe[0], poles.pairIm[0]);
    return 1e-4 * std::min(1.0, 2 * damping);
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

std::string Number(double value) {
    char text[40];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, written.ptr);
}

} // namespace

class TestBodeSpice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithTheSimulator_data();
    void agreesWithTheSimulator();

private:
    void checkPhase(const Circuit& circuit, const std::vector<std::array<double, 3>>& sweep);
    void checkDelay(const Circuit& circuit, std::span<const double> frequencies,
                    const BodeCurve& curve, const std::vector<std::array<double, 3>>& sweep,
                    const std::vector<std::array<double, 3>>& triples);

    NgspiceRunner m_ngspice;
};

void TestBodeSpice::initTestCase() {
    REQUIRE_NGSPICE_OR_SKIP(m_ngspice.program());
    QVERIFY(m_ngspice.valid());
}

void TestBodeSpice::agreesWithTheSimulator_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::newRow("example") << Circuit{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    QTest::newRow("zeta 0.05") << Shaped(0.05, 1000, 10e3, 2e5, 3e6);
    QTest::newRow("slow amplifier, fc 10 kHz") << Shaped(0.707, 1000, 10e3, 2e5, 1e4);
    QTest::newRow("zeta 0.05, fc 10 kHz") << Shaped(0.05, 300, 10e3, 2e5, 1e4);
    QTest::newRow("zeta 3, Avo 10, unequal R") << Circuit{47e3, 4.7e3, 10e-9, 330e-9, 10, 1e6};
    QTest::newRow("f0 1 MHz") << Shaped(0.5, 1e6, 1e3, 1e5, 1e8);
}

void TestBodeSpice::agreesWithTheSimulator() {
    QFETCH(Circuit, circuit);
    // The diagram's own grid, and its markers.
    std::vector<double> frequencies = BodeFrequencies({kBodeLowestHz, kBodeHighestHz, 97});
    const BodeFigures figures = BodeFiguresOf(circuit);
    for (const double marker : {figures.naturalHz, figures.cutoffHz, figures.peakHz}) {
        if (std::isfinite(marker))
            frequencies.push_back(marker);
    }
    std::sort(frequencies.begin(), frequencies.end());
    const BodeCurve curve = AmplifierBodeCurve(circuit, frequencies);

    const double h = RelativeStep(circuit);
    std::string triples = "set appendwrite\n";
    for (const double f : frequencies)
        triples += "ac lin 3 " + Number(f * (1 - h)) + " " + Number(f * (1 + h)) +
                   "\nwrdata triples.txt v(out)\n";
    std::string netlist =
        SpiceNetlistWritingData(circuit, kBodeLowestHz, kBodeHighestHz, 100, "sweep.txt");
    const std::size_t end = netlist.find(".endc\n");
    QVERIFY(end != std::string::npos);
    netlist.insert(end, triples);

    const QString name =
        QStringLiteral("bode_%1")
            .arg(QTest::currentDataTag())
            .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    QFile::remove(m_ngspice.filePath(QStringLiteral("triples.txt")));
    QByteArray log;
    RUN_NGSPICE(m_ngspice, netlist, name, log);
    const auto sweep = ReadRows(m_ngspice.read(QStringLiteral("sweep.txt")));
    const auto points = ReadRows(m_ngspice.read(QStringLiteral("triples.txt")));
    QVERIFY2(sweep.size() == 1201, log.constData());
    QVERIFY2(points.size() == 3 * frequencies.size(), log.constData());
    checkPhase(circuit, sweep);
    checkDelay(circuit, frequencies, curve, sweep, points);
}

void TestBodeSpice::checkPhase(const Circuit& circuit,
                               const std::vector<std::array<double, 3>>& sweep) {
    std::vector<double> at;
    for (const auto& row : sweep)
        at.push_back(row[0]);
    const BodeCurve curve = AmplifierBodeCurve(circuit, at);
    double unwrapped = PhaseRad(sweep.front());
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        unwrapped = NextTo(PhaseRad(sweep[i]), unwrapped);
        const double simulated = unwrapped * 180 / std::numbers::pi;
        const double simulatedDb = 20 * std::log10(std::hypot(sweep[i][1], sweep[i][2]));
        const QString where =
            QStringLiteral("%1 at %2 Hz: program %3 deg %4 dB, ngspice %5 deg %6 dB")
                .arg(Describe(circuit))
                .arg(at[i], 0, 'g', 12)
                .arg(curve.phaseDeg[i], 0, 'g', 15)
                .arg(curve.magnitudeDb[i], 0, 'g', 15)
                .arg(simulated, 0, 'g', 15)
                .arg(simulatedDb, 0, 'g', 15);
        QVERIFY2(std::fabs(curve.phaseDeg[i] - simulated) <= kPhaseToleranceDeg, qPrintable(where));
        QVERIFY2(std::fabs(curve.magnitudeDb[i] - simulatedDb) <= 1e-9, qPrintable(where));
    }
}

void TestBodeSpice::checkDelay(const Circuit& circuit, std::span<const double> frequencies,
                               const BodeCurve& curve,
                               const std::vector<std::array<double, 3>>& sweep,
                               const std::vector<std::array<double, 3>>& triples) {
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const auto& low = triples[3 * i];
        const auto& middle = triples[3 * i + 1];
        const auto& high = triples[3 * i + 2];
        // The simulator's unwrapped phase at the sweep point nearest in log f places the three.
        const auto nearest = std::min_element(sweep.begin(), sweep.end(), [&](auto& a, auto& b) {
            return std::fabs(std::log(a[0] / middle[0])) < std::fabs(std::log(b[0] / middle[0]));
        });
        double reference = PhaseRad(sweep.front());
        for (auto row = sweep.begin(); row <= nearest; ++row)
            reference = NextTo(PhaseRad(*row), reference);
        const double phaseMiddle = NextTo(PhaseRad(middle), reference);
        const double phaseLow = NextTo(PhaseRad(low), phaseMiddle);
        const double phaseHigh = NextTo(PhaseRad(high), phaseMiddle);
        const double span = 2 * std::numbers::pi * (high[0] - low[0]);
        const double simulated = -(phaseHigh - phaseLow) / span;
        const double tolerance =
            kDelayTolerance * std::fabs(simulated) + kPhaseResolutionRad / span;
        const QString where = QStringLiteral("%1 at %2 Hz: program %3 s, ngspice %4 s")
                                  .arg(Describe(circuit))
                                  .arg(frequencies[i], 0, 'g', 12)
                                  .arg(curve.delaySeconds[i], 0, 'g', 15)
                                  .arg(simulated, 0, 'g', 15);
        QVERIFY2(std::fabs(curve.delaySeconds[i] - simulated) <= tolerance, qPrintable(where));
        QVERIFY2(std::fabs(curve.phaseDeg[i] - phaseMiddle * 180 / std::numbers::pi) <=
                     kPhaseToleranceDeg,
                 qPrintable(where));
    }
}

QTEST_GUILESS_MAIN(TestBodeSpice)
#include "tst_bode_spice.moc"
