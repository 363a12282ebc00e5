// SPDX-License-Identifier: MIT
#include <QTest>

#include <limits>
#include <string>

#include "core/component_design.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/std_string_testing.h"
#include "ui/main_window/design_tooltips.h"

using namespace std::string_literals;

namespace {

// A NaN capacitor stands for a design without a value, and an infinite R for a stage whose
// response cannot be computed. The rows use them to show which sentences drop out.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// The tooltips of the designed capacitors: the nearest preferred values and what the nearest
// E24 pair makes of the stage, in the sentences of the main window.
class TestDesignTooltips : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so it covers every row.
    void initTestCase() { PinPointLocale(); }

    void tooltips_data();
    void tooltips();
};

void TestDesignTooltips::tooltips_data() {
    QTest::addColumn<double>("c1");
    QTest::addColumn<double>("c2");
    QTest::addColumn<double>("r");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<std::string>("c1Tooltip");
    QTest::addColumn<std::string>("c2Tooltip");

    // The capacitors go in unrounded, because the percentages are measured from them: C1 is about
    // 22.508 nF, and 22 / 22.508 - 1 gives -2.26 %.
    const CapacitorDesign example = DesignCapacitors(0.707106781, 1000, 10);
    const std::string exampleC1 =
        "Valori normalizzati pi\u00F9 vicini: E12 22 nF (-2,26 %), E24 22 nF (-2,26 %), "
        "E96 22,6 nF (+0,41 %)";
    const std::string exampleC2 =
        "Valori normalizzati pi\u00F9 vicini: E12 12 nF (+6,63 %), E24 11 nF (-2,26 %), "
        "E96 11,3 nF (+0,41 %)";
    // Both tooltips end with this same sentence. Its numbers follow from the rounded pair: the
    // damping is sqrt(11 / 22) = 0.7071, and f0 is 1 / (2 pi 10 kohm sqrt(22 nF * 11 nF)) = 1023.1
    // Hz.
    const std::string examplePair =
        "Coppia E24 C1 = 22 nF, C2 = 11 nF con R = 10 kohm: frequenza naturale f0 = 1023,1 Hz, "
        "\u03B6 = 0,7071, ft = 1023,1 Hz";
    QTest::newRow("example design, comma")
        << example.C1 << example.C2 << 10.0 << ","s << exampleC1 + "\n" + examplePair
        << exampleC2 + "\n" + examplePair;
    QTest::newRow("exact E24 pair, point")
        << 4.7 << 2.2 << 1000.0 << "."s
        << "Valori normalizzati pi\u00F9 vicini: E12 4.7 nF (+0.00 %), E24 4.7 nF (+0.00 %), "
           "E96 4.75 nF (+1.06 %)\n"
           "Coppia E24 C1 = 4.7 nF, C2 = 2.2 nF con R = 1000 kohm: frequenza naturale "
           "f0 = 49.495 Hz, \u03B6 = 0.6842, ft = 51.099 Hz"s
        << "Valori normalizzati pi\u00F9 vicini: E12 2.2 nF (+0.00 %), E24 2.2 nF (+0.00 %), "
           "E96 2.21 nF (+0.45 %)\n"
           "Coppia E24 C1 = 4.7 nF, C2 = 2.2 nF con R = 1000 kohm: frequenza naturale "
           "f0 = 49.495 Hz, \u03B6 = 0.6842, ft = 51.099 Hz"s;
    // The pair sentence needs both capacitors, so C2 keeps its list of preferred values alone.
    QTest::newRow("C1 without a value") << kNaN << example.C2 << 10.0 << ","s
                                        << ""s << exampleC2;
    QTest::newRow("negative design") << -40.4896 << -10.1224 << 10.0 << ","s
                                     << ""s
                                     << ""s;
    // The preferred values do not depend on R, so they stay while the pair sentence goes.
    QTest::newRow("R without a response")
        << example.C1 << example.C2 << kInf << ","s << exampleC1 << exampleC2;
}

// The separator is passed as an argument, so comma and point rows run without changing the locale.
void TestDesignTooltips::tooltips() {
    QFETCH(double, c1);
    QFETCH(double, c2);
    QFETCH(double, r);
    QFETCH(std::string, separator);
    QFETCH(std::string, c1Tooltip);
    QFETCH(std::string, c2Tooltip);

    const DesignTooltips tooltips = StandardValueTooltips(c1, c2, r, separator);
    QCOMPARE(tooltips.c1, c1Tooltip);
    QCOMPARE(tooltips.c2, c2Tooltip);
}

// No application object is created here, so the tested function has to work without one.
QTEST_APPLESS_MAIN(TestDesignTooltips)
#include "tst_design_tooltips.moc"
