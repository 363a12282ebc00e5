// SPDX-License-Identifier: MIT
#include <QTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/spice_netlist.h"
#include "tests/support/std_string_testing.h"

namespace {

const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// The netlist's lines split at white space, keyed by their first word (the element name or
// the dot command).
std::map<std::string, std::vector<std::string>> NetlistCards(const std::string& netlist) {
    std::map<std::string, std::vector<std::string>> cards;
    std::istringstream lines(netlist);
    std::string line;
    std::getline(lines, line); // the title
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> card;
        for (std::string word; words >> word;) {
            card.push_back(word);
        }
        if (!card.empty()) {
            cards[card.front()] = card;
        }
    }
    return cards;
}

// A number of the netlist read back in the C form; NaN when the text is not one whole number.
double ReadBack(const std::string& text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return read.ec == std::errc() && read.ptr == text.data() + text.size()
               ? value
               : std::numeric_limits<double>::quiet_NaN();
}

// Whether a and b are the same double, bit for bit in effect (both zeros of the same sign).
bool SameDouble(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestSpiceNetlist : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void exampleNetlist();
    void numbersReadBackExactly_data();
    void numbersReadBackExactly();
    void dataFileVariant();
};

void TestSpiceNetlist::cleanup() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
}

// The whole text for the example circuit: the form a simulator and an exported file see.
void TestSpiceNetlist::exampleNetlist() {
    const std::string expected =
        "skfilter: unity-gain Sallen-Key low-pass stage, single-pole amplifier\n"
        "Vin in 0 AC 1\n"
        "R1 in a 10000\n"
        "R2 a p 10000\n"
        "C1 a out 2.2507999999999999e-08\n"
        "C2 p 0 1.1253999999999999e-08\n"
        "* Amplifier: Avo (V(p) - V(out)) into 1 ohm || Avo/(2 pi Fc), then a buffer\n"
        "Gamp 0 ol p out 200000\n"
        "Ramp ol 0 1\n"
        "Camp ol 0 0.010610329539459689\n"
        "Eout out 0 ol 0 1\n"
        ".ac dec 10 1 1000000\n"
        ".print ac vm(out) vp(out)\n"
        ".end\n";
    QCOMPARE(SpiceNetlist(kExample, 1, 1e6, 10), expected);
}

void TestSpiceNetlist::numbersReadBackExactly_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<double>("startHz");
    QTest::addColumn<double>("stopHz");
    QTest::addColumn<int>("pointsPerDecade");
    QTest::addColumn<bool>("commaLocale");

    const Circuit awkward{1.0 / 3, 0.1, 1e-12 / 3, 9.999999999999999e-6, 1e7 / 7, 0.1 + 0.2};
    const Circuit extreme{std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          -2.5e-300,
                          10,
                          1e8};
    for (const bool comma : {false, true}) {
        const char* locale = comma ? "comma locale, " : "point locale, ";
        QTest::addRow("%sexample", locale) << kExample << 1.0 << 1e6 << 10 << comma;
        QTest::addRow("%sdigits beyond the 15th", locale)
            << awkward << 0.7 << 123456.789 << 1 << comma;
        QTest::addRow("%sextremes of the double range", locale)
            << extreme << 1e-300 << 1e300 << 1000 << comma;
    }
}

// Every component, the amplifier's pole capacitance and the sweep reach the simulator as the
// very doubles the program holds, in the C form even where the C library writes a comma.
void TestSpiceNetlist::numbersReadBackExactly() {
    QFETCH(Circuit, circuit);
    QFETCH(double, startHz);
    QFETCH(double, stopHz);
    QFETCH(int, pointsPerDecade);
    QFETCH(bool, commaLocale);

    if (commaLocale) {
        if (std::setlocale(LC_ALL, "it_IT.UTF-8") == nullptr) {
            QSKIP("the it_IT.UTF-8 locale is not installed");
        }
        std::locale::global(std::locale("it_IT.UTF-8"));
    }

    auto cards = NetlistCards(SpiceNetlist(circuit, startHz, stopHz, pointsPerDecade));
    const std::vector<std::string> vin{"Vin", "in", "0", "AC", "1"};
    QCOMPARE(cards["Vin"], vin);
    QCOMPARE(cards["R1"].size(), 4u);
    QCOMPARE(cards["R2"].size(), 4u);
    QCOMPARE(cards["C1"].size(), 4u);
    QCOMPARE(cards["C2"].size(), 4u);
    QCOMPARE(cards["Gamp"].size(), 6u);
    QCOMPARE(cards["Camp"].size(), 4u);
    QCOMPARE(cards[".ac"].size(), 5u);
    QVERIFY(SameDouble(ReadBack(cards["R1"][3]), circuit.R1));
    QVERIFY(SameDouble(ReadBack(cards["R2"][3]), circuit.R2));
    QVERIFY(SameDouble(ReadBack(cards["C1"][3]), circuit.C1));
    QVERIFY(SameDouble(ReadBack(cards["C2"][3]), circuit.C2));
    QVERIFY(SameDouble(ReadBack(cards["Gamp"][5]), circuit.Avo));
    QVERIFY(
        SameDouble(ReadBack(cards["Camp"][3]), circuit.Avo / (2 * std::numbers::pi * circuit.Fc)));
    QCOMPARE(cards[".ac"][1], std::string("dec"));
    QCOMPARE(cards[".ac"][2], std::to_string(pointsPerDecade));
    QVERIFY(SameDouble(ReadBack(cards[".ac"][3]), startHz));
    QVERIFY(SameDouble(ReadBack(cards[".ac"][4]), stopHz));
}

// The variant with a data file is the same circuit with a control block that runs the sweep
// and writes V(out) as real and imaginary part, just before the end card.
void TestSpiceNetlist::dataFileVariant() {
    const std::string plain = SpiceNetlist(kExample, 1, 1e6, 10);
    const std::string control = ".control\n"
                                "set wr_singlescale\n"
                                "set numdgt=17\n"
                                "run\n"
                                "wrdata response.txt v(out)\n"
                                ".endc\n";
    std::string expected = plain;
    expected.insert(expected.size() - std::string(".end\n").size(), control);
    QCOMPARE(SpiceNetlistWritingData(kExample, 1, 1e6, 10, "response.txt"), expected);
}

QTEST_APPLESS_MAIN(TestSpiceNetlist)
#include "tst_spice_netlist.moc"
