// SPDX-License-Identifier: MIT
#include <QTest>

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/numeric_text.h"
#include "core/prefixed_number.h"
#include "tests/support/std_string_testing.h"

namespace {

// The rows name a unit by a short text, and the map turns it into the program's own constant. It
// holds pointers, so the returned reference is to that constant and not to a copy; at() throws on
// a name the map does not have.
const FieldUnit& UnitNamed(const QString& name) {
    static const std::map<QString, const FieldUnit*> kUnits = {
        {"nF", &field_units::kNanofarad},  {"kohm", &field_units::kKiloohm},
        {"MHz", &field_units::kMegahertz}, {"Hz", &field_units::kHertz},
        {"Avo", &field_units::kThousands}, {"zeta", &field_units::kDamping},
    };
    return *kUnits.at(name);
}

} // namespace

// PrefixedFieldText has three outcomes, and each pair of slots covers one: a number with fitting
// letters comes back as text in the field's unit, a text that is not a number with letters
// directly after it comes back untouched for the field to judge, and a number with letters that do
// not fit gives an empty optional. Qt Test runs a slot once for each row of the _data slot named
// after it.
class TestPrefixedNumber : public QObject {
    Q_OBJECT

private slots:
    void convertsToTheFieldsUnit_data();
    void convertsToTheFieldsUnit();
    void leavesOtherTextsToTheField_data();
    void leavesOtherTextsToTheField();
    void refusesLettersOfAnotherUnit_data();
    void refusesLettersOfAnotherUnit();
};

// fieldText is the exact text expected, while plain may spell the same value differently. The
// point moves by the difference between the typed power of ten and the field's: 4.7u in a nF field
// goes from 1e-6 to 1e-9, three places to the right, and becomes 4700.
void TestPrefixedNumber::convertsToTheFieldsUnit_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<std::string>("typed");
    QTest::addColumn<std::string>("fieldText");
    // What a user types into the field for the same value.
    QTest::addColumn<std::string>("plain");

    QTest::newRow("nF, n alone") << "nF" << std::string("22n") << std::string("22")
                                 << std::string("22");
    QTest::newRow("nF, nF") << "nF" << std::string("22nF") << std::string("22")
                            << std::string("22");
    QTest::newRow("nF, nf") << "nF" << std::string("22nf") << std::string("22")
                            << std::string("22");
    // No shift is needed from n to nF, so the text keeps even its trailing zero.
    QTest::newRow("nF, digits kept as typed")
        << "nF" << std::string("22.50n") << std::string("22.50") << std::string("22.5");
    QTest::newRow("nF, design digits")
        << "nF" << std::string("225.08E-01n") << std::string("225.08E-01") << std::string("22.508");
    QTest::newRow("nF, u") << "nF" << std::string("4.7u") << std::string("4700")
                           << std::string("4700");
    QTest::newRow("nF, micro sign and F")
        << "nF" << std::string("4.7\u00B5F") << std::string("4700") << std::string("4700");
    // The micro sign U+00B5 and the Greek letter U+03BC look alike but are different characters;
    // both must read as micro.
    QTest::newRow("nF, greek mu") << "nF" << std::string("4.7\u03BC") << std::string("4700")
                                  << std::string("4700");
    // 1.1e-6 / 1e-9 in doubles is 1100.0000000000002: the shift is done on the digits.
    QTest::newRow("nF, no double round trip")
        << "nF" << std::string("1.1u") << std::string("1100") << std::string("1100");
    // Three places to the left would give 0.100; the zeros left at the end of the decimals are
    // dropped.
    QTest::newRow("nF, p") << "nF" << std::string("100p") << std::string("0.1")
                           << std::string("0.1");
    QTest::newRow("nF, pF below the point")
        << "nF" << std::string("1.5pF") << std::string("0.0015") << std::string("0.0015");
    QTest::newRow("nF, m") << "nF" << std::string("0.33m") << std::string("330000")
                           << std::string("330000");
    QTest::newRow("nF, farad alone")
        << "nF" << std::string("1F") << std::string("1000000000") << std::string("1E9");
    // The shift touches the digits before the exponent: 1 becomes 0.001 and e3 stays, so 0.001e3
    // is the 1 nF that 1000 pF make.
    QTest::newRow("nF, exponent kept")
        << "nF" << std::string("1e3p") << std::string("0.001e3") << std::string("1");
    QTest::newRow("kohm, k") << "kohm" << std::string("10k") << std::string("10")
                             << std::string("10");
    QTest::newRow("kohm, k and omega")
        << "kohm" << std::string("10k\u03A9") << std::string("10") << std::string("10");
    QTest::newRow("kohm, k and ohm sign")
        << "kohm" << std::string("10k\u2126") << std::string("10") << std::string("10");
    QTest::newRow("kohm, kohm") << "kohm" << std::string("10kohm") << std::string("10")
                                << std::string("10");
    QTest::newRow("kohm, M") << "kohm" << std::string("4.7M") << std::string("4700")
                             << std::string("4700");
    QTest::newRow("kohm, G") << "kohm" << std::string("1G") << std::string("1000000")
                             << std::string("1e6");
    QTest::newRow("kohm, ohm alone")
        << "kohm" << std::string("470ohm") << std::string("0.47") << std::string("0.47");
    QTest::newRow("kohm, omega alone")
        << "kohm" << std::string("470\u03A9") << std::string("0.47") << std::string("0.47");
    QTest::newRow("MHz, M") << "MHz" << std::string("3M") << std::string("3") << std::string("3");
    QTest::newRow("MHz, MHz") << "MHz" << std::string("3MHz") << std::string("3")
                              << std::string("3");
    QTest::newRow("MHz, k") << "MHz" << std::string("800k") << std::string("0.8")
                            << std::string("0.8");
    QTest::newRow("MHz, hertz alone")
        << "MHz" << std::string("1000Hz") << std::string("0.001") << std::string("1e-3");
    QTest::newRow("MHz, G") << "MHz" << std::string("1.2G") << std::string("1200")
                            << std::string("1200");
    QTest::newRow("Hz, k") << "Hz" << std::string("1k") << std::string("1000")
                           << std::string("1000");
    QTest::newRow("Hz, kHz") << "Hz" << std::string("2.5kHz") << std::string("2500")
                             << std::string("2500");
    QTest::newRow("Hz, m") << "Hz" << std::string("500m") << std::string("0.5")
                           << std::string(".5");
    QTest::newRow("Hz, MHz") << "Hz" << std::string("1MHz") << std::string("1000000")
                             << std::string("1E6");
    QTest::newRow("Hz, negative") << "Hz" << std::string("-2.2k") << std::string("-2200")
                                  << std::string("-2200");
    // The plus sign is kept, so ReadNumber has to take +500 as 500 for the comparison of bits to
    // hold.
    QTest::newRow("Hz, plus and no integer digits")
        << "Hz" << std::string("+.5k") << std::string("+500") << std::string("500");
    QTest::newRow("Hz, leading zeros")
        << "Hz" << std::string("0047k") << std::string("47000") << std::string("47000");
    // Moving the point of a zero adds no digits: the text is 0, not 0000.
    QTest::newRow("Hz, zero") << "Hz" << std::string("0k") << std::string("0") << std::string("0");
    QTest::newRow("pure, k") << "Avo" << std::string("200k") << std::string("200000")
                             << std::string("200000");
    QTest::newRow("pure, M") << "Avo" << std::string("1M") << std::string("1000000")
                             << std::string("1E6");
    QTest::newRow("damping, m") << "zeta" << std::string("707m") << std::string("0.707")
                                << std::string("0.707");
}

// The text is compared first, then the value it reads as. The doubles are compared as bits because
// QCOMPARE on doubles allows a relative difference of about 1e-12, which would hide an error in
// the last digit.
void TestPrefixedNumber::convertsToTheFieldsUnit() {
    QFETCH(QString, unit);
    QFETCH(std::string, typed);
    QFETCH(std::string, fieldText);
    QFETCH(std::string, plain);
    const std::optional<std::string> text = PrefixedFieldText(typed, UnitNamed(unit));
    // QVERIFY returns from the function when it fails, so an empty optional is not dereferenced
    // below.
    QVERIFY(text.has_value());
    QCOMPARE(*text, fieldText);
    // The same double, bit for bit, as the plain number typed into the field.
    QCOMPARE(std::bit_cast<std::uint64_t>(ReadNumber(*text)),
             std::bit_cast<std::uint64_t>(ReadNumber(plain)));
}

// None of these is a whole number followed at once by letters, so none is refused here: a blank, a
// comma or a second point breaks the pattern, and letters without a number never start it.
void TestPrefixedNumber::leavesOtherTextsToTheField_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<std::string>("typed");

    QTest::newRow("plain number") << "nF" << std::string("22");
    QTest::newRow("plain exponent") << "MHz" << std::string("3e6");
    // E can belong to a number, so 5E is left as an unfinished one; in 22eF, among the refused
    // texts, the F after it makes the difference.
    QTest::newRow("exponent letter alone") << "nF" << std::string("5E");
    QTest::newRow("empty") << "kohm" << std::string();
    QTest::newRow("only field characters, no number") << "Hz" << std::string("-");
    QTest::newRow("blank before") << "Hz" << std::string(" 5");
    QTest::newRow("blank before the prefix") << "nF" << std::string("22 n");
    QTest::newRow("comma") << "kohm" << std::string("1,5k");
    QTest::newRow("two points") << "Hz" << std::string("1.2.3k");
    QTest::newRow("letters alone") << "nF" << std::string("abc");
    QTest::newRow("prefix alone") << "kohm" << std::string("k");
}

void TestPrefixedNumber::leavesOtherTextsToTheField() {
    QFETCH(QString, unit);
    QFETCH(std::string, typed);
    // The expected value is an optional that holds the text, so a refusal fails the test even for
    // the empty text.
    QCOMPARE(PrefixedFieldText(typed, UnitNamed(unit)), std::optional<std::string>(typed));
}

// The prefixes allowed depend on the unit: m converts for nF, Hz and the damping but is refused
// for MHz, kohm and the pure number, so 3m in a MHz field passes neither as 3 MHz nor as 3 mHz.
void TestPrefixedNumber::refusesLettersOfAnotherUnit_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<std::string>("typed");

    QTest::newRow("nF, kilo") << "nF" << std::string("10k");
    QTest::newRow("nF, henry") << "nF" << std::string("22nH");
    QTest::newRow("nF, unit twice") << "nF" << std::string("22nFF");
    QTest::newRow("nF, exponent without digits") << "nF" << std::string("22eF");
    QTest::newRow("MHz, farad") << "MHz" << std::string("3nF");
    QTest::newRow("MHz, milli is not mega") << "MHz" << std::string("3m");
    QTest::newRow("MHz, millihertz") << "MHz" << std::string("3mHz");
    QTest::newRow("kohm, milli is not mega") << "kohm" << std::string("10m");
    QTest::newRow("kohm, capital K") << "kohm" << std::string("10K");
    // The letters must come as prefix, then unit; the reverse order is refused though both belong
    // to the field.
    QTest::newRow("kohm, prefix after the unit") << "kohm" << std::string("10ohmk");
    QTest::newRow("Hz, farad") << "Hz" << std::string("1kF");
    QTest::newRow("Hz, nano") << "Hz" << std::string("3n");
    QTest::newRow("pure, a unit") << "Avo" << std::string("200kHz");
    QTest::newRow("pure, milli") << "Avo" << std::string("200m");
    QTest::newRow("damping, kilo") << "zeta" << std::string("1k");
    QTest::newRow("unknown letters") << "Hz" << std::string("5x");
}

void TestPrefixedNumber::refusesLettersOfAnotherUnit() {
    QFETCH(QString, unit);
    QFETCH(std::string, typed);
    // A refusal is the optional without a value, which differs from one holding an empty text.
    QCOMPARE(PrefixedFieldText(typed, UnitNamed(unit)), std::optional<std::string>());
}

// Runs the slots without an application object, enough here because nothing needs an event loop.
// The moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestPrefixedNumber)
#include "tst_prefixed_number.moc"
