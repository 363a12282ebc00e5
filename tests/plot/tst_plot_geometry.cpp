// SPDX-License-Identifier: MIT
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "core/frequency_sweep.h"
#include "plot/plot_geometry.h"
#include "tests/support/double_compare.h"

// Checks the plot's coordinate functions against worked values: axis ticks, sample frequencies,
// sample positions, curve heights and the clipping of line segments. Qt Test runs a test slot once
// for each row that the slot of the same name ending in _data has added, and the test fetches its
// row by column name. The clipping tests share the recorded table and the two helpers below, and
// pass results on as optional segments, where an empty one means that nothing is drawn. The
// metatype declarations let the segments be columns of such tables.
Q_DECLARE_METATYPE(PlotLine)
Q_DECLARE_METATYPE(std::optional<PlotLine>)

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seventeen significant digits tell any two different finite doubles apart, so a failure of a
// single last bit is still visible in the message. The same text names the rows of the recorded
// clips.
QByteArray Describe(const PlotLine& line) {
    return QStringLiteral("(%1, %2)-(%3, %4)")
        .arg(line.x1, 0, 'g', 17)
        .arg(line.y1, 0, 'g', 17)
        .arg(line.x2, 0, 'g', 17)
        .arg(line.y2, 0, 'g', 17)
        .toUtf8();
}

// Ordinary segments of the plot (ends inside, beside and far beyond the rectangle, crossing
// it, missing it) with what the clipping gave for them bit for bit; a change of the clipping
// must leave every one of them as it is.
struct RecordedClip {
    // The segment handed to the clipping, in plot units, where 0 to 100 spans the plot.
    PlotLine line;
    // Whether the clipping returns a segment at all. If false, the clipped member is just zeros
    // and is not compared, since the row then expects an empty optional.
    bool kept;
    // The exact result, with its ends in the order of the input: a segment running downwards stays
    // one running downwards.
    PlotLine clipped;
};

// The hexadecimal literals fix each bit, with no decimal rounding in between. The first entry is
// (100, 50)-(200, 60): it leaves the rectangle at x = 111, a fraction 11 / 100 along, so its end
// becomes y = 50 + 0.11 * 10 = 51.1, written 0x1.98ccccccccccdp+5. A different order of the
// arithmetic in the clipping can change the last bit and so fail an entry.
constexpr RecordedClip kRecordedClips[] = {
    {{0x1.9p+6, 0x1.9p+5, 0x1.9p+7, 0x1.ep+5},
     true,
     {0x1.9p+6, 0x1.9p+5, 0x1.bcp+6, 0x1.98ccccccccccdp+5}},
    {{0x1.4p+3, 0x1.9p+6, 0x1.6p+3, 0x1.9p+7},
     true,
     {0x1.4p+3, 0x1.9p+6, 0x1.43851eb851eb8p+3, 0x1.bcp+6}},
    {{0x1.4p+4, 0x1.4p+3, 0x1.5p+4, -0x1.68p+6},
     true,
     {0x1.4p+4, 0x1.4p+3, 0x1.41c28f5c28f5cp+4, -0x1p+0}},
    {{-0x1.6p+3, 0x1.9p+5, 0x1.e4p+6, 0x1.9p+5}, true, {-0x1p+0, 0x1.9p+5, 0x1.bcp+6, 0x1.9p+5}},
    {{0x1.ep+4, 0x1.9p+5, 0x1.e19999999999ap+4, 0x1.7e43c8800759cp+996},
     true,
     {0x1.ep+4, 0x1.9p+5, 0x1.ep+4, 0x1.bcp+6}},
    {{0x1.ep+4, 0x1.9p+5, 0x1.e19999999999ap+4, -0x1.7e43c8800759cp+996},
     true,
     {0x1.ep+4, 0x1.9p+5, 0x1.ep+4, -0x1p+0}},
    {{0x0p+0, -0x1.e42d130773b76p+1023, 0x1.9p+6, 0x1.e42d130773b76p+1023},
     true,
     {0x1.9p+5, -0x1p+0, 0x1.9p+5, 0x1.bcp+6}},
    {{0x1.9p+6, 0x1.9p+5, 0x1.9p+7, -0x1.e848p+19},
     true,
     {0x1.9p+6, 0x1.9p+5, 0x1.900538de1830dp+6, -0x1p+0}},
    {{-0x1p+1, -0x1p+1, 0x1.cp+6, 0x1.cp+6}, true, {-0x1p+0, -0x1p+0, 0x1.bcp+6, 0x1.bcp+6}},
    {{-0x1p+0, -0x1.4p+2, -0x1p+0, 0x1.9p+7}, true, {-0x1p+0, -0x1p+0, -0x1p+0, 0x1.bcp+6}},
    {{0x1.bcp+6, 0x1.9p+7, 0x1.bcp+6, -0x1.2cp+8},
     true,
     {0x1.bcp+6, 0x1.bcp+6, 0x1.bcp+6, -0x1p+0}},
    {{-0x1.4p+2, 0x1.4p+4, 0x1.4p+5, -0x1.cp+2},
     true,
     {-0x1p+0, 0x1.199999999999ap+4, 0x1.ep+4, -0x1p+0}},
    {{0x1.ep+5, 0x1.ep+6, 0x1.18p+6, 0x1.ep+4}, true, {0x1.e8p+5, 0x1.bcp+6, 0x1.18p+6, 0x1.ep+4}},
    {{0x1.94p+5, 0x1.0a66666666666p+5, 0x1.d5p+6, 0x1.888p+6},
     true,
     {0x1.94p+5, 0x1.0a66666666666p+5, 0x1.bcp+6, 0x1.703891bce246fp+6}},
    {{-0x1.8p+1, 0x1.c8p+6, 0x1.4p+2, 0x1.9p+6}, true, {-0x1p+0, 0x1.bap+6, 0x1.4p+2, 0x1.9p+6}},
    {{0x1.8f9999999999ap+6, 0x1.f972474538ef3p-4, 0x1.9p+6, -0x1p-1},
     true,
     {0x1.8f9999999999ap+6, 0x1.f972474538ef3p-4, 0x1.9p+6, -0x1p-1}},
    {{0x1.9p+6, 0x1.8ep+6, 0x1.9066666666666p+6, 0x1.f58p+7},
     true,
     {0x1.9p+6, 0x1.8ep+6, 0x1.9007c92936c12p+6, 0x1.bcp+6}},
    {{0x0p+0, 0x0p+0, 0x1.999999999999ap-4, 0x1.e848p+19},
     true,
     {0x0p+0, 0x0p+0, 0x1.74744622fa001p-17, 0x1.bcp+6}},
    {{0x1.999999999999ap-4, 0x1.e848p+19, 0x1.999999999999ap-3, -0x1.e848p+19},
     true,
     {0x1.33304a4aa6ed4p-3, 0x1.bcp+6, 0x1.333339e92fd9ep-3, -0x1p+0}},
    {{-0x1.f4p+9, 0x1.9p+5, 0x1.f4p+9, 0x1.ep+5},
     true,
     {-0x1p+0, 0x1.b7f5c28f5c28fp+5, 0x1.bcp+6, 0x1.bc70a3d70a3d7p+5}},
    {{0x1.b8p+5, -0x1.86ap+16, 0x1.cp+5, 0x1.86ap+16},
     true,
     {0x1.bbfffd60e94eep+5, -0x1p+0, 0x1.bc0122fad6cb5p+5, 0x1.bcp+6}},
    {{0x1.a4p+6, 0x1.ep+6, 0x1.ep+6, 0x1.a4p+6}, false, {}},
    {{-0x1p+1, 0x0p+0, -0x1p+1, 0x1.9p+6}, false, {}},
    {{0x1.cp+6, 0x1.9p+5, 0x1.9p+7, 0x1.9p+5}, false, {}},
    {{0x1.da133cdd640f2p+5, 0x1.b746e9489f322p+5, 0x1.1a41a043d6e91p+7, 0x1.04d2e8a99c23p+7},
     true,
     {0x1.da133cdd640f2p+5, 0x1.b746e9489f322p+5, 0x1.bcp+6, 0x1.9a81b1bfb1e74p+6}},
    {{-0x1.6ef5d03f16eep+2, -0x1.bf56fe3596d57p+5, 0x1.261ebc2c231a4p+7, -0x1.a325ed1a3736cp+4},
     false,
     {}},
    {{0x1.1d182b9a072fep+7, -0x1.b7755e0399cbp+5, 0x1.2ebab6349f88p+3, 0x1.e79986990b438p+5},
     true,
     {0x1.426e57317d18ep+6, -0x1p+0, 0x1.2ebab6349f88p+3, 0x1.e79986990b438p+5}},
    {{0x1.4dcc3a2fa57acp+4, -0x1.5705d3a38a4dcp+3, 0x1.5b6341653eefp+4, 0x1.b3de080a1dd2p+3},
     true,
     {0x1.533974e6041d3p+4, -0x1p+0, 0x1.5b6341653eefp+4, 0x1.b3de080a1dd2p+3}},
    {{0x1.3856b3de5b59ep+6, 0x1.28ea3557cf236p+7, 0x1.7f3c7a8f65ac8p+5, 0x1.500366df75f36p+5},
     true,
     {0x1.0ddcaf4bad0fep+6, 0x1.bcp+6, 0x1.7f3c7a8f65ac8p+5, 0x1.500366df75f36p+5}},
    {{0x1.f662f4e271d1cp+4, 0x1.12ced7e9bca7p+6, 0x1.e638d37dd2ea2p+5, -0x1.24e134ba3a0a4p+4},
     true,
     {0x1.f662f4e271d1cp+4, 0x1.12ced7e9bca7p+6, 0x1.b77a075ec114bp+5, -0x1p+0}},
    {{-0x1.a48ec24b19f5ap+4, 0x1.c010884e07108p+5, -0x1.9381fe5afe6acp+5, -0x1.6ab4df48dbf56p+4},
     false,
     {}},
    {{-0x1.dcded5761d173p+4, 0x1.ddada24788b76p+6, 0x1.236e2f075b93ap+6, -0x1.9cd65adcbec06p+5},
     true,
     {-0x1p+0, 0x1.1dbcd950c6d35p+6, 0x1.53d8973234a44p+5, -0x1p+0}},
    {{0x1.fbae77a54a13p+3, -0x1.11ef124fe734ap+4, -0x1.2298a67f92589p+5, 0x1.c46b5c3e2263ep+5},
     true,
     {0x1.1c7d598588b8ap+2, -0x1p+0, -0x1p+0, 0x1.abf1caa68f994p+2}},
    {{0x1.00690e68f98a5p+7, 0x1.3c4fa7ead31d6p+7, 0x1.5cea58751a8p-5, 0x1.0b163e6a2c82fp+6},
     true,
     {0x1.f091c31dcb028p+5, 0x1.bcp+6, 0x1.5cea58751a8p-5, 0x1.0b163e6a2c82fp+6}},
    {{0x1.17c0f94d84acdp+7, -0x1.2669f97cd01ccp+5, 0x1.05c20715fc6dcp+4, 0x1.170c82f344e42p+6},
     true,
     {0x1.8984a155b9e26p+6, -0x1p+0, 0x1.05c20715fc6dcp+4, 0x1.170c82f344e42p+6}},
    {{0x1.8380828790bd8p+6, -0x1.fa7c5e58c0bp+0, -0x1.44f154834adfp+5, 0x1.e776e61c851d6p+5},
     true,
     {0x1.7af2c26b43628p+6, -0x1p+0, -0x1p+0, 0x1.5671a9c4eeffdp+5}},
    {{-0x1.d6160a73d27dp+3, 0x1.0c662a9c66fb8p+7, 0x1.021a52c8beae3p+7, -0x1.ddd3156d84009p+5},
     true,
     {0x1.40b7acf72a08p+1, 0x1.bcp+6, 0x1.5615f04f50193p+6, -0x1p+0}},
    {{-0x1.bb7e214d488b8p+3, 0x1.c3c0d7ee94da8p+6, 0x1.ea28d9663b252p+6, 0x1.4e06c1bd34a25p+7},
     false,
     {}},
    {{0x1.be89b7bdde3c4p+5, 0x1.9357c822d835ap+5, 0x1.5b0f0019acdc8p+6, -0x1.3763d34530c4cp+5},
     true,
     {0x1.be89b7bdde3c4p+5, 0x1.9357c822d835ap+5, 0x1.268329a197b52p+6, -0x1p+0}},
    {{0x1.2f83dda50ac74p+6, -0x1.7fff5e29cf446p+4, -0x1.dc34ae8e4fb18p+4, -0x1.461dcba8e0698p+4},
     false,
     {}},
    {{0x1.0e03a19bcd3bp+7, -0x1.86761f33f9b72p+5, -0x1.7da8195c99306p+5, 0x1.dd52f1a33691cp+6},
     true,
     {0x1.4c386ada4dbe3p+6, -0x1p+0, -0x1p+0, 0x1.31663d2758235p+6}},
    {{0x1.37d1e8e1d2cd4p+4, 0x1.d1c61f420fcc4p+6, 0x1.177870acc3214p+6, 0x1.23d409a75bep+1},
     true,
     {0x1.5e410ded03446p+4, 0x1.bcp+6, 0x1.177870acc3214p+6, 0x1.23d409a75bep+1}},
    {{0x1.ec629e1a8ca5ep+6, -0x1.c9ccff67d7446p+5, -0x1.7c0ef63c14db4p+5, -0x1.0f4040bd1c424p+5},
     false,
     {}},
    {{-0x1.fdd53ec266fdbp+4, 0x1.2c0d743e996ap+1, 0x1.8c9d3e0a816p-2, 0x1.a9da80e034b8p+5},
     true,
     {-0x1p+0, 0x1.98579162b46ep+5, 0x1.8c9d3e0a816p-2, 0x1.a9da80e034b8p+5}},
};

// Serves for x and y alike, since the rectangle has the same limits both ways, -1 and 111 in the
// expected values here. The limits themselves count as inside; NaN fails both comparisons and
// counts as outside.
bool InClipRectangle(double value) {
    return value >= kClipMin && value <= kClipMax;
}

// Distance of (x, y) from the straight line through a, relative to the line's size.
double RelativeOffLine(const PlotLine& a, double x, double y) {
    // The cross product over the length is the distance from the line; dividing by the length once
    // more makes it a fraction of that length, and spares the square root. For (0, 0)-(10, 0) and
    // the point (5, 1) the cross product is 10 and the squared length 100, which gives 0.1. A line
    // of no length gives 0 / 0, a NaN, which fails the callers' "less than" check.
    const double dx = a.x2 - a.x1;
    const double dy = a.y2 - a.y1;
    const double cross = dx * (y - a.y1) - dy * (x - a.x1);
    return std::fabs(cross) / (dx * dx + dy * dy);
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a test with its data by name,
// so the two must be renamed together. A slot without a data partner, as leftTicks, runs once.
class TestPlotGeometry : public QObject {
    Q_OBJECT

private slots:
    void bottomTickX_data();
    void bottomTickX();
    void bottomTicks_data();
    void bottomTicks();
    void leftTicks();
    void sampleFrequency_data();
    void sampleFrequency();
    void sampleX_data();
    void sampleX();
    void valueY_data();
    void valueY();
    void clipKeepsInsideSegments_data();
    void clipKeepsInsideSegments();
    void clipOrdinarySegments_data();
    void clipOrdinarySegments();
    void clipCutsOnTheSameLine_data();
    void clipCutsOnTheSameLine();
    void clipDropsSegments_data();
    void clipDropsSegments();
};

// The expected x is 100 (decade + log10(multiplier)) / decadeCount, with decades counted from 0.
// For 20 Hz on 3 decades that is 100 * (1 + 0.30103) / 3 = 43.3677. Multiplier 10 stands for the
// end of its decade, so 10 Hz is decade 0 with 10 here.
void TestPlotGeometry::bottomTickX_data() {
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<int>("decade");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<double>("expected");

    QTest::newRow("1 decade, 2 Hz") << 1 << 0 << 2 << 30.10299956639812;
    QTest::newRow("1 decade, 3 Hz") << 1 << 0 << 3 << 47.71212547196624;
    QTest::newRow("1 decade, 9 Hz") << 1 << 0 << 9 << 95.42425094393249;
    QTest::newRow("1 decade, 10 Hz") << 1 << 0 << 10 << 100.0;
    QTest::newRow("3 decades, 20 Hz") << 3 << 1 << 2 << 43.36766652213271;
    QTest::newRow("6 decades, 10 Hz") << 6 << 0 << 10 << 100.0 / 6;
    QTest::newRow("6 decades, 100 Hz") << 6 << 1 << 10 << 200.0 / 6;
    QTest::newRow("6 decades, 1 MHz") << 6 << 5 << 10 << 100.0;
    QTest::newRow("6 decades, 200 kHz") << 6 << 5 << 2 << 500.0 / 6 + 30.10299956639812 / 6;
}

void TestPlotGeometry::bottomTickX() {
    QFETCH(int, decadeCount);
    QFETCH(int, decade);
    QFETCH(int, multiplier);
    QFETCH(double, expected);
    COMPARE_DOUBLE(BottomTickX(decadeCount, decade, multiplier), expected, 1e-14);
}

// A decade has nine ticks, for the multipliers 2 to 10; a multiplier of 1 would fall on x = 0 or
// repeat the closing tick of the decade before. Six decades thus give 54.
void TestPlotGeometry::bottomTicks_data() {
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<int>("expectedCount");
    for (int k = 1; k <= 6; ++k) {
        QTest::addRow("%d decades", k) << k << 9 * k;
    }
    // Decade counts on either side of 1 to 6 give an empty list.
    QTest::newRow("no decade") << 0 << 0;
    QTest::newRow("7 decades") << 7 << 0;
}

void TestPlotGeometry::bottomTicks() {
    QFETCH(int, decadeCount);
    QFETCH(int, expectedCount);
    const std::vector<PlotLine> ticks = BottomTicks(decadeCount);
    QCOMPARE(static_cast<int>(ticks.size()), expectedCount);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const PlotLine& tick = ticks[i];
        // The order of the ends is fixed too: a tick starts at y = 1 and runs down to the axis.
        QVERIFY2(tick.x1 == tick.x2 && tick.y1 == 1 && tick.y2 == 0, Describe(tick));
        QVERIFY2(tick.x1 > 0, Describe(tick)); // none at x = 0
        if (i > 0) {
            // Strictly increasing, so that neither a duplicate where two decades meet nor decades
            // out of order can pass.
            QVERIFY2(tick.x1 > ticks[i - 1].x1, Describe(tick));
        }
        // The tenth tick of each decade closes it, at 100 d / k.
        if (i % 9 == 8) {
            // The integer division gives the decade. With k = 3, tick 17 has 17 % 9 = 8 and 17 / 9
            // + 1 = 2, so it must stand at 200 / 3.
            COMPARE_DOUBLE(tick.x1, 100.0 * static_cast<double>(i / 9 + 1) / decadeCount, 1e-14);
        }
    }
    // The rows for 0 and 7 decades arrive here with an empty list, on which back() would be
    // undefined.
    if (!ticks.empty()) {
        QCOMPARE(ticks.back().x1, 100.0);
    }
}

// The ten ticks run from the top down, from y = 100 for the first to y = 10 for the last, and
// there is none at y = 0.
void TestPlotGeometry::leftTicks() {
    const std::vector<PlotLine> ticks = LeftTicks();
    QCOMPARE(ticks.size(), std::size_t{10});
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double y = 100.0 - 10.0 * static_cast<double>(i);
        // The parentheses around the braced value are needed: the preprocessor would otherwise
        // split the macro's arguments at its commas.
        QCOMPARE(ticks[i], (PlotLine{0, y, 0.5, y}));
    }
}

// The expected frequency is 10^(i k / N) from 1 Hz, and a custom range adds lowDecade - 1 to the
// exponent, so low decade 6 begins at 10^5 Hz. Sample 250 of 1000 over one decade from there is
// 10^(5 + 0.25). Sample N falls on the end of the range and N + 1 one step past it: 10^1.001 =
// 10.02305 Hz for one decade.
void TestPlotGeometry::sampleFrequency_data() {
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("lowDecade"); // 0: the fixed range from 1 Hz
    QTest::addColumn<double>("expected");

    QTest::newRow("fixed, first sample") << 0 << 1 << 1000 << 0 << 1.0;
    QTest::newRow("fixed 1 decade, sample N") << 1000 << 1 << 1000 << 0 << 10.0;
    QTest::newRow("fixed 1 decade, sample N+1") << 1001 << 1 << 1000 << 0 << 10.023052380778994;
    QTest::newRow("fixed 3 decades, middle") << 500 << 3 << 1000 << 0 << std::pow(10.0, 1.5);
    QTest::newRow("fixed 6 decades, sample N+1") << 1001 << 6 << 1000 << 0 << 1013911.3857366799;
    // The largest N puts the extra sample nearest to the end of the range: 6 * 1000001 / 1000000 =
    // 6.000006 in the exponent.
    QTest::newRow("fixed 6 decades, largest N")
        << kMaxSampleCount + 1 << 6 << kMaxSampleCount << 0 << std::pow(10.0, 6.000006);
    QTest::newRow("custom from 100 kHz, first") << 0 << 1 << 1000 << 6 << 1e5;
    QTest::newRow("custom from 100 kHz, sample 250") << 250 << 1 << 1000 << 6 << std::pow(10, 5.25);
    QTest::newRow("custom from 100 kHz, sample N") << 1000 << 1 << 1000 << 6 << 1e6;
    QTest::newRow("custom from 100 Hz over 2, middle") << 500 << 2 << 1000 << 3 << 1000.0;
    // Low decade 1 adds nothing to the exponent, so this must agree with the fixed range's sample
    // N + 1 above.
    QTest::newRow("custom from 1 Hz, as fixed") << 1001 << 6 << 1000 << 1 << 1013911.3857366799;
}

void TestPlotGeometry::sampleFrequency() {
    QFETCH(int, sample);
    QFETCH(int, decadeCount);
    QFETCH(int, sampleCount);
    QFETCH(int, lowDecade);
    QFETCH(double, expected);
    // Zero is free to mean the fixed range because the custom rows count their low decade from 1.
    const double frequency =
        lowDecade == 0 ? FixedSampleFrequency(sample, decadeCount, sampleCount)
                       : CustomSampleFrequency(sample, decadeCount, sampleCount, lowDecade);
    COMPARE_DOUBLE(frequency, expected, 1e-14);
}

// The expected x is 100 i / N, so sample N stands at 100 and sample N + 1 at 100 + 100 / N. With
// the rectangle ending at 111, the last segment fits whole from N = 10 on (110), while N = 9 gives
// 111.1 and has to be cut, as does N = 1 with its 200.
void TestPlotGeometry::sampleX_data() {
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<double>("expected");
    QTest::newRow("first") << 0 << 1000 << 0.0;
    QTest::newRow("middle") << 500 << 1000 << 50.0;
    QTest::newRow("sample N") << 1000 << 1000 << 100.0;
    QTest::newRow("sample N+1, N = 1000") << 1001 << 1000 << 100.1;
    QTest::newRow("sample N+1, N = 3") << 4 << 3 << 400.0 / 3;
    QTest::newRow("sample N+1, N = 1") << 2 << 1 << 200.0;
}

void TestPlotGeometry::sampleX() {
    QFETCH(int, sample);
    QFETCH(int, sampleCount);
    QFETCH(double, expected);
    COMPARE_DOUBLE(SampleX(sample, sampleCount), expected, 1e-14);
}

// The modulus is drawn at 100 value / fullScale, the phase at 50 + 40 value / fullScale, so that
// zero phase lies halfway up and plus or minus the full scale at 90 and 10. Values beyond the full
// scale are not limited: -90 degrees at a full scale of 45 gives 50 - 80 = -30, below the plot,
// which is left to the clipping.
void TestPlotGeometry::valueY_data() {
    QTest::addColumn<bool>("phase");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("fullScale");
    QTest::addColumn<double>("expected");

    QTest::newRow("modulus zero") << false << 0.0 << 0.999995 << 0.0;
    QTest::newRow("modulus at full scale") << false << 0.999995 << 0.999995 << 100.0;
    QTest::newRow("modulus half") << false << 0.617 << 1.234 << 50.0;
    QTest::newRow("modulus above full scale") << false << 1.0 << 0.999995 << 100.0005000025;
    QTest::newRow("phase zero") << true << 0.0 << 89.9615 << 50.0;
    QTest::newRow("phase at +MaxPhase") << true << 89.9615 << 89.9615 << 90.0;
    QTest::newRow("phase at -MaxPhase") << true << -89.9615 << 89.9615 << 10.0;
    QTest::newRow("phase -90, small MaxPhase") << true << -90.0 << 45.0 << -30.0;
    // Value and full scale enter as a quotient, so two equal negative numbers give 1 and the
    // result is 90, as for two positive ones.
    QTest::newRow("phase, negative MaxPhase") << true << -0.5 << -0.5 << 90.0;
}

void TestPlotGeometry::valueY() {
    QFETCH(bool, phase);
    QFETCH(double, value);
    QFETCH(double, fullScale);
    QFETCH(double, expected);
    COMPARE_DOUBLE(phase ? PhaseY(value, fullScale) : ModulusY(value, fullScale), expected, 1e-13);
}

// Segments wholly within the rectangle, its border included. The point has no length, so both its
// differences are zero and there is no fraction of the segment to work out.
void TestPlotGeometry::clipKeepsInsideSegments_data() {
    QTest::addColumn<PlotLine>("line");
    QTest::newRow("ordinary segment") << PlotLine{10.1, 99.99999999, 10.2, 99.98765432};
    QTest::newRow("last segment, N = 1000") << PlotLine{100.0, 0.1234, 100.1, 0.1233};
    QTest::newRow("on the rectangle's corners") << PlotLine{-1, -1, 111, 111};
    QTest::newRow("a point") << PlotLine{50, 50, 50, 50};
}

void TestPlotGeometry::clipKeepsInsideSegments() {
    QFETCH(PlotLine, line);
    const std::optional<PlotLine> kept = ClipToPlotExtent(line);
    // A failed QVERIFY leaves the test function, so the optional is not dereferenced below when it
    // is empty.
    QVERIFY(kept.has_value());
    // Bit for bit, not merely close.
    QVERIFY2(std::memcmp(&*kept, &line, sizeof line) == 0, Describe(*kept));
}

void TestPlotGeometry::clipOrdinarySegments_data() {
    QTest::addColumn<PlotLine>("line");
    QTest::addColumn<std::optional<PlotLine>>("expected");
    for (const RecordedClip& recorded : kRecordedClips) {
        // The name is a temporary that lives until the end of the whole statement, long enough for
        // newRow to use the pointer. Dropped entries become an empty optional here.
        QTest::newRow(Describe(recorded.line).constData())
            << recorded.line
            << (recorded.kept ? std::optional<PlotLine>(recorded.clipped) : std::nullopt);
    }
}

void TestPlotGeometry::clipOrdinarySegments() {
    QFETCH(PlotLine, line);
    QFETCH(std::optional<PlotLine>, expected);
    const std::optional<PlotLine> kept = ClipToPlotExtent(line);
    // Checked first, because the comparison of bytes below reads both optionals while testing just
    // one of them.
    QCOMPARE(kept.has_value(), expected.has_value());
    if (kept) {
        // Comparing the bytes is stricter than ==, which takes 0 and -0 as equal.
        QVERIFY2(std::memcmp(&*kept, &*expected, sizeof *kept) == 0, Describe(*kept));
    }
}

void TestPlotGeometry::clipCutsOnTheSameLine_data() {
    QTest::addColumn<PlotLine>("line");
    QTest::addColumn<PlotLine>("expected");

    // The segment to the one sample past the range when N = 1, cut at 111 / 100 of the plot's
    // width: y = 50 + 10 * 0.11 = 51.1.
    QTest::newRow("last segment, N = 1")
        << PlotLine{100, 50, 200, 60} << PlotLine{100, 50, 111, 51.1};
    QTest::newRow("rising through the top")
        << PlotLine{10, 100, 11, 200} << PlotLine{10, 100, 10.11, 111};
    QTest::newRow("falling through the bottom")
        << PlotLine{20, 10, 21, -90} << PlotLine{20, 10, 20.11, -1};
    QTest::newRow("both ends outside") << PlotLine{-11, 50, 121, 50} << PlotLine{-1, 50, 111, 50};
    QTest::newRow("astronomically high end")
        << PlotLine{30, 50, 30.1, 1e300} << PlotLine{30, 50, 30, 111};
    // Each end is a finite double, but their difference, 3.4e308, overflows to infinity. The cuts
    // still have to come out, both at x = 50 since the rectangle's height is nothing against such
    // a slope.
    QTest::newRow("ends beyond the range of differences")
        << PlotLine{0, -1.7e308, 100, 1.7e308} << PlotLine{50, -1, 50, 111};
    // Cuts so near an end, as a fraction of the segment, that the fraction rounds to 0 or 1.
    QTest::newRow("on the left edge, from far below")
        << PlotLine{-1, -1.74e100, -1, 1e6} << PlotLine{-1, -1, -1, 111};
    QTest::newRow("on the left edge, to far below")
        << PlotLine{-1, 1e6, -1, -1.74e100} << PlotLine{-1, 111, -1, -1};
    QTest::newRow("horizontal, from far left")
        << PlotLine{-1e300, 5, 1e6, 5} << PlotLine{-1, 5, 111, 5};
    QTest::newRow("horizontal, to far left")
        << PlotLine{1e6, 5, -1e300, 5} << PlotLine{111, 5, -1, 5};
    // The start lies outside by the smallest possible amount and still has to be moved, to exactly
    // -1.
    QTest::newRow("an ulp below the bottom, to far above")
        << PlotLine{5, std::nextafter(-1.0, -2.0), 5, 1.7e308} << PlotLine{5, -1, 5, 111};
    QTest::newRow("far below, to an ulp above the top")
        << PlotLine{5, -1.7e308, 5, std::nextafter(111.0, 112.0)} << PlotLine{5, -1, 5, 111};
    // The slope is 1 to within rounding, so seen from the near end (50, 60) the cut at x = -1 lies
    // 51 lower, at y = 9. Worked out from the far end, 51 would vanish entirely beside 1e300.
    QTest::newRow("from far off, ending inside")
        << PlotLine{-1e300, -1e300, 50, 60} << PlotLine{-1, 9, 50, 60};
    // Cuts far from the end they are worked out from, which would be off by its rounding.
    QTest::newRow("from 1e13 on the diagonal, ending inside")
        << PlotLine{1e13, 1e13, 0.001, 0} << PlotLine{111, 110.999, 0.001, 0};
    // The slope is slightly more than 1.5, and the cut at y = 111 is therefore slightly left of 50
    // + 61 / 1.5 = 90.6666666666667. The difference, about 7e-11, is well above the tolerance of
    // the test, so the slope may not be rounded to 1.5.
    QTest::newRow("from 1e13 steeply, ending inside")
        << PlotLine{1e13, 1.5e13, 50, 50} << PlotLine{90.6666666665989, 111, 50, 50};
    // Both cuts lie at the end's x, 50.5: the 1001 units from y = -1 to 1000 are a negligible part
    // of a height of 1e300.
    QTest::newRow("rising from far below, ending above")
        << PlotLine{50, -1e300, 50.5, 1e3} << PlotLine{50.5, -1, 50.5, 111};
}

void TestPlotGeometry::clipCutsOnTheSameLine() {
    QFETCH(PlotLine, line);
    QFETCH(PlotLine, expected);
    const std::optional<PlotLine> kept = ClipToPlotExtent(line);
    QVERIFY(kept.has_value());
    // Exact limits, apart from the tolerance below, which would let through a coordinate a few
    // last bits beyond 111.
    QVERIFY2(InClipRectangle(kept->x1) && InClipRectangle(kept->y1) && InClipRectangle(kept->x2) &&
                 InClipRectangle(kept->y2),
             Describe(*kept));
    // Compared end by end, so a result with its ends swapped fails even though it covers the same
    // points.
    COMPARE_DOUBLE_ABS(kept->x1, expected.x1, 1e-12);
    COMPARE_DOUBLE_ABS(kept->y1, expected.y1, 1e-12);
    COMPARE_DOUBLE_ABS(kept->x2, expected.x2, 1e-12);
    COMPARE_DOUBLE_ABS(kept->y2, expected.y2, 1e-12);
    // Where a difference or their product overflows, the cross product would meet infinities and
    // give NaN, failing a correct cut. Such rows rest on the comparison with the expected ends
    // alone.
    if (std::isfinite((line.x2 - line.x1) * (line.y2 - line.y1))) {
        QVERIFY2(RelativeOffLine(line, kept->x1, kept->y1) < 1e-12, Describe(*kept));
        QVERIFY2(RelativeOffLine(line, kept->x2, kept->y2) < 1e-12, Describe(*kept));
    }
}

// Segments that must give an empty result: those with an end that is not finite, which are dropped
// whole and not cut at the border, and those that miss the rectangle.
void TestPlotGeometry::clipDropsSegments_data() {
    QTest::addColumn<PlotLine>("line");
    QTest::newRow("NaN end") << PlotLine{10, 50, 10.1, kNaN};
    QTest::newRow("NaN start") << PlotLine{10, kNaN, 10.1, 50};
    QTest::newRow("infinite end") << PlotLine{10, 50, 10.1, kInf};
    QTest::newRow("minus infinite start") << PlotLine{10, -kInf, 10.1, 50};
    QTest::newRow("all above the box") << PlotLine{10, 200, 20, 300};
    QTest::newRow("beyond the right margin") << PlotLine{112, 50, 200, 50};
    QTest::newRow("vertical, left of the box") << PlotLine{-2, 0, -2, 100};
    // Its x and its y ranges both overlap the rectangle, so comparing the ends with the limits
    // cannot rule it out. All its points have x + y = 225, while the corner (111, 111) reaches
    // just 222.
    QTest::newRow("past the corner") << PlotLine{105, 120, 120, 105};
    QTest::newRow("a point outside") << PlotLine{50, 1e308, 50, 1e308};
    // Both ends are below -1, one by the smallest possible step, so no rounding may lift the
    // segment onto the border.
    QTest::newRow("an ulp below the bottom, from far below")
        << PlotLine{111, -1.7976931348623157e308, 0.78, std::nextafter(-1.0, -2.0)};
    // With a slope of practically 1, the line is at y = 112.5 when it reaches x = -1, above the
    // top at 111. The next row is its mirror image, at y = -2.5 when x = 111.
    QTest::newRow("from far off, past the top left corner") << PlotLine{-1e300, -1e300, -0.5, 113};
    QTest::newRow("from far off, past the bottom right corner")
        << PlotLine{1e300, 1e300, 113, -0.5};
}

void TestPlotGeometry::clipDropsSegments() {
    QFETCH(PlotLine, line);
    const std::optional<PlotLine> kept = ClipToPlotExtent(line);
    QVERIFY2(!kept.has_value(), Describe(*kept));
}

// The generated main creates no application object, which these purely numeric tests do not need.
// The moc output has to be included after the class because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_APPLESS_MAIN(TestPlotGeometry)
#include "tst_plot_geometry.moc"
