// SPDX-License-Identifier: MIT
#include <QTest>

#include <algorithm>
#include <limits>

#include "core/numeric_text.h"
#include "plot/axis_labels.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/recording_surface.h"
#include "tests/support/std_string_testing.h"

namespace {

// Checks what labelling the plot axes says to the six plot windows, with fixed or with custom
// frequency texts. A labelling call runs against recording windows, and CheckWindow compares the
// recorded calls of a window, one by one and in order, with a list built from expected captions.
// FrequencyCaptions and LevelCaptionsOf build those captions for a window number from 1 to 6,
// which is also its number of decades. The locale is pinned before the first test, and the decimal
// separator is passed in as an argument.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One label as it should end up; CheckWindow turns each of these into three expected calls: text,
// left and top.
struct ExpectedCaption {
    std::string label;
    std::string text;
    // Positions are compared exactly, so these must be the same float values that the labelling
    // code sends.
    float left;
    float top;
};

using Captions = std::vector<ExpectedCaption>;

// The frequency captions of each window, as the windows are laid out: label, fixed text,
// Left. Top is 97 everywhere.
struct Mark {
    // The names are not consecutive: Label12 is followed by Label14 and then Label29. Rows must
    // stand in the order in which the labels are written, since the calls are compared in order.
    const char* label;
    const char* text;
    float left;
};
// Entry k - 1 belongs to window k. The windows have 4, 4, 4, 5, 6 and 7 marks, and customAxes also
// takes the expected number of labels from here.
const std::vector<std::vector<Mark>> kFixedMarks = {
    {{"Label8", "1", -0.3f},
     {"Label9", "2", 29.5f},
     {"Label10", "5", 69.5f},
     {"Label11", "10", 99.5f}},
    {{"Label8", "1", -0.1f},
     {"Label9", "5", 34.5f},
     {"Label10", "10", 49.5f},
     {"Label11", "100", 99.5f}},
    {{"Label8", "1", -0.1f},
     {"Label9", "10", 32.5f},
     {"Label10", "100", 66},
     {"Label11", "1k", 99.5f}},
    {{"Label8", "1", -0.1f},
     {"Label9", "10", 24.5f},
     {"Label10", "100", 49},
     {"Label11", "1k", 74},
     {"Label12", "10k", 99}},
    {{"Label8", "1", -0.1f},
     {"Label9", "10", 19.5f},
     {"Label10", "100", 39},
     {"Label11", "1k", 59.5f},
     {"Label12", "10k", 79},
     {"Label14", "100k", 99}},
    {{"Label8", "1", -0.1f},
     {"Label9", "10", 16.3f},
     {"Label10", "100", 32.4f},
     {"Label11", "1k", 50},
     {"Label12", "10k", 66},
     {"Label14", "100k", 82},
     {"Label29", "1M", 99}},
};

// An empty list of texts selects the fixed ones; otherwise text i replaces the text of mark i and
// the positions stay. For window 2, {"100", "500", "1000", "10000"} puts "500" on Label9 at 34.5.
// Fewer texts than marks makes at() throw. The decade count must be 1 to 6, because the table
// index is not checked.
Captions FrequencyCaptions(int decadeCount, const std::vector<std::string>& texts) {
    Captions captions;
    const std::vector<Mark>& marks = kFixedMarks[static_cast<std::size_t>(decadeCount - 1)];
    for (std::size_t i = 0; i < marks.size(); ++i) {
        captions.push_back(
            {marks[i].label, texts.empty() ? marks[i].text : texts.at(i), marks[i].left, 97});
    }
    return captions;
}

// Takes six texts in the order Label2 to Label7: full and half magnitude, zero, negative and
// positive phase, zero. Only the one-decade window places Label3 and Label4 differently, at 52 and
// 49 instead of 53 and 48.
Captions LevelCaptionsOf(int decadeCount, const std::vector<std::string>& texts) {
    const bool form2 = decadeCount == 1;
    return {{"Label2", texts.at(0), 15, 101},
            {"Label3", texts.at(1), 15, form2 ? 52.0f : 53.0f},
            {"Label4", texts.at(2), 15, form2 ? 49.0f : 48.0f},
            {"Label5", texts.at(3), 20, 12},
            {"Label6", texts.at(4), 20, 91},
            {"Label7", texts.at(5), 85, 3}};
}

// The whole conversation of one window: scale and labels of the left strip, then scale and
// labels of the bottom strip, caption before Left before Top; nothing is drawn or shown.
void CheckWindow(const RecordingWindow& window, const Captions& levels,
                 const Captions& frequencies) {
    // The full list is built before comparing, so a missing, extra or reordered call shows up. A
    // window with 4 marks gives 1 + 6 * 3 calls for the levels and 1 + 4 * 3 for the frequencies,
    // 32 in all.
    std::vector<SurfaceCall> expected;
    const auto strip = [&](Target target, const Captions& captions) {
        // Both strips get the same scale, and it must come before any label of that strip. Fields
        // that a call does not use stay empty or 0.
        expected.push_back({target, Action::SetScale, {0, 110, 110, 0}, {}, {}, {}, {}, 0});
        for (const ExpectedCaption& caption : captions) {
            expected.push_back(
                {target, Action::SetCaption, {}, {}, {}, caption.label, caption.text, 0});
            expected.push_back(
                {target, Action::SetLeft, {}, {}, {}, caption.label, {}, caption.left});
            expected.push_back(
                {target, Action::SetTop, {}, {}, {}, caption.label, {}, caption.top});
        }
    };
    strip(Target::LevelStrip, levels);
    strip(Target::FrequencyStrip, frequencies);

    const std::vector<SurfaceCall>& calls = window.Calls();
    // The sizes must match before the loop, which indexes both lists with the same i. A failed
    // check returns from this function only, so a caller's loop still goes on to the next window.
    QCOMPARE(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const SurfaceCall& call = calls[i];
        const SurfaceCall& want = expected[i];
        // Names the position in the conversation and the label, because the same comparison runs
        // for dozens of calls. For a scale call the label is empty.
        const QByteArray where = QByteArray("call ") + QByteArray::number(static_cast<int>(i)) +
                                 " (" + QByteArray::fromStdString(want.label) + ")";
        QVERIFY2(call.target == want.target && call.action == want.action, where);
        QVERIFY2(call.label == want.label, where + " label " + call.label.c_str());
        // Text and place are compared for every action, so a position call must carry no text and
        // a caption call must carry a place of 0.
        QCOMPARE(call.text, want.text);
        QVERIFY2(call.place == want.place, where + " place " + QByteArray::number(call.place));
        // The scale is compared only where one is expected; for the other actions it is left out
        // of the check.
        if (want.action == Action::SetScale) {
            QVERIFY2(call.scale == want.scale, where);
        }
    }
}

} // namespace

class TestAxisLabels : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the other tests, so all of them start with the pinned
    // locale.
    void initTestCase() { PinPointLocale(); }
    void levelCaptions_data();
    void levelCaptions();
    void fixedAxes_data();
    void fixedAxes();
    void customAxes_data();
    void customAxes();
    void customFrequencyCaption_data();
    void customFrequencyCaption();
    void relabellingIsStable();
};

void TestAxisLabels::levelCaptions_data() {
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<double>("maxMagnitude");
    QTest::addColumn<double>("maxPhase");
    // Six texts, in the order that LevelCaptionsOf expects.
    QTest::addColumn<std::vector<std::string>>("expected");

    // The second text is half the maximum: 1.2345 / 2 = 0.61725, written as 6.17E-01. The phase
    // maximum appears twice, with an explicit sign each time.
    QTest::newRow("point locale") << std::string(".") << 1.2345 << 89.5
                                  << std::vector<std::string>{"1.23E+00", "6.17E-01", "0.00",
                                                              "-89.50°",  "+89.50°",  "0"};
    QTest::newRow("comma locale") << std::string(",") << 1.2345 << 89.5
                                  << std::vector<std::string>{"1,23E+00", "6,17E-01", "0,00",
                                                              "-89,50°",  "+89,50°",  "0"};
    QTest::newRow("half a unit, point")
        << std::string(".") << 0.5 << 89.9615
        << std::vector<std::string>{"5.00E-01", "2.50E-01", "0.00", "-89.96°", "+89.96°", "0"};
    // Rounding happens after halving: 0.999995 gives 1,00E+00 and 0.4999975 gives 5,00E-01.
    QTest::newRow("example stage, comma")
        << std::string(",") << 0.999995 << 89.9615
        << std::vector<std::string>{"1,00E+00", "5,00E-01", "0,00", "-89,96°", "+89,96°", "0"};
    // The two zero captions do not depend on the maxima, so they keep their text while the other
    // four become "n.d.".
    QTest::newRow("no sweep, NaN maxima")
        << std::string(",") << kNaN << kNaN
        << std::vector<std::string>{"n.d.", "n.d.", "0,00", "n.d.", "n.d.", "0"};
}

void TestAxisLabels::levelCaptions() {
    QFETCH(std::string, separator);
    QFETCH(double, maxMagnitude);
    QFETCH(double, maxPhase);
    QFETCH(std::vector<std::string>, expected);

    AnalysisState state;
    state.MaxMagnitude = maxMagnitude;
    state.MaxPhase = maxPhase;
    state.LowDecade = 4; // not read by the fixed labels
    RecordingWindowSet windows;
    LabelFixedAxes(state, windows, separator);
    // Each window is requested exactly once, in ascending order.
    QCOMPARE(windows.Requests(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int k = 1; k <= 6; ++k) {
        CheckWindow(windows.Form(k), LevelCaptionsOf(k, expected), FrequencyCaptions(k, {}));
    }
}

void TestAxisLabels::fixedAxes_data() {
    QTest::addColumn<std::string>("separator");
    QTest::newRow("point locale") << std::string(".");
    QTest::newRow("comma locale") << std::string(",");
}

void TestAxisLabels::fixedAxes() {
    // Whatever window the command showed, all six get their own fixed frequency texts.
    QFETCH(std::string, separator);
    AnalysisState state;
    state.MaxMagnitude = 1.2345;
    state.MaxPhase = 89.5;
    state.DecadeCount = 2;
    RecordingWindowSet windows;
    LabelFixedAxes(state, windows, separator);
    const std::string sep = separator;
    // The same numbers as the "point locale" row of levelCaptions_data, with the separator put in,
    // so one list serves both rows.
    const std::vector<std::string> levels{"1" + sep + "23E+00", "6" + sep + "17E-01",
                                          "0" + sep + "00",     "-89" + sep + "50°",
                                          "+89" + sep + "50°",  "0"};
    for (int k = 1; k <= 6; ++k) {
        CheckWindow(windows.Form(k), LevelCaptionsOf(k, levels), FrequencyCaptions(k, {}));
    }
}

void TestAxisLabels::customAxes_data() {
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<int>("decadeCount"); // the window checked
    QTest::addColumn<std::vector<std::string>>("expected");

    // A low decade of n starts at 10^(n - 1) Hz, so 1 means 1 Hz. Custom texts are written in full
    // digits, "1000" and not "1k".
    QTest::newRow("from 1 Hz, Form7")
        << std::string(".") << 1 << 6
        << std::vector<std::string>{"1", "10", "100", "1000", "10000", "100000", "1000000"};
    // The base of 100 Hz is multiplied by the marks of window 2, which are 1, 5, 10 and 100.
    QTest::newRow("from 100 Hz, Form3")
        << std::string(".") << 3 << 2 << std::vector<std::string>{"100", "500", "1000", "10000"};
    QTest::newRow("from 100 Hz, Form3, comma")
        << std::string(",") << 3 << 2 << std::vector<std::string>{"100", "500", "1000", "10000"};
    // The one-decade window has marks at 1, 2, 5 and 10 times the base.
    QTest::newRow("from 10 kHz, Form2")
        << std::string(".") << 5 << 1
        << std::vector<std::string>{"10000", "20000", "50000", "100000"};
    QTest::newRow("from 10 kHz, Form2, comma")
        << std::string(",") << 5 << 1
        << std::vector<std::string>{"10000", "20000", "50000", "100000"};
    // The last text is 10^5 * 10^6 = 10^11, which does not fit in 32 bits and must still be
    // written without an exponent.
    QTest::newRow("from 100 kHz, Form7 beyond 1 MHz")
        << std::string(",") << 6 << 6
        << std::vector<std::string>{"100000",     "1000000",     "10000000",    "100000000",
                                    "1000000000", "10000000000", "100000000000"};
    QTest::newRow("from 10 Hz, Form4")
        << std::string(".") << 2 << 3 << std::vector<std::string>{"10", "100", "1000", "10000"};
}

void TestAxisLabels::customAxes() {
    QFETCH(std::string, separator);
    QFETCH(int, lowDecade);
    QFETCH(int, decadeCount);
    QFETCH(std::vector<std::string>, expected);

    AnalysisState state;
    state.MaxMagnitude = 1.2345;
    state.MaxPhase = 89.5;
    state.LowDecade = static_cast<std::int16_t>(lowDecade);
    state.HighDecade = 7; // not read
    RecordingWindowSet windows;
    LabelCustomAxes(state, windows, separator);
    QCOMPARE(windows.Requests(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    const std::string sep = separator;
    const std::vector<std::string> levels{"1" + sep + "23E+00", "6" + sep + "17E-01",
                                          "0" + sep + "00",     "-89" + sep + "50°",
                                          "+89" + sep + "50°",  "0"};
    // The level strip is the same as with fixed axes; only the texts of the frequency strip
    // change.
    CheckWindow(windows.Form(decadeCount), LevelCaptionsOf(decadeCount, levels),
                FrequencyCaptions(decadeCount, expected));
    // Every other window is relabelled from the same base, with its own number of marks.
    for (int k = 1; k <= 6; ++k) {
        const auto& labels = windows.Form(k).Frequencies().Labels();
        // The first mark has the multiplier 1, so its caption is the base itself in every window.
        QCOMPARE(labels.at("Label8").caption.value(), CustomFrequencyCaption(lowDecade, 1, sep));
        // Catches a label that is created in a window which has no such mark.
        QCOMPARE(labels.size(), kFixedMarks[static_cast<std::size_t>(k - 1)].size());
    }
}

void TestAxisLabels::customFrequencyCaption_data() {
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("1 Hz times 1") << 1 << 1.0 << std::string("1");
    QTest::newRow("1 kHz times 5") << 4 << 5.0 << std::string("5000");
    QTest::newRow("100 kHz times 1M") << 6 << 1e6 << std::string("100000000000");
    // The text must be rounded and not cut off: truncating 999.9999999999999 would give "999".
    QTest::newRow("a power of ten computed a little low")
        << 1 << 999.9999999999999 << std::string("1000");
    // Here the error comes in before the multiplication by the base: 10 * 99.99999999999997 is
    // still just under 1000.
    QTest::newRow("a thousand from just under 100")
        << 2 << 99.99999999999997 << std::string("1000");
}

void TestAxisLabels::customFrequencyCaption() {
    QFETCH(int, lowDecade);
    QFETCH(double, multiplier);
    QFETCH(std::string, expected);
    // Whole numbers carry no decimal separator, so both separators must give the same text.
    QCOMPARE(CustomFrequencyCaption(lowDecade, multiplier, ","), expected);
    QCOMPARE(CustomFrequencyCaption(lowDecade, multiplier, "."), expected);
}

void TestAxisLabels::relabellingIsStable() {
    // A second call with the same state says exactly the same to every window, and a fixed
    // labelling after a custom one puts the fixed texts back.
    AnalysisState state;
    state.MaxMagnitude = 0.999995;
    state.MaxPhase = 89.9615;
    state.LowDecade = 3;
    RecordingWindowSet once;
    RecordingWindowSet twice;
    // One set is labelled once and the other twice, so the second half of the longer recording can
    // be held against the single run.
    LabelCustomAxes(state, once, ".");
    LabelCustomAxes(state, twice, ".");
    LabelCustomAxes(state, twice, ".");
    for (int k = 1; k <= 6; ++k) {
        const std::vector<SurfaceCall>& first = once.Form(k).Calls();
        const std::vector<SurfaceCall>& both = twice.Form(k).Calls();
        // The length is checked first because the comparison below reads first.size() calls from
        // the middle of the longer list.
        QCOMPARE(both.size(), 2 * first.size());
        QVERIFY(
            std::equal(first.begin(), first.end(), both.begin() + static_cast<long>(first.size())));
    }

    // Uses the windows that already hold custom texts. With a base of 100 Hz, Label29 of window 6
    // stood for 10^8 Hz before this call.
    LabelFixedAxes(state, twice, ".");
    QCOMPARE(twice.Form(6).Frequencies().Labels().at("Label29").caption.value(), std::string("1M"));
    QCOMPARE(twice.Form(3).Frequencies().Labels().at("Label11").caption.value(), std::string("1k"));
    // The level text comes from the maximum in the state, 0.999995, rounded to 1.00E+00.
    QCOMPARE(twice.Form(1).Levels().Labels().at("Label2").caption.value(), std::string("1.00E+00"));
}

QTEST_APPLESS_MAIN(TestAxisLabels)
#include "tst_axis_labels.moc"
