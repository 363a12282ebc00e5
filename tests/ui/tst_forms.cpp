// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/twips.h"

// The thin layer over Qt: twips geometry, the locale's separator, the standard controls.
class FormsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each data row. The default locale is
    // shared by the whole process, so a locale set in one test would otherwise carry over into the
    // next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The rows fix a scale of 15 twips to a pixel: 11010 / 15 = 734 and 8925 / 15 = 595. As 15 is
    // odd, no whole number of twips falls exactly on half a pixel, so the rounding rows sit on
    // either side of it: 22 / 15 is about 1.47 and gives 1, 23 / 15 is about 1.53 and gives 2. The
    // negative row mirrors this, -23 giving -2, which adding a half and truncating would not.
    void twipsToPixels_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("window width") << 11010 << 734;
        QTest::newRow("window height") << 8925 << 595;
        QTest::newRow("just below half rounds down") << 22 << 1;
        QTest::newRow("half rounds up") << 23 << 2;
        QTest::newRow("negative half rounds away from zero") << -23 << -2;
        QTest::newRow("negative") << -150 << -10;
    }
    void twipsToPixels() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(forms::TwipsToPixels(twips), pixels);
    }

    void rectFromTwips() {
        // Checked while compiling, so PixelRectFromTwips has to stay constexpr. The arguments are
        // left, top, width and height: 1410 / 15 = 94 and 1740 / 15 = 116.
        static_assert(forms::PixelRectFromTwips(1410, 1740, 11010, 8925) ==
                      QRect(94, 116, 734, 595));
        QCOMPARE(forms::ToPixels({180, 1830, 4920, 2895}), QRect(12, 122, 328, 193));
    }

    void decimalSeparator_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("italian") << QLocale(QLocale::Italian, QLocale::Italy) << ",";
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
        QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany) << ",";
    }
    void decimalSeparator() {
        QFETCH(QLocale, locale);
        QFETCH(QString, separator);
        // DecimalSeparator takes no argument, so the locale under test reaches it through the
        // process-wide default.
        QLocale::setDefault(locale);
        QCOMPARE(QString::fromStdString(forms::DecimalSeparator()), separator);
    }

    // Both changes happen within one test function, with no cleanup between them. A separator
    // remembered from the first call would still be a comma at the second check.
    void decimalSeparatorFollowsEachChange() {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        QCOMPARE(forms::DecimalSeparator(), std::string(","));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(forms::DecimalSeparator(), std::string("."));
    }

    // The expected sizes are points times 96 / 72: 8.25 gives 11, 9.75 gives 13 and 12 gives 16.
    void fontSizesArePixels_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("8.25 pt") << forms::kSmallPoints << 11;
        QTest::newRow("9.75 pt") << forms::kMediumPoints << 13;
        QTest::newRow("12 pt") << forms::kLargePoints << 16;
    }
    void fontSizesArePixels() {
        QFETCH(double, points);
        QFETCH(int, pixels);
        // QFont::pixelSize() returns -1 for a font whose size was set in points, so this also
        // requires the size to be set in pixels.
        QCOMPARE(forms::SansSerifFont(points, forms::Weight::Bold).pixelSize(), pixels);
        QVERIFY(forms::SansSerifFont(points, forms::Weight::Bold).bold());
        QVERIFY(!forms::SansSerifFont(points, forms::Weight::Regular).bold());
    }

    void controlsTakeNameAndPlace() {
        QWidget window;
        auto* box = forms::MakeTextBox(&window, "Text1", {6435, 2385, 1455, 285}, "0.707106781");
        QCOMPARE(box->objectName(), QString("Text1"));
        QCOMPARE(box->geometry(), QRect(429, 159, 97, 19));
        QCOMPARE(box->text(), QString("0.707106781"));
        // Alignment is a set of flags; the mask tests the horizontal part and leaves the vertical
        // one open.
        QVERIFY(box->alignment() & Qt::AlignRight);

        auto* output = forms::MakeOutputLabel(&window, "Label13", {6435, 3435, 1455, 270});
        QVERIFY(output->text().isEmpty());
        QVERIFY(output->alignment() & Qt::AlignRight);
        QCOMPARE(output->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(output->frameShape(), QFrame::Box);
    }

    void textColourOfTextBox() {
        QWidget window;
        auto* box = forms::MakeTextBox(&window, "Text4", {0, 0, 1455, 285}, "10");
        QCOMPARE(forms::TextColour(box), QColor(Qt::black));
        forms::SetTextColour(box, QColor(0, 0, 255));
        QCOMPARE(forms::TextColour(box), QColor(0, 0, 255));
    }

    void dropDownListStartsWithoutChoice() {
        QWidget window;
        auto* list = forms::MakeDropDownList(&window, "Combo2", {9420, 6810, 1305, 315},
                                             {"10 Hz", "100 Hz"});
        QCOMPARE(list->count(), 2);
        // QComboBox selects the first item by itself when items are added to an empty list, so the
        // index has to be put back to -1 after filling.
        QCOMPARE(list->currentIndex(), -1);
        QVERIFY(list->currentText().isEmpty());
        QVERIFY(!list->isEditable());
        list->setCurrentIndex(1);
        QCOMPARE(list->currentText(), QString("100 Hz"));
    }

    void shapeIsFoundByClassAndName() {
        QWidget window;
        forms::MakeShape(&window, "Shape2", {5310, 1830, 3660, 2475}, QColor(255, 0, 0));
        // findChild matches both the type and the object name among the window's descendants, and
        // gives null if either differs; the QVERIFY ends the test before the pointer is used.
        auto* shape = window.findChild<forms::Shape*>("Shape2");
        QVERIFY(shape);
        QCOMPARE(shape->borderColour(), QColor(255, 0, 0));
        // Mouse events pass through the shape to whatever lies beneath it.
        QVERIFY(shape->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void shapeDrawsTwoPixelBorderWithoutFill() {
        QWidget window;
        window.resize(100, 100);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(128, 255, 255));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        // 150 twips are 10 pixels and 600 are 40, so the shape covers pixels 10 to 49 in both
        // directions. Pixel 49 is the last of the right border and 50 the first outside.
        forms::MakeShape(&window, "Shape5", {150, 150, 600, 600}, QColor(0, 128, 0));
        const QImage image = window.grab().toImage();
        const QColor green(0, 128, 0), cyan(128, 255, 255);
        QCOMPARE(image.pixelColor(10, 10), green); // outer pixel of the border
        QCOMPARE(image.pixelColor(11, 11), green); // second pixel
        QCOMPARE(image.pixelColor(12, 12), cyan);  // inside: no fill
        QCOMPARE(image.pixelColor(49, 30), green); // right edge
        QCOMPARE(image.pixelColor(50, 30), cyan);  // outside
    }

    // The default message function: a modal box with the text, one OK button, no icon and the
    // application's name as its title; it returns once the box is closed.
    void messageBoxIsModalWithOneOkButton() {
        QCoreApplication::setApplicationName("skfilter");
        QWidget owner;
        // Each starting value differs from the one expected below, so the comparisons fail if the
        // timer's lambda never fills them in.
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::Warning;
        qsizetype buttonCount = 0;
        bool modal = false;
        // Queued before the box opens, because the call below blocks. The box's own event loop
        // fires the timer, and the lambda copies the properties out before its click on OK lets
        // the call return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = box->buttons().size();
            modal = box->isModal();
            box->button(QMessageBox::Ok)->click();
        });
        forms::MessageBoxFunction (&owner)("Avo non può essere zero!");
        QCOMPARE(text, QString("Avo non può essere zero!"));
        QCOMPARE(title, QString("skfilter"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttonCount, 1);
        QVERIFY(modal);
    }

    void fitCaptionNarrowsOnlyWhatDoesNotFit() {
        QWidget window;
        auto* shortCaption =
            forms::MakeCaptionLabel(&window, "Label29", {0, 0, 675, 225}, "[kohm]");
        // A copy taken before fitting. It also serves as the reference for the second label, which
        // relies on MakeCaptionLabel giving both labels the same font.
        const QFont before = shortCaption->font();
        forms::FitCaption(shortCaption);
        QCOMPARE(shortCaption->font(), before);

        auto* longCaption = forms::MakeCaptionLabel(&window, "Label99", {0, 0, 600, 225},
                                                    "una didascalia troppo lunga");
        forms::FitCaption(longCaption);
        QVERIFY(longCaption->font() != before);
        // The pixel size must survive, so the caption has to be narrowed through some other
        // property of the font.
        QCOMPARE(longCaption->font().pixelSize(), before.pixelSize());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
