// SPDX-License-Identifier: MIT
#include <QCryptographicHash>
#include <QImage>
#include <QtTest>

#include <cstdint>

#include "core/analysis_state.h"
#include "core/transfer_function.h"
#include "plot/response_plot.h"
#include "ui/forms/picture_box.h"
#include "ui/plots/plot_windows.h"

// The plot pictures that the plot commands draw, compared pixel for pixel with pictures
// recorded once: a SHA-256 of every pixel, with the size and format of the image.

namespace {

// The example design on its amplifier.
constexpr Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
// A negative R1: the largest phase is a few millionths of a degree below 0, so the phase
// curve runs far outside the box and is cut at its edges.
constexpr Circuit kNegativeR1{-10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
// A resonance at 10 MHz: the modulus leaves the box upwards past 1 MHz.
constexpr Circuit kResonance{1000, 1000, 3.18309886183791e-10, 7.95774715459477e-13, 1e12, 1e15};

// Chooses the plot command and the meaning of a row's two numbers. Fixed stores the first one in
// DecadeCount and ignores the second, while Custom stores them in LowDecade and HighDecade.
enum class Range { Fixed, Custom };

// Turns an image into one comparable line such as "813x561 format 4 38e1...". The size and format
// come first, so a mismatch there can be told from a mere change of pixels. The format is the
// number of the QImage::Format enumerator; 4 is Format_RGB32, whose four-byte pixels leave no
// padding at the end of a scan line to enter the hash.
QString Fingerprint(const QImage& image) {
    // The view hands the image's own bytes to the hash without copying them, so the image must
    // stay unchanged for the length of this call.
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256);
    // toHex gives lower-case digits, so the recorded strings must be in lower case too.
    return QStringLiteral("%1x%2 format %3 %4")
        .arg(image.width())
        .arg(image.height())
        .arg(static_cast<int>(image.format()))
        .arg(QString::fromLatin1(hash.toHex()));
}

// The offscreen platform cannot raise a window and says so on every plot.
void DropRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Matches part of the text, so the rest of the message may vary.
    if (!text.contains(QStringLiteral("does not support raise()"))) {
        // This is Qt's default handling, so other warnings are still written and a fatal message
        // still ends the program.
        qt_message_output(type, context, text);
    }
}

} // namespace

// The test columns hold values by meta type, which these two declarations provide for Circuit and
// Range. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Circuit)
Q_DECLARE_METATYPE(Range)

class PlotImagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by name: the one ending in _data fills the table, then the other
    // runs once for each row.
    void recordedPictures_data();
    void recordedPictures();
};

// Each 6 decades row of the example shares its fingerprint with the 1 Hz to 1 MHz custom row of
// equal sample count, so the two plot commands are held to the same picture. The one-decade
// pictures are 561 pixels high and the others 559, because the first window has a taller plot box.
void PlotImagesTest::recordedPictures_data() {
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<std::int32_t>("sampleCount");
    QTest::addColumn<Range>("range");
    // A custom decade number n stands for 10^(n-1) Hz: the row from 10 Hz to 10 kHz has 2 and 5.
    QTest::addColumn<int>("first");  // decades for a fixed range, LowDecade for a custom one
    QTest::addColumn<int>("second"); // HighDecade for a custom range
    QTest::addColumn<QString>("fingerprint");

    struct Row {
        const char* name;
        Circuit circuit;
        std::int32_t sampleCount;
        Range range;
        int first;
        int second;
        const char* fingerprint;
    };
    // clang-format off
    const Row rows[] = {
        {"example, 1 decade, N 777", kExample, 777, Range::Fixed, 1, 0, "813x561 format 4 38e1b8a722af26de4970e5ab98b2e226dbf92b6b7919bd22a571c38883fb665c"},
        {"example, 6 decades, N 777", kExample, 777, Range::Fixed, 6, 0, "813x559 format 4 384c5f34a762dd13ba048824b6af35665a963f52364bd7095d3d03bd23523241"},
        {"example, 10 Hz to 10 kHz, N 777", kExample, 777, Range::Custom, 2, 5, "813x559 format 4 9cf935f79aa015f660cfee616e90b214f850f7058eeea8a196c4feae0cbe8168"},
        {"example, 1 Hz to 1 MHz custom, N 777", kExample, 777, Range::Custom, 1, 7, "813x559 format 4 384c5f34a762dd13ba048824b6af35665a963f52364bd7095d3d03bd23523241"},
        {"example, 1 decade, N 1000", kExample, 1000, Range::Fixed, 1, 0, "813x561 format 4 e0c37e5f11e0bb38f43270c5835d495edbef0977469a959d37478aa62516e349"},
        {"example, 6 decades, N 1000", kExample, 1000, Range::Fixed, 6, 0, "813x559 format 4 95d2f70fe9078e44dd3f7addd3de23d1e7222e3e7d2de0c785c028394bb4bf49"},
        {"example, 10 Hz to 10 kHz, N 1000", kExample, 1000, Range::Custom, 2, 5, "813x559 format 4 335eb556da57443c65d57a3f76b9f1295d78fa681762269c5e66b187a194add4"},
        {"example, 1 Hz to 1 MHz custom, N 1000", kExample, 1000, Range::Custom, 1, 7, "813x559 format 4 95d2f70fe9078e44dd3f7addd3de23d1e7222e3e7d2de0c785c028394bb4bf49"},
        {"example, 1 decade, N 1e5", kExample, 100000, Range::Fixed, 1, 0, "813x561 format 4 a51ab0eaa250598b54ba76d826745d4bb288ccdb61b21729d35e915d96c593e5"},
        {"example, 6 decades, N 1e5", kExample, 100000, Range::Fixed, 6, 0, "813x559 format 4 04e9a086a486149075cfc81195d36bda5893186ebc24ebec33918464e5c3a75e"},
        {"example, 10 Hz to 10 kHz, N 1e5", kExample, 100000, Range::Custom, 2, 5, "813x559 format 4 997bef9511817a0a3e890460b54a12ccdddb221076f4bef33c47fa208c7b2a47"},
        {"example, 1 Hz to 1 MHz custom, N 1e5", kExample, 100000, Range::Custom, 1, 7, "813x559 format 4 04e9a086a486149075cfc81195d36bda5893186ebc24ebec33918464e5c3a75e"},
        {"example, 1 decade, N 1e6", kExample, 1000000, Range::Fixed, 1, 0, "813x561 format 4 a51ab0eaa250598b54ba76d826745d4bb288ccdb61b21729d35e915d96c593e5"},
        {"example, 6 decades, N 1e6", kExample, 1000000, Range::Fixed, 6, 0, "813x559 format 4 d31e1ba4e75e5c62330ead7c853d649c8f6a81dc15c35d4184df9308d6c87cfe"},
        {"example, 10 Hz to 10 kHz, N 1e6", kExample, 1000000, Range::Custom, 2, 5, "813x559 format 4 b951cad1f3cc47d3f0bd1672b7d55e97ce2c81d0b2e5047b5723b8904a3dc2fc"},
        {"example, 1 Hz to 1 MHz custom, N 1e6", kExample, 1000000, Range::Custom, 1, 7, "813x559 format 4 d31e1ba4e75e5c62330ead7c853d649c8f6a81dc15c35d4184df9308d6c87cfe"},
        {"negative R1, 6 decades, N 1000", kNegativeR1, 1000, Range::Fixed, 6, 0, "813x559 format 4 d49182977a3a9631f0f872f994e8673d736920a8039e73fe7795322a62a3fcfb"},
        {"negative R1, 2 decades, N 777", kNegativeR1, 777, Range::Fixed, 2, 0, "813x559 format 4 988910f45ca7d76b009db9633eab9d71571dfaec2fe5ef12a9343aae9d6ba8af"},
        {"resonance, 6 decades, N 6", kResonance, 6, Range::Fixed, 6, 0, "813x559 format 4 05d665d2979631a95f24954683bc05015f9512731e318a8d11d61338987664fe"},
        {"resonance, 6 decades, N 1000", kResonance, 1000, Range::Fixed, 6, 0, "813x559 format 4 befe0834d428117beb2dca665095fe048aebdd84daa5f5c56bc6456d1a684b81"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The values must follow the order and types of the columns added above, since Qt Test
        // checks them only at run time.
        QTest::newRow(row.name) << row.circuit << row.sampleCount << row.range << row.first
                                << row.second << QString::fromLatin1(row.fingerprint);
    }
}

// Builds a fresh state, cache and set of windows for the row, runs the plot command and reads the
// picture back. The windows are declared last, so they are destroyed before the state and the
// cache they were given.
void PlotImagesTest::recordedPictures() {
    QFETCH(Circuit, circuit);
    QFETCH(std::int32_t, sampleCount);
    QFETCH(Range, range);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, fingerprint);

    AnalysisState state;
    StoreCircuit(state, circuit);
    state.SampleCount = sampleCount;
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    int decadeCount = first;
    if (range == Range::Fixed) {
        state.DecadeCount = static_cast<std::int16_t>(first);
        // Naming the window creates it, and its picture is cleared before the plot command draws.
        windows.Window(first).Picture().Clear();
        PlotFixedRange(state, sweeps, windows);
    } else {
        state.CustomRange = 1;
        state.LowDecade = static_cast<std::int16_t>(first);
        state.HighDecade = static_cast<std::int16_t>(second);
        // The span selects the window to read back: 5 - 2 = 3 gives the three-decade window, and 7
        // - 1 = 6 the same window as a fixed six-decade plot.
        decadeCount = second - first;
        PlotCustomRange(state, sweeps, windows);
    }

    const QImage& image = windows.form(decadeCount).plotBox()->image();
    // A red pixel, so that the picture holds at least the phase curve.
    bool hasRed = false;
    // Both loop conditions test the flag, so the search ends at the first pure red pixel.
    for (int y = 0; y < image.height() && !hasRed; ++y) {
        for (int x = 0; x < image.width() && !hasRed; ++x) {
            hasRed = image.pixel(x, y) == qRgb(255, 0, 0);
        }
    }
    // A failed check returns from the test, so a blank picture is reported here and not as a
    // puzzling difference of hashes.
    QVERIFY(hasRed);
    QCOMPARE(Fingerprint(image), fingerprint);
}

// Written out instead of using QTEST_MAIN so that the message handler is in place before
// QApplication starts. qExec returns a non-zero value when tests fail, and that becomes the exit
// code.
int main(int argc, char** argv) {
    qInstallMessageHandler(DropRaiseWarnings);
    QApplication app(argc, argv);
    PlotImagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plot_images.moc"
