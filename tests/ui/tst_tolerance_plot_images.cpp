// SPDX-License-Identifier: MIT
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/tolerance.h"
#include "plot/tolerance_plot.h"
#include "ui/analyses/tolerance_picture.h"
#include "ui/kit/picture_path.h"
#include "ui/kit/plot_view.h"

// The tolerance window's picture, compared pixel for pixel with pictures recorded once: a
// SHA-256 of every pixel with the size and format of the image, at pixel ratios 1 and 2. The
// plot at its whole range with its grid is the picture it always was.

namespace {

// Renders the tolerance plot off screen and compares a short fingerprint of the image with a
// recorded one. Each data row chooses whether there is a result, the frequency range, the read-out
// mode and the pixel ratio. From these the test builds a plot record, runs the analysis with a
// fixed seed, turns the result into a picture and hands it to a view through the plot's renderer.
// Nothing is shared between rows, so each can run alone.
QString Fingerprint(const QImage& image) {
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256);
    // Size and format stand in front of the hash, so a failed comparison shows at once whether the
    // image changed its shape or only its pixels.
    return QStringLiteral("%1x%2 format %3 %4")
        .arg(image.width())
        .arg(image.height())
        .arg(static_cast<int>(image.format()))
        .arg(QString::fromLatin1(hash.toHex()));
}

// The custom range spans 5 - 2 = 3 decades, the same number as DecadeCount. The other record keeps
// four decades and leaves CustomRange off.
PlotRecord Record(bool custom) {
    PlotRecord record;
    // A damping well below 0.707: the modulus peaks and the envelopes part.
    record.circuit = {10000, 10000, 22.508e-9, 2.2e-9, 200000, 3e6};
    record.SampleCount = 400;
    record.DecadeCount = custom ? 3 : 4;
    record.CustomRange = custom;
    record.LowDecade = custom ? 2 : 1;
    record.HighDecade = custom ? 5 : 0;
    return record;
}

// An empty return means either that no analysis was asked for or that it gave no result. The
// caller tells the two apart by comparing has_value() with analysed.
std::optional<TolerancePicture> PictureOf(bool analysed, bool custom, ReadoutMode mode) {
    if (!analysed) {
        return std::nullopt;
    }
    const PlotRecord record = Record(custom);
    ToleranceSettings settings;
    // Runs and seed are part of the recorded pictures: another value of either draws other random
    // samples, and the fingerprints no longer hold.
    settings.runs = 200;
    settings.seed = 7;
    const std::optional<ToleranceResult> result =
        AnalyseTolerance(record.circuit, settings, ToleranceGridOf(record));
    if (!result) {
        return std::nullopt;
    }
    return TolerancePictureOf(*result, record, mode, ".");
}

} // namespace

// QtTest keeps column values by their meta type, so the enum is declared to it at global scope,
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(ReadoutMode)

class TolerancePlotImagesTest : public QObject {
    Q_OBJECT

private slots:
    void recordedPictures_data();
    void recordedPictures();
};

void TolerancePlotImagesTest::recordedPictures_data() {
    QTest::addColumn<bool>("analysed");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<ReadoutMode>("mode");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("fingerprint");
    struct Row {
        const char* name;
        bool analysed;
        bool custom;
        ReadoutMode mode;
        double ratio;
        const char* fingerprint;
    };
    // clang-format off
    const Row rows[] = {
        {"empty box", false, false, ReadoutMode::Modulus, 1, "760x420 format 6 4329a02e1f78d0b3f9469575c35741e54ffc17fb63084f8f3026c0ce7ac13954"},
        {"empty box, ratio 2", false, false, ReadoutMode::Modulus, 2, "1520x840 format 6 e1b45dadcaacd199ccf7a55d1e7e347ce8812fab2ef7f7655c451b67a8d2f459"},
        {"modulus, 4 decades", true, false, ReadoutMode::Modulus, 1, "760x420 format 6 50ccfc7c3af16da2b138c1aa16899558b3360ba54b663877b713021ce3a0ac3f"},
        {"modulus, 4 decades, ratio 2", true, false, ReadoutMode::Modulus, 2, "1520x840 format 6 2c0793a7beffde7805de23c3b1695732ff073e852bf8bc6090bd3e1765e4677c"},
        {"phase, 4 decades", true, false, ReadoutMode::Phase, 1, "760x420 format 6 3347263cd4c2706412f9c5945f1f614b0911d873d2106835a638ce79e30f7518"},
        {"phase, 4 decades, ratio 2", true, false, ReadoutMode::Phase, 2, "1520x840 format 6 13bf2071b7aa3eba56ac32f7c8ab07d88ea5a45d75e010695e0c6a7c3af6e3ab"},
        {"modulus, 10 Hz to 10 kHz", true, true, ReadoutMode::Modulus, 1, "760x420 format 6 44e16a551349c0633101acf2ace3c77f30c6a73b85b518b6551da0d1ce438e07"},
        {"phase, 10 Hz to 10 kHz, ratio 2", true, true, ReadoutMode::Phase, 2, "1520x840 format 6 3f97e656fbfb5255eef27abdec6a46e9c45269e5ef9bd9c33163315a6eabc7b3"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Values are streamed by position, so their order and types have to follow the addColumn
        // calls above.
        QTest::newRow(row.name) << row.analysed << row.custom << row.mode << row.ratio
                                << QString::fromLatin1(row.fingerprint);
    }
}

void TolerancePlotImagesTest::recordedPictures() {
    QFETCH(bool, analysed);
    QFETCH(bool, custom);
    QFETCH(ReadoutMode, mode);
    QFETCH(double, ratio);
    QFETCH(QString, fingerprint);
    const std::optional<TolerancePicture> picture = PictureOf(analysed, custom, mode);
    QCOMPARE(picture.has_value(), analysed);
    // The window's way: the kit's view with the plot's renderer, at its whole range with its
    // grid, drawn by the kit's picture path.
    kit::PlotView view;
    // The logical size is fixed here and the ratio multiplies it: at ratio 2 the image is 1520 by
    // 840 pixels.
    view.resize(760, 420);
    view.setRenderer(std::make_shared<TolerancePlotRenderer>(picture));
    QVERIFY(view.gridVisible());
    QVERIFY(!view.zoomed());
    // The ratio comes from the row, not from the screen the test runs on.
    const QImage image =
        kit::PictureImage([&view](QPainter& painter, QSize size) { view.paintPlot(painter, size); },
                          view.size(), ratio);
    QCOMPARE(Fingerprint(image), fingerprint);
}

QTEST_MAIN(TolerancePlotImagesTest)
#include "tst_tolerance_plot_images.moc"
