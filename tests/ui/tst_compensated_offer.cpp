// SPDX-License-Identifier: MIT
// "Progetta compensando l'amplificatore…" of the main window's design area: the capacitors for
// the verification's amplifier in a message that offers them, put into the verification fields
// only when the offer is accepted, the fields checked as their commands check them, and the
// design without such a pair.

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "core/circuit_figures.h"
#include "core/messages.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "ui/forms/message_box.h"
#include "ui/main_window/compensated_offer.h"

namespace {

// A slow amplifier (20 kHz crossover) under a 1 kHz Butterworth design of 10 kohm, so that
// the compensated capacitors differ well from those of "Calcola".
void FillFields(Form1Fixture& f) {
    const std::pair<const char*, const char*> texts[] = {
        {"Text1", "0.7071"}, {"Text2", "1000"},  {"Text4", "10"},      {"Text6", "1"},
        {"Text7", "1"},      {"Text8", "1"},     {"Text11", "100000"}, {"Text12", "0.02"},
        {"Text13", "1"},     {"Text14", "1000"}, {"Text15", "1000"}};
    for (const auto& [name, text] : texts) {
        f.setText(name, text);
    }
}

// Every text and tooltip of the window's fields and captions, by objectName.
QStringList Snapshot(const Form1& form) {
    QStringList texts;
    for (const QLineEdit* box : form.findChildren<QLineEdit*>()) {
        texts << box->objectName() + "=" + box->text();
    }
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        texts << label->objectName() + "=" + label->text() + "|" + label->toolTip();
    }
    return texts;
}

// The fixture's window with its question answered by answer and recorded.
struct OfferFixture : Form1Fixture {
    QStringList questions;
    bool answer = true;
    OfferFixture() {
        form->setQuestionFunction([this](const std::string& text) {
            questions << QString::fromStdString(text);
            return answer;
        });
    }
};

} // namespace

class TestCompensatedOffer : public QObject {
    Q_OBJECT

private slots:
    void init() { PinPointLocale(); }

    // The design area's menu: its entries (the higher-order design, then this one), then the
    // design file entries.
    void entryOfTheDesignMenu() {
        OfferFixture f;
        FillFields(f);
        const std::unique_ptr<QMenu> menu = f.form->makeDesignMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("DesignMenu"));
        QCOMPARE(menu->actions().at(0)->objectName(), QStringLiteral("HigherOrderDesign"));
        QAction* entry = menu->actions().at(1);
        QCOMPARE(entry->objectName(), QStringLiteral("CompensatedDesign"));
        QCOMPARE(entry->text(), QStringLiteral("Progetta compensando l'amplificatore\u2026"));
        QVERIFY(menu->actions().at(2)->isSeparator());
        QCOMPARE(menu->actions().at(3)->objectName(), QStringLiteral("OpenProject"));
        entry->trigger();
        QCOMPARE(f.questions.size(), 1);
    }

    // Accepted: C1 and C2 as the message showed them, R1 = R2 = R; the circuit of those fields
    // has the asked cut-off (to the five digits of the captions), which "Calcola"'s capacitors
    // miss with this amplifier.
    void acceptedOfferFillsTheVerification() {
        OfferFixture f;
        FillFields(f);
        QVERIFY(f.form->designForAmplifier());
        QCOMPARE(f.messages, std::vector<std::string>());
        QCOMPARE(f.questions.size(), 1);
        QVERIFY2(f.questions[0].contains("C1 = " + f.text("Text6") + " nF\nC2 = " +
                                         f.text("Text13") + " nF\nR1 = R2 = 10 kohm"),
                 qPrintable(f.questions[0]));
        QCOMPARE(f.text("Text7"), QStringLiteral("10"));
        QCOMPARE(f.text("Text8"), QStringLiteral("10"));
        const auto cutoff = [](double c1nF, double c2nF) {
            return RealCutoffHz({1e4, 1e4, c1nF * 1e-9, c2nF * 1e-9, 1e5, 2e4});
        };
        const double compensated = cutoff(ReadNumber(f.text("Text6").toStdString()),
                                          ReadNumber(f.text("Text13").toStdString()));
        QVERIFY2(std::fabs(compensated / 1000 - 1) < 2e-4,
                 qPrintable(QString::number(compensated, 'g', 15)));
        f.click("Command1");
        const double ideal = cutoff(ReadNumber(f.caption("Label13").toStdString()),
                                    ReadNumber(f.caption("Label19").toStdString()));
        QVERIFY2(std::fabs(ideal / 1000 - 1) > 1e-3, qPrintable(QString::number(ideal, 'g', 15)));
    }

    // The question is a modal box whose text can be selected and copied, No by default; Sì
    // accepts.
    void questionBoxCanBeCopiedFrom_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("S\u00EC") << true;
        QTest::newRow("No") << false;
    }
    void questionBoxCanBeCopiedFrom() {
        QFETCH(bool, yes);
        QString seen;
        QTimer::singleShot(0, [&seen, yes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("S\u00EC"));
            seen = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QCOMPARE(forms::AskQuestionBox(nullptr, "C1 = 209.45E-01 nF"), yes);
        QCOMPARE(seen, QStringLiteral("C1 = 209.45E-01 nF"));
    }

    // Refused: nothing the window shows changes, and nothing is stored.
    void refusedOfferChangesNothing() {
        OfferFixture f;
        FillFields(f);
        f.answer = false;
        const QStringList before = Snapshot(*f.form);
        QVERIFY(!f.form->designForAmplifier());
        QCOMPARE(f.questions.size(), 1);
        QCOMPARE(Snapshot(*f.form), before);
        QCOMPARE(f.state->Ft, 0.0);
        QCOMPARE(f.state->C1, 0.0);
        QCOMPARE(f.state->Avo, 0.0);
    }

    // A refused field: the one message of its command, no offer, nothing changed.
    void fieldsCheckedAsTheirCommands_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("z empty") << "Text1"
                                 << "" << QString::fromStdString(messages::kZ.empty);
        QTest::newRow("R zero") << "Text4"
                                << "0" << QString::fromStdString(messages::kZeroR);
        QTest::newRow("Avo zero") << "Text11"
                                  << "0" << QString::fromStdString(messages::kZeroAvo);
        QTest::newRow("f empty") << "Text14"
                                 << "" << QString::fromStdString(messages::kF.empty);
        QTest::newRow("fc not a number") << "Text12"
                                         << "0,1" << QString::fromStdString(messages::kFc.invalid);
        QTest::newRow("cut-off above the crossover")
            << "Text2"
            << "2000000" << QString::fromUtf8(kNoCompensatedDesign);
    }
    void fieldsCheckedAsTheirCommands() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        OfferFixture f;
        FillFields(f);
        f.setText(field, text);
        const QStringList before = Snapshot(*f.form);
        QVERIFY(!f.form->designForAmplifier());
        QCOMPARE(f.messages, std::vector<std::string>{message.toStdString()});
        QCOMPARE(f.questions, QStringList());
        QCOMPARE(Snapshot(*f.form), before);
    }
};

QTEST_MAIN(TestCompensatedOffer)
#include "tst_compensated_offer.moc"
