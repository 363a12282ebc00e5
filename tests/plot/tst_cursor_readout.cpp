// SPDX-License-Identifier: MIT
#include <QTest>

#include <cmath>
#include <limits>

#include "plot/cursor_readout.h"
#include "tests/support/double_compare.h"
#include "tests/support/example_circuit.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/std_string_testing.h"

// Checks how a cursor position in a plot is turned back into a frequency, a value and a tooltip.
// The bare mapping functions are tested first on numbers, then CursorReadout on a stored circuit,
// with the texts compared exactly. CursorReadout takes the state and a sweep cache and updates the
// maxima in the state, which set the scale of the value. Most tests therefore start with a new
// state and cache, while followsTheState keeps one pair over several changes to see that the
// read-out keeps up.
Q_DECLARE_METATYPE(ReadoutMode)

namespace {

// The cursor coordinates are floats, so the extreme inputs are taken from the float range.
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
// Finite, but large enough to push the power of ten out of range in both directions.
constexpr float kFloatMax = std::numeric_limits<float>::max();

} // namespace

class TestCursorReadout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PinPointLocale(); }
    void inverseMappings_data();
    void inverseMappings();
    void frequency_data();
    void frequency();
    void value_data();
    void value();
    void tooltip_data();
    void tooltip();
    void followsTheState();
    void openCases_data();
    void openCases();
};

void TestCursorReadout::inverseMappings_data() {
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<double>("argument");
    QTest::addColumn<double>("expected");

    // Each is the inverse of the plot: a point drawn at X, Y reads back at 100 X, 100 Y.
    QTest::newRow("fixed, 3 decades, x = 5000") << "fixed3" << 5000.0 << std::pow(10.0, 1.5);
    // The data end at 10000 and the box goes on to 11000, so the exponent is 3 * 1.1 = 3.3.
    QTest::newRow("fixed, 3 decades, right edge") << "fixed3" << 11000.0 << std::pow(10.0, 3.3);
    QTest::newRow("fixed, 3 decades, left edge") << "fixed3" << 0.0 << 1.0;
    // The low decade 3 starts at 10^2 Hz. Two decades over a width of 10000 give 10^(2 + 2 * x /
    // 10000), so x = 5000 reads 1000 Hz.
    QTest::newRow("custom from 100 Hz, 2 decades, x = 0") << "custom2from3" << 0.0 << 100.0;
    QTest::newRow("custom from 100 Hz, 2 decades, x = 10000")
        << "custom2from3" << 10000.0 << 10000.0;
    QTest::newRow("custom from 100 Hz, 2 decades, x = 5000") << "custom2from3" << 5000.0 << 1000.0;
    // The modulus is linear from 0, with the maximum at 10000; at 11000 it reads 1.1 times the
    // maximum.
    QTest::newRow("modulus, full scale") << "modulus" << 10000.0 << 1.2345;
    QTest::newRow("modulus, margin") << "modulus" << 11000.0 << 1.1 * 1.2345;
    QTest::newRow("modulus, zero") << "modulus" << 0.0 << 0.0;
    // Phase 0 lies at 5000 and the maximum lies 4000 above it, so the value is (y - 5000) / 4000 *
    // MaxPhase.
    QTest::newRow("phase, +MaxPhase") << "phase" << 9000.0 << 89.5;
    QTest::newRow("phase, zero") << "phase" << 5000.0 << 0.0;
    QTest::newRow("phase, -MaxPhase") << "phase" << 1000.0 << -89.5;
    // The edges lie beyond the maximum: (11000 - 5000) / 4000 = 1.5 at the top and -5000 / 4000 =
    // -1.25 at the bottom.
    QTest::newRow("phase, top edge") << "phase" << 11000.0 << 1.5 * 89.5;
    QTest::newRow("phase, bottom edge") << "phase" << 0.0 << -1.25 * 89.5;
}

void TestCursorReadout::inverseMappings() {
    QFETCH(QString, mapping);
    QFETCH(double, argument);
    QFETCH(double, expected);
    double actual = 0;
    if (mapping == "fixed3") {
        actual = ReadoutFixedFrequency(3, argument);
    } else if (mapping == "custom2from3") {
        // The decade count comes first and the low decade second; both are small integers, so
        // swapping them would still compile.
        actual = ReadoutCustomFrequency(2, 3, argument);
    } else if (mapping == "modulus") {
        actual = ReadoutModulus(argument, 1.2345);
    } else {
        // Any mapping name not matched above ends up here, so a new name in the data needs its own
        // branch.
        actual = ReadoutPhase(argument, 89.5);
    }
    // A relative error has no meaning against an expected 0, so those rows get an absolute
    // tolerance.
    if (expected == 0) {
        COMPARE_DOUBLE_ABS(actual, expected, 1e-12);
    } else {
        COMPARE_DOUBLE(actual, expected, 1e-14);
    }
}

void TestCursorReadout::frequency_data() {
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<int>("customRange");
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<float>("x");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<std::string>("expected");

    const std::string point = ".";
    const std::string comma = ",";
    // Half the width of three decades is 10^1.5, shown with two decimals as 31.62.
    QTest::newRow("Form4 fixed, middle") << 3 << 0 << 0 << 5000.0f << point << std::string("31.62");
    QTest::newRow("Form4 fixed, middle, comma")
        << 3 << 0 << 0 << 5000.0f << comma << std::string("31,62");
    QTest::newRow("Form4 fixed, end of data")
        << 3 << 0 << 0 << 10000.0f << point << std::string("1000.00");
    // 10^3.3: the frequency goes on past the end of the data and is not clamped to 1000.
    QTest::newRow("Form4 fixed, right edge")
        << 3 << 0 << 0 << 11000.0f << point << std::string("1995.26");
    QTest::newRow("Form3 custom from 100 Hz, left edge")
        << 2 << 1 << 3 << 0.0f << point << std::string("100.00");
    QTest::newRow("Form3 custom from 100 Hz, end of data")
        << 2 << 1 << 3 << 10000.0f << comma << std::string("10000,00");
    // With CustomRange 0 the axis starts at 1 Hz whatever LowDecade holds: 10^2 = 100.00 and not
    // 10000.00.
    QTest::newRow("fixed range ignores LowDecade")
        << 2 << 0 << 3 << 10000.0f << point << std::string("100.00");
    QTest::newRow("Form7 fixed, middle")
        << 6 << 0 << 0 << 5000.0f << point << std::string("1000.00");
    // Positions left of the box are not clamped either: one decade below 1 Hz reads 0.10.
    QTest::newRow("left of the box") << 1 << 0 << 0 << -10000.0f << point << std::string("0.10");
    // The power of ten underflows to 0, which is still a number and is shown as one.
    QTest::newRow("far left of the box")
        << 6 << 0 << 0 << -kFloatMax << point << std::string("0.00");
    // The coordinate is finite, but the power of ten overflows, so the text is the same as for an
    // infinite x.
    QTest::newRow("far right of the box") << 6 << 1 << 6 << kFloatMax << point << std::string("+∞");
    QTest::newRow("infinite x") << 6 << 0 << 0 << kFloatInf << point << std::string("+∞");
    // NaN is the one input in this table that gives no frequency at all.
    QTest::newRow("NaN x") << 6 << 1 << 2 << kFloatNaN << comma << std::string("n.d.");
}

void TestCursorReadout::frequency() {
    QFETCH(int, decadeCount);
    QFETCH(int, customRange);
    QFETCH(int, lowDecade);
    QFETCH(float, x);
    QFETCH(std::string, separator);
    QFETCH(std::string, expected);

    AnalysisState state;
    // The example is stored first and the range fields are set after it, so that the values of the
    // row are the ones in force.
    StoreExampleCircuit(state);
    state.CustomRange = static_cast<std::int16_t>(customRange);
    state.LowDecade = static_cast<std::int16_t>(lowDecade);
    SweepCache sweeps;
    // The frequency depends on x alone, so both modes must give the same text, from the same state
    // and cache.
    for (const ReadoutMode mode : {ReadoutMode::Modulus, ReadoutMode::Phase}) {
        const ReadoutTexts texts =
            CursorReadout(state, sweeps, decadeCount, mode, x, 5000.0f, separator);
        QCOMPARE(texts.frequency, expected);
        // The length is counted in bytes of the expected text plus three before and three after
        // it, which also holds for the infinity sign with its several bytes.
        QCOMPARE(texts.tooltip.substr(0, 3 + expected.size() + 3), "f= " + expected + " ; ");
    }
}

void TestCursorReadout::value_data() {
    // A custom type can be a test data column only because it is declared as a metatype at the
    // top.
    QTest::addColumn<ReadoutMode>("mode");
    QTest::addColumn<float>("y");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<std::string>("expected");

    const std::string point = ".";
    const std::string comma = ",";
    const ReadoutMode modulus = ReadoutMode::Modulus;
    const ReadoutMode phase = ReadoutMode::Phase;
    // The full scale of the example is 0.999995, so the rows read multiples of that number,
    // rounded to two decimals.
    QTest::newRow("modulus, full scale") << modulus << 10000.0f << point << std::string("1.00");
    QTest::newRow("modulus, half") << modulus << 5000.0f << comma << std::string("0,50");
    QTest::newRow("modulus, zero") << modulus << 0.0f << point << std::string("0.00");
    QTest::newRow("modulus, top edge") << modulus << 11000.0f << point << std::string("1.10");
    QTest::newRow("phase, +MaxPhase") << phase << 9000.0f << point << std::string("89.96");
    QTest::newRow("phase, zero") << phase << 5000.0f << comma << std::string("0,00");
    QTest::newRow("phase, -MaxPhase") << phase << 1000.0f << comma << std::string("-89,96");
    // 1.5 * 89.9615 = 134.94; the value is read off the scale and not limited to the range of the
    // curve.
    QTest::newRow("phase, top edge") << phase << 11000.0f << point << std::string("134.94");
    QTest::newRow("phase, bottom edge") << phase << 0.0f << point << std::string("-112.45");
    // (7000 - 5000) / 4000 is half of the maximum phase, 89.9615 / 2 = 44.98.
    QTest::newRow("phase, y = 7000") << phase << 7000.0f << point << std::string("44.98");
    QTest::newRow("modulus, NaN y") << modulus << kFloatNaN << point << std::string("n.d.");
    QTest::newRow("phase, infinite y") << phase << kFloatInf << point << std::string("+∞");
}

void TestCursorReadout::value() {
    QFETCH(ReadoutMode, mode);
    QFETCH(float, y);
    QFETCH(std::string, separator);
    QFETCH(std::string, expected);

    AnalysisState state;
    StoreExampleCircuit(state);
    SweepCache sweeps;
    // Window and x stay fixed, so only the mode, the height and the separator can change the
    // value.
    const ReadoutTexts texts = CursorReadout(state, sweeps, 4, mode, 5000.0f, y, separator);
    QCOMPARE(texts.value, expected);
    // In this window the modulus is written "|Vo/Vi|= " without a space before the sign, while the
    // phase has one.
    QVERIFY(texts.tooltip.ends_with(" = " + expected) || texts.tooltip.ends_with("= " + expected));
    // The read-out leaves the state as the sweep leaves it.
    COMPARE_DOUBLE(state.MaxMagnitude, 0.999995, 1e-6);
    COMPARE_DOUBLE(state.MaxPhase, 89.9615, 1e-6);
    // This is 10^6.006, just past 1 MHz, although the read-out was asked for four decades: the
    // sweep does not take its span from that argument.
    COMPARE_DOUBLE(state.Freq, 1013911.3857366799, 1e-14);
}

void TestCursorReadout::tooltip_data() {
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<ReadoutMode>("mode");
    QTest::addColumn<float>("y");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<std::string>("frequency");
    QTest::addColumn<std::string>("value");
    QTest::addColumn<std::string>("expected");

    const ReadoutMode modulus = ReadoutMode::Modulus;
    const ReadoutMode phase = ReadoutMode::Phase;
    // The six-decade window has its own wording, "fase di Vo/Vi = " and "|Vo/Vi| = ", unlike the
    // five smaller windows below.
    QTest::newRow("Form7, phase") << 6 << phase << 7000.0f << std::string(".")
                                  << std::string("1000.00") << std::string("44.98")
                                  << std::string("f= 1000.00 ; fase di Vo/Vi = 44.98");
    QTest::newRow("Form7, phase, comma")
        << 6 << phase << 7000.0f << std::string(",") << std::string("1000,00")
        << std::string("44,98") << std::string("f= 1000,00 ; fase di Vo/Vi = 44,98");
    QTest::newRow("Form7, modulus")
        << 6 << modulus << 5000.0f << std::string(".") << std::string("1000.00")
        << std::string("0.50") << std::string("f= 1000.00 ; |Vo/Vi| = 0.50");
    // The middle of the width in a window of k decades is 10^(k / 2), from 3.16 for one decade to
    // 316.23 for five.
    const char* frequencies[] = {"3.16", "10.00", "31.62", "100.00", "316.23"};
    for (int k = 1; k <= 5; ++k) {
        const std::string f = frequencies[k - 1];
        // The row is named after the form, whose number is one more than its decade count.
        QTest::addRow("Form%d, phase", k + 1)
            << k << phase << 7000.0f << std::string(".") << f << std::string("44.98")
            << "f= " + f + " ; fase Vo/Vi = 44.98";
        QTest::addRow("Form%d, modulus", k + 1)
            << k << modulus << 5000.0f << std::string(".") << f << std::string("0.50")
            << "f= " + f + " ; |Vo/Vi|= 0.50";
    }
}

void TestCursorReadout::tooltip() {
    QFETCH(int, decadeCount);
    QFETCH(ReadoutMode, mode);
    QFETCH(float, y);
    QFETCH(std::string, separator);
    QFETCH(std::string, frequency);
    QFETCH(std::string, value);
    QFETCH(std::string, expected);

    AnalysisState state;
    StoreExampleCircuit(state);
    SweepCache sweeps;
    const ReadoutTexts texts =
        CursorReadout(state, sweeps, decadeCount, mode, 5000.0f, y, separator);
    QCOMPARE(texts.frequency, frequency);
    QCOMPARE(texts.value, value);
    QCOMPARE(texts.tooltip, expected);
}

void TestCursorReadout::followsTheState() {
    // Every move reads the maxima of the circuit stored now: a refused command that left
    // Avo = 0 behind gives no value, a later good one gives values again, and an N without a
    // grid gives none either. The frequency never depends on the sweep.
    AnalysisState state;
    StoreExampleCircuit(state);
    SweepCache sweeps;
    // Captures by reference, so each call sees the state as it is by then and goes through the
    // same cache.
    const auto read = [&] {
        return CursorReadout(state, sweeps, 6, ReadoutMode::Modulus, 5000.0f, 5000.0f, ".");
    };
    QCOMPARE(read().value, std::string("0.50"));
    QCOMPARE(read().value, std::string("0.50")); // unchanged inputs, same texts

    state.Avo = 0;
    // The circuit changed and the cache did not, so an answer kept from the earlier reads would
    // still give 0.50 here.
    ReadoutTexts texts = read();
    QCOMPARE(texts.value, std::string("n.d."));
    QCOMPARE(texts.tooltip, std::string("f= 1000.00 ; |Vo/Vi| = n.d."));
    // The maximum in the state is replaced as well, so the old full scale does not outlive the
    // circuit it came from.
    QVERIFY(std::isnan(state.MaxMagnitude));

    state.Avo = 200000;
    // Going back to the first circuit must bring the value back; a failed sweep may not stick.
    QCOMPARE(read().value, std::string("0.50"));

    state.R1 = 20000; // a different circuit, a different full scale
    // Still the maximum of the old circuit, since changing R1 alone updates nothing until the next
    // read.
    const double maxMagnitude = state.MaxMagnitude;
    read();
    QVERIFY(state.MaxMagnitude != maxMagnitude);

    state.SampleCount = 0;
    texts = read();
    // The frequency needs only x and the range, so it stays when there are no samples.
    QCOMPARE(texts.frequency, std::string("1000.00"));
    QCOMPARE(texts.value, std::string("n.d."));
}

// Whatever the state holds, a move reads the frequency and either a value or "n.d.": a
// stored Avo or fc of 0, an N without a grid, samples that are not numbers, a circuit whose
// response underflows to 0 (full scales of 0, which read 0 everywhere) and the largest N.
void TestCursorReadout::openCases_data() {
    // One R serves for both resistors, and C2 is half of C.
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("C");
    QTest::addColumn<double>("Avo");
    QTest::addColumn<double>("Fc");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<std::string>("modulus"); // at y = 9000
    QTest::addColumn<std::string>("phase");   // at y = 9000

    const double r = 10000;
    const double c = 22.508e-9;
    const std::string none = "n.d.";
    QTest::newRow("stored Avo = 0") << r << c << 0.0 << 3e6 << 1000 << none << none;
    QTest::newRow("stored Fc = 0") << r << c << 2e5 << 0.0 << 1000 << none << none;
    QTest::newRow("N = 0") << r << c << 2e5 << 3e6 << 0 << none << none;
    QTest::newRow("negative N") << r << c << 2e5 << 3e6 << -5 << none << none;
    // This row and the next pin the limit from both sides: the largest count still gives values,
    // one more gives none.
    QTest::newRow("N above the largest count")
        << r << c << 2e5 << 3e6 << kMaxSampleCount + 1 << none << none;
    // At y = 9000 the modulus reads 0.9 of its maximum and the phase reads its maximum itself.
    QTest::newRow("N = the largest count")
        << r << c << 2e5 << 3e6 << kMaxSampleCount << std::string("0.90") << std::string("90.00");
    // The maximum phase keeps its sign: with a single sample it is negative, and y = 9000 shows it
    // as -0.08.
    QTest::newRow("N = 1") << r << c << 2e5 << 3e6 << 1 << std::string("0.90")
                           << std::string("-0.08");
    // Samples that are not numbers must not spoil the maxima, which come from the remaining ones.
    QTest::newRow("NaN samples above some frequency")
        << r << c << 1e308 << 1e308 << 1000 << std::string("0.90") << std::string("-0.08");
    // A full scale of 0 counts as a value: 0.9 * 0 reads 0.00 and not "n.d.".
    QTest::newRow("G underflows to 0: full scales 0")
        << 1e100 << 1.0 << 2e5 << 3e6 << 1000 << std::string("0.00") << std::string("0.00");
}

void TestCursorReadout::openCases() {
    QFETCH(double, R);
    QFETCH(double, C);
    QFETCH(double, Avo);
    QFETCH(double, Fc);
    QFETCH(int, sampleCount);
    QFETCH(std::string, modulus);
    QFETCH(std::string, phase);

    AnalysisState state;
    state.R1 = R;
    state.R2 = R;
    state.C1 = C;
    state.C2 = C / 2;
    state.Avo = Avo;
    state.Fc = Fc;
    state.SampleCount = sampleCount;
    SweepCache sweeps;
    // Both modes run on one state and cache, so the phase is read after the modulus has already
    // updated them.
    const std::pair<ReadoutMode, std::string> cases[] = {{ReadoutMode::Modulus, modulus},
                                                         {ReadoutMode::Phase, phase}};
    for (const auto& [mode, expected] : cases) {
        const ReadoutTexts texts = CursorReadout(state, sweeps, 6, mode, 5000.0f, 9000.0f, ".");
        QCOMPARE(texts.frequency, std::string("1000.00"));
        QCOMPARE(texts.value, expected);
        // The prefix stays in front of "n.d." too, so a missing value changes only the end of the
        // tooltip.
        QCOMPARE(texts.tooltip,
                 "f= 1000.00 ; " + std::string(ReadoutValuePrefix(6, mode)) + expected);
    }
}

QTEST_APPLESS_MAIN(TestCursorReadout)
#include "tst_cursor_readout.moc"
