// SPDX-License-Identifier: MIT
#include <QTest>

#include <cmath>
#include <limits>
#include <string>

#include "core/component_design.h"
#include "core/numeric_text.h"
#include "tests/support/double_compare.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/std_string_testing.h"

using namespace std::string_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What "Calcola" writes into its result label: formatted with the locale's separator, then
// repaired so that it can be copied into an input field.
std::string CapacitorCaption(double nanofarad, const char* separator) {
    return RepairDecimalPoint(FormatNumber(nanofarad, patterns::kCapacitor, separator), 3);
}

// The captions of the exact capacitors, worked out with high-precision arithmetic by
// design_reference.py; near a rounding boundary of the last digit either neighbour is right.
struct ReferenceDesign {
    double z, ft, r;
    const char* c1;
    const char* c1Neighbour;
    const char* c2;
    const char* c2Neighbour;
};

constexpr ReferenceDesign kReferenceDesigns[] = {
#include "design_reference.inc"
};

} // namespace

class TestComponentDesign : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PinPointLocale(); }

    void designCaptions_data();
    void designCaptions();
    void designValues_data();
    void designValues();
    void designMatchesExactValues_data();
    void designMatchesExactValues();
    void uncomputableDesign_data();
    void uncomputableDesign();
    void suggestedResistance_data();
    void suggestedResistance();
};

void TestComponentDesign::designCaptions_data() {
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("ft");
    QTest::addColumn<double>("r");
    QTest::addColumn<std::string>("c1");
    QTest::addColumn<std::string>("c2");

    QTest::newRow("Butterworth, 1 kHz, 10 kohm") << 0.707106781 << 1000.0 << 10.0 << "225.08E-01"s
                                                 << "112.54E-01"s;
    QTest::newRow("z 0.5") << 0.5 << 1000.0 << 10.0 << "404.90E-01"s
                           << "101.22E-01"s;
    QTest::newRow("z 1, 100 Hz, 100 kohm") << 1.0 << 100.0 << 100.0 << "102.43E-01"s
                                           << "102.43E-01"s;
    QTest::newRow("Butterworth, 50 Hz, 1000 kohm") << 0.707106781 << 50.0 << 1000.0 << "450.16E-02"s
                                                   << "225.08E-02"s;
    QTest::newRow("negative z") << -0.5 << 1000.0 << 10.0 << "-404.90E-01"s
                                << "-101.22E-01"s;
    QTest::newRow("negative ft") << 0.5 << -1000.0 << 10.0 << "-404.90E-01"s
                                 << "-101.22E-01"s;
    QTest::newRow("suggested 2.7 kohm read back") << 0.707106781 << 10000.0 << 2.7 << "833.63E-02"s
                                                  << "416.81E-02"s;
}

// The captions carry a point in a point and in a comma locale alike.
void TestComponentDesign::designCaptions() {
    QFETCH(double, z);
    QFETCH(double, ft);
    QFETCH(double, r);
    QFETCH(std::string, c1);
    QFETCH(std::string, c2);

    const CapacitorDesign design = DesignCapacitors(z, ft, r);
    for (const char* separator : {".", ","}) {
        QCOMPARE(CapacitorCaption(design.C1, separator), c1);
        QCOMPARE(CapacitorCaption(design.C2, separator), c2);
    }
}

void TestComponentDesign::designValues_data() {
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("ft");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("c1");
    QTest::addColumn<double>("c2");

    // K = 1.00000000026 for the Butterworth value, K = 1.27202 for z = 0.5.
    QTest::newRow("Butterworth") << 0.707106781 << 1000.0 << 10.0 << 22.5079079 << 11.2539540;
    QTest::newRow("z 0.5") << 0.5 << 1000.0 << 10.0 << 40.4896 << 10.1224;
    // C1 = 1e6 / (z W R) stays finite for a tiny z when R is ordinary.
    QTest::newRow("tiny z, ordinary R") << 1e-300 << 1000.0 << 10.0 << 2.47291e301 << 2.47291e-299;
}

void TestComponentDesign::designValues() {
    QFETCH(double, z);
    QFETCH(double, ft);
    QFETCH(double, r);
    QFETCH(double, c1);
    QFETCH(double, c2);

    const CapacitorDesign design = DesignCapacitors(z, ft, r);
    COMPARE_DOUBLE(design.C1, c1, 5e-6);
    COMPARE_DOUBLE(design.C2, c2, 5e-6);
}

void TestComponentDesign::designMatchesExactValues_data() {
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("ft");
    QTest::addColumn<double>("r");
    QTest::addColumn<QStringList>("c1");
    QTest::addColumn<QStringList>("c2");
    int row = 0;
    for (const ReferenceDesign& reference : kReferenceDesigns) {
        QTest::addRow("%d: z %.17g, ft %.17g, R %.17g", ++row, reference.z, reference.ft,
                      reference.r)
            << reference.z << reference.ft << reference.r
            << QStringList{reference.c1, reference.c1Neighbour}
            << QStringList{reference.c2, reference.c2Neighbour};
    }
}

// Every digit shown is that of the exact value, for z from 1e-6 to 1e308 of either sign, and
// "n.d." stands only for a value beyond the range of double.
void TestComponentDesign::designMatchesExactValues() {
    QFETCH(double, z);
    QFETCH(double, ft);
    QFETCH(double, r);
    QFETCH(QStringList, c1);
    QFETCH(QStringList, c2);

    const CapacitorDesign design = DesignCapacitors(z, ft, r);
    for (const char* separator : {".", ","}) {
        const QString shownC1 = QString::fromStdString(CapacitorCaption(design.C1, separator));
        const QString shownC2 = QString::fromStdString(CapacitorCaption(design.C2, separator));
        QVERIFY2(c1.contains(shownC1), qPrintable("C1 " + shownC1 + ", exact " + c1.front()));
        QVERIFY2(c2.contains(shownC2), qPrintable("C2 " + shownC2 + ", exact " + c2.front()));
    }
}

void TestComponentDesign::uncomputableDesign_data() {
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("ft");
    QTest::addColumn<double>("r");
    QTest::addColumn<bool>("c1Computable");
    QTest::addColumn<bool>("c2Computable");

    // a + S would cancel to exactly 0 here; 1 / (S - a) does not.
    QTest::newRow("z 1e4, K without cancellation") << 1e4 << 1000.0 << 10.0 << true << true;
    QTest::newRow("z -1e4, K without cancellation") << -1e4 << 1000.0 << 10.0 << true << true;
    // 1 - 2 z^2 is beyond the range of double; C2 is about 1 / (4 pi ft R) all the same, and
    // C1 below the smallest double.
    QTest::newRow("z 1e300, a overflows") << 1e300 << 1000.0 << 10.0 << false << true;
    QTest::newRow("largest z") << std::numeric_limits<double>::max() << 1000.0 << 10.0 << false
                               << true;
    QTest::newRow("tiny z and R, C1 overflows") << 1e-300 << 1000.0 << 1e-10 << false << true;
    QTest::newRow("subnormal z, C1 overflows")
        << std::numeric_limits<double>::denorm_min() << 1000.0 << 10.0 << false << true;
    QTest::newRow("tiny ft, both overflow") << 0.707106781 << 1e-310 << 1e-10 << false << false;
    // W overflows in double, the capacitors do not: the long double steps give them.
    QTest::newRow("huge ft, W overflows")
        << 0.707106781 << 1.7976931348623157e308 << 10.0 << true << true;
    QTest::newRow("huge ft and R, the divisors overflow")
        << 0.5 << 1e200 << 1e200 << false << false;
    QTest::newRow("NaN z") << kNaN << 1000.0 << 10.0 << false << false;
    QTest::newRow("infinite ft") << 0.5 << kInf << 10.0 << false << false;
    QTest::newRow("infinite R") << 0.5 << 1000.0 << -kInf << false << false;
}

// A capacitor that the arithmetic cannot give is NaN, shown as "no value" and left so by the
// repair, never a misleading 0 or infinity.
void TestComponentDesign::uncomputableDesign() {
    QFETCH(double, z);
    QFETCH(double, ft);
    QFETCH(double, r);
    QFETCH(bool, c1Computable);
    QFETCH(bool, c2Computable);

    const CapacitorDesign design = DesignCapacitors(z, ft, r);
    const std::string noValue(nonfinite::kNoValue);
    if (c1Computable) {
        QVERIFY2(std::isfinite(design.C1) && design.C1 != 0,
                 DescribeDouble(design.C1).toUtf8().constData());
    } else {
        QVERIFY2(std::isnan(design.C1), DescribeDouble(design.C1).toUtf8().constData());
        QCOMPARE(CapacitorCaption(design.C1, ","), noValue);
    }
    if (c2Computable) {
        QVERIFY2(std::isfinite(design.C2) && design.C2 != 0,
                 DescribeDouble(design.C2).toUtf8().constData());
    } else {
        QVERIFY2(std::isnan(design.C2), DescribeDouble(design.C2).toUtf8().constData());
        QCOMPARE(CapacitorCaption(design.C2, ","), noValue);
    }
}

void TestComponentDesign::suggestedResistance_data() {
    QTest::addColumn<double>("ft");
    QTest::addColumn<double>("kohm");
    QTest::addColumn<std::string>("caption");

    QTest::newRow("NaN") << kNaN << 0.0 << "00.0E+00"s;
    QTest::newRow("-inf") << -kInf << 0.0 << "00.0E+00"s;
    QTest::newRow("negative") << -1000.0 << 0.0 << "00.0E+00"s;
    QTest::newRow("zero") << 0.0 << 0.0 << "00.0E+00"s;
    QTest::newRow("0.5, in no band") << 0.5 << 0.0 << "00.0E+00"s;
    QTest::newRow("just above 0.5") << 0.5000001 << 10000.0 << "10.0E+03"s;
    QTest::newRow("1, as '1,5' reads") << 1.0 << 10000.0 << "10.0E+03"s;
    QTest::newRow("5, upper bound included") << 5.0 << 10000.0 << "10.0E+03"s;
    QTest::newRow("5.000001") << 5.000001 << 1000.0 << "10.0E+02"s;
    QTest::newRow("50") << 50.0 << 1000.0 << "10.0E+02"s;
    QTest::newRow("50.5") << 50.5 << 100.0 << "10.0E+01"s;
    QTest::newRow("500") << 500.0 << 100.0 << "10.0E+01"s;
    QTest::newRow("1000") << 1000.0 << 10.0 << "10.0E+00"s;
    QTest::newRow("5000") << 5000.0 << 10.0 << "10.0E+00"s;
    QTest::newRow("5000.5") << 5000.5 << 2.7 << "27.0E-01"s;
    QTest::newRow("50000") << 50000.0 << 2.7 << "27.0E-01"s;
    QTest::newRow("50000.5") << 50000.5 << 1.8 << "18.0E-01"s;
    QTest::newRow("100000") << 100000.0 << 1.8 << "18.0E-01"s;
    QTest::newRow("100000.5") << 100000.5 << 0.1 << "10.0E-02"s;
    QTest::newRow("1e300") << 1e300 << 0.1 << "10.0E-02"s;
    QTest::newRow("+inf") << kInf << 0.1 << "10.0E-02"s;
}

// The text that "R suggerita" puts into the R field, with a point in either locale.
void TestComponentDesign::suggestedResistance() {
    QFETCH(double, ft);
    QFETCH(double, kohm);
    QFETCH(std::string, caption);

    const double r = SuggestedResistance(ft);
    COMPARE_DOUBLE(r, kohm, 0);
    for (const char* separator : {".", ","}) {
        QCOMPARE(RepairDecimalPoint(FormatNumber(r, patterns::kResistance, separator), 2), caption);
    }
}

QTEST_APPLESS_MAIN(TestComponentDesign)
#include "tst_component_design.moc"
