// SPDX-License-Identifier: MIT
// Reads and writes numbers under an Italian C library locale, where the C library's own
// decimal point is a comma: typed numbers must still use the point, and formatted numbers
// must carry the separator they are given and nothing of the C locale.

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string>

#include "core/component_design.h"
#include "core/numeric_text.h"
#include "tests/support/double_compare.h"
#include "tests/support/std_string_testing.h"

using namespace std::string_literals;

namespace {

constexpr const char* kItalianLocale = "it_IT.UTF-8";

// The decimal separator the program takes from Qt's locale, as UTF-8.
std::string QtDecimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}

} // namespace

class TestNumericLocale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readNumber_data();
    void readNumber();
    void formatNumber_data();
    void formatNumber();
    void designCaptions();
};

void TestNumericLocale::initTestCase() {
    const std::lconv* conventions = std::localeconv();
    if (std::string(conventions->decimal_point) != ",") {
        QSKIP("The locale it_IT.UTF-8 is not installed: the C library's decimal point is not "
              "a comma, so this test would prove nothing");
    }
    // Proof that the C library itself now writes a comma.
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    QCOMPARE(std::string(text), "1,50"s);
    QCOMPARE(QtDecimalSeparator(), ","s);
}

void TestNumericLocale::readNumber_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("1.5") << "1.5"s << 1.5;
    QTest::newRow("-2.5e-3") << "-2.5e-3"s << -0.0025;
    QTest::newRow("repaired capacitor") << "225.08E-01"s << 22.508;
    QTest::newRow("comma is no separator") << "1,5"s << 1.0;
    QTest::newRow("1e999") << "1e999"s << std::numeric_limits<double>::infinity();
}

void TestNumericLocale::readNumber() {
    QFETCH(std::string, text);
    QFETCH(double, expected);
    COMPARE_DOUBLE(ReadNumber(text), expected, 0);
}

void TestNumericLocale::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<std::string>("pattern");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("two decimals, point") << 1.5 << std::string(patterns::kTwoDecimals) << "."s
                                         << "1.50"s;
    QTest::newRow("two decimals, comma") << 1.5 << std::string(patterns::kTwoDecimals) << ","s
                                         << "1,50"s;
    QTest::newRow("capacitor, point") << 22.5079079 << std::string(patterns::kCapacitor) << "."s
                                      << "225.08E-01"s;
    QTest::newRow("degrees, point") << -89.5 << std::string(patterns::kDegrees) << "."s
                                    << "-89.50\u00B0"s;
    QTest::newRow("large value, point, no grouping")
        << 1234567.891 << std::string(patterns::kTwoDecimals) << "."s
        << "1234567.89"s;
}

void TestNumericLocale::formatNumber() {
    QFETCH(double, value);
    QFETCH(std::string, pattern);
    QFETCH(std::string, separator);
    QFETCH(std::string, expected);
    QCOMPARE(FormatNumber(value, pattern, separator), expected);
}

// The design command's path: Qt's comma as separator, then the repair.
void TestNumericLocale::designCaptions() {
    const CapacitorDesign design = DesignCapacitors(0.707106781, 1000, 10);
    const std::string separator = QtDecimalSeparator();
    QCOMPARE(FormatNumber(design.C1, patterns::kCapacitor, separator), "225,08E-01"s);
    QCOMPARE(RepairDecimalPoint(FormatNumber(design.C1, patterns::kCapacitor, separator), 3),
             "225.08E-01"s);
    QCOMPARE(RepairDecimalPoint(FormatNumber(design.C2, patterns::kCapacitor, separator), 3),
             "112.54E-01"s);
}

int main(int argc, char* argv[]) {
    // QCoreApplication takes the C library's locale from the environment when it is made.
    setenv("LC_ALL", kItalianLocale, 1);
    QCoreApplication app(argc, argv);
    try {
        std::locale::global(std::locale(""));
    } catch (const std::runtime_error&) {
        // Not installed: initTestCase sees the C locale and skips.
    }
    TestNumericLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_numeric_locale.moc"
