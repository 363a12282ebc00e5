// SPDX-License-Identifier: MIT
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "core/transfer_function.h"
#include "tests/support/double_compare.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rounded design for damping 0.707106781, 1000 Hz and 10 kohm, with an amplifier of gain
// 200000 and crossover frequency 3 MHz. Ohm, farad, Hz.
struct TestCircuit {
    double R1 = 10000;
    double R2 = 10000;
    double C1 = 22.508e-9;
    double C2 = 11.254e-9;
    double Avo = 200000;
    double Fc = 3e6;
};

Response Evaluate(double f, const TestCircuit& circuit) {
    return ComputeResponse(
        Circuit{circuit.R1, circuit.R2, circuit.C1, circuit.C2, circuit.Avo, circuit.Fc}, f);
}

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Doubles of every kind: zeros, denormals, ordinary and huge values of both signs, infinities
// and NaNs of both signs.
const std::vector<double>& SpecialValues() {
    static const std::vector<double> values{
        0.0,
        -0.0,
        4.9e-324,
        -2.2e-310,
        1e-300,
        1e-12,
        22.508e-9,
        1,
        -1,
        1000,
        3e6,
        1e154,
        -1e200,
        1.7976931348623157e308,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        kNaN,
        -kNaN,
        std::bit_cast<double>(std::uint64_t{0x7ff0000000000bad})};
    return values;
}

// The same bits, or both NaN: which NaN an operation on two NaNs gives depends on which operand
// the processor takes it from, and the compiler may order the operands of two inlined copies of
// the same formula differently (an amplifier of denormal gain at a NaN frequency gives a NaN of
// one sign one at a time and of the other in bulk).
bool SameResult(double actual, double expected) {
    return Bits(actual) == Bits(expected) || (std::isnan(actual) && std::isnan(expected));
}

// The first mismatch of ComputeResponses over frequencies with ComputeResponse at each, or an
// empty text.
QByteArray BulkMismatch(const Circuit& circuit, const std::vector<double>& frequencies) {
    std::vector<double> magnitudes(frequencies.size());
    std::vector<double> phases(frequencies.size());
    ComputeResponses(circuit, frequencies, magnitudes, phases);
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const Response one = ComputeResponse(circuit, frequencies[k]);
        if (!SameResult(magnitudes[k], one.Magnitude) || !SameResult(phases[k], one.PhaseDeg)) {
            return QStringLiteral("circuit %1 %2 %3 %4 %5 %6 at %7 Hz (sample %8 of %9): "
                                  "modulus %10 / %11, phase %12 / %13")
                .arg(circuit.R1)
                .arg(circuit.R2)
                .arg(circuit.C1)
                .arg(circuit.C2)
                .arg(circuit.Avo)
                .arg(circuit.Fc)
                .arg(frequencies[k])
                .arg(k)
                .arg(frequencies.size())
                .arg(Bits(magnitudes[k]), 16, 16)
                .arg(Bits(one.Magnitude), 16, 16)
                .arg(Bits(phases[k]), 16, 16)
                .arg(Bits(one.PhaseDeg), 16, 16)
                .toUtf8();
        }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(TestCircuit)

class TestTransferFunction : public QObject {
    Q_OBJECT

private slots:
    void exampleResponse_data();
    void exampleResponse();
    void lowFrequencyGain_data();
    void lowFrequencyGain();
    void phaseStaysFolded_data();
    void phaseStaysFolded();
    void openLoopGainTakesFcFirst();
    void complexDivide_data();
    void complexDivide();
    void amplifierWithoutValue_data();
    void amplifierWithoutValue();
    void realPartExactlyZero_data();
    void realPartExactlyZero();
    void responsesInBulk();
};

void TestTransferFunction::exampleResponse_data() {
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("magnitude");
    QTest::addColumn<double>("magnitudeTolerance"); // half a unit of the last digit given
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("truePhase");

    QTest::newRow("0 Hz") << 0.0 << 0.999995 << 5e-7 << 0.0 << 0.0;
    QTest::newRow("1 Hz") << 1.0 << 0.999995 << 5e-7 << -0.0810 << -0.0810;
    QTest::newRow("500 Hz") << 500.0 << 0.970216 << 5e-7 << -43.3282 << -43.3282;
    QTest::newRow("999 Hz, just below the jump")
        << 999.0 << 0.707804 << 5e-7 << -89.9574 << -89.9574;
    QTest::newRow("1000 Hz, just above the jump")
        << 1000.0 << 0.707097 << 5e-7 << 89.9615 << -90.0385;
    QTest::newRow("2000 Hz") << 2000.0 << 0.242451 << 5e-7 << 43.2577 << -136.7423;
    QTest::newRow("100 kHz, amplifier lag past -180")
        << 100000.0 << 0.0000998961 << 5e-11 << -1.0983 << -181.0983;
    QTest::newRow("1 MHz") << 1000000.0 << 0.000000948269 << 5e-13 << -18.3458 << -198.3458;
}

// Magnitude and folded phase to the digits given; the complex result itself must carry the
// true phase, which the folding hides.
void TestTransferFunction::exampleResponse() {
    QFETCH(double, f);
    QFETCH(double, magnitude);
    QFETCH(double, magnitudeTolerance);
    QFETCH(double, phase);
    QFETCH(double, truePhase);

    const Response response = Evaluate(f, TestCircuit{});

    COMPARE_DOUBLE_ABS(response.Magnitude, magnitude, magnitudeTolerance);
    COMPARE_DOUBLE_ABS(response.PhaseDeg, phase, 5e-5);
    const TestCircuit example;
    const Complex gain = ClosedLoopGain(
        {example.R1, example.R2, example.C1, example.C2, example.Avo, example.Fc}, f);
    COMPARE_DOUBLE(std::hypot(gain.Re, gain.Im), response.Magnitude, 1e-14);
    const double angle = std::atan2(gain.Im, gain.Re) * 180 / std::numbers::pi;
    const double turns = std::round((angle - truePhase) / 360);
    COMPARE_DOUBLE_ABS(angle - 360 * turns, truePhase, 5e-5);
}

void TestTransferFunction::lowFrequencyGain_data() {
    QTest::addColumn<double>("avo");
    QTest::newRow("Avo 1") << 1.0;
    QTest::newRow("Avo 10") << 10.0;
    QTest::newRow("Avo 200000") << 200000.0;
    QTest::newRow("Avo 1e12") << 1e12;
}

// At 0 Hz the follower gives Avo / (1 + Avo) with no phase.
void TestTransferFunction::lowFrequencyGain() {
    QFETCH(double, avo);
    TestCircuit circuit;
    circuit.Avo = avo;
    const Response response = Evaluate(0, circuit);
    COMPARE_DOUBLE(response.Magnitude, avo / (1 + avo), 1e-14);
    COMPARE_DOUBLE_ABS(response.PhaseDeg, 0, 0);
}

void TestTransferFunction::phaseStaysFolded_data() {
    QTest::addColumn<TestCircuit>("circuit");

    QTest::newRow("example") << TestCircuit{};
    TestCircuit lowDamping;
    lowDamping.C1 = 318.31e-9; // z = 0.05 at about 1 kHz: a tall resonance
    lowDamping.C2 = 0.7958e-9;
    QTest::newRow("low damping") << lowDamping;
    TestCircuit slowAmplifier;
    slowAmplifier.Avo = 100;
    slowAmplifier.Fc = 2000;
    QTest::newRow("slow amplifier") << slowAmplifier;
    TestCircuit negativeCapacitor;
    negativeCapacitor.C1 = -22.508e-9;
    QTest::newRow("negative C1, as a negative z designs it") << negativeCapacitor;
    TestCircuit noCapacitors;
    noCapacitors.C1 = 0;
    noCapacitors.C2 = 0;
    QTest::newRow("no capacitors") << noCapacitors;
}

// No frequency from 0.01 Hz to 10 GHz gives a phase outside -90 .. +90.
void TestTransferFunction::phaseStaysFolded() {
    QFETCH(TestCircuit, circuit);
    for (int step = 0; step <= 1200; ++step) {
        const double f = std::pow(10.0, -2 + step / 100.0);
        const Response response = Evaluate(f, circuit);
        QVERIFY2(response.PhaseDeg >= -90 && response.PhaseDeg <= 90,
                 qPrintable(QStringLiteral("f %1 Hz: phase %2")
                                .arg(DescribeDouble(f), DescribeDouble(response.PhaseDeg))));
    }
}

void TestTransferFunction::openLoopGainTakesFcFirst() {
    const double f = 0;
    const double fc = 3e6;
    const double avo = 200000;
    const Complex dc = OpenLoopGain(f, fc, avo);
    COMPARE_DOUBLE(dc.Re, avo, 1e-15);
    COMPARE_DOUBLE_ABS(dc.Im, 0, 0);

    // Well above its pole the amplifier's gain falls to about 1 at the crossover frequency.
    const Complex crossover = OpenLoopGain(fc, fc, avo);
    COMPARE_DOUBLE(std::hypot(crossover.Re, crossover.Im), 1.0, 1e-10);
}

void TestTransferFunction::complexDivide_data() {
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");

    QTest::newRow("(3+4j)/(1+2j)") << 3.0 << 4.0 << 1.0 << 2.0 << 2.2 << -0.4;
    QTest::newRow("1/j") << 1.0 << 0.0 << 0.0 << 1.0 << 0.0 << -1.0;
    QTest::newRow("j/(-j)") << 0.0 << 1.0 << 0.0 << -1.0 << -1.0 << 0.0;
    QTest::newRow("zero dividend") << 0.0 << 0.0 << 2.0 << 3.0 << 0.0 << 0.0;
    QTest::newRow("zero divisor") << 1.0 << 0.0 << 0.0 << 0.0 << kNaN << kNaN;
    QTest::newRow("zero by zero") << 0.0 << 0.0 << 0.0 << 0.0 << kNaN << kNaN;
    QTest::newRow("negative zero divisor") << 1.0 << 1.0 << -0.0 << -0.0 << kNaN << kNaN;
}

void TestTransferFunction::complexDivide() {
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, d);
    QFETCH(double, re);
    QFETCH(double, im);

    const Complex quotient = ComplexDivide({a, b}, {c, d});
    COMPARE_DOUBLE(quotient.Re, re, 1e-15);
    COMPARE_DOUBLE(quotient.Im, im, 1e-15);
}

void TestTransferFunction::amplifierWithoutValue_data() {
    QTest::addColumn<double>("avo");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");

    QTest::newRow("Avo 0, 0 Hz") << 0.0 << 3e6 << 0.0;
    QTest::newRow("Avo 0, 1 kHz") << 0.0 << 3e6 << 1000.0;
    QTest::newRow("Fc 0, 0 Hz") << 200000.0 << 0.0 << 0.0;
    QTest::newRow("Fc 0, 1 kHz") << 200000.0 << 0.0 << 1000.0;
    QTest::newRow("both 0") << 0.0 << 0.0 << 1000.0;
    QTest::newRow("Avo -0") << -0.0 << 3e6 << 1000.0;
}

// Without gain or bandwidth the model has no value: NaN, never a number that looks real.
void TestTransferFunction::amplifierWithoutValue() {
    QFETCH(double, avo);
    QFETCH(double, fc);
    QFETCH(double, f);

    TestCircuit circuit;
    circuit.Avo = avo;
    circuit.Fc = fc;
    const Response response = Evaluate(f, circuit);
    QVERIFY2(std::isnan(response.Magnitude),
             DescribeDouble(response.Magnitude).toUtf8().constData());
    QVERIFY2(std::isnan(response.PhaseDeg), DescribeDouble(response.PhaseDeg).toUtf8().constData());
}

void TestTransferFunction::realPartExactlyZero_data() {
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("phase");

    // With Avo = -1, Fc = 1 and no capacitors, 1 + 1/A is exactly 0 and G = 1/(j f), so the
    // phase quotient has no value: the arctangent's limit by the sign of the imaginary part.
    QTest::newRow("imaginary part negative") << 1.0 << -90.0;
    QTest::newRow("imaginary part positive") << -1.0 << 90.0;
}

void TestTransferFunction::realPartExactlyZero() {
    QFETCH(double, f);
    QFETCH(double, phase);

    TestCircuit circuit;
    circuit.Avo = -1;
    circuit.Fc = 1;
    circuit.C1 = 0;
    circuit.C2 = 0;
    circuit.R1 = 1;
    circuit.R2 = 1;
    const Response response = Evaluate(f, circuit);

    QCOMPARE(
        ClosedLoopGain({circuit.R1, circuit.R2, circuit.C1, circuit.C2, circuit.Avo, circuit.Fc}, f)
            .Re,
        0.0);
    COMPARE_DOUBLE(response.Magnitude, 1.0, 1e-15);
    COMPARE_DOUBLE_ABS(response.PhaseDeg, phase, 0);
}

// ComputeResponses works on several frequencies at once; every result must be ComputeResponse's
// bit for bit (a NaN where it gives NaN): for the example and circuits whose components are
// zeros, denormals, infinities and NaNs, for random components of any bits and of ordinary
// sizes, at frequencies of every kind, in runs of odd and even lengths across its stages.
void TestTransferFunction::responsesInBulk() {
    const Circuit example{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    std::vector<Circuit> circuits{example};
    for (const double value : SpecialValues()) {
        for (int component = 0; component < 6; ++component) {
            Circuit circuit = example;
            double* const fields[] = {&circuit.R1, &circuit.R2,  &circuit.C1,
                                      &circuit.C2, &circuit.Avo, &circuit.Fc};
            *fields[component] = value;
            circuits.push_back(circuit);
        }
        circuits.push_back({value, value, value, value, value, value});
    }
    std::mt19937_64 random(20261224);
    const auto anyBits = [&random] { return std::bit_cast<double>(random()); };
    const auto ordinary = [&random](double low, double high) {
        return low * std::pow(high / low, std::uniform_real_distribution<double>(0, 1)(random));
    };
    for (int k = 0; k < 2000; ++k) {
        circuits.push_back({ordinary(1, 1e8), ordinary(1, 1e8), ordinary(1e-13, 1e-3),
                            ordinary(1e-13, 1e-3), ordinary(1, 1e9), ordinary(1, 1e9)});
        circuits.push_back({anyBits(), anyBits(), anyBits(), anyBits(), anyBits(), anyBits()});
    }

    std::vector<double> frequencies = SpecialValues();
    for (int i = 0; i <= 150; ++i) {
        frequencies.push_back(std::pow(10.0, 6.0 * i / 150));
        frequencies.push_back(anyBits());
    }
    for (const Circuit& circuit : circuits) {
        for (const std::size_t count :
             {std::size_t{1}, std::size_t{2}, std::size_t{65}, frequencies.size()}) {
            const std::vector<double> run(frequencies.begin(),
                                          frequencies.begin() + static_cast<std::ptrdiff_t>(count));
            const QByteArray mismatch = BulkMismatch(circuit, run);
            QVERIFY2(mismatch.isEmpty(), mismatch.constData());
        }
        // Shifted by one, so that every frequency is evaluated in the other place of a pair.
        const std::vector<double> shifted(frequencies.begin() + 1, frequencies.end());
        const QByteArray mismatch = BulkMismatch(circuit, shifted);
        QVERIFY2(mismatch.isEmpty(), mismatch.constData());
    }
}

QTEST_APPLESS_MAIN(TestTransferFunction)
#include "tst_transfer_function.moc"
