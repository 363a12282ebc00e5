// SPDX-License-Identifier: MIT
// The tolerance analysis gives the numbers it has always given: a digest of every number of a
// result (the runs' figures, both envelopes, the corners, the statistics, the sensitivities and
// the yield), recorded for a few analyses and checked on one, two and all threads, on the
// vectorised response (AVX2 where the processor has it) and on the portable one. A change to
// how the runs are spread over the threads or merged, or a path that rounds otherwise, cannot
// pass unnoticed.

#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cubic_response.h"
#include "core/tolerance.h"
#include "tests/support/tolerance_grid.h"

namespace {

Circuit ExampleCircuit() {
    return {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
}

// FNV-1a over the bits of the numbers, in the order they are given.
class Digest {
public:
    void Take(double x) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        for (int byte = 0; byte < 8; ++byte) {
            value_ ^= (bits >> (8 * byte)) & 0xff;
            value_ *= 0x100000001b3ULL;
        }
    }
    void Take(const std::vector<double>& values) {
        for (const double x : values) {
            Take(x);
        }
    }
    void Take(const ResponseEnvelope& envelope) {
        Take(envelope.minMagnitude);
        Take(envelope.maxMagnitude);
        Take(envelope.minPhase);
        Take(envelope.maxPhase);
    }
    QString Hex() const { return QStringLiteral("%1").arg(value_, 16, 16, QLatin1Char('0')); }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

QString DigestOf(const ToleranceResult& r) {
    Digest digest;
    for (const auto& column : r.runFigures) {
        digest.Take(column);
    }
    digest.Take(r.monteCarloEnvelope);
    digest.Take(r.cornerEnvelope);
    for (const ToleranceCorner& corner : r.corners) {
        for (const double x : corner.figures.values) {
            digest.Take(x);
        }
    }
    for (const FigureStatistics& s : r.statistics) {
        for (const double x :
             {s.nominal, s.minimum, s.maximum, s.mean, s.standardDeviation, s.lowPercentile,
              s.highPercentile, s.cornerMinimum, s.cornerMaximum}) {
            digest.Take(x);
        }
    }
    for (const auto& row : r.sensitivities) {
        for (const double x : row) {
            digest.Take(x);
        }
    }
    for (const double x : {r.yield, r.yieldLow, r.yieldHigh}) {
        digest.Take(x);
    }
    digest.Take(r.lowDamping ? 1.0 : 0.0);
    return digest.Hex();
}

} // namespace

Q_DECLARE_METATYPE(ToleranceDistribution)

class TestToleranceDigest : public QObject {
    Q_OBJECT

private slots:
    void resultsAreTheRecordedOnes_data();
    void resultsAreTheRecordedOnes();
};

void TestToleranceDigest::resultsAreTheRecordedOnes_data() {
    QTest::addColumn<ToleranceDistribution>("distribution");
    QTest::addColumn<qint64>("runs");
    QTest::addColumn<int>("decades");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("digest");
    // Many blocks of runs and a ragged last one; one run; a grid fine enough that the corners'
    // envelope is spread over the threads too.
    QTest::newRow("uniform, 5000 runs") << ToleranceDistribution::Uniform << qint64{5000} << 6
                                        << 300 << QStringLiteral("898d4a1de23309a6");
    QTest::newRow("gaussian, 4999 runs") << ToleranceDistribution::Gaussian << qint64{4999} << 3
                                         << 1000 << QStringLiteral("1de4b264ce3b05db");
    QTest::newRow("uniform, one run") << ToleranceDistribution::Uniform << qint64{1} << 6 << 300
                                      << QStringLiteral("2b3e2eca5509517e");
    QTest::newRow("gaussian, fine grid") << ToleranceDistribution::Gaussian << qint64{200} << 6
                                         << 6000 << QStringLiteral("a9b6c24a08323054");
}

void TestToleranceDigest::resultsAreTheRecordedOnes() {
    QFETCH(ToleranceDistribution, distribution);
    QFETCH(qint64, runs);
    QFETCH(int, decades);
    QFETCH(int, n);
    QFETCH(QString, digest);
    ToleranceSettings settings;
    settings.tolerancePercent = {1, 2, 5, 5, 20, 10};
    settings.distribution = distribution;
    settings.runs = runs;
    settings.seed = 12345;
    const ToleranceGrid grid = Grid(decades, n);
    for (const bool portable : {false, true}) {
        ForcePortableCubicResponse(portable);
        for (const int threads : {1, 2, 0}) {
            settings.threads = threads;
            const std::optional<ToleranceResult> result =
                AnalyseTolerance(ExampleCircuit(), settings, grid);
            ForcePortableCubicResponse(false);
            QVERIFY(result.has_value());
            QCOMPARE(DigestOf(*result), digest);
            ForcePortableCubicResponse(portable);
        }
    }
    ForcePortableCubicResponse(false);
}

QTEST_GUILESS_MAIN(TestToleranceDigest)
#include "tst_tolerance_digest.moc"
