// SPDX-License-Identifier: MIT
#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

#include "core/figure_text.h"
#include "plot/time_plot.h"
#include "tests/support/double_compare.h"

namespace {
// Checks the number helpers behind a plot's axes: where ticks fall, which power-of-ten prefix
// suits a value, how values map to pixels and how a quantity is written out. QtTest calls each
// private slot as a test; where a slot named with _data exists, it fills a table first and its
// partner runs once for each row, reading the columns back with QFETCH by name and type. The rows
// hold expected results worked out by hand, so a change in a helper's rounding shows up as a named
// row that fails.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

using Values = std::vector<double>;
// The table stores its cells as QVariant, so a column of this type needs a metatype; the macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Values)

class TestTimePlot : public QObject {
    Q_OBJECT

private slots:
    void linearTicks_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<Values>("ticks");
        QTest::addRow("0 to 2.2 ms, 8 wanted")
            << 0.0 << 2.2e-3 << 8 << Values{0, 5e-4, 1e-3, 1.5e-3, 2e-3};
        // The number wanted guides the step and is no promise: a step of 0.2 would give exactly
        // six ticks up to 1, yet 0.5 is expected, with three. No row expects more ticks than it
        // wants.
        QTest::addRow("0 to 1.08, 6 wanted") << 0.0 << 1.08 << 6 << Values{0, 0.5, 1};
        // The first multiple of 0.5 inside the range comes from rounding -0.3 / 0.5 = -0.6
        // upwards, which in floating point gives -0 and would be labelled "-0".
        QTest::addRow("from below 0: no -0") << -0.3 << 1.0 << 6 << Values{0, 0.5, 1};
        QTest::addRow("negative ticks") << -1.0 << 1.0 << 5 << Values{-1, -0.5, 0, 0.5, 1};
        QTest::addRow("both ends on a step") << 0.0 << 10.0 << 3 << Values{0, 5, 10};
        QTest::addRow("empty range") << 1.0 << 1.0 << 6 << Values{};
        QTest::addRow("NaN") << kNaN << 1.0 << 6 << Values{};
    }
    void linearTicks() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, wanted);
        QFETCH(Values, ticks);
        const Values found = LinearTicks(low, high, wanted);
        // A failed QCOMPARE returns from the slot, so the loop never indexes past the end of a
        // shorter result.
        QCOMPARE(found.size(), ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            COMPARE_DOUBLE(found[i], ticks[i], 1e-12);
            // -0 and 0 compare equal, so the comparison of values above cannot notice the sign;
            // only signbit can.
            QVERIFY(!std::signbit(found[i]) || found[i] < 0); // no -0 label
        }
    }

    void decadeTicks_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<Values>("ticks");
        QTest::addRow("1 Hz to 1 MHz") << 1.0 << 1e6 << Values{1, 10, 100, 1e3, 1e4, 1e5, 1e6};
        QTest::addRow("100 Hz to 10 kHz") << 100.0 << 1e4 << Values{100, 1e3, 1e4};
        // Only whole powers of ten inside the range count: the ends 3 and 300 get no tick
        // themselves, while ends that are decades, as in the rows above, do.
        QTest::addRow("between decades") << 3.0 << 300.0 << Values{10, 100};
        // A logarithmic axis cannot start at 0, so the answer is no ticks at all.
        QTest::addRow("zero low") << 0.0 << 10.0 << Values{};
    }
    void decadeTicks() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(Values, ticks);
        const Values found = DecadeTicks(low, high);
        QCOMPARE(found.size(), ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            COMPARE_DOUBLE(found[i], ticks[i], 1e-15);
        }
    }

    void prefixes_data() {
        QTest::addColumn<double>("largest");
        QTest::addColumn<int>("exponent");
        QTest::addRow("2.4 ms") << 2.4e-3 << -3;
        QTest::addRow("5") << 5.0 << 0;
        QTest::addRow("12000") << 12000.0 << 3;
        // The exponent is the multiple of three that leaves 1 to 999 in front: 999e-6 stays 999 at
        // -6, and 12000 becomes 12 at 3.
        QTest::addRow("999 us") << 999e-6 << -6;
        // 1e-20 would by that rule be 10 at -21; the smallest prefix on offer stops it at -12.
        QTest::addRow("1e-20, clamped") << 1e-20 << -12;
        QTest::addRow("NaN") << kNaN << 0;
    }
    void prefixes() {
        QFETCH(double, largest);
        QFETCH(int, exponent);
        QCOMPARE(EngineeringExponent(largest), exponent);
    }

    // Pixels and values back and forth, on both kinds of axis.
    void axisRoundTrip() {
        // 1000 is three of the six decades, so it lies halfway along the 600 pixels: 74 + 300 =
        // 374.
        const AxisMap logarithmic{1, 1e6, 74, 674, true};
        COMPARE_DOUBLE(logarithmic.ToPixel(1000), 374, 1e-12);
        COMPARE_DOUBLE(logarithmic.FromPixel(374), 1000, 1e-12);
        // The low value sits at the larger pixel, as on a y axis where pixels count downwards: 0.5
        // is a quarter of the range, 300 - 200 / 4 = 250.
        const AxisMap upwards{0, 2, 300, 100, false};
        COMPARE_DOUBLE(upwards.ToPixel(0.5), 250, 1e-12);
        COMPARE_DOUBLE(upwards.FromPixel(250), 0.5, 1e-12);
    }

    void quantities_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::addRow("ms") << 1.04853e-3 << 5 << "s" << QString::fromUtf8("1,0485 ms");
        QTest::addRow("us") << 707.166e-6 << 5 << "s" << QString::fromUtf8("707,17 µs");
        // 999.9996 µs rounded to five digits is 1000 µs, so the prefix must be chosen again after
        // rounding. Trailing zeros are dropped as well.
        QTest::addRow("rounds up to the next prefix")
            << 999.9996e-6 << 5 << "s" << QString::fromUtf8("1 ms");
        QTest::addRow("kHz") << 13282.5 << 5 << "Hz" << QString::fromUtf8("13,283 kHz");
        QTest::addRow("Hz") << 999.99590829 << 6 << "Hz" << QString::fromUtf8("999,996 Hz");
        QTest::addRow("no unit") << 0.70710678 << 6 << "" << QString::fromUtf8("0,707107");
        // Per cent and degrees take no prefix; the degree sign also follows the number without a
        // space.
        QTest::addRow("per cent") << 4.32766 << 4 << "%" << QString::fromUtf8("4,328 %");
        QTest::addRow("degrees") << -90.03853 << 6 << QString::fromUtf8("°")
                                 << QString::fromUtf8("-90,0385°");
        QTest::addRow("zero seconds") << 0.0 << 5 << "s" << QString::fromUtf8("0 s");
        // A missing value is written without its unit.
        QTest::addRow("no value") << kNaN << 5 << "s" << QString::fromUtf8("n.d.");
    }
    void quantities() {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatQuantity(value, digits, ",", unit.toStdString())),
                 text);
    }
};

QTEST_APPLESS_MAIN(TestTimePlot)
#include "tst_time_plot.moc"
