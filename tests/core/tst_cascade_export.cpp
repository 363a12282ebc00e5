// SPDX-License-Identifier: MIT
#include <QTest>

#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/cascade.h"
#include "core/cascade_export.h"
#include "core/numeric_text.h"
#include "tests/support/std_string_testing.h"

namespace {

// Checks a cascade design's text exports by reading them back: the stage table and the bill of
// materials are split into rows and cells and compared with the design they came from, while the
// netlist is searched for whole expected lines. DesignOf builds the design each test starts from
// and dereferences the result of DesignCascade directly, so it needs a choice that function
// accepts. Split and NumberOf do the parsing, and what Split does with a trailing empty cell
// shapes how the rows are passed to it.
CascadeDesign DesignOf(Approximation approximation, int order, double ripple, ESeries series) {
    CascadeChoice choice;
    choice.approximation = approximation;
    choice.order = order;
    choice.rippleDb = ripple;
    choice.series = series;
    return *DesignCascade(choice, 200000);
}

// Each separator closes a part, so empty cells in the middle are kept, but an empty remainder
// after the last separator is dropped: "a,,b" gives three parts, "a," only one, and empty text
// none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

// The number a cell holds, NaN for an empty or malformed one.
double NumberOf(const std::string& cell) {
    double value = std::nan("");
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so "12x"
    // would read as 12; comparing end with the cell's end accepts only a cell consumed whole.
    return error == std::errc() && end == cell.data() + cell.size() ? value : std::nan("");
}

} // namespace

// QTest keeps the cells of a data table by metatype, so addColumn and QFETCH need these enums
// declared. The macro belongs at global scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(Approximation)
Q_DECLARE_METATYPE(ESeries)

class TestCascadeExport : public QObject {
    Q_OBJECT

private slots:
    void tables_data() {
        QTest::addColumn<Approximation>("approximation");
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("ripple");
        QTest::addColumn<ESeries>("series");
        QTest::newRow("butterworth 2, E24")
            << Approximation::Butterworth << 2 << 1.0 << ESeries::E24;
        QTest::newRow("bessel 9, E96") << Approximation::Bessel << 9 << 1.0 << ESeries::E96;
        QTest::newRow("chebyshev 10, 3 dB, E12")
            << Approximation::Chebyshev << 10 << 3.0 << ESeries::E12;
    }

    // One row per element with the design's numbers as they read back; every part of the chain
    // once in the bill of materials, resistors and capacitors numbered along it.
    void tables() {
        QFETCH(Approximation, approximation);
        QFETCH(int, order);
        QFETCH(double, ripple);
        QFETCH(ESeries, series);
        const CascadeDesign design = DesignOf(approximation, order, ripple, series);
        const std::string name(SeriesName(series));
        const std::vector<std::string> rows = Split(CascadeStagesCsv(design), '\n');
        // An odd order leaves one first-order section beside the second-order stages: order 9 has
        // the section and 4 stages, so 1 + 1 + 4 = 6 rows with the header, while order 10 has 5
        // stages and no section.
        const std::size_t sections = design.section ? 1 : 0;
        QCOMPARE(rows.size(), 1 + sections + design.stages.size());
        QCOMPARE(rows[0], "elemento,Q,zeta,f0 [Hz],picco [dB],C1 [F],C2 [F],C1 " + name +
                              " [F],C2 " + name + " [F],fc minima [Hz],avviso");
        if (design.section) {
            // The warning is the last cell and may be empty, in which case Split would drop it and
            // return 10 cells. The added comma closes it, so the count is 11 either way.
            const std::vector<std::string> cells = Split(rows[1] + ",", ',');
            QCOMPARE(cells.size(), std::size_t(11));
            QCOMPARE(NumberOf(cells[5]), design.section->C);
            QCOMPARE(NumberOf(cells[7]), design.section->CSeries->value);
        }
        for (std::size_t k = 0; k < design.stages.size(); ++k) {
            const CascadeStage& stage = design.stages[k];
            // Skips the header and, where there is one, the section's row, so stage k is read from
            // row 1 + sections + k.
            const std::vector<std::string> cells = Split(rows[1 + sections + k] + ",", ',');
            QCOMPARE(cells.size(), std::size_t(11));
            QCOMPARE(cells[0], "stadio " + std::to_string(k + 1));
            QCOMPARE(NumberOf(cells[1]), stage.quality);
            QCOMPARE(NumberOf(cells[5]), stage.C1);
            QCOMPARE(NumberOf(cells[8]), stage.C2Series->value);
            QCOMPARE(NumberOf(cells[9]), stage.neededFcHz);
            QCOMPARE(cells[10], std::string(stage.ratioWarning ? "C1/C2 > 100" : ""));
        }

        // The two tolerances differ so that resistors and capacitors given each other's value
        // would be noticed.
        const std::vector<std::string> bom = Split(CascadeBomCsv(design, 1, 2.5), '\n');
        QCOMPARE(bom[0], "riferimento,valore,valore " + name + ",unita,tolleranza [%]");
        // Two resistors and two capacitors per stage, one of each for the section: order 9 gives 4
        // * 4 + 2 = 18 parts, order 10 gives 4 * 5 = 20.
        const std::size_t parts = 4 * design.stages.size() + 2 * sections;
        QCOMPARE(bom.size(), 1 + parts);
        std::set<std::string> references;
        for (std::size_t i = 1; i < bom.size(); ++i) {
            const std::vector<std::string> cells = Split(bom[i], ',');
            QCOMPARE(cells.size(), std::size_t(5));
            references.insert(cells[0]);
            const bool resistor = cells[0][0] == 'R';
            QCOMPARE(cells[3], std::string(resistor ? "ohm" : "F"));
            QCOMPARE(NumberOf(cells[4]), resistor ? 1.0 : 2.5);
            // The standard value is worked out again from the exact value printed in the same row,
            // so the two columns must agree with each other.
            QCOMPARE(NumberOf(cells[2]), NearestStandardValue(NumberOf(cells[1]), series)->value);
            if (resistor) {
                QCOMPARE(NumberOf(cells[1]), design.R);
            }
        }
        // A repeated reference would make the set smaller than the number of rows. Half the parts
        // are resistors and half capacitors, so for 18 parts the numbering has to reach R9 and C9.
        QCOMPARE(references.size(), parts);
        QVERIFY(references.count("R" + std::to_string(parts / 2)));
        QVERIFY(references.count("C" + std::to_string(parts / 2)));
    }

    // The chain runs from in through n1, n2 ... to out, each element its own subcircuit on the
    // one amplifier model.
    void netlistChain() {
        // Order 7 gives the section and three stages, four elements in all. The section takes X1,
        // so each stage's X number is one above its own: X2 is stadio1 and X4 is stadio3, which
        // ends at out.
        const CascadeDesign design = DesignOf(Approximation::Bessel, 7, 1, ESeries::E24);
        const CascadeCircuit circuit = CircuitOfCascade(design, 200000, 3e6, false);
        const std::string netlist = CascadeNetlist(circuit, 1, 1e6, 100);
        QVERIFY(netlist.find(".subckt ao p m out\n") != std::string::npos);
        QVERIFY(netlist.find(".subckt sezione in out\n") != std::string::npos);
        QVERIFY(netlist.find("X1 in n1 sezione\n") != std::string::npos);
        QVERIFY(netlist.find("X2 n1 n2 stadio1\n") != std::string::npos);
        QVERIFY(netlist.find("X4 n3 out stadio3\n") != std::string::npos);
        QVERIFY(netlist.find(".ac dec 100 1 1e+06\n") != std::string::npos);
        QVERIFY(netlist.find("C2 p 0 " + ShortestNumber(circuit.stages[2].C2) + "\n") !=
                std::string::npos);
        QCOMPARE(Split(netlist, '\n').back(), std::string(".end"));
    }
};

QTEST_APPLESS_MAIN(TestCascadeExport)
#include "tst_cascade_export.moc"
