// SPDX-License-Identifier: MIT
// The design for a real amplifier: verified with the same amplifier, the stage lands on the
// asked real cut-off and dominant damping; an ideal amplifier gives the ideal design; where no
// pair of capacitors can do it, there is no result.

#include <QTest>

#include <cmath>
#include <limits>

#include "core/circuit_figures.h"
#include "core/compensated_design.h"
#include "core/component_design.h"
#include "tests/support/double_compare.h"

class TestCompensatedDesign : public QObject {
    Q_OBJECT

private slots:
    void landsOnTheAskedFigures_data() {
        QTest::addColumn<double>("zeta");
        QTest::addColumn<double>("ft");
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("avo");
        QTest::addColumn<double>("fc");
        QTest::newRow("Butterworth, example amplifier") << 0.7071 << 1e3 << 1e4 << 2e5 << 3e6;
        QTest::newRow("Bessel-like, fast stage") << 0.866 << 50e3 << 4.7e3 << 1e5 << 3e6;
        QTest::newRow("Q 5, slow amplifier") << 0.1 << 1e3 << 1e4 << 1e5 << 1e5;
        QTest::newRow("low gain amplifier") << 0.5 << 2e3 << 22e3 << 100.0 << 1e6;
        QTest::newRow("stage near the crossover") << 0.7071 << 20e3 << 1e4 << 2e5 << 1e6;
    }
    void landsOnTheAskedFigures() {
        QFETCH(double, zeta);
        QFETCH(double, ft);
        QFETCH(double, R);
        QFETCH(double, avo);
        QFETCH(double, fc);
        const auto design = CompensatedDesign(zeta, ft, R, avo, fc);
        QVERIFY(design);
        const Circuit circuit{R, R, design->C1, design->C2, avo, fc};
        COMPARE_DOUBLE(RealCutoffHz(circuit), ft, 1e-9);
        COMPARE_DOUBLE(DominantDamping(circuit), zeta, 1e-9);
        // The ideal design, verified with the same amplifier, misses: compensating changes it.
        const CapacitorDesign ideal = DesignCapacitors(zeta, ft, R / 1000);
        QVERIFY(ideal.C1 * 1e-9 != design->C1 || ideal.C2 * 1e-9 != design->C2);
    }

    void idealAmplifierGivesTheIdealDesign() {
        const double inf = std::numeric_limits<double>::infinity();
        const auto design = CompensatedDesign(0.7071, 1e3, 1e4, inf, inf);
        QVERIFY(design);
        const CapacitorDesign ideal = DesignCapacitors(0.7071, 1e3, 10);
        QCOMPARE(design->C1, ideal.C1 * 1e-9);
        QCOMPARE(design->C2, ideal.C2 * 1e-9);
        // A near-ideal amplifier lands beside it.
        const auto fast = CompensatedDesign(0.7071, 1e3, 1e4, 1e12, 1e15);
        QVERIFY(fast);
        COMPARE_DOUBLE(fast->C1, ideal.C1 * 1e-9, 1e-6);
        COMPARE_DOUBLE(fast->C2, ideal.C2 * 1e-9, 1e-6);
    }

    void noSuchPair_data() {
        QTest::addColumn<double>("zeta");
        QTest::addColumn<double>("ft");
        QTest::addColumn<double>("avo");
        QTest::addColumn<double>("fc");
        QTest::newRow("cut-off above the crossover") << 0.7071 << 2e6 << 2e5 << 1e6;
        QTest::newRow("zero damping") << 0.0 << 1e3 << 2e5 << 1e6;
        QTest::newRow("NaN cut-off") << 0.7071 << std::nan("") << 2e5 << 1e6;
        QTest::newRow("no amplifier gain") << 0.7071 << 1e3 << 0.0 << 1e6;
    }
    void noSuchPair() {
        QFETCH(double, zeta);
        QFETCH(double, ft);
        QFETCH(double, avo);
        QFETCH(double, fc);
        QVERIFY(!CompensatedDesign(zeta, ft, 1e4, avo, fc));
    }
};

QTEST_GUILESS_MAIN(TestCompensatedDesign)
#include "tst_compensated_design.moc"
