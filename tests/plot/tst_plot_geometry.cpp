#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "core/frequency_sweep.h"
#include "plot/plot_geometry.h"
#include "tests/support/double_compare.h"

Q_DECLARE_METATYPE(PlotLine)
Q_DECLARE_METATYPE(std::optional<PlotLine>)

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QByteArray Describe(const PlotLine& line) {
    return QStringLiteral("(%1, %2)-(%3, %4)")
        .arg(line.x1, 0, 'g', 17)
        .arg(line.y1, 0, 'g', 17)
        .arg(line.x2, 0, 'g', 17)
        .arg(line.y2, 0, 'g', 17)
        .toUtf8();
}

bool InClipRectangle(double value) {
    return value >= kClipMin && value <= kClipMax;
}

// Distance of (x, y) from the straight line through a, relative to the line's size.
double RelativeOffLine(const PlotLine& a, double x, double y) {
    const double dx = a.x2 - a.x1;
    const double dy = a.y2 - a.y1;
    const double cross = dx * (y - a.y1) - dy * (x - a.x1);
    return std::fabs(cross) / (dx * dx + dy * dy);
}

} // namespace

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
    void clipCutsOnTheSameLine_data();
    void clipCutsOnTheSameLine();
    void clipDropsSegments_data();
    void clipDropsSegments();
};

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

void TestPlotGeometry::bottomTicks_data() {
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<int>("expectedCount");
    for (int k = 1; k <= 6; ++k) {
        QTest::addRow("%d decades", k) << k << 9 * k;
    }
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
        QVERIFY2(tick.x1 == tick.x2 && tick.y1 == 1 && tick.y2 == 0, Describe(tick));
        QVERIFY2(tick.x1 > 0, Describe(tick)); // none at x = 0
        if (i > 0) {
            QVERIFY2(tick.x1 > ticks[i - 1].x1, Describe(tick));
        }
        // The tenth tick of each decade closes it, at 100 d / k.
        if (i % 9 == 8) {
            COMPARE_DOUBLE(tick.x1, 100.0 * static_cast<double>(i / 9 + 1) / decadeCount, 1e-14);
        }
    }
    if (!ticks.empty()) {
        QCOMPARE(ticks.back().x1, 100.0);
    }
}

void TestPlotGeometry::leftTicks() {
    const std::vector<PlotLine> ticks = LeftTicks();
    QCOMPARE(ticks.size(), std::size_t{10});
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double y = 100.0 - 10.0 * static_cast<double>(i);
        QCOMPARE(ticks[i], (PlotLine{0, y, 0.5, y}));
    }
}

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
    QTest::newRow("fixed 6 decades, largest N")
        << kMaxSampleCount + 1 << 6 << kMaxSampleCount << 0 << std::pow(10.0, 6.000006);
    QTest::newRow("custom from 100 kHz, first") << 0 << 1 << 1000 << 6 << 1e5;
    QTest::newRow("custom from 100 kHz, sample 250") << 250 << 1 << 1000 << 6 << std::pow(10, 5.25);
    QTest::newRow("custom from 100 kHz, sample N") << 1000 << 1 << 1000 << 6 << 1e6;
    QTest::newRow("custom from 100 Hz over 2, middle") << 500 << 2 << 1000 << 3 << 1000.0;
    QTest::newRow("custom from 1 Hz, as fixed") << 1001 << 6 << 1000 << 1 << 1013911.3857366799;
}

void TestPlotGeometry::sampleFrequency() {
    QFETCH(int, sample);
    QFETCH(int, decadeCount);
    QFETCH(int, sampleCount);
    QFETCH(int, lowDecade);
    QFETCH(double, expected);
    const double frequency =
        lowDecade == 0 ? FixedSampleFrequency(sample, decadeCount, sampleCount)
                       : CustomSampleFrequency(sample, decadeCount, sampleCount, lowDecade);
    COMPARE_DOUBLE(frequency, expected, 1e-14);
}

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
    QTest::newRow("phase, negative MaxPhase") << true << -0.5 << -0.5 << 90.0;
}

void TestPlotGeometry::valueY() {
    QFETCH(bool, phase);
    QFETCH(double, value);
    QFETCH(double, fullScale);
    QFETCH(double, expected);
    COMPARE_DOUBLE(phase ? PhaseY(value, fullScale) : ModulusY(value, fullScale), expected, 1e-13);
}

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
    QVERIFY(kept.has_value());
    // Bit for bit, not merely close.
    QVERIFY2(std::memcmp(&*kept, &line, sizeof line) == 0, Describe(*kept));
}

void TestPlotGeometry::clipCutsOnTheSameLine_data() {
    QTest::addColumn<PlotLine>("line");
    QTest::addColumn<PlotLine>("expected");

    QTest::newRow("last segment, N = 1")
        << PlotLine{100, 50, 200, 60} << PlotLine{100, 50, 111, 51.1};
    QTest::newRow("rising through the top")
        << PlotLine{10, 100, 11, 200} << PlotLine{10, 100, 10.11, 111};
    QTest::newRow("falling through the bottom")
        << PlotLine{20, 10, 21, -90} << PlotLine{20, 10, 20.11, -1};
    QTest::newRow("both ends outside") << PlotLine{-11, 50, 121, 50} << PlotLine{-1, 50, 111, 50};
    QTest::newRow("astronomically high end")
        << PlotLine{30, 50, 30.1, 1e300} << PlotLine{30, 50, 30, 111};
    QTest::newRow("ends beyond the range of differences")
        << PlotLine{0, -1.7e308, 100, 1.7e308} << PlotLine{50, -1, 50, 111};
}

void TestPlotGeometry::clipCutsOnTheSameLine() {
    QFETCH(PlotLine, line);
    QFETCH(PlotLine, expected);
    const std::optional<PlotLine> kept = ClipToPlotExtent(line);
    QVERIFY(kept.has_value());
    QVERIFY2(InClipRectangle(kept->x1) && InClipRectangle(kept->y1) && InClipRectangle(kept->x2) &&
                 InClipRectangle(kept->y2),
             Describe(*kept));
    COMPARE_DOUBLE_ABS(kept->x1, expected.x1, 1e-12);
    COMPARE_DOUBLE_ABS(kept->y1, expected.y1, 1e-12);
    COMPARE_DOUBLE_ABS(kept->x2, expected.x2, 1e-12);
    COMPARE_DOUBLE_ABS(kept->y2, expected.y2, 1e-12);
    if (std::isfinite((line.x2 - line.x1) * (line.y2 - line.y1))) {
        QVERIFY2(RelativeOffLine(line, kept->x1, kept->y1) < 1e-12, Describe(*kept));
        QVERIFY2(RelativeOffLine(line, kept->x2, kept->y2) < 1e-12, Describe(*kept));
    }
}

void TestPlotGeometry::clipDropsSegments_data() {
    QTest::addColumn<PlotLine>("line");
    QTest::newRow("NaN end") << PlotLine{10, 50, 10.1, kNaN};
    QTest::newRow("NaN start") << PlotLine{10, kNaN, 10.1, 50};
    QTest::newRow("infinite end") << PlotLine{10, 50, 10.1, kInf};
    QTest::newRow("minus infinite start") << PlotLine{10, -kInf, 10.1, 50};
    QTest::newRow("all above the box") << PlotLine{10, 200, 20, 300};
    QTest::newRow("beyond the right margin") << PlotLine{112, 50, 200, 50};
    QTest::newRow("vertical, left of the box") << PlotLine{-2, 0, -2, 100};
    QTest::newRow("past the corner") << PlotLine{105, 120, 120, 105};
    QTest::newRow("a point outside") << PlotLine{50, 1e308, 50, 1e308};
}

void TestPlotGeometry::clipDropsSegments() {
    QFETCH(PlotLine, line);
    const std::optional<PlotLine> kept = ClipToPlotExtent(line);
    QVERIFY2(!kept.has_value(), Describe(*kept));
}

QTEST_APPLESS_MAIN(TestPlotGeometry)
#include "tst_plot_geometry.moc"
