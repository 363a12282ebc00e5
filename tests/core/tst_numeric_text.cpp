// SPDX-License-Identifier: MIT
#include <QTest>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis_state.h"
#include "core/messages.h"
#include "core/numeric_text.h"
#include "tests/support/double_compare.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/std_string_testing.h"

using namespace std::string_literals;

// Lets the test tables store a message pair in a column and QFETCH take it out again. It stands
// outside the unnamed namespace because it specializes a Qt template.
Q_DECLARE_METATYPE(messages::FieldMessages)

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The ends of the 32-bit range, to which RoundToInteger limits values that lie beyond them.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Stands in for the message box: keeps every message in the order shown.
struct MessageRecorder {
    std::vector<std::string> shown;
    // The returned function holds a pointer to this recorder, so the recorder must outlive it and
    // stay where it is.
    ShowMessage function() {
        return [this](const std::string& message) { shown.push_back(message); };
    }
};

// Counts the characters of a UTF-8 text by skipping continuation bytes. The degree sign is the
// bytes C2 B0: C2 counts, B0 does not, which gives 1. A stray FF counts as one as well, so broken
// text can be compared too.
std::size_t CodePointCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Continuation bytes have the form 10xxxxxx, so their top two bits read 0x80 under the
        // mask 0xC0.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace

// Follows a number through its life as text: the check of a typed field, the reading, the rounding
// to an integer, the formatting and the repair of the decimal separator. The checking and reading
// tests are deliberately separate, since the check looks only at characters while the reader gives
// a value for any text. repairedResultReadsBack joins the steps into one round trip.
class TestNumericText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { PinPointLocale(); }

    // Qt Test runs the slot ending in _data first and then calls the slot of the same name once
    // for each row, so the two names must stay matched.
    void checkNumberField_data();
    void checkNumberField();
    void eachFieldShowsItsOwnPair_data();
    void eachFieldShowsItsOwnPair();
    void readNumber_data();
    void readNumber();
    void roundToInteger_data();
    void roundToInteger();
    void roundToIntegerIgnoresRoundingMode();
    void formatNumber_data();
    void formatNumber();
    void repairDecimalPoint_data();
    void repairDecimalPoint();
    void repairedResultReadsBack_data();
    void repairedResultReadsBack();
    void wholeTextNumber_data();
    void wholeTextNumber();
};

// The possible outcomes of the field check. Empty and Invalid both set the error flag and differ
// only in the message shown.
enum class Verdict { Accepted, Empty, Invalid };
Q_DECLARE_METATYPE(Verdict)

void TestNumericText::checkNumberField_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<Verdict>("verdict");

    // Only a text of length zero counts as empty; a single blank already gets the invalid message.
    QTest::newRow("empty") << std::string() << Verdict::Empty;
    QTest::newRow("one blank") << std::string(" ") << Verdict::Invalid;
    // ReadNumber would skip these blanks, tabs and line feeds, but the check in front of it
    // refuses them.
    QTest::newRow("leading blank") << std::string(" 5") << Verdict::Invalid;
    QTest::newRow("trailing blank") << std::string("5 ") << Verdict::Invalid;
    QTest::newRow("tab") << std::string("5\t") << Verdict::Invalid;
    QTest::newRow("line feed") << std::string("5\n") << Verdict::Invalid;
    QTest::newRow("comma") << std::string("1,5") << Verdict::Invalid;
    QTest::newRow("several bad characters, one message")
        << std::string("12abc") << Verdict::Invalid;
    // In ASCII the slash is 0x2F and the colon 0x3A, the direct neighbours of the digits 0x30 to
    // 0x39. These two rows catch a range test that is off by one.
    QTest::newRow("slash, just below the digits") << std::string("1/2") << Verdict::Invalid;
    QTest::newRow("colon, just above the digits") << std::string("1:2") << Verdict::Invalid;
    // The explicit length 3 is needed because the constructor would otherwise stop at the NUL. The
    // literal is split so that the 2 is not read as part of the octal escape.
    QTest::newRow("NUL byte") << std::string("1\0"
                                             "2",
                                             3)
                              << Verdict::Invalid;
    QTest::newRow("degree sign") << std::string("5\u00B0") << Verdict::Invalid;
    // This and the next row are digits in Unicode but not in ASCII, so a test for digits that
    // follows Unicode would wrongly let them in.
    QTest::newRow("Arabic-Indic digit") << std::string("\u0663") << Verdict::Invalid;
    QTest::newRow("fullwidth digit") << std::string("\uFF15") << Verdict::Invalid;
    // FormatNumber writes these texts for values that are no number; pasted back into a field,
    // they must be refused.
    QTest::newRow("no-value text") << std::string(nonfinite::kNoValue) << Verdict::Invalid;
    QTest::newRow("plus infinity text")
        << std::string(nonfinite::kPlusInfinity) << Verdict::Invalid;
    QTest::newRow("minus infinity text")
        << std::string(nonfinite::kMinusInfinity) << Verdict::Invalid;
    QTest::newRow("hexadecimal prefix") << std::string("0x10") << Verdict::Invalid;
    // The whole accepted set: ten digits, the point, both cases of e and the two signs. Changing
    // the set means changing this row.
    QTest::newRow("all fifteen characters") << std::string("0123456789.eE-+") << Verdict::Accepted;
    QTest::newRow("5E3") << std::string("5E3") << Verdict::Accepted;
    // The check tests characters, not grammar. What such a text is worth is settled by ReadNumber,
    // which gives 1.2 here and 0 for a lone sign, point or e.
    QTest::newRow("1.2.3, order not tested") << std::string("1.2.3") << Verdict::Accepted;
    QTest::newRow("minus alone") << std::string("-") << Verdict::Accepted;
    QTest::newRow("plus alone") << std::string("+") << Verdict::Accepted;
    QTest::newRow("point alone") << std::string(".") << Verdict::Accepted;
    QTest::newRow("e alone") << std::string("e") << Verdict::Accepted;
    QTest::newRow("e5") << std::string("e5") << Verdict::Accepted;
    QTest::newRow("designed value with its point")
        << std::string("225.08E-01") << Verdict::Accepted;
    // Beyond 32,766 characters the whole text is still walked.
    QTest::newRow("40000 digits") << std::string(40000, '7') << Verdict::Accepted;
    // The fault sits in the last of 40001 characters, so a walk that stops early would accept the
    // text.
    QTest::newRow("40000 digits, bad last character")
        << std::string(40000, '7') + "x" << Verdict::Invalid;
    // The comma comes after 32767 digits, the largest value of a signed 16-bit counter, and the
    // digits behind it show that the fault need not be last.
    QTest::newRow("bad character at position 32768")
        << std::string(32767, '1') + "," + std::string(100, '1') << Verdict::Invalid;
    // The blank follows 65536 digits, where an unsigned 16-bit counter has wrapped to 0.
    QTest::newRow("bad character at position 65537")
        << std::string(65536, '1') + " " << Verdict::Invalid;
}

// Runs one check and looks at each of its effects: the error flag, the messages shown and the
// field text.
void TestNumericText::checkNumberField() {
    QFETCH(std::string, text);
    QFETCH(Verdict, verdict);

    AnalysisState state;
    // The caller loads the text and both messages into the state before the check, which picks
    // between them.
    state.FieldText = text;
    state.EmptyMessage = messages::kZ.empty;
    state.InvalidMessage = messages::kZ.invalid;
    // Start from the opposite result, so that a check that forgets to set it shows.
    state.FieldError = verdict == Verdict::Accepted ? 1 : 0;
    MessageRecorder recorder;

    CheckNumberField(state, recorder.function());

    switch (verdict) {
    case Verdict::Accepted:
        // QCOMPARE needs the same type on both sides, hence the explicit 16-bit constants.
        QCOMPARE(state.FieldError, std::int16_t{0});
        QVERIFY(recorder.shown.empty());
        break;
    case Verdict::Empty:
        QCOMPARE(state.FieldError, std::int16_t{1});
        // Comparing the whole list demands exactly one message, so a second one for the same text
        // fails too.
        QCOMPARE(recorder.shown, std::vector<std::string>{messages::kZ.empty});
        break;
    case Verdict::Invalid:
        QCOMPARE(state.FieldError, std::int16_t{1});
        QCOMPARE(recorder.shown, std::vector<std::string>{messages::kZ.invalid});
        break;
    }
    // The check must leave the typed text as it was, blanks and faulty characters included.
    QCOMPARE(state.FieldText, text);
}

// One row for each message pair tested; a new field needs a row here to be covered.
void TestNumericText::eachFieldShowsItsOwnPair_data() {
    QTest::addColumn<messages::FieldMessages>("pair");
    QTest::newRow("z") << messages::kZ;
    QTest::newRow("ft") << messages::kFt;
    QTest::newRow("R") << messages::kR;
    QTest::newRow("C1") << messages::kC1;
    QTest::newRow("R1") << messages::kR1;
    QTest::newRow("R2") << messages::kR2;
    QTest::newRow("Avo") << messages::kAvo;
    QTest::newRow("fc") << messages::kFc;
    QTest::newRow("C2") << messages::kC2;
    QTest::newRow("f") << messages::kF;
    QTest::newRow("N") << messages::kN;
}

// The check shows whatever pair the command set, and the empty text never gets the invalid
// message nor an invalid text the empty one.
void TestNumericText::eachFieldShowsItsOwnPair() {
    QFETCH(messages::FieldMessages, pair);
    // If the two messages were equal, the last comparison could not tell whether they had been
    // swapped.
    QVERIFY(pair.empty != pair.invalid);

    AnalysisState state;
    state.EmptyMessage = pair.empty;
    state.InvalidMessage = pair.invalid;
    MessageRecorder recorder;

    // One state serves all three texts, so the final 1.5 also shows that a valid text clears the
    // error left by the one before.
    state.FieldText = "";
    CheckNumberField(state, recorder.function());
    QCOMPARE(state.FieldError, std::int16_t{1});
    state.FieldText = "1,5";
    CheckNumberField(state, recorder.function());
    QCOMPARE(state.FieldError, std::int16_t{1});
    state.FieldText = "1.5";
    CheckNumberField(state, recorder.function());
    QCOMPARE(state.FieldError, std::int16_t{0});

    // Two messages for three checks: the valid text adds none. The outer parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    QCOMPARE(recorder.shown, (std::vector<std::string>{pair.empty, pair.invalid}));
}

void TestNumericText::readNumber_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<double>("expected");

    // A text without a number reads as 0 and not as an error, so callers that must tell the two
    // apart need the field check or WholeTextNumber.
    QTest::newRow("empty") << std::string() << 0.0;
    QTest::newRow("5E3") << std::string("5E3") << 5000.0;
    QTest::newRow("1E-5") << std::string("1E-5") << 0.00001;
    QTest::newRow("1.23") << std::string("1.23") << 1.23;
    QTest::newRow(".5") << std::string(".5") << 0.5;
    QTest::newRow("12.") << std::string("12.") << 12.0;
    QTest::newRow("-2.5e-3") << std::string("-2.5e-3") << -0.0025;
    QTest::newRow("+2.5E+3") << std::string("+2.5E+3") << 2500.0;
    QTest::newRow("007") << std::string("007") << 7.0;
    QTest::newRow("0.1 is the nearest double") << std::string("0.1") << 0.1;
    QTest::newRow("example z") << std::string("0.707106781") << 0.707106781;
    // Reading stops at the first character that cannot continue the number and keeps what came
    // before it.
    QTest::newRow("1.2.3 stops at the second point") << std::string("1.2.3") << 1.2;
    QTest::newRow("3-4 stops at the minus") << std::string("3-4") << 3.0;
    // After one sign a digit or a point must follow. When no number is found the result is plain
    // 0, without the minus.
    QTest::newRow("--4 has no number") << std::string("--4") << 0.0;
    QTest::newRow("minus alone") << std::string("-") << 0.0;
    QTest::newRow("plus alone") << std::string("+") << 0.0;
    QTest::newRow("point alone") << std::string(".") << 0.0;
    QTest::newRow("e alone") << std::string("e") << 0.0;
    // An exponent needs digits in front of it; this text is 0, not 1e5.
    QTest::newRow("e5 has no mantissa") << std::string("e5") << 0.0;
    QTest::newRow("-.e5") << std::string("-.e5") << 0.0;
    QTest::newRow("+0") << std::string("+0") << 0.0;
    QTest::newRow("0.0") << std::string("0.0") << 0.0;
    QTest::newRow("1,5 reads its integer part") << std::string("1,5") << 1.0;
    QTest::newRow("abc") << std::string("abc") << 0.0;
    QTest::newRow("repaired resistance") << std::string("27.0E-01") << 2.7;
    // Without the repair, the comma ends the number at 27 and the exponent is lost, ten times the
    // 2.7 that was meant. This is why design results go through RepairDecimalPoint.
    QTest::newRow("unrepaired comma resistance") << std::string("27,0E-01") << 27.0;

    // Blanks are skipped even inside the number, so this reads as 1.5e2 = 150.
    QTest::newRow("blanks anywhere") << std::string(" 1 . 5 e 2 ") << 150.0;
    QTest::newRow("tab and line feed") << std::string("\t-\n2.5") << -2.5;
    QTest::newRow("blank between sign and digits") << std::string("- 4") << -4.0;
    // Blank, tab and line feed are skipped, but a carriage return ends the number.
    QTest::newRow("carriage return is not skipped") << std::string("4\r5") << 4.0;

    // An exponent letter without digits after it is dropped, together with its sign, and the
    // mantissa stands.
    QTest::newRow("2e: exponent without digits") << std::string("2e") << 2.0;
    QTest::newRow("2e+: exponent without digits") << std::string("2e+") << 2.0;
    QTest::newRow("2E-x") << std::string("2E-x") << 2.0;
    QTest::newRow("2E3x") << std::string("2E3x") << 2000.0;
    QTest::newRow("2e3e4") << std::string("2e3e4") << 2000.0;

    // Read as the 0 in front of the x; no hexadecimal value is formed.
    QTest::newRow("hexadecimal prefix") << std::string("0x10") << 0.0;
    QTest::newRow("BASIC hexadecimal prefix") << std::string("&H10") << 0.0;
    QTest::newRow("exponent letter d") << std::string("1d5") << 1.0;
    // The C library's strtod accepts inf and nan as numbers; this reader must not.
    QTest::newRow("inf") << std::string("inf") << 0.0;
    QTest::newRow("-inf") << std::string("-inf") << 0.0;
    QTest::newRow("nan") << std::string("nan") << 0.0;
    QTest::newRow("no-value text") << std::string(nonfinite::kNoValue) << 0.0;
    QTest::newRow("plus infinity text") << std::string(nonfinite::kPlusInfinity) << 0.0;

    QTest::newRow("largest double")
        << std::string("1.7976931348623157e308") << std::numeric_limits<double>::max();
    // The limit lies halfway between the largest double and 2^1024, at about
    // 1.79769313486231581e308. This text is just above it and the row before is below it.
    QTest::newRow("just rounds to infinity") << std::string("1.7976931348623159e308") << kInf;
    QTest::newRow("1e999") << std::string("1e999") << kInf;
    QTest::newRow("-1e999") << std::string("-1e999") << -kInf;
    QTest::newRow("1e-999") << std::string("1e-999") << 0.0;
    // A number that underflows keeps its sign, so the expected value is minus zero, unlike the
    // texts in which no number is found.
    QTest::newRow("-1e-999") << std::string("-1e-999") << -0.0;
    QTest::newRow("smallest subnormal")
        << std::string("4.9e-324") << std::numeric_limits<double>::denorm_min();
    // The smallest subnormal is about 4.94e-324 and its half about 2.47e-324, so 2.4e-324 rounds
    // down to 0.
    QTest::newRow("below half the smallest subnormal") << std::string("2.4e-324") << 0.0;
    // The exponent alone would fit, but 10000e305 is 1e309. Overflow has to be judged from
    // mantissa and exponent together.
    QTest::newRow("huge mantissa, small exponent") << std::string("10000e305") << kInf;
    // The reverse case: 311 alone is too large for a double, yet 0.001e311 is 1e308 and finite.
    QTest::newRow("small mantissa, large exponent") << std::string("0.001e311") << 1e308;
    QTest::newRow("small mantissa, too large exponent") << std::string("0.01e311") << kInf;
    // 100000e-329 is 1e-324, below half the smallest subnormal.
    QTest::newRow("large mantissa, tiny exponent") << std::string("100000e-329") << 0.0;
    // Twenty nines do not fit into 64 bits, so the exponent must be capped while it is read, not
    // merely stored in a wider integer.
    QTest::newRow("exponent of 20 digits") << std::string("1e99999999999999999999") << kInf;
    QTest::newRow("negative exponent of 20 digits")
        << std::string("1e-99999999999999999999") << 0.0;
    // 2^64: an exponent that wrapped around 64 bits would read as 0.
    QTest::newRow("exponent 2^64") << "1e18446744073709551616"s << kInf;
    QTest::newRow("negative exponent 2^64") << "1e-18446744073709551616"s << 0.0;
    // A zero mantissa gives 0 whatever the exponent, not infinity.
    QTest::newRow("zero with a huge exponent") << std::string("0e99999999999999999999") << 0.0;

    // Texts of 100,000 characters.
    QTest::newRow("1 and 99,999 zeros") << "1"s + std::string(99999, '0') << kInf;
    // The mantissa alone is 10^99999, far beyond a double, yet the value is 1. Digits and exponent
    // must be combined before anything is turned into a double.
    QTest::newRow("1 and 99,999 zeros, scaled back")
        << "1"s + std::string(99999, '0') + "e-99999" << 1.0;
    // 100,000 nines are just under 10^100000; times 10^-99990 this is so close to 1e10 that 1e10
    // is the nearest double.
    QTest::newRow("100,000 nines, scaled") << std::string(100000, '9') + "e-99990" << 1e10;
    QTest::newRow("point, 99,998 zeros and a 1") << "0."s + std::string(99997, '0') + "1" << 0.0;
    // The 1 is the 99,998th decimal, so an exponent of 99998 brings it back to exactly 1.
    QTest::newRow("point, 99,998 zeros and a 1, scaled back")
        << "0."s + std::string(99997, '0') + "1e99998" << 1.0;
    // The blanks between the digits are skipped, so 1 and 5 join to 15 however far apart they are.
    QTest::newRow("digit among 99,998 blanks") << "1"s + std::string(99998, ' ') + "5" << 15.0;
    QTest::newRow("digit and 99,999 letters") << "7"s + std::string(99999, 'x') << 7.0;
    QTest::newRow("100,000 minus signs") << std::string(100000, '-') << 0.0;
}

// The reading must give the double nearest to the decimal value, which the literal in the
// table is too, so the two must be equal, with the same sign for a zero.
void TestNumericText::readNumber() {
    QFETCH(std::string, text);
    QFETCH(double, expected);

    const double value = ReadNumber(text);

    // A tolerance of 0 leaves no room for an error in the last bit.
    COMPARE_DOUBLE(value, expected, 0);
    // 0.0 and -0.0 compare as equal, so the sign needs a check of its own.
    QCOMPARE(std::signbit(value), std::signbit(expected));
}

void TestNumericText::roundToInteger_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<std::int32_t>("expected");

    // A tie goes to the even neighbour: 99.5 and 100.5 both give 100, and 101.5 gives 102.
    // Rounding halves away from zero would give 101 for the second.
    QTest::newRow("99.5 to even 100") << 99.5 << 100;
    QTest::newRow("100.5 to even 100") << 100.5 << 100;
    QTest::newRow("101.5 to even 102") << 101.5 << 102;
    QTest::newRow("-2.5 to even -2") << -2.5 << -2;
    QTest::newRow("-3.5 to even -4") << -3.5 << -4;
    QTest::newRow("0.5 to even 0") << 0.5 << 0;
    QTest::newRow("-0.5 to even 0") << -0.5 << 0;
    QTest::newRow("1000.4") << 1000.4 << 1000;
    QTest::newRow("1000.6") << 1000.6 << 1001;
    QTest::newRow("-1000.6") << -1000.6 << -1001;
    // The largest double below 0.5. Adding 0.5 and cutting off would give 1, because the sum
    // itself rounds up to 1.
    QTest::newRow("just below a half") << 0.49999999999999994 << 0;
    // The next double above 2.5, so this is no tie and goes to 3, although 2.5 itself goes to 2.
    QTest::newRow("just above a half") << 2.5000000000000004 << 3;
    QTest::newRow("1000") << 1000.0 << 1000;
    QTest::newRow("largest int32") << 2147483647.0 << kIntMax;
    // A tie between 2147483646 and 2147483647, settled in favour of the even one.
    QTest::newRow("half below the largest") << 2147483646.5 << 2147483646;
    QTest::newRow("just above the largest") << 2147483647.4 << kIntMax;
    // Rounds to 2147483648, one more than 32 bits hold, and is held at the largest value instead
    // of wrapping to a negative one.
    QTest::newRow("half above the largest") << 2147483647.5 << kIntMax;
    QTest::newRow("1e10") << 1e10 << kIntMax;
    // One more than the largest signed 64-bit integer, so a detour through a 64-bit conversion
    // would overflow as well.
    QTest::newRow("2^63") << 9223372036854775808.0 << kIntMax;
    QTest::newRow("+inf") << kInf << kIntMax;
    QTest::newRow("smallest int32") << -2147483648.0 << kIntMin;
    // The even neighbour is -2147483648, which is still in range; no limiting is needed here.
    QTest::newRow("half above the smallest") << -2147483647.5 << kIntMin;
    QTest::newRow("half below the smallest") << -2147483648.5 << kIntMin;
    QTest::newRow("-1e10") << -1e10 << kIntMin;
    QTest::newRow("-inf") << -kInf << kIntMin;
    // NaN compares false with every bound, so it slips through a plain range test and needs a case
    // of its own.
    QTest::newRow("NaN") << kNaN << 0;
}

void TestNumericText::roundToInteger() {
    QFETCH(double, value);
    QFETCH(std::int32_t, expected);
    QCOMPARE(RoundToInteger(value), expected);
}

// Halves go to even however the floating-point environment rounds.
void TestNumericText::roundToIntegerIgnoresRoundingMode() {
    const int previous = std::fegetround();
    // Rounding to nearest is left out because the table above already runs under that default.
    const int modes[] = {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    for (const int mode : modes) {
        std::fesetround(mode);
        // The results are gathered first and compared only after the old mode is back. A failing
        // QCOMPARE returns at once and would otherwise leave the changed mode to the tests that
        // follow.
        const std::int32_t results[] = {RoundToInteger(2.5), RoundToInteger(3.5),
                                        RoundToInteger(-2.5), RoundToInteger(1000.4)};
        std::fesetround(previous);
        // Rounding in the current mode would show: upward turns 2.5 into 3 and 1000.4 into 1001,
        // downward turns 3.5 into 3.
        QCOMPARE(results[0], 2);
        QCOMPARE(results[1], 4);
        QCOMPARE(results[2], -2);
        QCOMPARE(results[3], 1000);
    }
}

void TestNumericText::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<std::string>("pattern");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<std::string>("expected");

    // The table's columns hold std::string, so the pattern constants are converted once here.
    const std::string capacitor(patterns::kCapacitor);
    const std::string resistance(patterns::kResistance);
    const std::string scale(patterns::kScale);
    const std::string two(patterns::kTwoDecimals);
    const std::string one(patterns::kOneDecimal);
    const std::string degrees(patterns::kDegrees);
    const std::string signedDegrees(patterns::kSignedDegrees);
    const std::string whole(patterns::kWhole);

    // Scientific patterns.
    QTest::newRow("C1 example, point") << 22.5079079 << capacitor << "."s
                                       << "225.08E-01"s;
    QTest::newRow("C1 example, comma") << 22.5079079 << capacitor << ","s
                                       << "225,08E-01"s;
    QTest::newRow("negative C1, point") << -40.4896 << capacitor << "."s
                                        << "-404.90E-01"s;
    QTest::newRow("negative C1, comma") << -40.4896 << capacitor << ","s
                                        << "-404,90E-01"s;
    QTest::newRow("zero, capacitor, point") << 0.0 << capacitor << "."s
                                            << "000.00E+00"s;
    QTest::newRow("zero, capacitor, comma") << 0.0 << capacitor << ","s
                                            << "000,00E+00"s;
    // Minus zero is written without a sign, the same as zero.
    QTest::newRow("minus zero, capacitor") << -0.0 << capacitor << ","s
                                           << "000,00E+00"s;
    // The exponent has at least two digits and grows when it needs a third. With three integer
    // digits, 2.5e-105 becomes 250.00E-107.
    QTest::newRow("three exponent digits") << 2.5e-105 << capacitor << "."s
                                           << "250.00E-107"s;
    QTest::newRow("exponent +99") << 1e101 << capacitor << "."s
                                  << "100.00E+99"s;
    QTest::newRow("exponent +100") << 1e102 << capacitor << "."s
                                   << "100.00E+100"s;
    QTest::newRow("exponent -99") << 1e-97 << capacitor << "."s
                                  << "100.00E-99"s;
    QTest::newRow("exponent -100") << 1e-98 << capacitor << "."s
                                   << "100.00E-100"s;
    // Two decimals round 999.996 to 1000.00, which has four integer digits. The mantissa must go
    // back to 100.00 and the exponent up by one; the value 999.994 below stays put.
    QTest::newRow("carry 999.996") << 999.996 << capacitor << "."s
                                   << "100.00E+01"s;
    QTest::newRow("negative carry") << -999.996 << capacitor << ","s
                                    << "-100,00E+01"s;
    QTest::newRow("no carry 999.994") << 999.994 << capacitor << "."s
                                      << "999.99E+00"s;
    // The written exponent is smaller than that of any double: 10^-326 itself underflows to 0, so
    // the mantissa cannot be found by dividing by it.
    QTest::newRow("smallest subnormal")
        << std::numeric_limits<double>::denorm_min() << capacitor << "."s
        << "494.07E-326"s;
    // The rounded text stands for more than the largest double, so it cannot be obtained by
    // rounding the value first and printing it afterwards.
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << scale << "."s
                                    << "1.80E+308"s;
    QTest::newRow("2.7 kohm, point") << 2.7 << resistance << "."s
                                     << "27.0E-01"s;
    QTest::newRow("2.7 kohm, comma") << 2.7 << resistance << ","s
                                     << "27,0E-01"s;
    QTest::newRow("10000 kohm") << 10000.0 << resistance << "."s
                                << "10.0E+03"s;
    QTest::newRow("0.1 kohm") << 0.1 << resistance << "."s
                              << "10.0E-02"s;
    QTest::newRow("1.8 kohm") << 1.8 << resistance << "."s
                              << "18.0E-01"s;
    QTest::newRow("zero kohm, point") << 0.0 << resistance << "."s
                                      << "00.0E+00"s;
    QTest::newRow("zero kohm, comma") << 0.0 << resistance << ","s
                                      << "00,0E+00"s;
    QTest::newRow("carry 99.96") << 99.96 << resistance << "."s
                                 << "10.0E+01"s;
    QTest::newRow("scale 1.2345") << 1.2345 << scale << "."s
                                  << "1.23E+00"s;
    // As 9.99995E-01 the mantissa rounds to 10.00, so it carries to 1.00 and the exponent rises to
    // 0.
    QTest::newRow("scale 0.999995, comma") << 0.999995 << scale << ","s
                                           << "1,00E+00"s;
    QTest::newRow("scale zero") << 0.0 << scale << "."s
                                << "0.00E+00"s;
    QTest::newRow("scale negative") << -0.000948269 << scale << "."s
                                    << "-9.48E-04"s;
    // The separator is a string, not a single char, since a locale's decimal sign may take several
    // bytes in UTF-8.
    QTest::newRow("two-byte separator") << 22.5079079 << capacitor << "\u066B"s
                                        << "225\u066B08E-01"s;

    // Fixed patterns.
    QTest::newRow("0.70710678, point") << 0.70710678 << two << "."s
                                       << "0.71"s;
    QTest::newRow("0.70710678, comma") << 0.70710678 << two << ","s
                                       << "0,71"s;
    QTest::newRow("-45") << -45.0 << two << "."s
                         << "-45.00"s;
    QTest::newRow("12345.678, no grouping") << 12345.678 << two << ","s
                                            << "12345,68"s;
    // A fixed pattern writes every integer digit, also beyond the range of a 64-bit integer.
    QTest::newRow("1e20, all integer digits") << 1e20 << whole << "."s
                                              << "100000000000000000000"s;
    // The sign follows the rounded value, not the original: -0.001 shows as 0.00, whereas -0.6 to
    // a whole number still shows as -1.
    QTest::newRow("small negative rounds to zero") << -0.001 << two << "."s
                                                   << "0.00"s;
    QTest::newRow("minus zero, two decimals") << -0.0 << two << ","s
                                              << "0,00"s;
    QTest::newRow("-0.04 to one decimal") << -0.04 << one << "."s
                                          << "0.0"s;
    QTest::newRow("-0.4 to a whole number") << -0.4 << whole << "."s
                                            << "0"s;
    QTest::newRow("-0.6 to a whole number") << -0.6 << whole << "."s
                                            << "-1"s;
    QTest::newRow("1.04, one decimal") << 1.04 << one << "."s
                                       << "1.0"s;
    QTest::newRow("0.96 carries, one decimal") << 0.96 << one << ","s
                                               << "1,0"s;
    QTest::newRow("1000, whole") << 1000.0 << whole << "."s
                                 << "1000"s;
    // Without decimals there is nothing to separate, so the comma does not appear.
    QTest::newRow("whole ignores the separator") << 2.4 << whole << ","s
                                                 << "2"s;
    QTest::newRow("89.5 signed degrees") << 89.5 << signedDegrees << "."s
                                         << "+89.50\u00B0"s;
    QTest::newRow("89.5 signed degrees, comma") << 89.5 << signedDegrees << ","s
                                                << "+89,50\u00B0"s;
    // The pattern's plus is replaced by the minus, not put beside it.
    QTest::newRow("-89.5 signed degrees, minus replaces plus") << -89.5 << signedDegrees << "."s
                                                               << "-89.50\u00B0"s;
    QTest::newRow("zero signed degrees") << 0.0 << signedDegrees << "."s
                                         << "+0.00\u00B0"s;
    // Rounded to two decimals this is zero, and zero takes the plus in this pattern.
    QTest::newRow("tiny negative signed degrees") << -0.004 << signedDegrees << "."s
                                                  << "+0.00\u00B0"s;
    QTest::newRow("-89.5 degrees") << -89.5 << degrees << "."s
                                   << "-89.50\u00B0"s;
    QTest::newRow("-89.5 degrees, comma") << -89.5 << degrees << ","s
                                          << "-89,50\u00B0"s;
    QTest::newRow("89.9615 degrees") << 89.96147 << degrees << "."s
                                     << "89.96\u00B0"s;

    // Values that are no number, whatever the pattern.
    const std::string allPatterns[] = {capacitor, resistance, scale,         two,
                                       one,       degrees,    signedDegrees, whole};
    // Crosses eight patterns with three values. The texts carry neither a degree sign nor the
    // separator given, even where the pattern has decimals.
    for (const std::string& pattern : allPatterns) {
        QTest::addRow("NaN, %s", pattern.c_str())
            << kNaN << pattern << ","s << std::string(nonfinite::kNoValue);
        QTest::addRow("+inf, %s", pattern.c_str())
            << kInf << pattern << ","s << std::string(nonfinite::kPlusInfinity);
        QTest::addRow("-inf, %s", pattern.c_str())
            << -kInf << pattern << ","s << std::string(nonfinite::kMinusInfinity);
    }
}

void TestNumericText::formatNumber() {
    QFETCH(double, value);
    QFETCH(std::string, pattern);
    QFETCH(std::string, separator);
    QFETCH(std::string, expected);
    QCOMPARE(FormatNumber(value, pattern, separator), expected);
}

void TestNumericText::repairDecimalPoint_data() {
    QTest::addColumn<std::string>("text");
    // The number of digits in front of the separator, a leading minus not counted: 3 for a
    // capacitor and 2 for a resistance.
    QTest::addColumn<int>("integerDigits");
    QTest::addColumn<std::string>("expected");

    QTest::newRow("comma, capacitor") << std::string("225,08E-01") << 3 << "225.08E-01"s;
    QTest::newRow("point stays") << std::string("225.08E-01") << 3 << "225.08E-01"s;
    QTest::newRow("negative, comma") << std::string("-404,90E-01") << 3 << "-404.90E-01"s;
    QTest::newRow("negative, point") << std::string("-404.90E-01") << 3 << "-404.90E-01"s;
    QTest::newRow("zero capacitor, comma") << std::string("000,00E+00") << 3 << "000.00E+00"s;
    QTest::newRow("resistance, comma") << std::string("27,0E-01") << 2 << "27.0E-01"s;
    QTest::newRow("zero resistance, comma") << std::string("00,0E+00") << 2 << "00.0E+00"s;
    // Two bytes give way to one, so the text gets shorter in bytes but not in characters.
    QTest::newRow("two-byte separator") << std::string("225\u066B08E-01") << 3 << "225.08E-01"s;
    QTest::newRow("three-byte separator") << std::string("225\u2396"
                                                         "08E-01")
                                          << 3 << "225.08E-01"s;
    // The texts for values that are no number must pass through unchanged, although callers repair
    // every result alike.
    QTest::newRow("no value") << std::string(nonfinite::kNoValue) << 3
                              << std::string(nonfinite::kNoValue);
    QTest::newRow("plus infinity")
        << std::string(nonfinite::kPlusInfinity) << 3 << std::string(nonfinite::kPlusInfinity);
    QTest::newRow("minus infinity")
        << std::string(nonfinite::kMinusInfinity) << 3 << std::string(nonfinite::kMinusInfinity);
    QTest::newRow("empty") << std::string() << 3 << ""s;
    QTest::newRow("minus alone") << std::string("-") << 3 << "-"s;
    // Texts that end before or right after the expected digits have no separator to replace, so
    // nothing may be read past their end.
    QTest::newRow("too short") << std::string("12") << 3 << "12"s;
    QTest::newRow("digits only") << std::string("225") << 3 << "225"s;
    // The fourth character is a digit here, not a separator. The repair goes by position and does
    // not search for the comma further on.
    QTest::newRow("more integer digits than k") << std::string("2250,8") << 3 << "2250,8"s;
    // FF cannot begin a UTF-8 character, so the text is left alone. The literal is split because a
    // hexadecimal escape would otherwise swallow the 08.
    QTest::newRow("broken UTF-8 after the digits") << std::string("225\xFF"
                                                                  "08")
                                                   << 3
                                                   << "225\xFF"
                                                      "08"s;
    // D9 opens a two-byte character whose second byte is absent; the text must come back as it is.
    QTest::newRow("truncated UTF-8 at the end") << std::string("225\xD9") << 3 << "225\xD9"s;
}

void TestNumericText::repairDecimalPoint() {
    QFETCH(std::string, text);
    QFETCH(int, integerDigits);
    QFETCH(std::string, expected);

    const std::string repaired = RepairDecimalPoint(text, integerDigits);

    QCOMPARE(repaired, expected);
    // One separator becomes one point, so the number of characters stays the same for each row,
    // including those left unchanged.
    QCOMPARE(CodePointCount(repaired), CodePointCount(text));
}

void TestNumericText::repairedResultReadsBack_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<std::string>("pattern");
    QTest::addColumn<int>("integerDigits");
    // The relative error that the shown digits allow. Half of the last place is 0.005 in at least
    // 100.00, or 5e-5, and for a resistance 0.05 in at least 10.0, or 5e-3.
    QTest::addColumn<double>("tolerance");

    const std::string capacitor(patterns::kCapacitor);
    const std::string resistance(patterns::kResistance);
    // Five significant digits for a capacitor, three for a resistance.
    QTest::newRow("C1 example") << 22.5079079 << capacitor << 3 << 5e-5;
    QTest::newRow("negative C1") << -40.4896 << capacitor << 3 << 5e-5;
    QTest::newRow("tiny capacitor") << 2.5e-105 << capacitor << 3 << 5e-5;
    QTest::newRow("huge capacitor") << 2.47291e301 << capacitor << 3 << 5e-5;
    QTest::newRow("carried capacitor") << 999.996 << capacitor << 3 << 5e-5;
    QTest::newRow("resistance 2.7") << 2.7 << resistance << 2 << 5e-3;
    QTest::newRow("resistance 10000") << 10000.0 << resistance << 2 << 5e-3;
    QTest::newRow("resistance 0.1") << 0.1 << resistance << 2 << 5e-3;
}

// A repaired design result can be copied into an input field: the check accepts it and the
// reading gives the value back to the digits shown, in a point and in a comma locale.
void TestNumericText::repairedResultReadsBack() {
    QFETCH(double, value);
    QFETCH(std::string, pattern);
    QFETCH(int, integerDigits);
    QFETCH(double, tolerance);

    // The comma is the case that needs the repair; the point shows that repairing an already
    // correct text does no harm.
    for (const char* separator : {".", ","}) {
        AnalysisState state;
        state.FieldText =
            RepairDecimalPoint(FormatNumber(value, pattern, separator), integerDigits);
        state.EmptyMessage = messages::kC1.empty;
        state.InvalidMessage = messages::kC1.invalid;
        MessageRecorder recorder;
        CheckNumberField(state, recorder.function());
        // On failure the message prints the text the check refused.
        QVERIFY2(state.FieldError == 0, state.FieldText.c_str());
        QVERIFY(recorder.shown.empty());
        // Without the repair the comma run would lose the decimals and the exponent: 225,08E-01
        // would read as 225 instead of 22.508.
        COMPARE_DOUBLE(ReadNumber(state.FieldText), value, tolerance);
    }
}

// This reader takes the whole text or nothing, while ReadNumber keeps the part it understands. The
// rows that are refused mostly read as some number there.
void TestNumericText::wholeTextNumber_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << std::string("25") << true << 25.0;
    QTest::newRow("negative") << std::string("-40") << true << -40.0;
    QTest::newRow("exponent") << std::string("1e-3") << true << 1e-3;
    QTest::newRow("fraction") << std::string(".5") << true << 0.5;
    QTest::newRow("empty") << std::string() << false << 0.0;
    // Refused here, although both the field check and ReadNumber accept a leading plus.
    QTest::newRow("plus sign") << std::string("+5") << false << 0.0;
    QTest::newRow("leading space") << std::string(" 5") << false << 0.0;
    QTest::newRow("trailing text") << std::string("5 V") << false << 0.0;
    // ReadNumber would return 2 and drop the rest; here the comma makes the whole text invalid.
    QTest::newRow("decimal comma") << std::string("2,5") << false << 0.0;
    QTest::newRow("infinity") << std::string("inf") << false << 0.0;
    QTest::newRow("nan") << std::string("nan") << false << 0.0;
    // A number too large for a double gives no value, where ReadNumber gives infinity.
    QTest::newRow("overflow") << std::string("1e400") << false << 0.0;
}

// The number the settings of the amplifier and of the tolerance runs read.
void TestNumericText::wholeTextNumber() {
    QFETCH(std::string, text);
    QFETCH(bool, read);
    QFETCH(double, expected);

    const std::optional<double> value = WholeTextNumber(text);

    // A mismatch returns from the test here, so the dereference below is reached only when a value
    // exists. In refused rows the expected number is a filler and is not compared.
    QCOMPARE(value.has_value(), read);
    if (read)
        COMPARE_DOUBLE(*value, expected, 0);
}

QTEST_APPLESS_MAIN(TestNumericText)
#include "tst_numeric_text.moc"
