// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <vector>

#include "ui/forms/picture_box.h"

// The picture box of the plot windows: user scale, persistent drawing, mouse moves. Built
// twice, at the pixel ratios 1 and 2 (PICTURE_TEST_SCALE), so the back buffer is checked on a
// high-dpi screen as well.

namespace {

#ifdef PICTURE_TEST_SCALE
constexpr double kExpectedRatio = PICTURE_TEST_SCALE;
#else
constexpr double kExpectedRatio = 1;
#endif

QString Describe(QPointF p) {
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 15).arg(p.y(), 0, 'g', 15);
}

bool Close(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

// The colour of the pixel x, y of the inner area, when all its device pixels agree; an
// invalid colour when they do not (a line that is not crisp).
QColor InnerPixel(const QImage& image, int x, int y) {
    const int ratio = static_cast<int>(std::lround(image.devicePixelRatio()));
    const QRgb first = image.pixel(x * ratio, y * ratio);
    for (int dy = 0; dy < ratio; ++dy) {
        for (int dx = 0; dx < ratio; ++dx) {
            if (image.pixel(x * ratio + dx, y * ratio + dy) != first) {
                return {};
            }
        }
    }
    return QColor::fromRgb(first);
}

// Every pixel of the inner area that is not the background.
std::vector<QPoint> Drawn(const QImage& image, const QColor& background) {
    std::vector<QPoint> drawn;
    const int ratio = static_cast<int>(std::lround(image.devicePixelRatio()));
    for (int y = 0; y < image.height() / ratio; ++y) {
        for (int x = 0; x < image.width() / ratio; ++x) {
            if (InnerPixel(image, x, y) != background) {
                drawn.emplace_back(x, y);
            }
        }
    }
    return drawn;
}

// A box whose inner area is 100 × 80 pixels inside the 2-pixel sunken border, with a user
// scale whose y grows upwards: x 0 to 10 from left to right, y 8 at the top to 0 at the
// bottom, so one user unit is 10 pixels.
struct BoxFixture {
    forms::PictureBox box;
    BoxFixture() {
        box.setBorder(forms::PictureBox::Border::Sunken);
        box.resize(104, 84);
        box.setScale(0, 8, 10, 0);
    }
};

} // namespace

class PictureBoxTest : public QObject {
    Q_OBJECT

private slots:
    void userScaleRoundTrip_data() {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<QPointF>("user");
        QTest::newRow("plot scale, data area corner")
            << 0.0 << 110.0 << 110.0 << 0.0 << QPointF(100, 100);
        QTest::newRow("plot scale, below the data area")
            << 0.0 << 110.0 << 110.0 << 0.0 << QPointF(37.25, -3.5);
        QTest::newRow("read-out scale") << 0.0 << 11000.0 << 11000.0 << 0.0 << QPointF(5000, 7000);
        QTest::newRow("offset corners, both axes backwards")
            << 50.0 << -20.0 << -150.0 << -400.0 << QPointF(-1e-3, -333.25);
        QTest::newRow("outside the area") << 0.0 << 0.0 << 1.0 << 1.0 << QPointF(-2.5, 7);
    }
    void userScaleRoundTrip() {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        QFETCH(QPointF, user);
        const forms::UserScale scale(x1, y1, x2, y2, QSizeF(813, 561));

        const QPointF back = scale.toUser(scale.toPixels(user));
        QVERIFY2(Close(back.x(), user.x()) && Close(back.y(), user.y()),
                 qPrintable(Describe(back) + " instead of " + Describe(user)));

        // The corners are the corners of the inner area.
        const QPointF topLeft = scale.toPixels({x1, y1});
        const QPointF bottomRight = scale.toPixels({x2, y2});
        QVERIFY2(Close(topLeft.x(), 0) && Close(topLeft.y(), 0), qPrintable(Describe(topLeft)));
        QVERIFY2(Close(bottomRight.x(), 813) && Close(bottomRight.y(), 561),
                 qPrintable(Describe(bottomRight)));
    }

    void scaleFollowsTheInnerArea() {
        forms::PictureBox box;
        box.resize(200, 100);
        QCOMPARE(box.scale().toPixels({200, 100}), QPointF(200, 100)); // pixels by default
        box.setBorder(forms::PictureBox::Border::Sunken);
        QCOMPARE(box.innerSize(), QSize(196, 96));
        box.setScale(0, 110, 110, 0);
        QCOMPARE(box.scale().toPixels({110, 0}), QPointF(196, 96));
    }

    void imageHasTheDevicePixelsOfTheInnerArea() {
        BoxFixture f;
        QCOMPARE(f.box.image().devicePixelRatio(), kExpectedRatio);
        QCOMPARE(f.box.image().size(), QSize(100, 80) * kExpectedRatio);
    }

    void linesLandOnTheirPixels() {
        BoxFixture f;
        // Horizontal from (1, 7) to (5, 7): row 10, columns 10 to 50; vertical from (8, 1)
        // to (8, 6): column 80, rows 20 to 70.
        // A line with an end that is not a number draws nothing.
        const QLineF black[] = {{1, 7, 5, 7}, {8, 1, 8, 6}, {qQNaN(), 1, 2, 3}};
        f.box.drawLines(black, Qt::black);
        const QLineF red[] = {{0.96, 2.04, 2.04, 2.04}}; // the nearest pixels: row 60, 10 to 20
        f.box.drawLines(red, QColor(255, 0, 0));

        const QImage& image = f.box.image();
        std::vector<QPoint> expected;
        for (int x = 10; x <= 50; ++x) {
            expected.emplace_back(x, 10);
        }
        for (int x = 10; x <= 20; ++x) {
            expected.emplace_back(x, 60);
        }
        for (int y = 20; y <= 70; ++y) {
            expected.emplace_back(80, y);
        }
        std::sort(expected.begin(), expected.end(), [](QPoint a, QPoint b) {
            return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
        });
        QCOMPARE(Drawn(image, Qt::white), expected);
        QCOMPARE(InnerPixel(image, 30, 10), QColor(Qt::black));
        QCOMPARE(InnerPixel(image, 80, 45), QColor(Qt::black));
        QCOMPARE(InnerPixel(image, 15, 60), QColor(255, 0, 0));
    }

    // A curve of many segments far shorter than a pixel is drawn as one batch that leaves out
    // what adds nothing; the pixels must be those of every segment drawn on its own.
    void denseCurveCoversTheSamePixels_data() {
        QTest::addColumn<int>("segments");
        QTest::addColumn<double>("turns");
        QTest::newRow("rising diagonal") << 20000 << 0.0;
        QTest::newRow("wave, steep and flat parts") << 20000 << 3.0;
        QTest::newRow("few long segments") << 7 << 1.0;
    }
    void denseCurveCoversTheSamePixels() {
        QFETCH(int, segments);
        QFETCH(double, turns);
        auto curve = [&](int i) {
            const double x = 10.0 * i / segments;
            const double y = turns == 0 ? 0.8 * x : 4 + 3.9 * std::sin(turns * 2 * M_PI * x / 10);
            return QPointF(x, y);
        };
        std::vector<QLineF> lines;
        for (int i = 0; i < segments; ++i) {
            lines.emplace_back(curve(i), curve(i + 1));
        }
        BoxFixture batched;
        batched.box.drawLines(lines, Qt::black);
        BoxFixture oneByOne;
        for (const QLineF& line : lines) {
            oneByOne.box.drawLines(std::span(&line, 1), Qt::black);
        }
        QVERIFY(!Drawn(batched.box.image(), Qt::white).empty());
        QCOMPARE(batched.box.image(), oneByOne.box.image());

        // The same curve as a polyline, with a break: the pixels of its lines, no more.
        const int gap = segments / 2;
        BoxFixture polyline;
        polyline.box.drawPolyline(
            static_cast<std::size_t>(segments) + 2,
            [&](std::size_t i) {
                const int at = static_cast<int>(i);
                return at == gap + 1 ? QPointF(qQNaN(), 1) : curve(at <= gap ? at : at - 1);
            },
            Qt::black);
        BoxFixture withGap;
        std::vector<QLineF> kept = lines;
        kept.erase(kept.begin() + gap, kept.begin() + gap + 1);
        withGap.box.drawLines(kept, Qt::black);
        QCOMPARE(polyline.box.image(), withGap.box.image());
    }

    // A polyline snaps its points to pixels two at a time; the pixels must be those that
    // drawLines gives its lines, which round each end on its own: ties and their neighbours,
    // on both sides of 0, points far off (beyond 2^30 pixels), breaks and an odd count.
    void polylineRoundsAsLines_data() {
        QTest::addColumn<QList<QPointF>>("points");
        const double nearHalf[] = {0.5, 0.5 - 0x1p-44, 0.5 + 0x1p-44, 0.49999999999999994, 1.5};
        QList<QPointF> ties;
        QList<QPointF> negative;
        for (int k = 0; k < 25; ++k) {
            const double dx = nearHalf[k % 5];
            const double dy = nearHalf[(k + 2) % 5];
            ties.append({4.0 * k + dx, (k % 2 == 0 ? 10.0 : 60.0) + 2 * (k % 7) + dy});
            negative.append({4.0 * k - 6 - dx, (k % 2 == 0 ? -1.0 : 30.0) - (k % 3) - dy});
        }
        QTest::newRow("ties and their neighbours") << ties;
        QTest::newRow("ties below 0") << negative;
        QTest::newRow("points far off")
            << QList<QPointF>{{10.5, 10.5},  {1e12, 40.5}, {50.5, 70.5},  {50.5, -3e9},
                              {0x1p31, 2.5}, {20.5, 30.5}, {-0x1p30, 40}, {30.5, 60.5}};
        const double nan = qQNaN();
        QTest::newRow("breaks and an odd count") << QList<QPointF>{
            {2.5, 2.5},   {12.5, 70.5}, {nan, 5},   {30.5, 9.5}, {40.5, 60.5}, {50.5, nan},
            {60.5, 20.5}, {70.5, 75.5}, {nan, nan}, {80.5, 5.5}, {90.5, 50.5}};
    }
    void polylineRoundsAsLines() {
        QFETCH(QList<QPointF>, points);
        BoxFixture polyline;
        polyline.box.setScale(0, 0, 100, 80); // a user unit is a pixel
        polyline.box.drawPolyline(
            static_cast<std::size_t>(points.size()),
            [&](std::size_t i) { return points[static_cast<qsizetype>(i)]; }, Qt::black);
        const auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
        std::vector<QLineF> lines;
        for (qsizetype i = 1; i < points.size(); ++i) {
            if (finite(points[i - 1]) && finite(points[i])) {
                lines.emplace_back(points[i - 1], points[i]);
            }
        }
        BoxFixture separate;
        separate.box.setScale(0, 0, 100, 80);
        separate.box.drawLines(lines, Qt::black);
        QVERIFY(!Drawn(separate.box.image(), Qt::white).empty());
        QCOMPARE(polyline.box.image(), separate.box.image());
    }

    // A curve: at pixel ratio 1 exactly the pixels of the polyline; on a high-dpi screen
    // drawn anti-aliased at the device pixels, close to the true curve and finer than the
    // polyline snapped to whole pixels of the inner area.
    void curveAtTheDeviceResolution() {
        auto curve = [](std::size_t i) {
            const double x = 10.0 * static_cast<double>(i) / 400;
            return QPointF(x, 4 + 3.5 * std::sin(2 * M_PI * x / 10));
        };
        BoxFixture smooth;
        smooth.box.drawCurve(401, curve, Qt::black);
        BoxFixture snapped;
        snapped.box.drawPolyline(401, curve, Qt::black);
        const QImage& image = smooth.box.image();
        if (kExpectedRatio == 1) {
            QCOMPARE(image, snapped.box.image());
            return;
        }
        QVERIFY(image != snapped.box.image());
        int grey = 0;
        int inked = 0;
        const double ratio = image.devicePixelRatio();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int level = qGray(image.pixel(x, y));
                if (level == 255)
                    continue;
                ++inked;
                grey += level > 0;
                // The middle of the device pixel in user units; the curve passes within a
                // pixel of the inner area (a tenth of a unit).
                const double ux = ((x + 0.5) / ratio - 0.5) / 10;
                const double uy = 8 - ((y + 0.5) / ratio - 0.5) / 10;
                double nearest = 1e9;
                for (std::size_t i = 0; i <= 400; ++i)
                    nearest = std::min(nearest, std::hypot(curve(i).x() - ux, curve(i).y() - uy));
                QVERIFY2(nearest <= 0.11, qPrintable(Describe(QPointF(x, y))));
            }
        }
        QVERIFY(inked > 0);
        QVERIFY2(grey > inked / 10, "the curve is anti-aliased");
    }

    void clearWipesToTheBackground() {
        BoxFixture f;
        f.box.setBackground(QColor(224, 224, 224));
        const QLineF lines[] = {{0, 0, 10, 8}, {0, 8, 10, 0}};
        f.box.drawLines(lines, Qt::black);
        QVERIFY(!Drawn(f.box.image(), QColor(224, 224, 224)).empty());
        f.box.clear();
        QVERIFY(Drawn(f.box.image(), QColor(224, 224, 224)).empty());
    }

    // The widget shows its image inside the border, and keeps it through hiding, showing and
    // a resize.
    void drawingSurvivesHideShowAndResize() {
        BoxFixture f;
        const QLineF line[] = {{1, 7, 5, 7}};
        f.box.drawLines(line, Qt::black);
        f.box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.box));
        f.box.hide();
        f.box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.box));
        f.box.resize(124, 94);

        const QImage shown = f.box.grab().toImage();
        QCOMPARE(shown.devicePixelRatio(), kExpectedRatio);
        QCOMPARE(InnerPixel(shown, 2 + 30, 2 + 10), QColor(Qt::black));
        QCOMPARE(InnerPixel(shown, 2 + 9, 2 + 10), QColor(Qt::white));
        QCOMPARE(InnerPixel(shown, 2 + 110, 2 + 85), QColor(Qt::white)); // the new part
        QCOMPARE(Drawn(f.box.image(), Qt::white).size(), std::size_t(41));
    }

    void mouseMovesReportInnerPositions_data() {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("no button") << QPointF(12.5, 7.25) << Qt::MouseButtons(Qt::NoButton)
                                   << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("left button held") << QPointF(102, 2) << Qt::MouseButtons(Qt::LeftButton)
                                          << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("right button and shift")
            << QPointF(2, 82) << Qt::MouseButtons(Qt::RightButton)
            << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("on the border") << QPointF(0.5, 1) << Qt::MouseButtons(Qt::NoButton)
                                       << Qt::KeyboardModifiers(Qt::NoModifier);
    }
    void mouseMovesReportInnerPositions() {
        QFETCH(QPointF, position);
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        BoxFixture f;
        QSignalSpy moved(&f.box, &forms::PictureBox::mouseMoved);
        QMouseEvent event(QEvent::MouseMove, position, f.box.mapToGlobal(position), Qt::NoButton,
                          buttons, modifiers);
        QApplication::sendEvent(&f.box, &event);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved[0][0].toDouble(), position.x() - 2);
        QCOMPARE(moved[0][1].toDouble(), position.y() - 2);
        QCOMPARE(moved[0][2].toDouble(), 100.0);
        QCOMPARE(moved[0][3].toDouble(), 80.0);
    }

    void boxTracksTheMouseWithoutButtons() {
        forms::PictureBox box;
        QVERIFY(box.hasMouseTracking());
        box.setCrosshair(true);
        QCOMPARE(box.cursor().shape(), Qt::CrossCursor);
    }

    void toolTipText() {
        forms::PictureBox box;
        QCOMPARE(box.toolTip(), QString());
        box.setToolTipText(QStringLiteral("f= 31.62 ; |Vo/Vi|= 0.50"));
        QCOMPARE(box.toolTip(), QStringLiteral("f= 31.62 ; |Vo/Vi|= 0.50"));
    }
};

int main(int argc, char** argv) {
#ifdef PICTURE_TEST_SCALE
    qputenv("QT_SCALE_FACTOR", QByteArray::number(PICTURE_TEST_SCALE));
#endif
    QApplication app(argc, argv);
    PictureBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plot_windows_picture.moc"
