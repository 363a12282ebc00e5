// SPDX-License-Identifier: MIT
// The Bode diagram: its grid and the texts it is read from, its curves against the transfer
// function and the closed form of the ideal stage, its independence of the number of threads,
// the preferred-value curves, stopping, and its report (figures and CSV).

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "core/bode.h"
#include "core/bode_report.h"
#include "core/circuit_figures.h"
#include "core/frequency_sweep.h"
#include "core/time_response.h"
#include "tests/support/double_compare.h"

// Runs the Bode analysis on chosen circuits and grids and checks it against independent
// references: the response at a single frequency, closed formulas, and the same analysis run in
// another way. Circuits come from Shaped or kExample, and the curves come either straight from
// AmplifierBodeCurve and IdealBodeCurve or together from AnalyseBode. The thread count given to
// SetSweepThreads outlives the slot that sets it, so that slot sets it again before its first
// check. The metatypes let these types travel through Qt Test's tables from a data slot to its
// test.
Q_DECLARE_METATYPE(Circuit)
Q_DECLARE_METATYPE(BodeGrid)
Q_DECLARE_METATYPE(BodeField)
Q_DECLARE_METATYPE(BodeReason)

namespace {

// The stage of damping zeta and natural frequency f0 (Hz, true 2 pi) on equal resistors r.
Circuit Shaped(double zeta, double f0, double r, double avo, double fc) {
    // With f0 = 1000 the product is 2.533e-8 s^2. Zeta 0.05 on 10 kohm then gives C2 = 0.796 nF
    // and C1 = 318 nF, a ratio of 1 / zeta^2 = 400. Zeta, f0 and r must be above zero, since each
    // ends up in a divisor.
    const double product = 1 / std::pow(2 * std::numbers::pi * f0, 2); // R^2 C1 C2
    const double c2 = zeta * std::sqrt(product) / r;
    return {r, r, product / (r * r * c2), c2, avo, fc};
}

// C2 / C1 is one half, so zeta = sqrt(0.5), and R sqrt(C1 C2) = 1.5915e-4 s puts f0 at 1000 Hz.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
// 2401 points make 2400 steps; over the twelve decades from 1 mHz to 1 GHz that is 200 steps a
// decade.
const BodeGrid kWholeRange{kBodeLowestHz, kBodeHighestHz, 2401};

// Fills the table of whichever data slot calls it, so the comparison with ComputeResponse and the
// one with the ideal limit run on the same circuits. Call it from a data slot, where Qt Test has a
// table open.
void AddCircuits() {
    QTest::addColumn<Circuit>("circuit");
    QTest::newRow("example, Butterworth") << kExample;
    QTest::newRow("zeta 0.05, sharp peak") << Shaped(0.05, 1000, 10e3, 2e5, 3e6);
    QTest::newRow("slow amplifier, fc 10 kHz") << Shaped(0.707, 1000, 10e3, 2e5, 1e4);
    QTest::newRow("zeta 3, Avo 10") << Shaped(3, 50, 47e3, 10, 1e6);
    QTest::newRow("tiny capacitors, f0 100 MHz") << Shaped(0.5, 1e8, 100, 1e5, 1e9);
}

// Compares the stored bytes, which is stricter than == on doubles: 0.0 and -0.0 differ here, and a
// NaN equals itself when its bits agree. The sizes are compared first so that memcmp never reads
// past the shorter vector.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Holds when magnitude, phase and delay each match; one differing bit in any of the three vectors
// is enough to fail.
bool SameBits(const BodeCurve& a, const BodeCurve& b) {
    return SameBits(a.magnitudeDb, b.magnitudeDb) && SameBits(a.phaseDeg, b.phaseDeg) &&
           SameBits(a.delaySeconds, b.delaySeconds);
}

// from_chars ignores the locale and leaves value untouched when it finds no number, so such a text
// comes back as NaN and matches no finite expectation.
double ReadBack(std::string_view text) {
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data runs before
// its namesake and fills the table; the namesake then runs once per row.
class TestBode : public QObject {
    Q_OBJECT

private slots:
    void frequencies_data();
    void frequencies();
    void readGrid_data();
    void readGrid();
    void curveFollowsTheResponse_data();
    void curveFollowsTheResponse();
    void idealIsTheLimitOfAFastAmplifier_data();
    void idealIsTheLimitOfAFastAmplifier();
    void idealClosedForm_data();
    void idealClosedForm();
    void sameBitsOnAnyNumberOfThreads();
    void standardValueCurves();
    void progressAndStop();
    void csvHoldsTheCurvesExactly();
    void everyFigureOnceInEachOutput();
    void refusalsNameTheirField_data();
    void refusalsNameTheirField();
};

// An expectedCount of 0 stands for a grid that must be refused. The accepted rows touch both
// limits of the count, 2 and 1000000, and the refused ones step just past them.
void TestBode::frequencies_data() {
    QTest::addColumn<BodeGrid>("grid");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("default, six decades") << BodeGrid{} << 1000;
    QTest::newRow("whole range, two points") << BodeGrid{1e-3, 1e9, 2} << 2;
    QTest::newRow("whole range, a million") << BodeGrid{1e-3, 1e9, 1000000} << 1000000;
    QTest::newRow("within one decade") << BodeGrid{123.4, 567.8, 77} << 77;
    QTest::newRow("one point") << BodeGrid{1, 10, 1} << 0;
    QTest::newRow("more than a million") << BodeGrid{1, 10, 1000001} << 0;
    QTest::newRow("below 1 mHz") << BodeGrid{0.9e-3, 10, 10} << 0;
    QTest::newRow("above 1 GHz") << BodeGrid{1, 1.1e9, 10} << 0;
    QTest::newRow("reversed") << BodeGrid{1000, 10, 10} << 0;
    QTest::newRow("empty range") << BodeGrid{10, 10, 10} << 0;
    // A NaN makes every ordering comparison false, so a check that merely looked for from > to
    // would let this grid through.
    QTest::newRow("NaN end") << BodeGrid{std::nan(""), 10, 10} << 0;
}

void TestBode::frequencies() {
    QFETCH(BodeGrid, grid);
    QFETCH(int, expectedCount);
    const std::vector<double> f = BodeFrequencies(grid);
    QCOMPARE(static_cast<int>(f.size()), expectedCount);
    // The predicate and the generator must agree: a refused grid gives an empty vector, an
    // accepted one gives as many values as it has points.
    QCOMPARE(IsBodeGrid(grid), expectedCount > 0);
    // front() and back() may not be called on an empty vector, so the refused rows end here.
    if (f.empty())
        return;
    QCOMPARE(f.front(), grid.fromHz);
    QCOMPARE(f.back(), grid.toHz);
    // Equal steps in log10, one fewer than the points: 1 Hz to 1 MHz in 1000 points gives 6 / 999
    // = 0.006006 decades a step. The early return above has already ruled out a divisor of zero.
    const double step = std::log10(grid.toHz / grid.fromHz) / (grid.points - 1);
    for (std::size_t i = 1; i < f.size(); ++i) {
        QVERIFY2(f[i] > f[i - 1], qPrintable(QString::number(i)));
        // The finest grid, twelve decades in a million points, has steps of 1.2e-5, so 1e-9 is
        // still a small fraction of one step.
        COMPARE_DOUBLE_ABS(std::log10(f[i] / f[i - 1]), step, 1e-9);
    }
}

// Each row carries both outcomes, and accepted tells readGrid which half to look at; the other
// half is filler.
void TestBode::readGrid_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("points");
    QTest::addColumn<BodeGrid>("grid"); // when accepted
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<BodeField>("field");
    QTest::addColumn<BodeReason>("reason");
    // Field and reason are filler here, since readGrid doesn't compare them when the row is
    // accepted.
    const auto ok = [](const char* tag, const char* f, const char* t, const char* n,
                       BodeGrid grid) {
        QTest::newRow(tag) << f << t << n << grid << true << BodeField::From << BodeReason::Empty;
    };
    // The default grid is filler in these rows; what counts is which field is blamed and why.
    const auto refused = [](const char* tag, const char* f, const char* t, const char* n,
                            BodeField field, BodeReason reason) {
        QTest::newRow(tag) << f << t << n << BodeGrid{} << false << field << reason;
    };
    ok("plain", "1", "1000000", "1000", {1, 1e6, 1000});
    // Blanks and tabs around a number are dropped, and the count may be written with an exponent
    // just as the frequencies may.
    ok("exponents and blanks", " 1e-3 ", "\t1E9", " 1e6 ", {1e-3, 1e9, 1000000});
    ok("leading plus, decimals", "+0.5", "2.5", "2", {0.5, 2.5, 2});
    // The count is judged by its value and not by its spelling: 300.0 is whole and passes, while
    // 10.5 further down is refused as NotWhole.
    ok("count written with a point", "10", "20", "300.0", {10, 20, 300});
    refused("from empty", "  ", "10", "10", BodeField::From, BodeReason::Empty);
    refused("from with a comma", "1,5", "10", "10", BodeField::From, BodeReason::NotANumber);
    refused("from with a unit", "1Hz", "10", "10", BodeField::From, BodeReason::NotANumber);
    refused("to not a number", "1", "abc", "10", BodeField::To, BodeReason::NotANumber);
    // 1e999 is beyond the largest double, about 1.8e308, and is expected as NotANumber rather than
    // OutOfRange.
    refused("to infinite", "1", "1e999", "10", BodeField::To, BodeReason::NotANumber);
    refused("from below 1 mHz", "0.0009", "10", "10", BodeField::From, BodeReason::OutOfRange);
    refused("from negative", "-1", "10", "10", BodeField::From, BodeReason::OutOfRange);
    refused("to above 1 GHz", "1", "1.000001e9", "10", BodeField::To, BodeReason::OutOfRange);
    // When the two ends don't fit together the blame goes to the upper one, also when they are
    // equal.
    refused("to equal to from", "10", "10", "10", BodeField::To, BodeReason::NotAbove);
    refused("to below from", "100", "10", "10", BodeField::To, BodeReason::NotAbove);
    // Both the range and the count are wrong here. The range must be reported, which fixes the
    // order in which the fields are judged.
    refused("range before count", "100", "10", "x", BodeField::To, BodeReason::NotAbove);
    refused("count empty", "1", "10", "", BodeField::Points, BodeReason::Empty);
    refused("count with a fraction", "1", "10", "10.5", BodeField::Points, BodeReason::NotWhole);
    refused("count of one", "1", "10", "1", BodeField::Points, BodeReason::OutOfRange);
    refused("count above a million", "1", "10", "1000001", BodeField::Points,
            BodeReason::OutOfRange);
}

void TestBode::readGrid() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, points);
    QFETCH(BodeGrid, grid);
    QFETCH(bool, accepted);
    QFETCH(BodeField, field);
    QFETCH(BodeReason, reason);
    const auto read = ReadBodeGrid(from.toStdString(), to.toStdString(), points.toStdString());
    if (accepted) {
        // Checked before std::get, which throws on the wrong alternative; a failed QVERIFY leaves
        // the slot at once.
        QVERIFY(std::holds_alternative<BodeGrid>(read));
        QCOMPARE(std::get<BodeGrid>(read), grid);
    } else {
        QVERIFY(std::holds_alternative<BodeRefusal>(read));
        QCOMPARE(std::get<BodeRefusal>(read).field, field);
        QCOMPARE(std::get<BodeRefusal>(read).reason, reason);
    }
}

void TestBode::curveFollowsTheResponse_data() {
    AddCircuits();
}

void TestBode::curveFollowsTheResponse() {
    QFETCH(Circuit, circuit);
    const std::vector<double> f = BodeFrequencies(kWholeRange);
    const BodeCurve curve = AmplifierBodeCurve(circuit, f);
    QCOMPARE(curve.magnitudeDb.size(), f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        const Response response = ComputeResponse(circuit, f[i]);
        // Seventeen significant digits identify a double uniquely, so a failure names the exact
        // frequency to try again.
        const QByteArray where = QByteArray::number(f[i], 'g', 17) + " Hz";
        QVERIFY2(std::fabs(curve.magnitudeDb[i] - 20 * std::log10(response.Magnitude)) <= 1e-12,
                 where.constData());
        // The real phase is the folded one moved by whole half-turns, never outside -270 .. 0,
        // and falls with frequency (every pole lags more as f rises); the delay is positive.
        const double phase = curve.phaseDeg[i];
        QVERIFY2(phase >= -270 && phase <= 0, where.constData());
        // remainder gives the distance to the nearest multiple of 180: a real phase of -200
        // against a folded -20 differs by -180 and leaves 0. A rounding error on either side of a
        // multiple stays tiny instead of showing up as nearly 180.
        QVERIFY2(std::fabs(std::remainder(phase - response.PhaseDeg, 180.0)) < 1e-9,
                 where.constData());
        if (i > 0)
            QVERIFY2(phase <= curve.phaseDeg[i - 1], where.constData());
        QVERIFY2(curve.delaySeconds[i] > 0, where.constData());
    }
    QVERIFY(curve.phaseDeg.back() < -180); // the amplifier's pole shows far above f0
}

void TestBode::idealIsTheLimitOfAFastAmplifier_data() {
    AddCircuits();
}

void TestBode::idealIsTheLimitOfAFastAmplifier() {
    QFETCH(Circuit, circuit);
    Circuit fast = circuit;
    // A gain of 1e14 leaves a relative error near 1e-14, and an Fc of 1e24 lies fifteen decades
    // above the top of the grid. Both stay finite, so the amplifier's ordinary formula is what
    // gets evaluated.
    fast.Avo = 1e14;
    fast.Fc = 1e24;
    const std::vector<double> f = BodeFrequencies(kWholeRange);
    // Takes the circuit with its own amplifier, not the fast one. If Avo or Fc leaked into the
    // ideal curve, the rows with a slow amplifier or a gain of 10 would part from the limit.
    const BodeCurve ideal = IdealBodeCurve(circuit, f);
    const BodeCurve limit = AmplifierBodeCurve(fast, f);
    for (std::size_t i = 0; i < f.size(); ++i) {
        COMPARE_DOUBLE_ABS(ideal.magnitudeDb[i], limit.magnitudeDb[i], 1e-8);
        COMPARE_DOUBLE_ABS(ideal.phaseDeg[i], limit.phaseDeg[i], 1e-6);
        // Two poles alone approach -180 degrees without reaching it, hence the strict bound.
        QVERIFY(ideal.phaseDeg[i] > -180 && ideal.phaseDeg[i] <= 0);
        COMPARE_DOUBLE(ideal.delaySeconds[i], limit.delaySeconds[i], 1e-6);
    }
}

void TestBode::idealClosedForm_data() {
    QTest::addColumn<double>("zeta");
    QTest::newRow("zeta 0.05") << 0.05;
    QTest::newRow("Butterworth") << std::sqrt(0.5);
    QTest::newRow("zeta 1") << 1.0;
    QTest::newRow("zeta 4") << 4.0;
}

void TestBode::idealClosedForm() {
    // At f0 the ideal stage is 1 / (j 2 zeta): -90 degrees, 1/(2 zeta), and a delay of
    // 1 / (zeta w0); at 0 Hz a delay of (R1 + R2) C2 = 2 zeta / w0.
    QFETCH(double, zeta);
    const Circuit circuit = Shaped(zeta, 2000, 10e3, 2e5, 3e6);
    // f0 and the damping are read back from the circuit rather than taken from 2000 and zeta, so
    // the expected values rest on the same kTwoPi as the program.
    const double f0 = NaturalFrequencyHz(circuit);
    const double w0 = kTwoPi * f0;
    // 1 mHz stands in for 0 Hz: it is 5e-7 of f0, and the square of that, 2.5e-13, is well inside
    // the 1e-9 allowed. Index 0 is this point, index 1 is f0.
    const std::vector<double> f{1e-3, f0};
    const BodeCurve ideal = IdealBodeCurve(circuit, f);
    COMPARE_DOUBLE_ABS(ideal.phaseDeg[1], -90, 1e-9);
    // Zeta 0.05 gives a peak of +20 dB, zeta 1 gives -6.02 dB and zeta 4 gives -18.06 dB.
    COMPARE_DOUBLE_ABS(ideal.magnitudeDb[1], -20 * std::log10(2 * DampingOf(circuit)), 1e-9);
    COMPARE_DOUBLE(ideal.delaySeconds[1], 1 / (DampingOf(circuit) * w0), 1e-9);
    COMPARE_DOUBLE(ideal.delaySeconds[0], 2 * DampingOf(circuit) / w0, 1e-9);
    COMPARE_DOUBLE_ABS(ideal.magnitudeDb[0], 0, 1e-9);
    // The -3 dB point of the closed form is where the ideal curve is at -3.0103 dB.
    const std::vector<double> cutoff{IdealCutoffHz(circuit)};
    COMPARE_DOUBLE_ABS(IdealBodeCurve(circuit, cutoff).magnitudeDb[0], -10 * std::log10(2.0), 1e-9);
}

void TestBode::sameBitsOnAnyNumberOfThreads() {
    const BodeGrid grid{kBodeLowestHz, kBodeHighestHz, 300000};
    const Circuit sharp = Shaped(0.05, 1000, 10e3, 2e5, 1e4);
    SetSweepThreads(1);
    const std::optional<BodeResult> one = AnalyseBode(sharp, grid, true);
    // Where MaxSweepThreads() is 1 this asks for 4, so that the second run still differs from the
    // first.
    SetSweepThreads(MaxSweepThreads() > 1 ? MaxSweepThreads() : 4);
    const std::optional<BodeResult> many = AnalyseBode(sharp, grid, true);
    // Comes before the checks because a failing QVERIFY returns at once and would leave the forced
    // thread count to the slots that follow.
    SetSweepThreads(0);
    QVERIFY(one && many);
    QVERIFY(SameBits(one->frequencies, many->frequencies));
    QVERIFY(SameBits(one->amplifier, many->amplifier));
    QVERIFY(SameBits(one->ideal, many->ideal));
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY(one->standardCurves[i] && many->standardCurves[i]);
        QVERIFY(SameBits(*one->standardCurves[i], *many->standardCurves[i]));
    }
}

void TestBode::standardValueCurves() {
    const BodeGrid grid{1, 1e6, 500};
    const std::optional<BodeResult> without = AnalyseBode(kExample, grid, false);
    QVERIFY(without);
    for (std::size_t i = 0; i < 3; ++i)
        QVERIFY(!without->standardCircuits[i] && !without->standardCurves[i]);

    const std::optional<BodeResult> with = AnalyseBode(kExample, grid, true);
    QVERIFY(with);
    // Asking for the extra curves must not change a single bit of the amplifier's own curve.
    QVERIFY(SameBits(with->amplifier, without->amplifier));
    for (std::size_t i = 0; i < 3; ++i) {
        // The index ties together the series, the circuit and its curve: place 0 is E12 and place
        // 1 is E24.
        const ESeries series = kSeriesOfDesign[i];
        QVERIFY(with->standardCircuits[i] && with->standardCurves[i]);
        const Circuit& standard = *with->standardCircuits[i];
        // Just the capacitors move to a preferred value; the checks on R1 and Fc below see that
        // the rest of the circuit is carried over.
        QCOMPARE(standard.C1, NearestStandardValue(kExample.C1, series)->value);
        QCOMPARE(standard.C2, NearestStandardValue(kExample.C2, series)->value);
        QCOMPARE(standard.R1, kExample.R1);
        QCOMPARE(standard.Fc, kExample.Fc);
        QVERIFY(
            SameBits(*with->standardCurves[i], AmplifierBodeCurve(standard, with->frequencies)));
    }
    // 22.508 nF and 11.254 nF: 22 and 12 nF in E12, 22 and 11 nF in E24.
    QCOMPARE(with->standardCircuits[0]->C2, 12e-9);
    // 11.254 lies between 10 and 12 in E12, nearer to 12, and between 11 and 12 in E24, nearer to
    // 11.
    QCOMPARE(with->standardCircuits[1]->C2, 11e-9);
}

void TestBode::progressAndStop() {
    const BodeGrid grid{1e-3, 1e9, 100000};
    // Atomic because the sweep may report progress from several threads at once.
    std::atomic<std::size_t> last{0};
    std::atomic<std::size_t> total{0};
    const auto whole = AnalyseBode(kExample, grid, true, [&](std::size_t done, std::size_t all) {
        // Keeps the largest count seen, as reports can arrive out of order: 300 after 400 leaves
        // 400. When another thread gets in first, the failed exchange reloads seen and the
        // comparison is made again.
        std::size_t seen = last.load();
        while (done > seen && !last.compare_exchange_weak(seen, done)) {
        }
        total = all;
        return true;
    });
    QVERIFY(whole);
    // Five curves of 100000 points each: amplifier, ideal and the three preferred-value ones.
    QCOMPARE(total.load(), std::size_t{5 * 100000});
    QCOMPARE(last.load(), total.load());

    std::atomic<int> calls{0};
    const auto stopped = AnalyseBode(kExample, grid, true, [&](std::size_t, std::size_t) {
        ++calls;
        return false;
    });
    // A stopped analysis gives an empty result, not a partly filled one.
    QVERIFY(!stopped);
    // Blocks already under way finish; no block starts after the stop.
    QVERIFY(calls.load() <= 2 * MaxSweepThreads());
}

void TestBode::csvHoldsTheCurvesExactly() {
    const Circuit sharp = Shaped(0.05, 1000, 10e3, 2e5, 1e4);
    const auto result = AnalyseBode(sharp, {1e-3, 1e9, 97}, false);
    QVERIFY(result);
    const std::string csv = BodeCsv(*result);
    const QList<QByteArray> lines = QByteArray::fromStdString(csv).split('\n');
    QCOMPARE(lines.size(), 97 + 2); // header, rows, and the empty text after the last "\n"
    QCOMPARE(lines.front(), QByteArray("frequenza_hz,modulo_db,fase_gradi,ritardo_s,"
                                       "modulo_ideale_db,fase_ideale_gradi,ritardo_ideale_s"));
    QVERIFY(lines.back().isEmpty());
    for (std::size_t i = 0; i < 97; ++i) {
        const QList<QByteArray> cells = lines[static_cast<int>(i) + 1].split(',');
        // Also guards the decimal sign: a comma inside a number would split it and raise the count
        // of cells.
        QCOMPARE(cells.size(), 7);
        // In the order of the header's columns; the inner loop pairs cell and value by index
        // alone.
        const double expected[] = {result->frequencies[i],        result->amplifier.magnitudeDb[i],
                                   result->amplifier.phaseDeg[i], result->amplifier.delaySeconds[i],
                                   result->ideal.magnitudeDb[i],  result->ideal.phaseDeg[i],
                                   result->ideal.delaySeconds[i]};
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(ReadBack(cells[column].toStdString()), expected[column]);
            QVERIFY(!cells[column].contains(' '));
        }
    }
}

void TestBode::everyFigureOnceInEachOutput() {
    // A damping of 0.05 is needed here: the ideal stage has a peak only below sqrt(0.5), and
    // without one the peak figures would have no value.
    const BodeFigures figures = BodeFiguresOf(Shaped(0.05, 1000, 10e3, 2e5, 3e6));
    BodeFigures none = figures;
    // NaN marks a figure that doesn't exist; the JSON must show it as null and the text as n.d.
    none.peakHz = std::nan("");
    const std::string json = BodeFiguresJson(figures);
    const std::string text = BodeFiguresText(none);
    for (const BodeFigureRow& row : BodeFigureRows()) {
        const std::string key = std::string("\"") + row.key + "\": ";
        const std::string label = std::string(row.label) + " = ";
        // The first and last finds coincide when the key occurs exactly once. The quotes and colon
        // around it keep a longer key that contains it from counting.
        QVERIFY2(json.find(key) != std::string::npos && json.find(key) == json.rfind(key), row.key);
        QVERIFY2(text.find(label) != std::string::npos && text.find(label) == text.rfind(label),
                 row.label);
        // The self-comparison is false for a NaN and for nothing else.
        QVERIFY(figures.*row.field == figures.*row.field); // the circuit gives every figure
    }
    QVERIFY(BodeFiguresJson(none).find("\"picco_f\": null") != std::string::npos);
    QVERIFY(text.find("frequenza del picco = n.d.\n") != std::string::npos);
    // Five digits and the unit; the 3 MHz amplifier lags a few degrees more than -90 at f0.
    QVERIFY(text.find("fase reale a f0 = -93.829 \u00B0\n") != std::string::npos);
    // One line per row, the last one ended too, so nothing beyond the listed figures is printed.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'),
             static_cast<std::ptrdiff_t>(BodeFigureRows().size()));
}

// Expected holds just the telling part of the sentence where the rest may change freely; the test
// looks for it inside the whole text.
void TestBode::refusalsNameTheirField_data() {
    QTest::addColumn<BodeField>("field");
    QTest::addColumn<BodeReason>("reason");
    QTest::addColumn<QString>("expected");
    QTest::newRow("from empty") << BodeField::From << BodeReason::Empty
                                << QString::fromUtf8("Il campo \"da [Hz]\" \u00E8 vuoto.");
    QTest::newRow("to not a number") << BodeField::To << BodeReason::NotANumber
                                     << QStringLiteral("Il campo \"a [Hz]\" non contiene");
    QTest::newRow("from out of range") << BodeField::From << BodeReason::OutOfRange
                                       << QStringLiteral("\"da [Hz]\" deve stare fra 1 mHz");
    QTest::newRow("to not above") << BodeField::To << BodeReason::NotAbove
                                  << QStringLiteral("maggiore di \"da [Hz]\"");
    QTest::newRow("count out of range") << BodeField::Points << BodeReason::OutOfRange
                                        << QStringLiteral("N deve essere da 2 a 1000000.");
    QTest::newRow("count not whole") << BodeField::Points << BodeReason::NotWhole
                                     << QStringLiteral("N deve essere un numero intero.");
}

void TestBode::refusalsNameTheirField() {
    QFETCH(BodeField, field);
    QFETCH(BodeReason, reason);
    QFETCH(QString, expected);
    const QString text = QString::fromStdString(BodeRefusalText({field, reason}));
    QVERIFY2(text.contains(expected), qPrintable(text));
}

// Makes a main without an application object, so no slot may rely on an event loop. The moc
// include below is needed because the Q_OBJECT class lives in this source file.
QTEST_APPLESS_MAIN(TestBode)
#include "tst_bode.moc"
