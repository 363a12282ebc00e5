// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <limits>

#include "core/frequency_sweep.h"
#include "core/messages.h"
#include "core/numeric_text.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/popups.h"
#include "ui/forms/controls.h"
#include "ui/forms/schematic.h"

namespace {

// Converts from UTF-8, so the accented letters of the messages survive the comparison.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Keeps the order of arrival. Comparing the whole list therefore also catches a surplus message,
// and comparing with an empty list proves that none was shown.
QStringList Captured(const Form1Fixture& fixture) {
    QStringList list;
    for (const std::string& message : fixture.messages)
        list << Q(message);
    return list;
}

// "Text6=1,5" -> field Text6, text "1,5".
void ApplyEdits(const Form1Fixture& fixture, const QStringList& edits) {
    for (const QString& edit : edits) {
        // The split is at the first '=', so "Text1=" empties the field and a later '=' would
        // belong to the text. Every edit needs an '=', since it is what separates the field name.
        const qsizetype equals = edit.indexOf('=');
        fixture.setText(edit.left(equals), edit.mid(equals + 1));
    }
}

const QStringList kTextBoxes{"Text1",  "Text2",  "Text4",  "Text6",  "Text7", "Text8",
                             "Text11", "Text12", "Text13", "Text14", "Text15"};
// Label28, the suggested R, is left out because "Azzera" empties these labels but keeps that one;
// clearFields relies on the difference.
const QStringList kResultLabels{"Label13", "Label19", "Label35", "Label44", "Label50"};

// The verification fields holding the example design, as "Inserisci" leaves them.
const QStringList kExampleVerification{"Text6=225.08E-01", "Text13=112.54E-01", "Text7=10",
                                       "Text8=10"};

// The values a command must not touch when it stops early.
constexpr double kUntouched = -12345;

// Call this after any command that is meant to succeed and before the one under test, because a
// successful run overwrites the marks. A field that still holds its mark afterwards was not
// stored.
void FillWithSentinels(AnalysisState& state) {
    state.R1 = state.R2 = state.C1 = state.C2 = kUntouched;
    state.Avo = state.Fc = state.Freq = state.Ft = kUntouched;
    state.SampleCount = -777;
    state.MessageText = "untouched";
}

} // namespace

// What was stored before a verification command stopped.
enum class Stored { Nothing, UpToAvo, UpToFc, UpToFreq };
// A QTest column needs a type known to the meta-type system. The macro has to stand outside any
// namespace, and so does the enum it names.
Q_DECLARE_METATYPE(Stored)

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each data row. A test may therefore change the
    // default locale and stop at a failed check without affecting the next row.
    void init() { QLocale::setDefault(EnglishLocale()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void controlsHaveTheirNameAndClass_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        // Adds one row per control, tagged with the control's name, so a failure names the control
        // directly.
        const auto rows = [](const QStringList& names, const char* className) {
            for (const QString& name : names)
                QTest::newRow(qPrintable(name)) << name << QString(className);
        };
        rows(kTextBoxes, "QLineEdit");
        rows({"Label28", "Label13", "Label19", "Label35", "Label44", "Label50"}, "QLabel");
        rows({"Label1",    "Label2",  "Label3_0",  "Label4",   "Label5",    "Label3_1", "Label6",
              "Label7",    "Label29", "Label27",   "Label3_2", "Label8",    "Label9",   "Label14",
              "Label26_1", "Label15", "Label17_0", "Label18",  "Label26_2", "Label59",  "Label60",
              "Label62",   "Label54", "Label53",   "Label30",  "Label11",   "Label42",  "Label43",
              "Label20",   "Label23", "Label31",   "Label32",  "Label38",   "Label39",  "Label40",
              "Label47",   "Label45", "Label46",   "Label49",  "Label55",   "Label48",  "Label52",
              "Label61",   "Label51", "Label58",   "Label56",  "Label57"},
             "QLabel");
        rows({"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7",
              "Command8", "Command9"},
             "QPushButton");
        rows({"Option1", "Option2", "Option3", "Option4", "Option5", "Option6"}, "QRadioButton");
        rows({"Combo1", "Combo2"}, "QComboBox");
        rows({"Shape1", "Shape2", "Shape3", "Shape4", "Shape5", "Shape6", "Shape7", "Shape8",
              "Shape9", "Shape10"},
             "forms::Shape");
        rows({"Image1"}, "forms::SchematicView");
    }
    void controlsHaveTheirNameAndClass() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        Form1Fixture fixture;
        // The search is recursive and must find exactly one widget, which rejects a missing
        // control as well as a name used twice.
        const QList<QWidget*> found = fixture.form->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        // inherits() also accepts subclasses, so a control may be a specialised QLineEdit or
        // QLabel. The failure text gives the real class.
        QVERIFY2(found[0]->inherits(qPrintable(className)), found[0]->metaObject()->className());
        // Each control has to be a direct child of the form. The next check depends on that,
        // because geometry() is relative to the parent and is compared with the form's own
        // rectangle.
        QCOMPARE(found[0]->parentWidget(), fixture.form.data());
        QVERIFY(fixture.form->rect().contains(found[0]->geometry()));
    }

    // Every caption fits its control in the chosen face: no clipped text, the results of the
    // example included.
    void noCaptionIsClipped() {
        // Set before the fixture is built, so that the results are written with the decimal comma
        // whose width is measured here.
        QLocale::setDefault(ItalianLocale());
        Form1Fixture fixture;
        // The order fills the window step by step: a suggested R, the design made with it, its
        // copy in the verification fields, then the verification results. Command7 has to come
        // before Command6, because the verification fields for R and C start empty.
        for (const char* button : {"Command4", "Command1", "Command7", "Command6"})
            fixture.click(button);
        fixture.setText("Text2", "3");
        fixture.click("Command4"); // the widest suggested R, '10,0E+03'
        for (QLabel* label : fixture.form->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            // The room left for text is the contents less the margin on each side and the indent
            // on the right. A negative indent means that none was set, so it counts as 0.
            const QRect area = label->contentsRect().adjusted(
                label->margin(), label->margin(), -label->margin() - std::max(label->indent(), 0),
                -label->margin());
            if (label->wordWrap()) {
                // Wrapped text adapts to the width, so what can overflow is the number of lines.
                // The height needed at this width is therefore compared with the height available.
                const QRect needed =
                    QFontMetrics(label->font())
                        .boundingRect(area, label->alignment() | Qt::TextWordWrap, label->text());
                QVERIFY2(needed.height() <= area.height(), qPrintable(label->objectName()));
            } else {
                // A label that does not wrap is one line, so its full advance width has to fit.
                QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <=
                             area.width(),
                         qPrintable(label->objectName() + ": " + label->text()));
            }
        }
        for (QLineEdit* box : fixture.form->findChildren<QLineEdit*>()) {
            constexpr int kFrameAndMargin = 4; // each side
            // A box 60 pixels wide, for example, offers 60 - 2 * 4 = 52 pixels to its text.
            QVERIFY2(QFontMetrics(box->font()).horizontalAdvance(box->text()) <=
                         box->width() - 2 * kFrameAndMargin,
                     qPrintable(box->objectName()));
        }
        for (QPushButton* button : fixture.form->findChildren<QPushButton*>()) {
            // The shortest buttons leave no room above and below the line; across, a few pixels
            // stay free for the bevel.
            const QRect area = button->rect().adjusted(3, 0, -3, 0);
            const QRect needed =
                QFontMetrics(button->font())
                    .boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
            // Width and height both count, since a caption may wrap to more lines or hold a single
            // word wider than the button.
            QVERIFY2(needed.width() <= area.width() && needed.height() <= area.height(),
                     qPrintable(button->objectName()));
        }
        for (QRadioButton* option : fixture.form->findChildren<QRadioButton*>()) {
            QStyleOptionButton styleOption;
            // Takes over the widget's state and font, so that the style answers the metric queries
            // for this particular button.
            styleOption.initFrom(option);
            const int indicator = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth,
                                                               &styleOption, option) +
                                  option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing,
                                                               &styleOption, option);
            // The caption shares the control's width with the round indicator and the gap after
            // it, so the three are added before the comparison.
            QVERIFY2(indicator + QFontMetrics(option->font()).horizontalAdvance(option->text()) <=
                         option->width(),
                     qPrintable(option->objectName()));
        }
    }

    // Checks the window before any command has run. Other tests build on this state: the design
    // fields hold the example, while the verification fields for R1, R2, C1 and C2 are empty.
    void startsWithTheExampleValues() {
        Form1Fixture fixture;
        Form1& form = *fixture.form;
        QCOMPARE(form.objectName(), QString("Form1"));
        QCOMPARE(form.windowTitle(),
                 QString("Passa basso con retroazione positiva e guadagno unitario"));
        QCOMPARE(form.size(), QSize(734, 595));
        // Equal minimum and maximum sizes keep the user from resizing the window, which suits
        // controls at fixed places.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.palette().color(QPalette::Window), QColor(128, 255, 255));

        const QList<std::pair<QString, QString>> startTexts{{"Text1", "0.707106781"},
                                                            {"Text2", "1000"},
                                                            {"Text4", "10"},
                                                            {"Text6", ""},
                                                            {"Text7", ""},
                                                            {"Text8", ""},
                                                            {"Text11", "200000"},
                                                            {"Text12", "3"},
                                                            {"Text13", ""},
                                                            {"Text14", "1000"},
                                                            {"Text15", "1000"}};
        for (const auto& [name, text] : startTexts) {
            QCOMPARE(fixture.text(name), text);
            QVERIFY(fixture.box(name)->alignment() & Qt::AlignRight);
        }
        for (const QString& name : kResultLabels + QStringList{"Label28"}) {
            QVERIFY(fixture.caption(name).isEmpty());
            QVERIFY(fixture.control<QLabel>(name)->alignment() & Qt::AlignRight);
        }
        for (QRadioButton* option : form.findChildren<QRadioButton*>())
            QVERIFY(!option->isChecked());
        QCOMPARE(fixture.control<QComboBox>("Combo1")->count(), 7);
        QCOMPARE(fixture.control<QComboBox>("Combo2")->count(), 6);
        for (const QString name : {"Combo1", "Combo2"}) {
            // Index -1 means that the list has entries but nothing is chosen yet, so its text is
            // empty too.
            QCOMPARE(fixture.control<QComboBox>(name)->currentIndex(), -1);
            QVERIFY(fixture.control<QComboBox>(name)->currentText().isEmpty());
        }
        QCOMPARE(fixture.control<QLabel>("Label3_0")->text(), QString("ζ ; "));
        // Black is the starting colour; the suggestion command turns this field blue, which
        // suggestResistance checks.
        QCOMPARE(forms::TextColour(fixture.box("Text4")), QColor(Qt::black));
        QCOMPARE(fixture.state->FieldText, std::string());
        QVERIFY(fixture.messages.empty());
    }

    // A screen reader names each control after its caption, a field after the caption
    // beside it with its unit.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        // A name may occur twice on purpose: Text6 and Label13 are both "C1 [nF]", one being the
        // verification field and the other the design result.
        const QList<std::pair<const char*, const char*>> rows{
            {"Text1", "ζ"},
            {"Text2", "ft [Hz]"},
            {"Text4", "R=R1=R2 [kohm]"},
            {"Text6", "C1 [nF]"},
            {"Text13", "C2 [nF]"},
            {"Text7", "R1 [kohm]"},
            {"Text8", "R2 [kohm]"},
            {"Text11", "Avo"},
            {"Text12", "fc [MHz]"},
            {"Text15", "N"},
            {"Text14", "f [Hz]"},
            {"Label13", "C1 [nF]"},
            {"Label19", "C2 [nF]"},
            {"Label28", "R suggerita [kohm]"},
            {"Label35", "|Vo/Vi|"},
            {"Label50", "|Vo/Vi| max"},
            {"Label44", "fase di Vo/Vi [°]"},
            {"Combo1", "f i"},
            {"Combo2", "f s"},
            {"Label3_2", "ζ ="},
            {"Label53", "I valori sottostanti possono essere modificati dall'utente"},
            {"Command7", "Inserisci i risultati trovati nel progetto"},
            {"Command8", "Grafico modulo e fase"},
            {"Option5", "1Hz - 100 kHz"},
        };
        // The names hold Greek letters and the degree sign as UTF-8 bytes, so they are decoded
        // explicitly. The row tag is the plain control name.
        for (const auto& [name, accessibleName] : rows)
            QTest::newRow(name) << QString(name) << QString::fromUtf8(accessibleName);
    }
    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        Form1Fixture fixture;
        QCOMPARE(fixture.control<QWidget>(name)->accessibleName(), accessibleName);
    }

    // Tab follows the work: design, verification data, fixed range, verification at f, custom
    // range, general buttons.
    void tabOrder() {
        Form1Fixture fixture;
        const QStringList expected{
            "Text1",    "Text2",   "Command4", "Text4",    "Command1", "Command7", "Text6",
            "Text13",   "Text7",   "Text8",    "Text11",   "Text12",   "Text15",   "Option1",
            "Option2",  "Option3", "Option4",  "Option5",  "Option6",  "Command5", "Text14",
            "Command6", "Combo1",  "Combo2",   "Command8", "Command9", "Command2", "Command3"};
        QStringList chain;
        QWidget* widget = fixture.box("Text1");
        // The chain is circular, so the walk ends on coming back to Text1; the test stands at the
        // bottom because the walk also begins there. The second condition ends the loop at the
        // 29th name, one more than the 28 expected, should the chain never return to Text1.
        do {
            // The chain also holds labels and shapes. Those without Tab focus are passed over, not
            // treated as an error.
            if (widget->focusPolicy() & Qt::TabFocus)
                chain << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != fixture.box("Text1") && chain.size() <= expected.size());
        QCOMPARE(chain, expected);
    }

    // The colours tie each area to its key: Shape2 and Shape6 are red, Shape4 and Shape7 black,
    // Shape3 and Shape8 magenta, Shape5 and Shape9 green, Shape1 and Shape10 blue. Changing one of
    // a pair means changing the other.
    void frameColours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("design, red") << "Shape2" << QColor(255, 0, 0);
        QTest::newRow("verification data, black") << "Shape4" << QColor(0, 0, 0);
        QTest::newRow("fixed range, magenta") << "Shape3" << QColor(255, 0, 255);
        QTest::newRow("verification results, green") << "Shape5" << QColor(0, 128, 0);
        QTest::newRow("custom range, blue") << "Shape1" << QColor(0, 0, 255);
        QTest::newRow("key 1, red") << "Shape6" << QColor(255, 0, 0);
        QTest::newRow("key 2, black") << "Shape7" << QColor(0, 0, 0);
        QTest::newRow("key 3, magenta") << "Shape8" << QColor(255, 0, 255);
        QTest::newRow("key 3, green") << "Shape9" << QColor(0, 128, 0);
        QTest::newRow("key 3, blue") << "Shape10" << QColor(0, 0, 255);
    }
    void frameColours() {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        Form1Fixture fixture;
        QCOMPARE(fixture.control<forms::Shape>(name)->borderColour(), colour);
    }

    // Inputs and results use the decimal point in both locales, because the captions are later
    // copied into fields that accept no comma. The captions carry three digits before the point,
    // so 22.508 nF reads 225.08E-01.
    void calculateDesign_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("z");
        QTest::addColumn<QString>("ft");
        QTest::addColumn<QString>("r");
        QTest::addColumn<QString>("c1");
        QTest::addColumn<QString>("c2");
        QTest::newRow("example, point locale") << EnglishLocale() << "0.707106781"
                                               << "1000"
                                               << "10"
                                               << "225.08E-01"
                                               << "112.54E-01";
        QTest::newRow("example, comma locale") << ItalianLocale() << "0.707106781"
                                               << "1000"
                                               << "10"
                                               << "225.08E-01"
                                               << "112.54E-01";
        // The ratio C2 / C1 is the square of z: 101.22 / 404.90 = 0.25 = 0.5 squared. The rows
        // with z = 1 and z = 1e5 follow the same rule.
        QTest::newRow("z 0.5") << ItalianLocale() << "0.5"
                               << "1000"
                               << "10"
                               << "404.90E-01"
                               << "101.22E-01";
        QTest::newRow("z 1, ft 100, R 100") << EnglishLocale() << "1"
                                            << "100"
                                            << "100"
                                            << "102.43E-01"
                                            << "102.43E-01";
        // Both capacitors fall as the product of ft and R grows. Here it is 50 * 1000, five times
        // the 1000 * 10 of the example, and 22.508 / 5 = 4.5016 nF.
        QTest::newRow("ft 50, R 1000") << ItalianLocale() << "0.707106781"
                                       << "50"
                                       << "1000"
                                       << "450.16E-02"
                                       << "225.08E-02";
        // A negative z is not refused. It gives the magnitudes of z = 0.5 with the sign reversed.
        QTest::newRow("negative z, comma locale") << ItalianLocale() << "-0.5"
                                                  << "1000"
                                                  << "10"
                                                  << "-404.90E-01"
                                                  << "-101.22E-01";
        QTest::newRow("suggested R text") << EnglishLocale() << "0.707106781"
                                          << "1000"
                                          << "10.0E+00"
                                          << "225.08E-01"
                                          << "112.54E-01";
        // For z = 1e5 the ratio f0 / ft squared is sqrt(a * a + 1) - a with a near 2e10. The true
        // difference is about 2.5e-11, but doubles of that size lie about 4e-6 apart, so a plain
        // subtraction would lose it and both capacitors with it.
        QTest::newRow("large z, no cancellation in K") << ItalianLocale() << "1e5"
                                                       << "1000"
                                                       << "10"
                                                       << "795.77E-12"
                                                       << "795.77E-02";
        // The text passes the field check but exceeds the range of doubles. The command then shows
        // "n.d." in both boxes without any message, as the empty message list below requires.
        QTest::newRow("R beyond the range") << EnglishLocale() << "0.707106781"
                                            << "1000"
                                            << "1e999"
                                            << "n.d."
                                            << "n.d.";
    }
    void calculateDesign() {
        QFETCH(QLocale, locale);
        QFETCH(QString, z);
        QFETCH(QString, ft);
        QFETCH(QString, r);
        QFETCH(QString, c1);
        QFETCH(QString, c2);
        // The row's locale replaces the one from init before the form is created, so the form
        // never works under the other one.
        QLocale::setDefault(locale);
        Form1Fixture fixture;
        ApplyEdits(fixture, {"Text1=" + z, "Text2=" + ft, "Text4=" + r});
        fixture.click("Command1");
        QCOMPARE(Captured(fixture), QStringList());
        QCOMPARE(fixture.caption("Label13"), c1);
        QCOMPARE(fixture.caption("Label19"), c2);
        // The scratch text is left with the caption written last, which is that of C2.
        QCOMPARE(Q(fixture.state->CaptionScratch), c2);
        // The tolerance is 0 because the stored value must be exactly what the shared number
        // reader makes of the text, with no scaling in between.
        COMPARE_DOUBLE(fixture.state->Ft, ReadNumber(ft.toStdString()), 0);
    }

    // The rows fix the order of the checks. The texts of z, ft and R are tested first, in that
    // order, then the values are read, and then zero is refused in the same order. The ft column
    // shows how far a command came: the sentinel after a bad text, the number read after a zero.
    void designRefusals_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("ft"); // Ft left behind
        QTest::newRow("z empty") << QStringList{"Text1="} << Q(messages::kZ.empty) << kUntouched;
        // Three fields are wrong, but the first one found ends the command, so a single message
        // about z is expected.
        QTest::newRow("z empty, ft and R bad too")
            << QStringList{"Text1=", "Text2=x", "Text4="} << Q(messages::kZ.empty) << kUntouched;
        // One blank is text, so it counts as invalid and not as empty.
        QTest::newRow("z one blank")
            << QStringList{"Text1= "} << Q(messages::kZ.invalid) << kUntouched;
        QTest::newRow("z comma") << QStringList{"Text1=0,7"} << Q(messages::kZ.invalid)
                                 << kUntouched;
        QTest::newRow("ft empty") << QStringList{"Text2="} << Q(messages::kFt.empty) << kUntouched;
        QTest::newRow("ft letters, R empty")
            << QStringList{"Text2=12abc", "Text4="} << Q(messages::kFt.invalid) << kUntouched;
        QTest::newRow("R empty") << QStringList{"Text4="} << Q(messages::kR.empty) << kUntouched;
        QTest::newRow("R trailing blank")
            << QStringList{"Text4=10 "} << Q(messages::kR.invalid) << kUntouched;
        QTest::newRow("z 0.0") << QStringList{"Text1=0.0"} << Q(messages::kZeroZ) << 1000.0;
        // A lone minus sign passes the text check and reads as 0, so it is refused by the zero
        // test and not as invalid.
        QTest::newRow("z minus sign") << QStringList{"Text1=-"} << Q(messages::kZeroZ) << 1000.0;
        // Ft is 0 here although the message is about z, which shows that ft was read before z was
        // tested for zero.
        QTest::newRow("z +0, ft 0 too")
            << QStringList{"Text1=+0", "Text2=0"} << Q(messages::kZeroZ) << 0.0;
        QTest::newRow("ft minus sign") << QStringList{"Text2=-"} << Q(messages::kZeroFt) << 0.0;
        QTest::newRow("R 0") << QStringList{"Text2=250", "Text4=0"} << Q(messages::kZeroR) << 250.0;
        // This is the text that "R suggerita" writes when ft lies in no band, so a design that
        // follows such a suggestion ends with the message for a zero R.
        QTest::newRow("R 00.0E+00 from the band table")
            << QStringList{"Text4=00.0E+00"} << Q(messages::kZeroR) << 1000.0;
    }
    // Marks both the state and the two captions before the click, then checks that a refusal gives
    // one message and leaves the earlier results on show.
    void designRefusals() {
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        QFETCH(double, ft);
        Form1Fixture fixture;
        FillWithSentinels(*fixture.state);
        fixture.control<QLabel>("Label13")->setText("prima");
        fixture.control<QLabel>("Label19")->setText("ancora");
        ApplyEdits(fixture, edits);
        fixture.click("Command1");
        QCOMPARE(Captured(fixture), QStringList{message});
        COMPARE_DOUBLE(fixture.state->Ft, ft, 0);
        QCOMPARE(fixture.caption("Label13"), QString("prima"));
        QCOMPARE(fixture.caption("Label19"), QString("ancora"));
        // The flag is expected to be 1 when the message begins with "Hai" or "Errore", and 0 for
        // the zero refusals. The expectation is taken from the wording, so rewording the start of
        // a message also affects this check.
        QCOMPARE(fixture.state->FieldError,
                 std::int16_t(message.startsWith("Hai") || message.startsWith("Errore")));
    }

    // The tooltips of the designed capacitors: the nearest standard values in the locale's
    // format, and what the nearest E24 pair gives with the design's R.
    void designTooltips_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("z");
        QTest::addColumn<QString>("c1First");
        QTest::addColumn<QString>("c2First");
        QTest::addColumn<QString>("second");
        QTest::newRow("example, comma")
            << ItalianLocale() << "0.707106781"
            << QString::fromUtf8("Valori normalizzati più vicini: E12 22 nF (-2,26 %), "
                                 "E24 22 nF (-2,26 %), E96 22,6 nF (+0,41 %)")
            << QString::fromUtf8("Valori normalizzati più vicini: E12 12 nF (+6,63 %), "
                                 "E24 11 nF (-2,26 %), E96 11,3 nF (+0,41 %)")
            << QString::fromUtf8("Coppia E24 C1 = 22 nF, C2 = 11 nF con R = 10 kohm: frequenza "
                                 "naturale f0 = 1023,1 Hz, ζ = 0,7071, ft = 1023,1 Hz");
        // The pair line describes the rounded values, not the design: 39 nF and 10 nF give sqrt(10
        // / 39) = 0.5064, although z = 0.5 was asked for.
        QTest::newRow("z 0.5, point")
            << EnglishLocale() << "0.5"
            << QString::fromUtf8("Valori normalizzati più vicini: E12 39 nF (-3.68 %), "
                                 "E24 39 nF (-3.68 %), E96 40.2 nF (-0.72 %)")
            << QString::fromUtf8("Valori normalizzati più vicini: E12 10 nF (-1.21 %), "
                                 "E24 10 nF (-1.21 %), E96 10.2 nF (+0.77 %)")
            << QString::fromUtf8("Coppia E24 C1 = 39 nF, C2 = 10 nF con R = 10 kohm: frequenza "
                                 "naturale f0 = 805.91 Hz, ζ = 0.5064, ft = 1019.3 Hz");
        // C1 is below the smallest double, C2 about 1 / (4 pi ft R): no pair to tell of.
        QTest::newRow("C1 n.d.: no tooltip there, no second line")
            << ItalianLocale() << "1e200" << QString()
            << QString::fromUtf8("Valori normalizzati più vicini: E12 8,2 nF (+3,04 %), "
                                 "E24 8,2 nF (+3,04 %), E96 7,87 nF (-1,10 %)")
            << QString();
        // Preferred values are positive, so a design with negative capacitors gets no text at all,
        // though its captions are still shown.
        QTest::newRow("negative design: no tooltip")
            << ItalianLocale() << "-0.5" << QString() << QString() << QString();
    }
    void designTooltips() {
        QFETCH(QLocale, locale);
        QFETCH(QString, z);
        QFETCH(QString, c1First);
        QFETCH(QString, c2First);
        QFETCH(QString, second);
        QLocale::setDefault(locale);
        Form1Fixture fixture;
        ApplyEdits(fixture, {"Text1=" + z, "Text2=1000", "Text4=10"});
        fixture.click("Command1");
        // Joins the two lines as the window does. Without a first line there is no tooltip at all,
        // and without a second line the first stands alone with no trailing line break.
        const auto expected = [&second](const QString& first) {
            return first.isEmpty() || second.isEmpty() ? first : first + '\n' + second;
        };
        QCOMPARE(fixture.control<QLabel>("Label13")->toolTip(), expected(c1First));
        QCOMPARE(fixture.control<QLabel>("Label19")->toolTip(), expected(c2First));
    }

    // The tooltips of the designed capacitors as shown: each line within the width of the
    // main window, the words those of the text, and neither box covered (C2's tooltip would
    // hide nothing, C1's shown under the cursor hid C2's value). A large tooltip font makes
    // both lines wrap.
    void designTooltipsFit_data() {
        // A scale of 1 keeps the usual tooltip font and 2 doubles it, which forces the lines to
        // wrap.
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("fontScale");
        QTest::newRow("C1") << "Label13" << 1;
        QTest::newRow("C2") << "Label19" << 1;
        QTest::newRow("C1, large font") << "Label13" << 2;
        QTest::newRow("C2, large font") << "Label19" << 2;
    }
    void designTooltipsFit() {
        QFETCH(QString, box);
        QFETCH(int, fontScale);
        QLocale::setDefault(ItalianLocale());
        // The tooltip font is shared by the whole process, so the original is kept and put back
        // once the text has been read.
        const QFont tipFont = QToolTip::font();
        QFont large = tipFont;
        large.setPointSizeF(tipFont.pointSizeF() * fontScale);
        QToolTip::setFont(large);
        Form1Fixture fixture;
        fixture.form->show();
        // The window must be on screen first, because the tooltip is placed in global coordinates
        // taken from the label.
        QVERIFY(QTest::qWaitForWindowExposed(fixture.form));
        // The labels have no tooltip until a design has been made.
        fixture.click("Command1");
        QLabel* label = fixture.control<QLabel>(box);
        const QPoint inside = label->rect().center();
        // Sending the help event directly does what resting the cursor on the label would do,
        // without waiting for the hover delay.
        QHelpEvent help(QEvent::ToolTip, inside, label->mapToGlobal(inside));
        QApplication::sendEvent(label, &help);

        QLabel* tip = nullptr;
        // Qt shows a tooltip in a top-level label of its own with this object name. Testing
        // visibility skips one that is still alive from an earlier tooltip.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
                tip = qobject_cast<QLabel*>(widget);
        QVERIFY(tip);
        const QString shown = tip->text();
        QToolTip::hideText();
        QToolTip::setFont(tipFont);
        // Wrapping turns some blanks into line breaks. Reducing both to blanks compares the words
        // and ignores where the lines were broken.
        const auto words = [](QString text) {
            return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        };
        QCOMPARE(words(shown), words(label->toolTip()));
        const int width = fixture.form->width();
        QVERIFY2(tip->width() <= width, qPrintable(QString::number(tip->width())));
        const QFontMetrics metrics(tip->font());
        // Each line is measured as well as the window, so a text wider than its own tooltip is
        // also found.
        for (const QString& line : shown.split(QLatin1Char('\n')))
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        // The stored tooltip has two lines and so one break. If both lines wrap there are at least
        // four lines, which means three breaks or more.
        if (fontScale > 1)
            QVERIFY(shown.count(QLatin1Char('\n')) >= 3);
        // The tooltip is a top-level window, so its position is already global; the boxes are
        // mapped to global coordinates to match. Both boxes are tested, whichever one was hovered.
        const QRect tipArea(tip->pos(), tip->size());
        for (const char* name : {"Label13", "Label19"}) {
            const QLabel* value = fixture.control<QLabel>(name);
            const QRect valueArea(value->mapToGlobal(QPoint(0, 0)), value->size());
            QVERIFY2(!tipArea.intersects(valueArea), name);
        }
    }

    // A tooltip belongs to the value its box shows: none before "Calcola", none after
    // "Azzera", kept when "Calcola" refuses and keeps the boxes, gone with a value.
    void designTooltipsFollowTheBoxes() {
        QLocale::setDefault(ItalianLocale());
        Form1Fixture fixture;
        // Reads both labels afresh on each call, so the same expression can be compared after
        // every step.
        const auto tooltips = [&fixture] {
            return QStringList{fixture.control<QLabel>("Label13")->toolTip(),
                               fixture.control<QLabel>("Label19")->toolTip()};
        };
        const QStringList none{QString(), QString()};
        QCOMPARE(tooltips(), none);
        fixture.click("Command1");
        const QStringList designed = tooltips();
        QVERIFY(designed[0].startsWith(QStringLiteral("Valori normalizzati")));
        QVERIFY(designed[1].startsWith(QStringLiteral("Valori normalizzati")));
        fixture.click("Command2");
        QCOMPARE(tooltips(), none);
        // "Azzera" has emptied the design fields, so the example is typed again before the next
        // design.
        ApplyEdits(fixture, {"Text1=0.707106781", "Text2=1000", "Text4=10"});
        fixture.click("Command1");
        QCOMPARE(tooltips(), designed);
        // A zero z is refused with a message. The boxes keep their old values, and so the old
        // tooltips still describe what is shown.
        fixture.setText("Text1", "0");
        fixture.click("Command1");
        QCOMPARE(Captured(fixture), QStringList{Q(messages::kZeroZ)});
        QCOMPARE(tooltips(), designed);
        // With this z the value of C1 is too small for a double, while C2 still has one. C1 loses
        // its tooltip, and C2 loses the pair line, which needs both.
        fixture.setText("Text1", "1e200");
        fixture.click("Command1");
        QCOMPARE(fixture.caption("Label13"), QStringLiteral("n.d."));
        QCOMPARE(tooltips()[0], QString());
        QVERIFY(!tooltips()[1].contains('\n'));
    }

    // A text beyond the 32767 characters of a default QLineEdit reaches the check and the
    // reading whole, pasted from the clipboard or inserted as typing does.
    void longPastedText_data() {
        QTest::addColumn<bool>("fromClipboard");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("c1");
        QTest::addColumn<QString>("c2");
        // 10^5 - 10^-99985: z = 1e5 once read.
        const QString nearly1e5 = QString(99990, '9') + "e-99985";
        QTest::newRow("about 1e5 in 99997 characters, pasted")
            << true << nearly1e5 << QStringList() << "795.77E-12"
            << "795.77E-02";
        QTest::newRow("about 1e5 in 99997 characters, inserted")
            << false << nearly1e5 << QStringList() << "795.77E-12"
            << "795.77E-02";
        // The letter lies beyond character 32767. A shortened text would be all digits and pass
        // the check; the whole text is refused, and the two captions keep their marks.
        QTest::newRow("a letter after 40000 digits")
            << true << QString(40000, '1') + "x" << QStringList{Q(messages::kZ.invalid)} << "prima"
            << "ancora";
    }
    void longPastedText() {
        QFETCH(bool, fromClipboard);
        QFETCH(QString, pasted);
        QFETCH(QStringList, messages);
        QFETCH(QString, c1);
        QFETCH(QString, c2);
        Form1Fixture fixture;
        // Text1 is emptied first because both ways of entering text add to what the box already
        // holds.
        ApplyEdits(fixture, {"Text1=", "Text2=1000", "Text4=10"});
        fixture.control<QLabel>("Label13")->setText("prima");
        fixture.control<QLabel>("Label19")->setText("ancora");
        QLineEdit* box = fixture.box("Text1");
        if (fromClipboard) {
            QGuiApplication::clipboard()->setText(pasted);
            box->paste();
        } else {
            box->insert(pasted);
        }
        QCOMPARE(box->text().size(), pasted.size());
        // A plain condition is used instead of QCOMPARE, so a failure does not print almost 100000
        // characters. The sizes were compared just before and would show a shortened text.
        QVERIFY(box->text() == pasted);
        fixture.click("Command1");
        QCOMPARE(Captured(fixture), messages);
        QCOMPARE(fixture.caption("Label13"), c1);
        QCOMPARE(fixture.caption("Label19"), c2);
    }

    // The same suggestion is written twice. Label28 is for reading and follows the locale, while
    // Text4 is an input field and keeps the point that the design command requires.
    void suggestResistance_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("ft");
        QTest::addColumn<QString>("label28");
        QTest::addColumn<QString>("text4");
        QTest::newRow("1000 Hz, point") << EnglishLocale() << "1000"
                                        << "10.0E+00"
                                        << "10.0E+00";
        QTest::newRow("1000 Hz, comma") << ItalianLocale() << "1000"
                                        << "10,0E+00"
                                        << "10.0E+00";
        QTest::newRow("5 Hz, top of its band") << ItalianLocale() << "5"
                                               << "10,0E+03"
                                               << "10.0E+03";
        // Together with the row above, this fixes the edge of a band: 5 Hz still belongs to the
        // lower band, and the next value up gives a tenth of the resistance. The two rows around
        // 100 kHz do the same for that edge.
        QTest::newRow("just above 5 Hz") << EnglishLocale() << "5.000001"
                                         << "10.0E+02"
                                         << "10.0E+02";
        QTest::newRow("20 kHz, comma") << ItalianLocale() << "20000"
                                       << "27,0E-01"
                                       << "27.0E-01";
        QTest::newRow("100 kHz") << EnglishLocale() << "100000"
                                 << "18.0E-01"
                                 << "18.0E-01";
        QTest::newRow("above 100 kHz") << ItalianLocale() << "100000.5"
                                       << "10,0E-02"
                                       << "10.0E-02";
        // A frequency outside the bands gives a zero resistance as text, not a message.
        QTest::newRow("0.5 Hz, no band") << ItalianLocale() << "0.5"
                                         << "00,0E+00"
                                         << "00.0E+00";
        QTest::newRow("empty, no message") << EnglishLocale() << ""
                                           << "00.0E+00"
                                           << "00.0E+00";
        // This command does not check the text. Reading stops at the comma, so "1,5" counts as 1
        // Hz, whereas the design command refuses a comma.
        QTest::newRow("comma text reads 1") << EnglishLocale() << "1,5"
                                            << "10.0E+03"
                                            << "10.0E+03";
        QTest::newRow("letters read 0") << ItalianLocale() << "abc"
                                        << "00,0E+00"
                                        << "00.0E+00";
    }
    // No input leads to a message here, and the field turns blue for each row, even when the
    // suggestion is zero.
    void suggestResistance() {
        QFETCH(QLocale, locale);
        QFETCH(QString, ft);
        QFETCH(QString, label28);
        QFETCH(QString, text4);
        QLocale::setDefault(locale);
        Form1Fixture fixture;
        fixture.setText("Text2", ft);
        fixture.click("Command4");
        QCOMPARE(Captured(fixture), QStringList());
        QCOMPARE(fixture.caption("Label28"), label28);
        QCOMPARE(fixture.text("Text4"), text4);
        QCOMPARE(forms::TextColour(fixture.box("Text4")), QColor(0, 0, 255));
        COMPARE_DOUBLE(fixture.state->Ft, ReadNumber(ft.toStdString()), 0);
    }

    // Once blue, Text4 stays blue; the suggested text feeds the design and the verification.
    void suggestedResistanceFlow() {
        QLocale::setDefault(ItalianLocale());
        Form1Fixture fixture;
        fixture.setText("Text2", "20000");
        fixture.click("Command4");
        fixture.click("Command1");
        // 27.0E-01 is 2.7 kohm. The product of ft and R is 20000 * 2.7 = 54000, 5.4 times that of
        // the example, and 22.508 / 5.4 gives about 4.168 nF.
        QCOMPARE(fixture.caption("Label13"), QString("416.81E-02")); // R read as 2.7 kohm
        fixture.click("Command7");
        // The text of Text4 is copied as it stands, without being read and written again, so the
        // exponent form reaches both resistor fields.
        QCOMPARE(fixture.text("Text7"), QString("27.0E-01"));
        QCOMPARE(fixture.text("Text8"), QString("27.0E-01"));
        // Restoring the example replaces the text of Text4 but not its colour.
        fixture.click("Command9");
        QCOMPARE(fixture.text("Text4"), QString("10"));
        QCOMPARE(forms::TextColour(fixture.box("Text4")), QColor(0, 0, 255));
        fixture.click("Command2");
        QCOMPARE(forms::TextColour(fixture.box("Text4")), QColor(0, 0, 255));
        QCOMPARE(fixture.caption("Label28"), QString("27,0E-01"));
        QCOMPARE(Captured(fixture), QStringList());
    }

    // Fills the window with every kind of content first, so that what "Azzera" empties can be told
    // from what it leaves alone.
    void clearFields() {
        Form1Fixture fixture;
        fixture.click("Command1");
        fixture.click("Command7");
        fixture.click("Command6");
        fixture.click("Command4");
        fixture.control<QRadioButton>("Option4")->click();
        fixture.control<QComboBox>("Combo1")->setCurrentIndex(2);
        // These are kept to show that clearing acts on the window alone: the stored analysis has
        // the same values afterwards.
        const double r1 = fixture.state->R1;
        const double maxMagnitude = fixture.state->MaxMagnitude;
        const QString suggested = fixture.caption("Label28");

        fixture.click("Command2");
        for (const QString& name : kTextBoxes)
            QVERIFY2(fixture.text(name).isEmpty(), qPrintable(name));
        for (const QString& name : kResultLabels)
            QVERIFY2(fixture.caption(name).isEmpty(), qPrintable(name));
        // The suggested R, the chosen range and the list selection are not among the things that
        // get cleared.
        QCOMPARE(fixture.caption("Label28"), suggested);
        QVERIFY(fixture.control<QRadioButton>("Option4")->isChecked());
        QCOMPARE(fixture.control<QComboBox>("Combo1")->currentText(), QString("100 Hz"));
        QCOMPARE(fixture.state->R1, r1);
        QCOMPARE(fixture.state->MaxMagnitude, maxMagnitude);
        QCOMPARE(Captured(fixture), QStringList());

        // Confirms that the fields are really empty for the next command, which now stops at its
        // first check.
        fixture.click("Command1");
        QCOMPARE(Captured(fixture), QStringList{Q(messages::kZ.empty)});
    }

    // "Command9" writes seven fields back. The four resistor and capacitor fields of the
    // verification, and any result on show, stay as the user left them.
    void exampleValues() {
        Form1Fixture fixture;
        fixture.click("Command2");
        ApplyEdits(fixture, {"Text6=1", "Text7=2", "Text8=3", "Text13=4"});
        fixture.control<QLabel>("Label35")->setText("0.50");
        fixture.click("Command9");
        const QList<std::pair<QString, QString>> expected{
            {"Text1", "0.707106781"}, {"Text2", "1000"},  {"Text4", "10"},    {"Text11", "200000"},
            {"Text12", "3"},          {"Text14", "1000"}, {"Text15", "1000"}, {"Text6", "1"},
            {"Text7", "2"},           {"Text8", "3"},     {"Text13", "4"}};
        for (const auto& [name, text] : expected)
            QCOMPARE(fixture.text(name), text);
        QCOMPARE(fixture.caption("Label35"), QString("0.50"));
        QCOMPARE(Captured(fixture), QStringList());
    }

    void insertDesignResults_data() {
        QTest::addColumn<QStringList>("before");   // buttons clicked first
        QTest::addColumn<QStringList>("expected"); // Text6, Text13, Text7, Text8
        QTest::newRow("after Calcola")
            << QStringList{"Command1"} << QStringList{"225.08E-01", "112.54E-01", "10", "10"};
        // Without a design the two result captions are empty, and these empty texts replace what
        // was typed for C1 and C2. R comes from Text4, which holds 10 from the start.
        QTest::newRow("before any Calcola") << QStringList{} << QStringList{"", "", "10", "10"};
        QTest::newRow("after Azzera")
            << QStringList{"Command1", "Command2"} << QStringList{"", "", "", ""};
        // The capacitors come from the earlier design while R is whatever Text4 holds now. The
        // command copies the current texts and calculates nothing.
        QTest::newRow("after R suggerita")
            << QStringList{"Command1", "Command4"}
            << QStringList{"225.08E-01", "112.54E-01", "10.0E+00", "10.0E+00"};
    }
    void insertDesignResults() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, expected);
        QLocale::setDefault(ItalianLocale());
        Form1Fixture fixture;
        // A word that no command produces shows that each field is overwritten, even when the new
        // text is empty.
        ApplyEdits(fixture, {"Text6=typed", "Text13=typed", "Text7=typed", "Text8=typed"});
        for (const QString& button : before)
            fixture.click(button);
        fixture.click("Command7");
        QCOMPARE((QStringList{fixture.text("Text6"), fixture.text("Text13"), fixture.text("Text7"),
                              fixture.text("Text8")}),
                 expected);
        QCOMPARE(Captured(fixture), QStringList());
    }

    void verificationOfTheExample_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("modulus");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("largest");
        QTest::newRow("point locale") << EnglishLocale() << "0.71"
                                      << "89.96"
                                      << "1.0";
        QTest::newRow("comma locale") << ItalianLocale() << "0,71"
                                      << "89,96"
                                      << "1,0";
    }
    // Runs the path a user would take: design, copy to the verification fields, verify. At 1000
    // Hz, the ft of the design, the gain is close to 1 / sqrt(2) = 0.707 and is shown as 0.71.
    void verificationOfTheExample() {
        QFETCH(QLocale, locale);
        QFETCH(QString, modulus);
        QFETCH(QString, phase);
        QFETCH(QString, largest);
        QLocale::setDefault(locale);
        Form1Fixture fixture;
        fixture.click("Command1");
        fixture.click("Command7");
        QCOMPARE(fixture.text("Text6"), QString("225.08E-01"));
        QCOMPARE(fixture.text("Text13"), QString("112.54E-01"));
        fixture.click("Command6");
        QCOMPARE(Captured(fixture), QStringList());
        QCOMPARE(fixture.caption("Label35"), modulus);
        QCOMPARE(fixture.caption("Label44"), phase);
        QCOMPARE(fixture.caption("Label50"), largest);

        const AnalysisState& state = *fixture.state;
        // The state holds ohm, farad and hertz, while the fields hold kohm, nF and MHz. The
        // capacitors equal the rounded captions, 22.508 and not the full design value, because the
        // verification reads the copied text.
        COMPARE_DOUBLE(state.R1, 10000, 1e-15);
        COMPARE_DOUBLE(state.R2, 10000, 1e-15);
        COMPARE_DOUBLE(state.C1, 22.508e-9, 1e-15);
        COMPARE_DOUBLE(state.C2, 11.254e-9, 1e-15);
        COMPARE_DOUBLE(state.Avo, 200000, 0);
        COMPARE_DOUBLE(state.Fc, 3e6, 1e-15);
        QCOMPARE(state.SampleCount, 1000);
        // The sweep leaves its last sample in Freq, not the frequency typed.
        COMPARE_DOUBLE(state.Freq, std::pow(10.0, 6.0 * 1001 / 1000), 1e-12);
        // N = 1000 leaves 1003 entries, so the size of the array must not be taken for the sample
        // count.
        QCOMPARE(state.MagnitudeSamples.size(), std::size_t(1003));
    }

    // C1 is the first field tested and starts empty. The command stops there, before R1 is stored
    // or any result is written.
    void verificationAtStart() {
        Form1Fixture fixture;
        FillWithSentinels(*fixture.state);
        fixture.click("Command6");
        QCOMPARE(Captured(fixture), QStringList{Q(messages::kC1.empty)});
        QCOMPARE(fixture.state->R1, kUntouched);
        QCOMPARE(fixture.caption("Label35"), QString());
    }

    void verificationRefusals_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Stored>("stored");
        // Adds two rows for one field, an empty text and a decimal comma. Both are refused before
        // anything is stored.
        const auto field = [](const char* tag, const char* name,
                              const messages::FieldMessages& pair) {
            QTest::newRow(qPrintable(QString("%1 empty").arg(tag)))
                << QStringList{QString("%1=").arg(name)} << Q(pair.empty) << Stored::Nothing;
            QTest::newRow(qPrintable(QString("%1 with a comma").arg(tag)))
                << QStringList{QString("%1=1,5").arg(name)} << Q(pair.invalid) << Stored::Nothing;
        };
        field("C1", "Text6", messages::kC1);
        field("R1", "Text7", messages::kR1);
        field("R2", "Text8", messages::kR2);
        field("Avo", "Text11", messages::kAvo);
        field("fc", "Text12", messages::kFc);
        field("C2", "Text13", messages::kC2);
        field("f", "Text14", messages::kF);
        field("N", "Text15", messages::kN);
        QTest::newRow("C1 and N bad: only C1")
            << QStringList{"Text6=x", "Text15="} << Q(messages::kC1.invalid) << Stored::Nothing;
        // The fields are tested one after another and the first bad one ends the test. Here f
        // comes before N, so the letters in N go unmentioned.
        QTest::newRow("f empty: N not tested")
            << QStringList{"Text14=", "Text15=x"} << Q(messages::kF.empty) << Stored::Nothing;
        // A bad text in R2 is reported rather than the zero in Avo, because the texts are tested
        // before a value is judged.
        QTest::newRow("R2 blank, Avo 0")
            << QStringList{"Text8= ", "Text11=0"} << Q(messages::kR2.invalid) << Stored::Nothing;
        QTest::newRow("Avo 0") << QStringList{"Text11=0"} << Q(messages::kZeroAvo)
                               << Stored::UpToAvo;
        // The minus sign reads as 0 and stops the command at Avo. Fc keeps its sentinel, so the
        // zero in that field was never stored.
        QTest::newRow("Avo minus sign, fc 0 not read")
            << QStringList{"Text11=-", "Text12=0"} << Q(messages::kZeroAvo) << Stored::UpToAvo;
        QTest::newRow("fc 0") << QStringList{"Text12=0"} << Q(messages::kZeroFc) << Stored::UpToFc;
        // This count exceeds the limit of 1000000. It is refused after f has been stored, so Freq
        // is set but SampleCount is not.
        QTest::newRow("N above the largest count")
            << QStringList{"Text15=2000000"} << Q(messages::kLargeN) << Stored::UpToFreq;
        QTest::newRow("N beyond the range")
            << QStringList{"Text15=1e999"} << Q(messages::kLargeN) << Stored::UpToFreq;
    }
    void verificationRefusals() {
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        QFETCH(Stored, stored);
        Form1Fixture fixture;
        ApplyEdits(fixture, kExampleVerification);
        // The order matters: a good run supplies results to preserve, then the sentinels replace
        // the state it stored and the message list is emptied, so later changes come from the
        // refused command.
        fixture.click("Command6"); // results to keep
        const QStringList results{fixture.caption("Label35"), fixture.caption("Label44"),
                                  fixture.caption("Label50")};
        FillWithSentinels(*fixture.state);
        fixture.messages.clear();

        ApplyEdits(fixture, edits);
        fixture.click("Command6");
        QCOMPARE(Captured(fixture), QStringList{message});
        QCOMPARE((QStringList{fixture.caption("Label35"), fixture.caption("Label44"),
                              fixture.caption("Label50")}),
                 results);

        const AnalysisState& state = *fixture.state;
        // R1, R2, C1, C2 and Avo are stored together. A command that gets past the text checks has
        // stored all five, even if it then refuses Avo.
        const bool avoStored = stored != Stored::Nothing;
        QCOMPARE(state.R1, avoStored ? 10000.0 : kUntouched);
        QCOMPARE(state.R2, avoStored ? 10000.0 : kUntouched);
        if (avoStored) {
            COMPARE_DOUBLE(state.C1, 22.508e-9, 1e-15);
            COMPARE_DOUBLE(state.C2, 11.254e-9, 1e-15);
        } else {
            QCOMPARE(state.C1, kUntouched);
            QCOMPARE(state.C2, kUntouched);
        }
        // When Avo itself is refused, its zero has already been stored; later refusals leave the
        // good 200000. Fc follows the same pattern on the next line.
        QCOMPARE(state.Avo, stored == Stored::UpToAvo ? 0.0 : avoStored ? 200000.0 : kUntouched);
        QCOMPARE(state.Fc, stored == Stored::UpToFc     ? 0.0
                           : stored == Stored::UpToFreq ? 3e6
                                                        : kUntouched);
        QCOMPARE(state.Freq, stored == Stored::UpToFreq ? 1000.0 : kUntouched);
        QCOMPARE(state.SampleCount, -777); // never stored by a refused command
        // MessageText records refusals based on a value. Those for an empty or invalid text leave
        // it alone, although the message is still shown.
        QCOMPARE(Q(state.MessageText), avoStored ? message : QString("untouched"));
    }

    // A small N brings a warning and the command carries on, unlike the refusals above. A count of
    // 0 or less also leaves no sweep to take a maximum from, so that result is "n.d.".
    void sampleCount_data() {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::addColumn<int>("sampleCount");
        QTest::addColumn<QString>("largest");
        const QStringList warning{Q(messages::kSmallN)};
        QTest::newRow("50: warning, then results") << "50" << warning << 50 << "1.0";
        QTest::newRow("99.5 rounds to 100") << "99.5" << QStringList{} << 100 << "1.0";
        // Halves go to the even neighbour: 99.5 and 100.5 both become 100. The warning looks at
        // the rounded count, so 99.5 brings none while 99.4, which becomes 99, does.
        QTest::newRow("100.5 rounds to 100") << "100.5" << QStringList{} << 100 << "1.0";
        QTest::newRow("99.4 rounds to 99") << "99.4" << warning << 99 << "1.0";
        QTest::newRow("0: no sweep") << "0" << warning << 0 << "n.d.";
        QTest::newRow("-5: no sweep") << "-5" << warning << -5 << "n.d.";
        QTest::newRow("minus sign reads 0") << "-" << warning << 0 << "n.d.";
        // A number below the range of the integer is held at the smallest 32-bit value instead of
        // wrapping round.
        QTest::newRow("far below the range")
            << "-1e999" << warning << std::numeric_limits<std::int32_t>::min() << "n.d.";
        // The limit itself is accepted without a message; larger counts are refused, as
        // verificationRefusals shows.
        QTest::newRow("the largest count")
            << "1000000" << QStringList{} << kMaxSampleCount << "1.0";
    }
    void sampleCount() {
        QFETCH(QString, n);
        QFETCH(QStringList, expectedMessages);
        QFETCH(int, sampleCount);
        QFETCH(QString, largest);
        Form1Fixture fixture;
        ApplyEdits(fixture, kExampleVerification + QStringList{"Text15=" + n});
        fixture.click("Command6");
        QCOMPARE(Captured(fixture), expectedMessages);
        QCOMPARE(fixture.state->SampleCount, sampleCount);
        QCOMPARE(fixture.caption("Label35"), QString("0.71")); // at f, whatever N
        QCOMPARE(fixture.caption("Label44"), QString("89.96"));
        QCOMPARE(fixture.caption("Label50"), largest);
        // The guard is needed because last() must not be called on an empty list.
        if (!expectedMessages.isEmpty())
            QCOMPARE(Q(fixture.state->MessageText), expectedMessages.last());
    }

    // Values beyond the range of doubles give results without a value, never a wrong number;
    // what still has a value keeps it.
    void extremeVerificationInputs_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("results"); // Label35, Label44, Label50
        const QString none = Q(std::string(nonfinite::kNoValue));
        QTest::newRow("C1 beyond the range")
            << QStringList{"Text6=1e999"} << QStringList{none, none, none};
        // An R1 too large for a double takes the value from all three results, since the gain at f
        // and the sweep both depend on it.
        QTest::newRow("R1 beyond the range")
            << QStringList{"Text7=1e999"} << QStringList{none, none, none};
        // The sweep chooses its own frequencies, so a lost f costs the modulus and phase at f but
        // not the maximum.
        QTest::newRow("f beyond the range: the sweep still has its maximum")
            << QStringList{"Text14=1e999"} << QStringList{none, none, "1.0"};
        QTest::newRow("Avo beyond the range, at 0 Hz: an ideal follower")
            << QStringList{"Text11=1e999", "Text14=0"} << QStringList{none, none, "1.0"};
    }
    // Such inputs are accepted without a message; the missing value is reported in the result
    // labels instead.
    void extremeVerificationInputs() {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, results);
        Form1Fixture fixture;
        ApplyEdits(fixture, kExampleVerification + edits);
        fixture.click("Command6");
        QCOMPARE(Captured(fixture), QStringList());
        QCOMPARE((QStringList{fixture.caption("Label35"), fixture.caption("Label44"),
                              fixture.caption("Label50")}),
                 results);
    }

    // Zero is a valid f, unlike a zero Avo or fc. At 0 Hz the stage has unit gain, shown with two
    // decimals.
    void verificationAtZeroHertz() {
        Form1Fixture fixture;
        ApplyEdits(fixture, kExampleVerification + QStringList{"Text14=0"});
        fixture.click("Command6");
        QCOMPARE(fixture.caption("Label35"), QString("1.00"));
        QCOMPARE(Captured(fixture), QStringList());
    }

    void optionButtonsExcludeEachOther() {
        Form1Fixture fixture;
        // Real mouse clicks are used, so that Qt's own exclusion between the buttons is what gets
        // tested.
        QTest::mouseClick(fixture.control<QRadioButton>("Option2"), Qt::LeftButton);
        QTest::mouseClick(fixture.control<QRadioButton>("Option5"), Qt::LeftButton);
        // Goes through every option button, so Option5 must be on and each of the others off.
        for (QRadioButton* option : fixture.form->findChildren<QRadioButton*>())
            QCOMPARE(option->isChecked(), option->objectName() == "Option5");
    }

    void exitDiscardsTheWindow() {
        Form1Fixture fixture;
        fixture.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.form));
        fixture.click("Command3");
        // After the exit button the form may already be gone or may just be hidden, waiting for
        // deletion. Testing the guarded pointer first avoids using a destroyed form.
        QVERIFY(!fixture.form.isNull() ? !fixture.form->isVisible() : true);
        // Deferred deletion waits for an event loop, and none is running at this point in the
        // test, so the pending deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The pointer becomes null when the form is destroyed, which proves that the window is
        // discarded and not merely closed.
        QVERIFY(fixture.form.isNull());
        QCOMPARE(Captured(fixture), QStringList());
    }

    // The context menus belong to their places: the verification menu to the verification
    // area, the design menu to the design area, the design-file menu to the rest of the
    // background. A right click on
    // a button, an option or a list opens neither; from the keyboard (the Menu key, Shift+F10)
    // the menu is the one of the area of the control that has the focus.
    void contextMenusBelongToTheirPlaces_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key"); // 0: a right click on the control
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("menu"); // empty: none
        const QString none;
        QTest::newRow("design frame") << "Shape2" << 0 << 0 << "DesignMenu";
        QTest::newRow("caption in the design area") << "Label27" << 0 << 0 << "DesignMenu";
        QTest::newRow("caption on the background") << "Label2" << 0 << 0 << "ProjectMenu";
        QTest::newRow("schematic") << "Image1" << 0 << 0 << "ProjectMenu";
        QTest::newRow("verification frame") << "Shape4" << 0 << 0 << "VerificationMenu";
        QTest::newRow("caption in the verification area")
            << "Label54" << 0 << 0 << "VerificationMenu";
        QTest::newRow("button on the background") << "Command4" << 0 << 0 << none;
        QTest::newRow("button in the verification area") << "Command6" << 0 << 0 << none;
        QTest::newRow("option button") << "Option1" << 0 << 0 << none;
        QTest::newRow("list") << "Combo1" << 0 << 0 << none;
        QTest::newRow("Menu key on a verification button")
            << "Command6" << int(Qt::Key_Menu) << int(Qt::NoModifier) << "VerificationMenu";
        QTest::newRow("Shift+F10 in a design field")
            << "Text1" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "DesignMenu";
        QTest::newRow("Menu key on the design's Calcola")
            << "Command1" << int(Qt::Key_Menu) << int(Qt::NoModifier) << "DesignMenu";
        QTest::newRow("Shift+F10 on a button outside both areas")
            << "Command4" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "ProjectMenu";
        QTest::newRow("Shift+F10 in a verification field")
            << "Text6" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "VerificationMenu";
    }
    void contextMenusBelongToTheirPlaces() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, menu);
        Form1Fixture fixture;
        fixture.form->show();
        // Waits for an active window, not just a visible one, because focus and key events depend
        // on it.
        QVERIFY(QTest::qWaitForWindowActive(fixture.form));
        QWidget* widget = fixture.control<QWidget>(control);
        // The helper runs the action and returns the names of the menus it opened, so the test can
        // compare the complete list.
        const QStringList menus = PopupsOpenedBy([&] {
            if (key == 0) {
                // A frame is clicked 4 pixels in from its corner, other controls at their centre.
                const QPoint at =
                    qobject_cast<forms::Shape*>(widget) ? QPoint(4, 4) : widget->rect().center();
                // The event carries the position both in the widget and on the screen, and it goes
                // straight to the widget, so the cursor is never moved.
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
                QApplication::sendEvent(widget, &event);
            } else {
                // The control needs the focus first, since the menu opened from the keyboard is
                // chosen by the focused control.
                widget->setFocus();
                QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            }
        });
        // Comparing lists also fails if a second menu opens as well, for instance when both a
        // control and the form answer the same event.
        QCOMPARE(menus, menu.isEmpty() ? QStringList() : QStringList{menu});
    }
};

// Creates the full application object that widgets, the clipboard and tooltips need.
QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
