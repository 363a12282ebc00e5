// SPDX-License-Identifier: MIT
#include <QTest>

#include <algorithm>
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

// Whether text writes value with at most 15 significant digits and no trailing zero, and reads
// back within half a unit of its last digit (of the 15th, or the 14th where 15 digits of the
// largest double would read back as infinity; a subnormal within its own spacing).
bool FifteenDigitsOf(const std::string& text, double value) {
    const double read = ReadBack(text);
    const std::string mantissa = text.substr(0, text.find('e'));
    std::string digits;
    for (const char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    const bool trailingZero = mantissa.find('.') != std::string::npos && mantissa.back() == '0';
    const double allowed =
        std::max(1e-14 * std::fabs(value), std::numeric_limits<double>::denorm_min());
    return digits.size() <= 15 && !trailingZero && std::isfinite(read) &&
           std::signbit(read) == std::signbit(value) && std::fabs(read - value) <= allowed;
}

} // namespace

Q_DECLARE_METATYPE(Circuit)

class TestSpiceNetlist : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void exampleNetlist();
    void numbersWithFifteenDigits_data();
    void numbersWithFifteenDigits();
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
        "C1 a out 2.2508e-08\n"
        "C2 p 0 1.1254e-08\n"
        "* Amplifier: Avo (V(p) - V(out)) into 1 ohm || Avo/(2 pi Fc), then a buffer\n"
        "Gamp 0 ol p out 200000\n"
        "Ramp ol 0 1\n"
        "Camp ol 0 0.0106103295394597\n"
        "Eout out 0 ol 0 1\n"
        ".ac dec 10 1 1000000\n"
        ".print ac vm(out) vp(out)\n"
        ".control\n"
        "set units=degrees\n"
        ".endc\n"
        ".end\n";
    QCOMPARE(SpiceNetlist(kExample, 1, 1e6, 10), expected);
    // The field's 22.508 nF times 1e-9 is the double 2.2508000000000002e-08.
    Circuit typed = kExample;
    typed.C1 = 22.508 * 1e-9;
    QCOMPARE(NetlistCards(SpiceNetlist(typed, 1, 1e6, 10))["C1"][3], std::string("2.2508e-08"));
}

void TestSpiceNetlist::numbersWithFifteenDigits_data() {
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

// Every component, the amplifier's pole capacitance and the sweep reach the simulator with at
// most 15 significant digits, as near the doubles the program holds as that allows, in the C
// form even where the C library writes a comma.
void TestSpiceNetlist::numbersWithFifteenDigits() {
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
    QVERIFY(FifteenDigitsOf(cards["R1"][3], circuit.R1));
    QVERIFY(FifteenDigitsOf(cards["R2"][3], circuit.R2));
    QVERIFY(FifteenDigitsOf(cards["C1"][3], circuit.C1));
    QVERIFY(FifteenDigitsOf(cards["C2"][3], circuit.C2));
    QVERIFY(FifteenDigitsOf(cards["Gamp"][5], circuit.Avo));
    QVERIFY(FifteenDigitsOf(cards["Camp"][3], circuit.Avo / (2 * std::numbers::pi * circuit.Fc)));
    QCOMPARE(cards[".ac"][1], std::string("dec"));
    QCOMPARE(cards[".ac"][2], std::to_string(pointsPerDecade));
    QVERIFY(FifteenDigitsOf(cards[".ac"][3], startHz));
    QVERIFY(FifteenDigitsOf(cards[".ac"][4], stopHz));
}

// The variant with a data file is the same circuit whose control block also runs the sweep and
// writes V(out) as real and imaginary part, just before its end.
void TestSpiceNetlist::dataFileVariant() {
    const std::string plain = SpiceNetlist(kExample, 1, 1e6, 10);
    const std::string control = "set wr_singlescale\n"
                                "set numdgt=17\n"
                                "run\n"
                                "wrdata response.txt v(out)\n";
    std::string expected = plain;
    expected.insert(expected.size() - std::string(".endc\n.end\n").size(), control);
    QCOMPARE(SpiceNetlistWritingData(kExample, 1, 1e6, 10, "response.txt"), expected);
}

QTEST_APPLESS_MAIN(TestSpiceNetlist)
#include "tst_spice_netlist.moc"
