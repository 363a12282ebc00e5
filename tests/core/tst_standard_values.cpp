// SPDX-License-Identifier: MIT
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/component_design.h"
#include "core/standard_values.h"
#include "tests/support/double_compare.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/std_string_testing.h"

using namespace std::string_literals;

// Lets ESeries be stored in the columns of the data tables. The macro specializes a Qt template,
// so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ESeries)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 10^(i / n) with the given number of significant digits, as the series are built.
double RoundedPower(int i, int n, int digits) {
    // The result is a whole number, like the entries of the tables: with 3 digits the scale is
    // 100, and for i = 1, n = 96 it rounds 102.43 to 102.
    const double scale = std::pow(10.0, digits - 1);
    return std::round(scale * std::pow(10.0, static_cast<double>(i) / n));
}

} // namespace

// The tests climb from the tables to what is built on them: first the digits of each series and
// their names, then the nearest value to a given one, then the response that a pair of capacitors
// gives, and last the texts that show such numbers. Expected values are mostly literals worked out
// apart from the program; nearestByRatio and designRoundTrip instead check the functions against
// each other.
class TestStandardValues : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the locale is set before any number is
    // read or written.
    void initTestCase() { PinPointLocale(); }

    void seriesTables();
    void seriesOfName_data();
    void seriesOfName();
    void nearest_data();
    void nearest();
    void noNearest_data();
    void noNearest();
    void nearestByRatio_data();
    void nearestByRatio();
    void responseOfParts_data();
    void responseOfParts();
    void designRoundTrip_data();
    void designRoundTrip();
    void formatSignificant_data();
    void formatSignificant();
    void formatCapacitance_data();
    void formatCapacitance();
    void e24Circuit();
};

// The circuit of the E24 netlist: C1 and C2 go to their nearest E24 values, in farad, and
// nothing else changes; a capacitor without one leaves no circuit.
void TestStandardValues::e24Circuit() {
    const Circuit designed{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    const std::optional<Circuit> standard = WithE24Capacitors(designed);
    QVERIFY(standard.has_value());
    // 22.508 lies between 22 and 24, whose geometric mean is 22.98, so it goes down; 11.254 lies
    // below 11.49, the mean of 11 and 12, and goes to 11.
    QCOMPARE(standard->C1, 22e-9);
    QCOMPARE(standard->C2, 11e-9);
    QCOMPARE(standard->R1, designed.R1);
    QCOMPARE(standard->R2, designed.R2);
    QCOMPARE(standard->Avo, designed.Avo);
    QCOMPARE(standard->Fc, designed.Fc);
    Circuit broken = designed;
    // One capacitor without a nearest value is enough to lose the whole circuit, though C1 still
    // has one.
    broken.C2 = kNaN;
    QVERIFY(!WithE24Capacitors(broken).has_value());
}

// E96 is 10^(i/96) to three digits; E24 keeps its traditional values, each within 5 % of
// 10^(i/24); E12 is every second value of E24.
void TestStandardValues::seriesTables() {
    const auto e12 = SeriesDigits(ESeries::E12);
    const auto e24 = SeriesDigits(ESeries::E24);
    const auto e96 = SeriesDigits(ESeries::E96);
    // The sizes are checked first because the loops below rely on them: a failed QCOMPARE returns,
    // so e12[i / 2] stays within its 12 entries.
    QCOMPARE(e12.size(), std::size_t{12});
    QCOMPARE(e24.size(), std::size_t{24});
    QCOMPARE(e96.size(), std::size_t{96});
    for (std::size_t i = 0; i < e96.size(); ++i) {
        QCOMPARE(static_cast<double>(e96[i]), RoundedPower(static_cast<int>(i), 96, 3));
    }
    for (std::size_t i = 0; i < e24.size(); ++i) {
        // Rounding the formula would not give the E24 table: for i = 10 it yields 26.1, while the
        // series has 27, about 3.4 % above. Hence the wide limit here, and the list of traditional
        // values below.
        const double ideal = 10 * std::pow(10.0, static_cast<double>(i) / 24);
        QVERIFY2(std::fabs(e24[i] / ideal - 1) < 0.05, qPrintable(QString::number(e24[i])));
        if (i % 2 == 0) {
            QCOMPARE(e12[i / 2], e24[i]);
        }
    }
    const int traditional[] = {27, 30, 33, 36, 39, 43, 47, 82, 91};
    for (const int value : traditional) {
        QVERIFY2(std::find(e24.begin(), e24.end(), value) != e24.end(),
                 qPrintable(QString::number(value)));
    }
}

// The names of the command line's --serie and the design file's "serie": exactly SeriesName's.
void TestStandardValues::seriesOfName_data() {
    // For an unknown name the series column is a mere filler, which seriesOfName does not compare.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<ESeries>("series");
    QTest::newRow("E12") << QByteArray("E12") << true << ESeries::E12;
    QTest::newRow("E24") << QByteArray("E24") << true << ESeries::E24;
    QTest::newRow("E96") << QByteArray("E96") << true << ESeries::E96;
    QTest::newRow("lower case") << QByteArray("e24") << false << ESeries::E12;
    QTest::newRow("a blank after") << QByteArray("E24 ") << false << ESeries::E12;
    QTest::newRow("a series not offered") << QByteArray("E6") << false << ESeries::E12;
    QTest::newRow("empty") << QByteArray() << false << ESeries::E12;
}

void TestStandardValues::seriesOfName() {
    QFETCH(QByteArray, name);
    QFETCH(bool, known);
    QFETCH(ESeries, series);
    const std::optional<ESeries> read = SeriesOfName(name.toStdString());
    QCOMPARE(read.has_value(), known);
    if (known) {
        QCOMPARE(*read, series);
    }
}

// The deviation is that of the series value from the given one, so its sign tells the direction:
// 22 for 22.508 is 22 / 22.508 - 1, or -2.26 %.
void TestStandardValues::nearest_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<ESeries>("series");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("deviation"); // per cent, worked out to 40 digits

    QTest::newRow("designed C1, E12") << 22.508 << ESeries::E12 << 22.0 << -2.2569752976719389;
    QTest::newRow("designed C1, E24") << 22.508 << ESeries::E24 << 22.0 << -2.2569752976719389;
    QTest::newRow("designed C1, E96") << 22.508 << ESeries::E96 << 22.6 << 0.40874355784609916;
    // The ratio decides, not the series step: 11.254 is above 10.95, the geometric mean of 10 and
    // 12, so E12 goes up where E24 has 11 closer by.
    QTest::newRow("designed C2, E12") << 11.254 << ESeries::E12 << 12.0 << 6.6287542207215212;
    QTest::newRow("designed C2, E24") << 11.254 << ESeries::E24 << 11.0 << -2.2569752976719389;
    QTest::newRow("designed C2, E96") << 11.254 << ESeries::E96 << 11.3 << 0.40874355784609916;
    QTest::newRow("series value, E12") << 22.0 << ESeries::E12 << 22.0 << 0.0;
    QTest::newRow("series value in farad, E24") << 4.7e-9 << ESeries::E24 << 4.7e-9 << 0.0;
    QTest::newRow("traditional E24 value") << 9.1e-12 << ESeries::E24 << 9.1e-12 << 0.0;
    QTest::newRow("E96 value") << 976.0 << ESeries::E96 << 976.0 << 0.0;
    QTest::newRow("decade itself") << 1000.0 << ESeries::E12 << 1000.0 << 0.0;
    // The upper neighbour of the last value in a decade is the first of the next one: 9.99 must
    // find 10, not stop at 8.2.
    QTest::newRow("just below a decade, E12") << 9.99 << ESeries::E12 << 10.0 << 0.1001001001001001;
    QTest::newRow("just below a decade, E96") << 9.99 << ESeries::E96 << 10.0 << 0.1001001001001001;
    QTest::newRow("below a decade, nearer the next one")
        << 9.6 << ESeries::E24 << 10.0 << 4.1666666666666667;
    QTest::newRow("just below a small decade")
        << 0.0999 << ESeries::E24 << 0.1 << 0.1001001001001001;
    QTest::newRow("just above a decade") << 10.01 << ESeries::E96 << 10.0 << -0.0999000999000999;
    // Arithmetic midpoints: nearer the upper value in ratio.
    QTest::newRow("midpoint of 2.2 and 2.7, E12")
        << 2.45 << ESeries::E12 << 2.7 << 10.204081632653061;
    // The geometric mean of 9.1 and 10 is 9.539, so 9.55 is already on the upper side.
    QTest::newRow("midpoint of 9.1 and 10, E24")
        << 9.55 << ESeries::E24 << 10.0 << 4.7120418848167539;
    QTest::newRow("tiny") << 3.3e-300 << ESeries::E12 << 3.3e-300 << 0.0;
    QTest::newRow("huge") << 4.7e300 << ESeries::E24 << 4.7e300 << 0.0;
    // Between 1.69e308 and 1.74e308 the lower one is nearer in ratio, as their geometric mean is
    // about 1.715e308. Both are finite, unlike the 1.8e308 that E12 and E24 would need, which
    // noNearest covers.
    QTest::newRow("near the largest double, E96")
        << 1.7e308 << ESeries::E96 << 1.69e308 << -0.58823529411764706;
    // A few ulps above the geometric mean of 27000 and 33000: v^2 exceeds their product by
    // 4e-6, which a distance in logarithms cannot see.
    QTest::newRow("a hair above the geometric mean, E12")
        << 29849.623113198664 << ESeries::E12 << 33000.0 << 10.554159678513085;
    // 100 times the difference is beyond the largest double; the per cent is not.
    QTest::newRow("deviation near the largest double, E12")
        << 7.2094985096040788e307 << ESeries::E12 << 6.8e307 << -5.6799860497726557;
}

void TestStandardValues::nearest() {
    QFETCH(double, value);
    QFETCH(ESeries, series);
    QFETCH(double, expected);
    QFETCH(double, deviation);

    const std::optional<StandardValue> nearest = NearestStandardValue(value, series);
    QVERIFY(nearest.has_value());
    // Both the literal and the series value are the correctly rounded double.
    QCOMPARE(nearest->value, expected);
    QVERIFY2(CloseEnough(nearest->deviationPercent, deviation, 1e-12, 1e-13),
             DescribeMismatch(nearest->deviationPercent, deviation).constData());
}

// Both ends are limited: the given value must be positive, finite and normal, and so must the
// series value found for it.
void TestStandardValues::noNearest_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<ESeries>("series");

    QTest::newRow("NaN") << kNaN << ESeries::E12;
    QTest::newRow("+inf") << kInf << ESeries::E24;
    QTest::newRow("-inf") << -kInf << ESeries::E96;
    QTest::newRow("zero") << 0.0 << ESeries::E24;
    QTest::newRow("minus zero") << -0.0 << ESeries::E24;
    QTest::newRow("negative") << -22.508 << ESeries::E12;
    QTest::newRow("subnormal") << std::numeric_limits<double>::denorm_min() << ESeries::E96;
    // The nearest values, 2.2e-308 and 1.8e308, are subnormal and beyond the largest double.
    QTest::newRow("nearest below the smallest normal") << 2.3e-308 << ESeries::E12;
    QTest::newRow("nearest beyond the largest, E12") << 1.7e308 << ESeries::E12;
    // E24 has 1.6 below 1.7, but their neighbours' geometric mean, of 1.6 and 1.8, is 1.697, so
    // the nearest is still the 1.8e308 that a double cannot hold.
    QTest::newRow("nearest beyond the largest, E24") << 1.7e308 << ESeries::E24;
}

void TestStandardValues::noNearest() {
    QFETCH(double, value);
    QFETCH(ESeries, series);
    QVERIFY(!NearestStandardValue(value, series).has_value());
}

void TestStandardValues::nearestByRatio_data() {
    QTest::addColumn<ESeries>("series");
    QTest::addColumn<int>("exponent");

    QTest::newRow("E12, nF") << ESeries::E12 << 0;
    QTest::newRow("E24, pF in farad") << ESeries::E24 << -12;
    QTest::newRow("E96, uF in nF") << ESeries::E96 << 3;
    QTest::newRow("E24, tiny") << ESeries::E24 << -290;
    QTest::newRow("E96, huge") << ESeries::E96 << 290;
}

// Just below the geometric midpoint of two neighbours goes down, just above it goes up: the
// distance is the ratio, not the difference.
void TestStandardValues::nearestByRatio() {
    QFETCH(ESeries, series);
    QFETCH(int, exponent);

    const auto digits = SeriesDigits(series);
    // The tables hold whole numbers of 2 or 3 digits, so the power is lowered by the digits after
    // the first: E96 with exponent 3 has the unit 10, and its 100 stands for 1000.
    const double unit = std::pow(10.0, exponent - (SeriesSignificantDigits(series) - 1));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const double lower = digits[i] * unit;
        // After the last entry the neighbour is the first of the next decade, so 82 in E12 is
        // paired with 100.
        const double upper = (i + 1 < digits.size() ? digits[i + 1] : 10 * digits[0]) * unit;
        // Two roots instead of the root of the product: with exponent 290 the product would
        // overflow to infinity, and with -290 it would vanish to zero.
        const double midpoint = std::sqrt(lower) * std::sqrt(upper);
        // A shift of 1e-9 is far above the rounding of the midpoint and far below the step between
        // neighbours, about 2 % at the least, so it changes the side and nothing else.
        const auto below = NearestStandardValue(midpoint * (1 - 1e-9), series);
        const auto above = NearestStandardValue(midpoint * (1 + 1e-9), series);
        QVERIFY(below && above);
        const QByteArray where = QByteArray::number(lower, 'g', 17);
        // The neighbour computed here carries the rounding of the power of ten, so it may differ
        // from the correctly rounded series value in the last places.
        QVERIFY2(CloseEnough(below->value, lower, 1e-14), where.constData());
        QVERIFY2(CloseEnough(above->value, upper, 1e-14), where.constData());
    }
}

void TestStandardValues::responseOfParts_data() {
    QTest::addColumn<double>("c1"); // nF
    QTest::addColumn<double>("c2"); // nF
    QTest::addColumn<double>("r");  // kohm
    QTest::addColumn<double>("naturalHz");
    QTest::addColumn<double>("damping");
    QTest::addColumn<double>("cutoffHz");

    // f0 = 1 / (2 pi R sqrt(C1 C2)) in ohm and farad, z = sqrt(C2 / C1), ft = K(z) f0, each
    // worked out to 40 digits.
    QTest::newRow("E24 pair of the example")
        << 22.0 << 11.0 << 10.0 << 1023.0867229058024 << 0.70710678118654752 << 1023.0867229058024;
    QTest::newRow("z about 0.5") << 39.0 << 10.0 << 10.0 << 805.9123816756153 << 0.50636968354183331
                                 << 1019.2606431910433;
    // With z = 1 the cutoff lies below the natural frequency, at 0.6436 of it; with z about 0.5
    // above, it lies higher than f0, and at 0.7071 the two agree.
    QTest::newRow("z 1") << 10.0 << 10.0 << 100.0 << 159.15494309189534 << 1.0 << 102.4312066954589;
    QTest::newRow("1 Mohm") << 4.7 << 2.2 << 1000.0 << 49.494832888377335 << 0.68416745492823519
                            << 51.098826889203136;
    QTest::newRow("pF and 1 kohm") << 0.0022 << 0.001 << 1.0 << 107302240.74290096
                                   << 0.67419986246324209 << 112285159.21512413;
    QTest::newRow("small damping")
        << 1e6 << 1.0 << 0.1 << 1591.5494309189534 << 0.001 << 2472.9063355338549;
}

void TestStandardValues::responseOfParts() {
    QFETCH(double, c1);
    QFETCH(double, c2);
    QFETCH(double, r);
    QFETCH(double, naturalHz);
    QFETCH(double, damping);
    QFETCH(double, cutoffHz);

    const StageResponse response = ResponseOfParts(c1, c2, r);
    // The program's 2 pi lies 1e-15 below the true value.
    COMPARE_DOUBLE(response.naturalHz, naturalHz, 1e-12);
    // The damping is a root of C2 / C1 without 2 pi, so it is held to a tighter limit than the two
    // frequencies.
    COMPARE_DOUBLE(response.damping, damping, 1e-14);
    COMPARE_DOUBLE(response.cutoffHz, cutoffHz, 1e-12);
}

void TestStandardValues::designRoundTrip_data() {
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("ft");
    QTest::addColumn<double>("r");

    QTest::newRow("example") << 0.707106781 << 1000.0 << 10.0;
    QTest::newRow("z 0.5") << 0.5 << 1000.0 << 10.0;
    QTest::newRow("z 2, 50 kHz") << 2.0 << 50000.0 << 2.7;
    QTest::newRow("z 0.05, 3 Hz") << 0.05 << 3.0 << 10000.0;
}

// The capacitors that "Calcola" designs give back its z and ft.
void TestStandardValues::designRoundTrip() {
    QFETCH(double, z);
    QFETCH(double, ft);
    QFETCH(double, r);

    // The expected values are the inputs themselves. The capacitors go from one function to the
    // other unrounded and in the same unit, so what remains is the rounding of the two
    // calculations.
    const CapacitorDesign design = DesignCapacitors(z, ft, r);
    const StageResponse response = ResponseOfParts(design.C1, design.C2, r);
    COMPARE_DOUBLE(response.damping, z, 1e-14);
    COMPARE_DOUBLE(response.cutoffHz, ft, 1e-13);
    // Since ft = K(z) f0, dividing by CutoffRatio gives back f0. The ratio comes from the program
    // here; responseOfParts checks its effect against literals.
    COMPARE_DOUBLE(response.naturalHz, ft / CutoffRatio(z), 1e-13);
}

// digits counts significant digits, so 0.001 with 4 of them is 0.001000. Trimming removes zeros
// after the separator along with a separator left bare, and very large or small values turn to an
// exponent.
void TestStandardValues::formatSignificant_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<std::string>("point");
    QTest::addColumn<std::string>("comma");

    QTest::newRow("frequency") << 1023.0867 << 5 << false << "1023.1"s
                               << "1023,1"s;
    QTest::newRow("damping") << 0.70710678 << 4 << false << "0.7071"s
                             << "0,7071"s;
    QTest::newRow("small damping keeps its digits") << 0.001 << 4 << false << "0.001000"s
                                                    << "0,001000"s;
    // The place of the last digit has to follow from the rounded number: 9999.96 becomes 10000
    // with 5 digits, not 10000.0 with 6.
    QTest::newRow("rounding reaches the next power") << 9999.96 << 5 << false << "10000"s
                                                     << "10000"s;
    QTest::newRow("whole number, trimmed") << 10.0 << 5 << true << "10"s
                                           << "10"s;
    QTest::newRow("decimals trimmed") << 2.70 << 5 << true << "2.7"s
                                      << "2,7"s;
    QTest::newRow("zero") << 0.0 << 3 << false << "0.00"s
                          << "0,00"s;
    QTest::newRow("negative") << -2.256975 << 3 << false << "-2.26"s
                              << "-2,26"s;
    QTest::newRow("large, exponent") << 107302240.74 << 5 << false << "1.0730E+08"s
                                     << "1,0730E+08"s;
    QTest::newRow("large, exponent, trimmed") << 2.2e10 << 2 << true << "2.2E+10"s
                                              << "2,2E+10"s;
    // 0.000123 is written with an exponent while 0.001 above is not, so the change lies between
    // them.
    QTest::newRow("small, exponent") << 0.000123456 << 3 << false << "1.23E-04"s
                                     << "1,23E-04"s;
    QTest::newRow("tiny, three-digit exponent") << 4.7e-300 << 2 << true << "4.7E-300"s
                                                << "4,7E-300"s;
    QTest::newRow("NaN") << kNaN << 5 << false << "n.d."s
                         << "n.d."s;
    QTest::newRow("+inf") << kInf << 5 << false << "+\u221E"s
                          << "+\u221E"s;
}

void TestStandardValues::formatSignificant() {
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(bool, trim);
    QFETCH(std::string, point);
    QFETCH(std::string, comma);

    // The separator is an argument, so both forms are checked under the one pinned locale. It must
    // not touch the texts without decimals, such as 10000 or n.d.
    QCOMPARE(FormatSignificant(value, digits, ".", trim), point);
    QCOMPARE(FormatSignificant(value, digits, ",", trim), comma);
}

// The value comes in nF and the prefix is chosen to leave a number from 1 to below 1000: 0.0047 nF
// is 4.7 pF, 1020 nF is 1.02 uF. Trailing zeros are trimmed, giving 22 nF.
void TestStandardValues::formatCapacitance_data() {
    QTest::addColumn<double>("nanofarad");
    QTest::addColumn<int>("digits");
    QTest::addColumn<std::string>("comma");

    QTest::newRow("nF") << 22.0 << 2 << "22 nF"s;
    QTest::newRow("nF, three digits") << 22.6 << 3 << "22,6 nF"s;
    QTest::newRow("E96 100 nF") << 100.0 << 3 << "100 nF"s;
    QTest::newRow("pF") << 0.0047 << 2 << "4,7 pF"s;
    QTest::newRow("smallest pF") << 0.001 << 2 << "1 pF"s;
    QTest::newRow("uF") << 1020.0 << 3 << "1,02 \u00B5F"s;
    // The prefix has to be chosen after rounding: 999.96 nF with 3 digits is 1000 nF, which must
    // read as 1 uF.
    QTest::newRow("rounds up into uF") << 999.96 << 3 << "1 \u00B5F"s;
    QTest::newRow("mF") << 3.3e6 << 2 << "3,3 mF"s;
    QTest::newRow("F") << 1.5e9 << 2 << "1,5 F"s;
    // Below 1 pF no smaller prefix is used: 2.2e-6 nF is 2.2e-15 F, written in farad with an
    // exponent.
    QTest::newRow("below 1 pF") << 2.2e-6 << 2 << "2,2E-15 F"s;
    // Above the farad there is no prefix either, and 1000 needs more than 2 digits, so the
    // exponent form appears.
    QTest::newRow("1000 F") << 1e12 << 2 << "1E+03 F"s;
}

void TestStandardValues::formatCapacitance() {
    QFETCH(double, nanofarad);
    QFETCH(int, digits);
    QFETCH(std::string, comma);

    QCOMPARE(FormatCapacitance(nanofarad, digits, ","), comma);
}

QTEST_APPLESS_MAIN(TestStandardValues)
#include "tst_standard_values.moc"
