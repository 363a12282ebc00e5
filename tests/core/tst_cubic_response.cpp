// SPDX-License-Identifier: MIT
// The response of many circuits on their cubic: held against a long double evaluation of the
// program's model, the largest |G| over the counted samples among them, and the AVX2 and the
// portable path giving the same bits whatever the parts of the grid they are handed.

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/cubic_response.h"
#include "tests/support/double_compare.h"
#include "tests/support/long_double_response.h"
#include "tests/support/tolerance_grid.h"

namespace {

Circuit ExampleCircuit() {
    return {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
}

// A design of damping zeta and natural frequency f0 (Hz) on R1 = R2 = r, with the amplifier.
Circuit Design(double zeta, double f0, double r, double avo = 200000, double fc = 3e6) {
    const double product = 1 / (kTwoPi * f0 * r);
    return {r, r, product / zeta, product * zeta, avo, fc};
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool SameBits(const CubicExtremes& a, const CubicExtremes& b) {
    return SameBits(a.lowestSquare, b.lowestSquare) && SameBits(a.highestSquare, b.highestSquare) &&
           SameBits(a.lowestTangent, b.lowestTangent) &&
           SameBits(a.highestTangent, b.highestTangent);
}

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestCubicResponse : public QObject {
    Q_OBJECT

private slots:
    void agreesWithLongDouble_data();
    void agreesWithLongDouble();
    void extremesOfManyCircuits();
    void bothPathsGiveTheSameBits_data();
    void bothPathsGiveTheSameBits();
    void phaseOfTangent_data();
    void phaseOfTangent();
};

void TestCubicResponse::agreesWithLongDouble_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<int>("decades");
    QTest::addColumn<int>("n");
    QTest::newRow("example, 1 Hz to 1 kHz") << ExampleCircuit() << 3 << 1000;
    QTest::newRow("example, six decades") << ExampleCircuit() << 6 << 997;
    QTest::newRow("sharp resonance, zeta 0.01") << Design(0.01, 2000, 4700) << 6 << 20000;
    QTest::newRow("overdamped 2") << Design(2, 50, 100000) << 6 << 600;
    QTest::newRow("slow amplifier: Avo 100, fc 10 kHz")
        << Design(0.5, 1000, 10000, 100, 1e4) << 6 << 600;
}

void TestCubicResponse::agreesWithLongDouble() {
    QFETCH(Circuit, circuit);
    QFETCH(int, decades);
    QFETCH(int, n);
    const ToleranceGrid grid = Grid(decades, n);
    const AngularGrid angular = AngularGridOf(grid.frequencies);
    const std::size_t size = grid.frequencies.size();
    CubicExtremes extremes(size);
    const double smallest =
        TakeCubicResponse(DenominatorOf(circuit), angular, 0, size, grid.countedSamples, extremes);
    double peak = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const double f = grid.frequencies[i];
        const double magnitude = LongDoubleMagnitude(circuit, f);
        if (i < grid.countedSamples) {
            peak = std::max(peak, magnitude);
        }
        // One circuit: its lowest and highest are the same numbers.
        QCOMPARE(extremes.lowestSquare[i], extremes.highestSquare[i]);
        QCOMPARE(extremes.lowestTangent[i], extremes.highestTangent[i]);
        COMPARE_DOUBLE(MagnitudeOfSquare(extremes.lowestSquare[i]), magnitude, 1e-13);
        // Where Im D changes sign the folded phase crosses 0 and any evaluation in doubles
        // loses digits to the difference: 1e-13 relative, or 1e-11 degrees (about 1e-13 of a
        // quarter turn) next to 0.
        const double phase = PhaseOfTangent(extremes.lowestTangent[i]);
        const double expected = LongDoublePhase(circuit, f);
        QVERIFY2(CloseEnough(phase, expected, 1e-13, 1e-11),
                 DescribeMismatch(phase, expected).constData());
    }
    COMPARE_DOUBLE(MagnitudeOfSquare(smallest), peak, 1e-13);
    COMPARE_DOUBLE(MagnitudeOfSquare(
                       SmallestCubicSquare(DenominatorOf(circuit), angular, grid.countedSamples)),
                   peak, 1e-13);
}

void TestCubicResponse::extremesOfManyCircuits() {
    // Circuits on both sides of the example: the extremes at each frequency are those of the
    // circuits' own responses, whichever order they come in.
    const ToleranceGrid grid = Grid(6, 300);
    const AngularGrid angular = AngularGridOf(grid.frequencies);
    const std::size_t size = grid.frequencies.size();
    std::vector<Circuit> circuits;
    for (const double scale : {1.0, 0.9, 1.1, 0.95, 1.07}) {
        Circuit c = ExampleCircuit();
        c.C1 *= scale;
        c.R2 /= scale * scale;
        circuits.push_back(c);
    }
    CubicExtremes forwards(size);
    CubicExtremes backwards(size);
    for (std::size_t k = 0; k < circuits.size(); ++k) {
        TakeCubicResponse(DenominatorOf(circuits[k]), angular, 0, size, size, forwards);
        TakeCubicResponse(DenominatorOf(circuits[circuits.size() - 1 - k]), angular, 0, size, size,
                          backwards);
    }
    QVERIFY(SameBits(forwards, backwards));
    for (std::size_t i = 0; i < size; i += 7) {
        double lowest = std::numeric_limits<double>::infinity();
        double highest = 0;
        for (const Circuit& c : circuits) {
            const double magnitude = LongDoubleMagnitude(c, grid.frequencies[i]);
            lowest = std::min(lowest, magnitude);
            highest = std::max(highest, magnitude);
        }
        COMPARE_DOUBLE(MagnitudeOfSquare(forwards.highestSquare[i]), lowest, 1e-13);
        COMPARE_DOUBLE(MagnitudeOfSquare(forwards.lowestSquare[i]), highest, 1e-13);
    }
}

void TestCubicResponse::bothPathsGiveTheSameBits_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("counted");
    // Whole grids and grids handed over in ragged parts, the counted samples ending inside a
    // vector's lanes or past the grid.
    QTest::newRow("whole, all counted") << 1000 << 100000 << 1002;
    QTest::newRow("whole, counted to N") << 1001 << 100000 << 1002;
    QTest::newRow("parts of 37, counted ends inside one") << 4000 << 37 << 2345;
    QTest::newRow("parts of 8, none counted") << 64 << 8 << 0;
    QTest::newRow("three samples") << 1 << 2 << 2;
}

void TestCubicResponse::bothPathsGiveTheSameBits() {
    QFETCH(int, n);
    QFETCH(int, chunk);
    QFETCH(int, counted);
    if (!CubicResponseUsesAvx2()) {
        QSKIP("this processor has no AVX2: only the portable path runs");
    }
    const ToleranceGrid grid = Grid(6, n);
    const AngularGrid angular = AngularGridOf(grid.frequencies);
    const std::size_t size = grid.frequencies.size();
    CubicExtremes vector(size);
    CubicExtremes portable(size);
    for (const Circuit& circuit :
         {ExampleCircuit(), Design(0.01, 2000, 4700), Design(2, 50, 100000)}) {
        const Denominator d = DenominatorOf(circuit);
        for (std::size_t begin = 0; begin < size; begin += static_cast<std::size_t>(chunk)) {
            const std::size_t end = std::min(size, begin + static_cast<std::size_t>(chunk));
            const double a = TakeCubicResponse(d, angular, begin, end,
                                               static_cast<std::size_t>(counted), vector);
            const double b = TakeCubicResponsePortable(d, angular, begin, end,
                                                       static_cast<std::size_t>(counted), portable);
            QVERIFY(std::memcmp(&a, &b, sizeof a) == 0);
        }
    }
    QVERIFY(SameBits(vector, portable));
}

void TestCubicResponse::phaseOfTangent_data() {
    QTest::addColumn<double>("tangent");
    QTest::addColumn<double>("degrees");
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("1: 45 degrees with the program's pi") << 1.0 << 45.00000000000004;
    QTest::newRow("+infinity: Re G = 0 with Im G above") << infinity << 90.0;
    QTest::newRow("-infinity: Re G = 0 with Im G below") << -infinity << -90.0;
}

void TestCubicResponse::phaseOfTangent() {
    QFETCH(double, tangent);
    QFETCH(double, degrees);
    COMPARE_DOUBLE(PhaseOfTangent(tangent), degrees, 1e-15);
}

QTEST_GUILESS_MAIN(TestCubicResponse)
#include "tst_cubic_response.moc"
