// SPDX-License-Identifier: MIT
// The window "Amplificatore operazionale": opened from the verification area, a part of the
// catalogue chosen (its Avo and fc typed into the verification fields, its other figures held
// for the analyses), the user's own parts added, renamed, deleted and found again, a user file
// that cannot be read reported and left byte for byte as it was, and a refused field.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include "core/opamp_catalogue.h"
#include "files/opamp_library.h"
#include "files/project_file.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "ui/analyses/opamp_window.h"
#include "ui/kit/amplifier_choice.h"
#include "ui/kit/analysis_table.h"

namespace {

// A window of its own with its questions answered by the test.
struct WindowFixture {
    std::unique_ptr<OpAmpWindow> window = std::make_unique<OpAmpWindow>();
    QStringList messages;
    std::optional<QString> nextName;
    bool confirm = true;
    QStringList confirmations;
    QStringList written; // "avo|fc" for each write into the verification fields

    WindowFixture() {
        window->setMessageFunction(
            [this](const std::string& text) { messages << QString::fromStdString(text); });
        window->setTextQuestion(
            [this](QWidget*, const QString&, const QString&, const QString&) { return nextName; });
        window->setConfirmation([this](QWidget*, const QString& text) {
            confirmations << text;
            return confirm;
        });
        window->setVerificationWriter(
            [this](const QString& avo, const QString& fc) { written << avo + "|" + fc; });
        window->loadLibrary();
    }
    QComboBox* parts() const { return window->findChild<QComboBox*>("PartList"); }
    QLineEdit* field(const char* name) const {
        auto* found = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no field %s", name);
        }
        return found;
    }
    QPushButton* button(const char* name) const {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    int indexOf(const QString& text) const { return parts()->findText(text); }
};

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteLibraryFile(const QByteArray& bytes) {
    const QString path = UserOpAmpLibraryPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestOpAmpWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(!UserOpAmpLibraryPath().startsWith(QDir::homePath() + "/.local/share/skfilter"));
    }
    void init() {
        PinPointLocale();
        QFile::remove(UserOpAmpLibraryPath());
        kit::RunAmplifier() = {};
    }
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<OpAmpWindow*>(widget)) {
                delete widget;
            }
        }
        QFile::remove(UserOpAmpLibraryPath());
        kit::RunAmplifier() = {};
    }

    // With the verification fields empty the window opens all the same (it needs no circuit),
    // once: asked again, the open window comes back.
    void opensFromTheVerificationAreaOnly() {
        Form1Fixture main;
        const std::unique_ptr<QMenu> menu = main.form->makeVerificationMenu();
        QAction* entry = menu->findChild<QAction*>("OpAmpWindow");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Amplificatore operazionale\u2026"));
        QWidget* first = main.form->openAnalysis(*kit::FindAnalysis("OpAmpWindow"));
        QVERIFY(qobject_cast<OpAmpWindow*>(first));
        QVERIFY(main.messages.empty());
        QCOMPARE(first->windowTitle(), QStringLiteral("Amplificatore operazionale"));
        QVERIFY(!first->windowIcon().isNull());
        QCOMPARE(main.form->openAnalysis(*kit::FindAnalysis("OpAmpWindow")), first);
        QVERIFY(!kit::OpensFrom(kit::FindAnalysis("OpAmpWindow")->ways, kit::WayIn::PlotWindow));
    }

    // Choosing a part types its Avo and fc (MHz) into the main window's fields, and "Calcola
    // modulo e fase di Vo/Vi" then shows what it shows for those texts typed by hand.
    void choosingAPartTypesAvoAndFc_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("avo");
        QTest::addColumn<QString>("fc");
        QTest::newRow("TL072") << "TL072"
                               << "200000"
                               << "5.25";
        QTest::newRow("NE5532") << "NE5532"
                                << "50000"
                                << "10";
    }
    void choosingAPartTypesAvoAndFc() {
        QFETCH(QString, part);
        QFETCH(QString, avo);
        QFETCH(QString, fc);
        const auto fill = [](Form1Fixture& main) {
            const std::pair<const char*, const char*> texts[] = {
                {"Text6", "22.508"}, {"Text7", "10"},      {"Text8", "10"},    {"Text11", "1"},
                {"Text12", "1"},     {"Text13", "11.254"}, {"Text14", "1000"}, {"Text15", "1000"}};
            for (const auto& [name, text] : texts) {
                main.setText(name, text);
            }
        };
        Form1Fixture chosen;
        fill(chosen);
        OpAmpWindow* window = qobject_cast<OpAmpWindow*>(
            chosen.form->openAnalysis(*kit::FindAnalysis("OpAmpWindow")));
        QVERIFY(window);
        auto* list = window->findChild<QComboBox*>("PartList");
        const int index = list->findText(part);
        QVERIFY(index > 0);
        window->choosePart(index);
        QCOMPARE(chosen.text("Text11"), avo);
        QCOMPARE(chosen.text("Text12"), fc);
        QCOMPARE(kit::RunAmplifier().model, ModelOf(*FindOpAmp(part.toStdString())));
        QCOMPARE(kit::RunAmplifier().partName, part);
        QVERIFY(window->findChild<QLabel*>("PartSource")->text().contains("Fonti: "));
        // Shown in a few digits, taken with all of them.
        QVERIFY(window->findChild<QLineEdit*>("Ib")->text().size() < 8);
        QVERIFY(window->apply());
        QCOMPARE(kit::RunAmplifier().model, ModelOf(*FindOpAmp(part.toStdString())));

        Form1Fixture typed;
        fill(typed);
        typed.setText("Text11", avo);
        typed.setText("Text12", fc);
        chosen.click("Command6");
        typed.click("Command6");
        for (const char* result : {"Label35", "Label44", "Label50"}) {
            QCOMPARE(chosen.caption(result), typed.caption(result));
        }
        QVERIFY(chosen.messages.empty());
    }

    // The user's parts: added from the fields, found again in a new window, renamed, deleted
    // only once confirmed; a name that is taken or empty is refused and nothing is written.
    void userPartsAddRenameDeleteReopen() {
        {
            WindowFixture f;
            f.field("Avo")->setText("100000");
            f.field("Fc")->setText("2.5");
            f.field("En")->setText("4");
            f.nextName = "Mio";
            f.window->addPart();
            QCOMPARE(f.messages, QStringList());
            QCOMPARE(f.parts()->currentText(), QStringLiteral("Mio (utente)"));
            for (const QString& taken :
                 {QStringLiteral("Mio"), QStringLiteral("TL072"), QStringLiteral("  ")}) {
                f.nextName = taken;
                f.window->addPart();
            }
            QCOMPARE(f.messages.size(), 3);
            QVERIFY(f.messages[0].contains("\u00ABMio\u00BB"));
            QCOMPARE(f.window->userParts().size(), std::size_t{1});
        }
        const OpAmpLibrary stored = ReadOpAmpLibrary(UserOpAmpLibraryPath());
        QCOMPARE(stored.refusal, QString());
        QCOMPARE(stored.parts.size(), std::size_t{1});
        QCOMPARE(stored.parts[0].name, QStringLiteral("Mio"));
        QCOMPARE(*stored.parts[0].GainBandwidth, 2.5e6);
        QCOMPARE(*stored.parts[0].model.VoltageNoise, 4e-9);
        QVERIFY(!stored.parts[0].model.OutputResistance);
        {
            WindowFixture f;
            const int mine = f.indexOf(QStringLiteral("Mio (utente)"));
            QVERIFY(mine > 0);
            f.parts()->setCurrentIndex(mine);
            f.nextName = "Tuo";
            f.button("RenamePart")->click();
            QCOMPARE(f.parts()->currentText(), QStringLiteral("Tuo (utente)"));
            f.confirm = false;
            f.button("DeletePart")->click();
            QCOMPARE(f.confirmations.size(), 1);
            QVERIFY(f.confirmations[0].contains("\u00ABTuo\u00BB"));
            QCOMPARE(f.window->userParts().size(), std::size_t{1});
        }
        {
            WindowFixture f;
            f.parts()->setCurrentIndex(f.indexOf(QStringLiteral("Tuo (utente)")));
            f.button("DeletePart")->click();
            QCOMPARE(f.indexOf(QStringLiteral("Tuo (utente)")), -1);
        }
        WindowFixture f;
        QCOMPARE(f.parts()->count(), 1 + static_cast<int>(BuiltInOpAmps().size()));
        QCOMPARE(ReadOpAmpLibrary(UserOpAmpLibraryPath()).parts.size(), std::size_t{0});
        // A built-in part cannot be renamed or deleted.
        f.parts()->setCurrentIndex(1);
        QVERIFY(!f.button("RenamePart")->isEnabled() && !f.button("DeletePart")->isEnabled());
    }

    // A user file that cannot be taken is reported once, naming the file and the reason, and
    // is never written: the user's parts cannot be changed while it stands.
    void unreadableUserFileIsReportedAndKept_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << QByteArray("[\n  {\"nome\": \"A\",\n") << "riga 3, colonna 1";
        QTest::newRow("syntax error on line 2")
            << QByteArray("[\n {\"nome\" \"A\"}]") << "riga 2, colonna";
        QTest::newRow("an object, not a list") << QByteArray("{\"nome\": \"A\"}") << "array JSON";
        QTest::newRow("an entry without a name")
            << QByteArray("[{\"nome\": \"A\"}, {\"avo\": 1}]") << "l'elemento 2";
    }
    void unreadableUserFileIsReportedAndKept() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        WriteLibraryFile(bytes);
        WindowFixture f;
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages[0].contains(QDir::toNativeSeparators(UserOpAmpLibraryPath())),
                 qPrintable(f.messages[0]));
        QVERIFY2(f.messages[0].contains(reason), qPrintable(f.messages[0]));
        QVERIFY(!f.button("AddPart")->isEnabled());
        f.nextName = "B";
        f.window->addPart();
        f.window->choosePart(1);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(Contents(UserOpAmpLibraryPath()), bytes);
    }

    // A field that is not a number (or a figure that must be above 0 and is not) is named in
    // one message, and nothing is applied; empty fields and a negative offset are fine.
    void refusedFieldAppliesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named"); // empty: accepted
        QTest::newRow("ro not a number") << "Ro"
                                         << "12x"
                                         << "Resistenza d'uscita ro";
        QTest::newRow("slew rate of 0") << "Slew"
                                        << "0"
                                        << "Slew rate";
        QTest::newRow("negative noise") << "En"
                                        << "-3"
                                        << "Rumore di tensione en";
        QTest::newRow("comma decimals") << "Ccm"
                                        << "1,5"
                                        << "Capacit\u00E0 d'ingresso Ccm";
        QTest::newRow("swing beyond the supply") << "Swing"
                                                 << "20"
                                                 << "alimentazione";
        QTest::newRow("Avo of 0") << "Avo"
                                  << "0"
                                  << "Guadagno Avo";
        QTest::newRow("fc not a number") << "Fc"
                                         << "tre"
                                         << "fc non valida";
        QTest::newRow("negative offset") << "Vos"
                                         << "-0.5"
                                         << "";
        QTest::newRow("swing below the supply") << "Swing"
                                                << "1.5"
                                                << "";
    }
    void refusedFieldAppliesNothing() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        WindowFixture f;
        f.field("Isc")->setText("25");
        f.field("Supply")->setText("15");
        f.field(field.toLatin1().constData())->setText(text);
        QCOMPARE(f.window->apply(), named.isEmpty());
        if (named.isEmpty()) {
            QCOMPARE(f.messages, QStringList());
            QCOMPARE(*kit::RunAmplifier().model.OutputCurrent, 25e-3);
            QCOMPARE(*kit::RunAmplifier().model.Supply, 15.0);
        } else {
            QCOMPARE(f.messages.size(), 1);
            QVERIFY2(f.messages[0].contains(named), qPrintable(f.messages[0]));
            QCOMPARE(kit::RunAmplifier().model, OpAmpModel{});
            QCOMPARE(f.written, QStringList());
        }
    }

    // The design file carries the run's amplifier: none while nothing was applied (the file as
    // before), the chosen part's figures after; opening a design sets the amplifier it holds,
    // or none.
    void designFileCarriesTheAmplifier() {
        Form1Fixture main;
        QVERIFY(!main.form->project().amplifier);
        QCOMPARE(ProjectVersionOf(main.form->project()), 1);
        WindowFixture f;
        f.window->choosePart(f.indexOf(QStringLiteral("TL072H")));
        const Project saved = main.form->project();
        QVERIFY(saved.amplifier);
        QCOMPARE(saved.amplifier->partName, std::string("TL072H"));
        QCOMPARE(saved.amplifier->outputResistance, std::string("125"));
        QCOMPARE(ProjectVersionOf(saved), 2);
        const OpAmpModel chosen = kit::RunAmplifier().model;

        Project without = saved;
        without.amplifier.reset();
        main.form->applyProject(without);
        QCOMPARE(kit::RunAmplifier().model, OpAmpModel{});
        main.form->applyProject(saved);
        QCOMPARE(kit::RunAmplifier().partName, QStringLiteral("TL072H"));
        QCOMPARE(*kit::RunAmplifier().model.OutputResistance, *chosen.OutputResistance);
        QVERIFY(main.messages.empty());

        Project refused = saved;
        refused.amplifier->slewRate = "veloce";
        main.form->applyProject(refused);
        QCOMPARE(main.messages.size(), std::size_t{1});
        QVERIFY(main.messages[0].starts_with("Slew rate non valido"));
        QCOMPARE(kit::RunAmplifier().model, OpAmpModel{});
    }

    void everyControlHasAName() {
        WindowFixture f;
        for (const QWidget* child : f.window->findChildren<QWidget*>()) {
            if (child->inherits("QLineEdit") || child->inherits("QPushButton") ||
                child->inherits("QComboBox") || child->inherits("QLabel")) {
                QVERIFY2(!child->objectName().isEmpty() || child->parent()->inherits("QComboBox"),
                         child->metaObject()->className());
            }
        }
    }
};

QTEST_MAIN(TestOpAmpWindow)
#include "tst_opamp_window.moc"
