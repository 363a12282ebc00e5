// SPDX-License-Identifier: MIT
#include <QAction>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "files/project_file.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"

namespace {

// The title while no file is open. After opening or saving, an em dash and the name of the file
// follow it.
const QString kTitle = QStringLiteral("Passa basso con retroazione positiva e guadagno unitario");

// The texts of the eleven fields in the order of the file, and the plot choice.
struct WindowInputs {
    // Index i belongs to kProjectFields[i], both in inputs() and in setInputs(): 0 is zeta, 3 is
    // C1, 10 is N.
    QStringList texts;
    int option = 0; // 1 to 6, 0 for none
    int list1 = -1; // current index of Combo1, -1 for none
    int list2 = -1;
    // Compares the texts, the option and both lists, so one QCOMPARE covers the whole input side
    // of the window.
    friend bool operator==(const WindowInputs&, const WindowInputs&) = default;
};

// A main window whose messages and file dialogs the test answers.
struct ProjectFixture : Form1Fixture {
    // Grows over the life of the fixture and is not cleared, so an unchanged size proves that no
    // further dialog was asked.
    QStringList dialogs; // titles of the dialogs asked
    QString answer;      // what every dialog answers; empty: cancelled

    // The base class has built the form by the time this body runs. The handlers read answer when
    // they are called, so a test may set it after construction. They also keep the address of the
    // fixture, which must therefore not be copied or moved while the form can call them.
    ProjectFixture() {
        form->setOpenFileDialog([this](QWidget*, const OpenDialogRequest& request) {
            dialogs << request.title;
            return answer;
        });
        form->setSaveFileDialog([this](QWidget*, const SaveDialogRequest& request) {
            dialogs << request.title;
            return answer;
        });
    }

    // Reads the controls themselves and not the state behind them, so a test sees what the user
    // would see.
    WindowInputs inputs() const {
        WindowInputs now;
        for (const ProjectFieldKey& field : kProjectFields)
            now.texts << text(QString::fromLatin1(field.objectName));
        // The option stays 0 if no button is checked.
        for (int k = 1; k <= 6; ++k)
            if (control<QRadioButton>(QStringLiteral("Option%1").arg(k))->isChecked())
                now.option = k;
        now.list1 = control<QComboBox>(QStringLiteral("Combo1"))->currentIndex();
        now.list2 = control<QComboBox>(QStringLiteral("Combo2"))->currentIndex();
        return now;
    }
    // Fills the window without any check of the values. Option 0 leaves the buttons as they are
    // and does not clear a choice made before, so this is meant for a window where none is
    // checked.
    void setInputs(const WindowInputs& wanted) const {
        // value() gives an empty text beyond the end of the list, so a list that is too short
        // empties the remaining fields.
        for (std::size_t i = 0; i < kProjectFields.size(); ++i)
            setText(QString::fromLatin1(kProjectFields[i].objectName),
                    wanted.texts.value(static_cast<qsizetype>(i)));
        if (wanted.option > 0)
            control<QRadioButton>(QStringLiteral("Option%1").arg(wanted.option))->setChecked(true);
        // An index of -1 leaves the list with nothing chosen.
        control<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(wanted.list1);
        control<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(wanted.list2);
    }
    // The captions of the results, which opening a file must leave alone.
    QStringList results() const {
        // A sample of the captions, compared before and after opening a file.
        QStringList captions;
        for (const char* name : {"Label13", "Label19", "Label28", "Label35", "Label44", "Label50"})
            captions << caption(QString::fromLatin1(name));
        return captions;
    }
};

// A window that differs from every file of the tests: other texts, a fixed and a custom range
// chosen, results shown.
void MakeDistinct(ProjectFixture& fixture) {
    // The commands run before Text2 is changed, so the results come from the start texts.
    fixture.click(QStringLiteral("Command1")); // "Calcola": C1 and C2 shown
    fixture.click(QStringLiteral("Command7"));
    fixture.click(QStringLiteral("Command6"));
    // No file of these tests holds 4321, so a text left over from before the opening cannot pass
    // for one that was read.
    fixture.setText(QStringLiteral("Text2"), QStringLiteral("4321"));
    // The files choose 3 or 6 decades or none, so option 4 always has to change.
    fixture.control<QRadioButton>(QStringLiteral("Option4"))->setChecked(true);
    // The pair 2 and 4 appears in no file. Some share one half of it, such as 2 and 0 or 1 and 4,
    // but then the other half differs.
    fixture.control<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(2);
    fixture.control<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(4);
    // Drops whatever the commands above reported, so the tests count only the messages of the
    // opening.
    fixture.messages.clear();
}

// The same content as the window writes, but with several fields on a line. The row "truncated"
// relies on this layout for its line and column.
QByteArray ExampleFile() {
    return QByteArrayLiteral(
        "{\n  \"formato\": \"skfilter-progetto\",\n  \"versione\": 1,\n  \"campi\": {\n"
        "    \"zeta\": \"0.707106781\", \"ft\": \"1000\", \"R\": \"10\",\n"
        "    \"C1\": \"22.508\", \"C2\": \"11.254\", \"R1\": \"10\", \"R2\": \"10\",\n"
        "    \"Avo\": \"200000\", \"fc\": \"3\", \"f\": \"1000\", \"N\": \"1000\"\n  },\n"
        "  \"grafico\": { \"decadi\": 3 }\n}\n");
}

// contents with the text at from replaced by to; the text must be there.
QByteArray Replaced(QByteArray contents, const char* from, const char* to) {
    // A pattern that is not found ends the program; otherwise a row would test the unchanged file
    // without anyone noticing. Every occurrence is replaced, so the pattern must be specific
    // enough.
    if (!contents.contains(from))
        qFatal("no %s in the file", from);
    return contents.replace(from, to);
}

} // namespace

// Needed for the WindowInputs columns and their QFETCH; it has to stand at global scope.
Q_DECLARE_METATYPE(WindowInputs)

// The design file as the main window writes and reads it.
class ProjectFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    // Writes into the temporary folder and returns the full path. WriteOnly empties an existing
    // file, so the rows of a data test can share one name. The file is closed when the function
    // returns, before a form opens it.
    QString write(const char* name, const QByteArray& contents) const {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        // The count of bytes is compared as well, so a file written only in part stops the program
        // instead of passing as a damaged project.
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Runs once before the other tests; if it fails, Qt Test skips them. Every later test needs
    // the folder.
    void initTestCase() {
        PinPointLocale();
        QVERIFY(m_folder.isValid());
    }

    void saveThenOpen_data() {
        QTest::addColumn<WindowInputs>("saved");
        // C1 and C2 are typed with an exponent. 225.08E-01 equals 22.508, but it must come back in
        // the same spelling, which a file that stored numbers would lose.
        const QStringList example{"0.707106781", "1000",   "10", "225.08E-01", "112.54E-01", "10",
                                  "10",          "200000", "3",  "1000",       "1000"};
        QTest::newRow("example design, 3 decades") << WindowInputs{example, 3, -1, -1};
        // The lists do not start at the same value: index 0 of the lower one is 1 Hz, index 0 of
        // the upper one is 10 Hz. Index 5 of the upper list is therefore 1 MHz.
        QTest::newRow("custom range 1 Hz to 1 MHz") << WindowInputs{example, 0, 0, 5};
        // Index 2 is 100 Hz below and index 0 is 10 Hz above, a range that runs backwards. Saving
        // and opening keep it, as they only carry the choice.
        QTest::newRow("custom range the window refuses (100 Hz to 10 Hz)")
            << WindowInputs{example, 0, 2, 0};
        // Texts that are no proper numbers, with blanks at the ends, a Greek letter, quotation
        // marks and a backslash. None may be trimmed, corrected or refused on the way through the
        // file.
        QTest::newRow("refused texts, no range")
            << WindowInputs{{"1,5", "12abc", " 5", "5 ", "\u03B6", "-", "1.2.3", "e5", "--4",
                             "\"quoted\" \\ back", "99.5"},
                            0,
                            -1,
                            -1};
        QTest::newRow("every text empty, 6 decades")
            << WindowInputs{QStringList(11, QString()), 6, -1, -1};
    }
    void saveThenOpen() {
        QFETCH(WindowInputs, saved);
        // The rows share this file, so from the second row on the saving also replaces an existing
        // one.
        const QString path = m_folder.filePath(QStringLiteral("salvato.skf"));
        {
            // The writer lives only in this block. It is gone before the reader is built, so the
            // values can pass from one to the other only through the file.
            ProjectFixture writer;
            writer.setInputs(saved);
            writer.answer = path;
            writer.form->saveProjectAs();
            QCOMPARE(writer.dialogs, QStringList{QStringLiteral("Salva progetto con nome")});
            QCOMPARE(writer.messages, std::vector<std::string>{});
            QCOMPARE(writer.form->windowTitle(), kTitle + QStringLiteral(" \u2014 salvato.skf"));
        }
        ProjectFixture reader;
        // Without this step a value that the opening failed to set could match by chance, for
        // instance because it equals a start text.
        MakeDistinct(reader);
        // Taken after MakeDistinct, so the comparison below is with results that are really shown.
        const QStringList results = reader.results();
        const std::int32_t sampleCount = reader.state->SampleCount;
        QVERIFY(reader.form->openProject(path));
        QCOMPARE(reader.inputs(), saved);
        QCOMPARE(reader.messages, std::vector<std::string>{});
        // Opening computes nothing.
        QCOMPARE(reader.results(), results);
        QCOMPARE(reader.state->SampleCount, sampleCount);
        QCOMPARE(reader.form->windowTitle(), kTitle + QStringLiteral(" \u2014 salvato.skf"));
    }

    // The file is the documented JSON: the format, the version, the fields by their keys.
    void writtenFileHasTheDocumentedKeys() {
        ProjectFixture fixture;
        // Option3 stands for three decades, found again as "decadi": 3 at the end of the test.
        fixture.control<QRadioButton>(QStringLiteral("Option3"))->setChecked(true);
        // Text6 is the field C1. C2 is left alone and is expected as an empty text.
        fixture.setText(QStringLiteral("Text6"), QStringLiteral("22.508"));
        const QString path = m_folder.filePath(QStringLiteral("chiavi.skf"));
        fixture.answer = path;
        fixture.form->saveProject(); // no file yet: asks for a name
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(root.value(QLatin1String("formato")).toString(),
                 QStringLiteral("skfilter-progetto"));
        QCOMPARE(root.value(QLatin1String("versione")).toInt(), 1);
        const QJsonObject fields = root.value(QLatin1String("campi")).toObject();
        // An absent key would also give an empty toString(). With all eleven keys counted, the
        // empty C2 below is one that was written.
        QCOMPARE(fields.size(), 11);
        QCOMPARE(fields.value(QLatin1String("zeta")).toString(), QStringLiteral("0.707106781"));
        QCOMPARE(fields.value(QLatin1String("C1")).toString(), QStringLiteral("22.508"));
        QCOMPARE(fields.value(QLatin1String("C2")).toString(), QString());
        QCOMPARE(fields.value(QLatin1String("fc")).toString(), QStringLiteral("3"));
        // The whole object is compared, so "da" and "a" must not stand beside "decadi".
        const QJsonObject plot{{QStringLiteral("decadi"), 3}};
        QCOMPARE(root.value(QLatin1String("grafico")).toObject(), plot);
    }

    // Files that are read, and what they leave in the fields.
    void acceptedFiles_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<WindowInputs>("opened");
        const QStringList example{"0.707106781", "1000",   "10", "22.508", "11.254", "10",
                                  "10",          "200000", "3",  "1000",   "1000"};
        QTest::newRow("the documented example")
            << ExampleFile() << WindowInputs{example, 3, -1, -1};
        QStringList withoutC1 = example;
        // Index 3 is C1 in the order of the file.
        withoutC1[3].clear();
        QTest::newRow("missing key: its field empty")
            << Replaced(ExampleFile(), "\"C1\": \"22.508\", ", "")
            << WindowInputs{withoutC1, 3, -1, -1};
        // Opening must also clear: MakeDistinct has checked an option and set both lists, and none
        // of that may remain when the file has no plot.
        QTest::newRow("no fields, no plot: all empty")
            << QByteArray(R"({"formato": "skfilter-progetto", "versione": 1})")
            << WindowInputs{QStringList(11, QString()), 0, -1, -1};
        // The unknown values are an object with a list inside and a null, so they are skipped
        // whatever their kind.
        QTest::newRow("unknown keys ignored")
            << Replaced(ExampleFile(), "\"versione\": 1,",
                        "\"versione\": 1, \"autore\": {\"nome\": [1, 2]}, \"colore\": null,")
            << WindowInputs{example, 3, -1, -1};
        // In the file "da" and "a" are powers of ten: 1 is 10 Hz and 5 is 100 kHz. The upper list
        // starts at 10 Hz, so "a": 5 becomes index 4, while "da": 1 stays index 1.
        QTest::newRow("custom range 10 Hz to 100 kHz")
            << Replaced(ExampleFile(), "{ \"decadi\": 3 }", "{\"da\": 1, \"a\": 5}")
            << WindowInputs{example, 0, 1, 4};
        QTest::newRow("without a version: the first")
            << Replaced(ExampleFile(), "\"versione\": 1,", "") << WindowInputs{example, 3, -1, -1};
        // Three bytes of UTF-8 byte order mark come first and every line ends in CRLF, as some
        // editors save a text.
        QTest::newRow("byte order mark and CRLF")
            << QByteArray("\xEF\xBB\xBF") + ExampleFile().replace("\n", "\r\n")
            << WindowInputs{example, 3, -1, -1};
    }
    void acceptedFiles() {
        QFETCH(QByteArray, contents);
        QFETCH(WindowInputs, opened);
        const QString path = write("buono.skf", contents);
        ProjectFixture fixture;
        MakeDistinct(fixture);
        QVERIFY(fixture.form->openProject(path));
        // A file that is accepted is opened without any message, even when keys were missing or
        // unknown.
        QCOMPARE(fixture.messages, std::vector<std::string>{});
        QCOMPARE(fixture.inputs(), opened);
    }

    // Files that are refused: one message that names the file and the reason, and the window
    // exactly as it was.
    void refusedFiles_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        // The reasons are parts of the message. Where one breaks off after the column, the cause
        // given after it is not tested.
        QTest::newRow("not JSON") << QByteArray("C1 = 22.508\n")
                                  << "non \u00E8 un documento JSON valido (riga 1, colonna 1: "
                                     "valore non valido)";
        QTest::newRow("empty file")
            << QByteArray() << "non \u00E8 un documento JSON valido (riga 1, colonna 1:";
        QTest::newRow("truncated") << ExampleFile().left(ExampleFile().indexOf("\"Avo\""))
                                   << "non \u00E8 un documento JSON valido (riga 7, colonna 5:";
        // The stray x is the 25th character. Each zeta takes two bytes in UTF-8, so a count of
        // bytes would give column 27.
        QTest::newRow("bad JSON after a Greek letter, column in characters")
            << QByteArray("{\"campi\": {\"zeta\": \"\u03B6\u03B6\" x}}") << "(riga 1, colonna 25: ";
        QTest::newRow("a list, not an object")
            << QByteArray("[1, 2]") << "non \u00E8 un progetto di skfilter";
        QTest::newRow("unknown format") << Replaced(ExampleFile(), "skfilter-progetto", "altro")
                                        << "non \u00E8 un progetto di skfilter";
        QTest::newRow("no format")
            << Replaced(ExampleFile(), "\"formato\": \"skfilter-progetto\",", "")
            << "non \u00E8 un progetto di skfilter";
        // Version 2 is the newest that is read, so 3 is the first number to be refused as newer.
        QTest::newRow("newer version")
            << Replaced(ExampleFile(), "\"versione\": 1", "\"versione\": 3")
            << "\u00E8 un progetto della versione 3 del formato, pi\u00F9 recente della 2";
        QTest::newRow("version as a text")
            << Replaced(ExampleFile(), "\"versione\": 1", "\"versione\": \"1\"")
            << "la chiave \u00ABversione\u00BB deve essere un numero intero";
        QTest::newRow("version 0.5")
            << Replaced(ExampleFile(), "\"versione\": 1", "\"versione\": 0.5")
            << "la chiave \u00ABversione\u00BB deve essere un numero intero";
        // The fields are texts as typed, so the number 22.508 is refused rather than turned into a
        // text.
        QTest::newRow("field as a number")
            << Replaced(ExampleFile(), "\"C1\": \"22.508\"", "\"C1\": 22.508")
            << "il valore di \u00ABcampi.C1\u00BB deve essere un testo";
        // Unlike a missing key, which leaves its field empty, a null is refused.
        QTest::newRow("field null") << Replaced(ExampleFile(), "\"N\": \"1000\"", "\"N\": null")
                                    << "il valore di \u00ABcampi.N\u00BB deve essere un testo";
        // The version is missing too, but that alone is accepted as the first one; the refusal
        // comes from the list.
        QTest::newRow("fields as a list")
            << QByteArray(R"({"formato": "skfilter-progetto", "campi": ["1"]})")
            << "la chiave \u00ABcampi\u00BB deve essere un oggetto";
        QTest::newRow("plot as a number") << Replaced(ExampleFile(), "{ \"decadi\": 3 }", "3")
                                          << "la chiave \u00ABgrafico\u00BB deve essere un oggetto";
        // The window offers one to six decades, so 7 is the first value above the range.
        QTest::newRow("seven decades") << Replaced(ExampleFile(), "\"decadi\": 3", "\"decadi\": 7")
                                       << "\u00ABgrafico.decadi\u00BB deve essere un numero intero";
        // "a": 0 would mean 1 Hz, which the upper list does not offer; its first entry is 10 Hz,
        // or 1 in the file.
        QTest::newRow("upper list at 1 Hz")
            << Replaced(ExampleFile(), "{ \"decadi\": 3 }", "{\"da\": 0, \"a\": 0}")
            << "\u00ABgrafico.a\u00BB deve essere un numero intero da 1 a 6";
        // The plot is either "decadi" alone or "da" together with "a". Half a pair is refused
        // here, and both forms at once in the next row, with the same message.
        QTest::newRow("lower list alone")
            << Replaced(ExampleFile(), "{ \"decadi\": 3 }", "{\"da\": 2}")
            << "la chiave \u00ABgrafico\u00BB deve avere \u00ABdecadi\u00BB oppure";
        QTest::newRow("both ranges")
            << Replaced(ExampleFile(), "{ \"decadi\": 3 }", "{\"decadi\": 3, \"da\": 0, \"a\": 3}")
            << "la chiave \u00ABgrafico\u00BB deve avere \u00ABdecadi\u00BB oppure";
        // Valid JSON, but far beyond any design: refused before it is parsed.
        QTest::newRow("huge file")
            << Replaced(ExampleFile(), "\"versione\": 1,",
                        ("\"versione\": 1, \"note\": \"" + QByteArray(2 * 1024 * 1024, 'x') + "\",")
                            .constData())
            << "il file \u00E8 troppo grande per un progetto (pi\u00F9 di 1048576 byte)";
    }
    void refusedFiles() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        const QString path = write("rifiutato.skf", contents);
        ProjectFixture fixture;
        MakeDistinct(fixture);
        // Taken after MakeDistinct and before the opening, so a file that was applied in part
        // before its error was found would show as a difference.
        const WindowInputs before = fixture.inputs();
        const QStringList results = fixture.results();
        QVERIFY(!fixture.form->openProject(path));
        // QCOMPARE leaves the test if the count is wrong, so front() is not reached with an empty
        // vector.
        QCOMPARE(fixture.messages.size(), std::size_t(1));
        const QString message = QString::fromStdString(fixture.messages.front());
        QVERIFY2(
            message.startsWith(QStringLiteral("Il file \u00AB%1\u00BB non \u00E8 stato aperto: ")
                                   .arg(QDir::toNativeSeparators(path))),
            qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(fixture.inputs(), before);
        QCOMPARE(fixture.results(), results);
        QCOMPARE(fixture.form->windowTitle(), kTitle);
        // The refused file has not become the project's file, neither in the title nor as the
        // path.
        QVERIFY(fixture.form->projectPath().isEmpty());
    }

    void missingFileIsRefused() {
        ProjectFixture fixture;
        // No test writes a file of this name into the folder.
        QVERIFY(!fixture.form->openProject(m_folder.filePath(QStringLiteral("nessuno.skf"))));
        QCOMPARE(fixture.messages.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(fixture.messages.front())
                    .endsWith(QStringLiteral(": il file non esiste.")));
    }

    // A file that cannot be written: the message of the exports, and no name in the title.
    void unwritableFile() {
        ProjectFixture fixture;
        // The folder "manca" is not created by any test, and saving must not create it either.
        const QString path = m_folder.filePath(QStringLiteral("manca/progetto.skf"));
        fixture.answer = path;
        fixture.form->saveProjectAs();
        QCOMPARE(fixture.messages,
                 std::vector<std::string>{
                     QStringLiteral("Il file \u00AB%1\u00BB non \u00E8 stato scritto: la cartella "
                                    "non esiste.")
                         .arg(QDir::toNativeSeparators(path))
                         .toStdString()});
        // The name chosen in the dialog is shown only after the file has been written.
        QCOMPARE(fixture.form->windowTitle(), kTitle);
        QVERIFY(!QFile::exists(path));
    }

    // The keys, the menu of the background, and "Salva progetto" asking only the first time.
    void entriesAndShortcuts() {
        ProjectFixture fixture;
        QCOMPARE(fixture.form->windowTitle(), kTitle);
        // The caller owns the menu; it is destroyed with this pointer at the end of the test.
        const std::unique_ptr<QMenu> menu = fixture.form->makeProjectMenu();
        QStringList texts;
        QStringList keys;
        for (const QAction* action : menu->actions()) {
            texts << action->text();
            keys << action->shortcut().toString(QKeySequence::PortableText);
        }
        // The extra parentheses keep the preprocessor from taking the commas in the braces as
        // further arguments of the macro.
        QCOMPARE(texts, (QStringList{"Apri progetto\u2026", "Salva progetto",
                                     "Salva progetto con nome\u2026"}));
        QCOMPARE(keys, (QStringList{"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S"}));

        // Shortcuts are matched only in an active window, so the key clicks have to wait for this.
        fixture.form->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture.form));
        // Cancelled: nothing written, the title as it was.
        QTest::keyClick(fixture.form, Qt::Key_S, Qt::ControlModifier);
        // The answer is still empty, so the dialog was cancelled. It is the dialog for a new name,
        // because the project has no file yet.
        QCOMPARE(fixture.dialogs, QStringList{QStringLiteral("Salva progetto con nome")});
        QCOMPARE(fixture.form->windowTitle(), kTitle);

        const QString path = m_folder.filePath(QStringLiteral("tasti.skf"));
        // The cancelled attempt left no path behind, so the next Ctrl+S asks again and makes the
        // second dialog.
        fixture.answer = path;
        QTest::keyClick(fixture.form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fixture.dialogs.size(), 2);
        QVERIFY(QFile::exists(path));
        // A changed text shows that the save without a dialog really wrote the file, and did not
        // just skip the question.
        fixture.setText(QStringLiteral("Text1"), QStringLiteral("0.5"));
        QTest::keyClick(fixture.form, Qt::Key_S, Qt::ControlModifier); // the same file, no dialog
        QCOMPARE(fixture.dialogs.size(), 2);
        QString reason;
        QCOMPARE(ReadProjectFile(path, &reason)->field("zeta"), QStringLiteral("0.5"));

        // Asks for a name although the file is known. The answer is still the same path, so the
        // file is written again with zeta 0.5.
        QTest::keyClick(fixture.form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fixture.dialogs.last(), QStringLiteral("Salva progetto con nome"));
        // Emptied after the last save, so the 0.5 found after Ctrl+O can only come from the file.
        fixture.setText(QStringLiteral("Text1"), QString());
        QTest::keyClick(fixture.form, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(fixture.dialogs.last(), QStringLiteral("Apri progetto"));
        QCOMPARE(fixture.text(QStringLiteral("Text1")), QStringLiteral("0.5"));
        QCOMPARE(fixture.messages, std::vector<std::string>{});
    }

    void droppedFileIsOpened() {
        const QString path = write("trascinato.skf", ExampleFile());
        ProjectFixture fixture;
        // The events hold only a pointer to this object, so it must outlive both of them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent runs the handler before it returns, so the result can be checked on the next
        // line.
        QApplication::sendEvent(fixture.form, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.form, &drop);
        QCOMPARE(fixture.text(QStringLiteral("Text6")), QStringLiteral("22.508"));
        QCOMPARE(fixture.form->windowTitle(), kTitle + QStringLiteral(" \u2014 trascinato.skf"));

        // Text or two files at once are not taken.
        QMimeData two;
        // The same path twice still counts as two files.
        two.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
        QDragEnterEvent refused(at, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
        // Starts the event as not accepted, so it can end up accepted only if the form takes it.
        refused.ignore();
        QApplication::sendEvent(fixture.form, &refused);
        QVERIFY(!refused.isAccepted());
    }
};

// Creates a full application, which the widgets, the shortcuts and the drop events need.
QTEST_MAIN(ProjectFileTest)
#include "tst_project_file.moc"
