// SPDX-License-Identifier: MIT
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "files/project_file.h"
#include "files/whole_file.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/questions.h"
#include "ui/main_window/recent_projects.h"

namespace {

// The whole title of a window without a file. TitleOf appends to it, so a check against kTitle
// alone also proves that no file name and no mark are shown.
const QString kTitle = QStringLiteral("Passa basso con retroazione positiva e guadagno unitario");

// What is changed in a window that holds a file.
enum class Change { Field, Option, List, FieldAndBack };

// The ways a window lets go of its design.
enum class Way { Close, Exit, OpenDialog, Drop, CommandLine, Recent };

// TitleOf("mio.skf", true) gives kTitle, a spaced em dash and "mio.skf*"; with false the asterisk
// is left out.
QString TitleOf(const char* file, bool mark) {
    return kTitle + QStringLiteral(" \u2014 ") + QLatin1String(file) +
           (mark ? QStringLiteral("*") : QString());
}

// A main window whose messages and file dialogs the test answers.
struct DocumentFixture : Form1Fixture {
    // One path serves both the open and the save dialog, and it stays set until the next step
    // changes it.
    QString answer; // what the file dialogs answer

    // Both lambdas capture this and read answer only when a dialog is asked for, so a test sets
    // answer just before the step that needs it. The fixture has to stay at its address while the
    // form can still call them.
    DocumentFixture() {
        form->setOpenFileDialog([this](QWidget*, const OpenDialogRequest&) { return answer; });
        form->setSaveFileDialog([this](QWidget*, const SaveDialogRequest&) { return answer; });
    }
    void saveAs(const QString& path) {
        answer = path;
        form->saveProjectAs();
    }
    // Plays a drag from a file manager. Qt hands a drop to the widget that accepted the drag enter
    // before it, so the enter event has to go first. Both events only point to data, which
    // therefore lives until the function returns.
    void drop(const QString& path) const {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        QDropEvent drop(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &drop);
    }
    // Triggers the entry of "Progetti recenti" with this objectName.
    void openRecent(const QString& name) const {
        // The menu is built afresh on each call, so it shows the list as it is now. It owns its
        // entries and has to outlive the trigger below.
        const std::unique_ptr<QMenu> menu = form->makeProjectMenu();
        auto* entry = menu->findChild<QAction*>(name);
        // qFatal ends the whole run. A QVERIFY here would only leave this helper, and the calling
        // test would go on as if the entry had been triggered.
        if (!entry)
            qFatal("no entry %s", qPrintable(name));
        entry->trigger();
    }
    // The entries of "Progetti recenti", and whether the submenu can be opened.
    QStringList recentEntries(bool* enabled) const {
        // The texts are copied out because the actions go away with the menu at the end of the
        // call. The enabled pointer is written without a check, so it must not be null.
        const std::unique_ptr<QMenu> menu = form->makeProjectMenu();
        auto* recent = menu->findChild<QMenu*>(QStringLiteral("RecentProjects"));
        *enabled = recent->isEnabled();
        QStringList texts;
        for (const QAction* action : recent->actions())
            texts << action->text();
        return texts;
    }
    // Only OpenDialog, Drop and CommandLine use other. Close and Exit ignore it, and Recent takes
    // the second entry of the list, so a caller that wants other there must have saved it just
    // before the current file.
    void letGo(Way way, const QString& other) {
        switch (way) {
        case Way::Close:
            form->close();
            break;
        case Way::Exit:
            click(QStringLiteral("Command3"));
            break;
        case Way::OpenDialog:
            answer = other;
            form->openProjectWithDialog();
            break;
        case Way::Drop:
            drop(other);
            break;
        case Way::CommandLine:
            form->openProjectAfterAsking(other);
            break;
        case Way::Recent:
            openRecent(QStringLiteral("RecentProject2"));
            break;
        }
    }
};

// An unreadable file gives the reason in place of the field, so a failing QCOMPARE prints why the
// file could not be read.
QString FileField(const QString& path, const char* key) {
    QString reason;
    const std::optional<Project> project = ReadProjectFile(path, &reason);
    return project ? project->field(key) : reason;
}

} // namespace

// QTest keeps the values of a data column as meta types, which these enums become here. The macro
// has to stand outside any namespace, hence after the closing brace above.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Way)

// A window that holds a design file treats it as a document: it marks its changes and asks
// before it lets them go; one without a file behaves as it always did.
class DesignDocumentTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    // The tests share one folder, and the data rows write the same names again and again. A test
    // therefore has to save its files itself before it relies on what they contain.
    QString path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

private slots:
    void initTestCase() {
        PinPointLocale();
        QVERIFY(m_folder.isValid());
        // Test mode turns the writable locations of QStandardPaths to places meant for tests, away
        // from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
    }
    // QTest calls this before each data row as well as before each plain test, so files saved by
    // earlier rows are not in the list. The first check of recentProjects needs it empty.
    void init() { QSettings().remove(QStringLiteral("recentProjects")); }

    void markWhileChanged_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("marked");
        QTest::newRow("a field") << Change::Field << true;
        QTest::newRow("an option of the fixed ranges") << Change::Option << true;
        QTest::newRow("the lists of the custom range") << Change::List << true;
        // No mark is expected here, so the mark has to follow the difference from the saved design
        // and not the mere fact that something was typed.
        QTest::newRow("a field changed and typed back") << Change::FieldAndBack << false;
    }
    // The mark comes with a change and goes with the save; without a file there is none.
    void markWhileChanged() {
        // The same change is made in two windows, first in one without a file and then in one that
        // has just been saved, so only the file can account for the difference.
        QFETCH(Change, change);
        QFETCH(bool, marked);
        const auto makeChange = [change](const DocumentFixture& window) {
            switch (change) {
            case Change::Field:
                window.setText(QStringLiteral("Text2"), "4321");
                break;
            case Change::Option:
                // This counts as a change only if Option4 was not already chosen when the file was
                // saved.
                window.control<QRadioButton>(QStringLiteral("Option4"))->setChecked(true);
                break;
            case Change::List: // the custom range counts once both lists are chosen
                window.control<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(2);
                window.control<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(4);
                break;
            case Change::FieldAndBack:
                window.setText(QStringLiteral("Text2"), "4321");
                // 1000 has to be the text the field held at the save; with another number the row
                // would end with a mark.
                window.setText(QStringLiteral("Text2"), "1000");
                break;
            }
        };
        DocumentFixture without;
        makeChange(without);
        QCOMPARE(without.shownTitle(), kTitle);
        QVERIFY(!without.form->isWindowModified());

        DocumentFixture fixture;
        fixture.saveAs(path("segnato.skf"));
        QCOMPARE(fixture.shownTitle(), TitleOf("segnato.skf", false));
        makeChange(fixture);
        QCOMPARE(fixture.form->isWindowModified(), marked);
        QCOMPARE(fixture.shownTitle(), TitleOf("segnato.skf", marked));
        // The path given to saveAs is still in answer, so the design would reach the same file
        // even if a dialog were asked.
        fixture.form->saveProject();
        QVERIFY(!fixture.form->isWindowModified());
        QCOMPARE(fixture.shownTitle(), TitleOf("segnato.skf", false));
        QCOMPARE(fixture.messages, std::vector<std::string>{});
    }

    void eachWayAsks_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("answer");
        const std::pair<Way, const char*> ways[] = {
            {Way::Close, "title bar"},          {Way::Exit, "Esci"},
            {Way::OpenDialog, "Apri"},          {Way::Drop, "dropped file"},
            {Way::CommandLine, "command line"}, {Way::Recent, "Progetti recenti"}};
        // Six ways by three answers make 18 rows, with names such as "Esci, Cancel".
        for (const auto& [way, name] : ways)
            for (const char* answer : {"Save", "Discard", "Cancel"})
                QTest::addRow("%s, %s", name, answer) << way << QString::fromLatin1(answer);
    }
    // Each way of letting go of a changed design asks once; "Salva" saves and goes on, "Non
    // salvare" goes on without saving, "Annulla" leaves the window, its texts and the file
    // as they were.
    void eachWayAsks() {
        QFETCH(Way, way);
        QFETCH(QString, answer);
        // Save sets both saves and goesOn, Discard only goesOn, and Cancel neither. The checks
        // below derive what they expect from these and from closes.
        const bool saves = answer == QLatin1String("Save");
        const bool goesOn = answer != QLatin1String("Cancel");
        const bool closes = way == Way::Close || way == Way::Exit;
        DocumentFixture fixture;
        const QString other = path("altro.skf");
        const QString mine = path("mio.skf");
        // Three values of Text2 tell the outcomes apart: 777 is in altro.skf, 1000 is the saved
        // text of mio.skf, and 4321 is the change not yet saved.
        fixture.setText(QStringLiteral("Text2"), QStringLiteral("777"));
        fixture.saveAs(other);
        fixture.setText(QStringLiteral("Text2"), QStringLiteral("1000"));
        fixture.saveAs(mine); // "Progetti recenti": mio.skf, then altro.skf
        fixture.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.form));
        fixture.setText(QStringLiteral("Text2"), QStringLiteral("4321"));
        {
            // The answer is prepared before letGo because the question comes up inside that call.
            const QuestionAnswer question(answer);
            fixture.letGo(way, other);
            QCOMPARE(question.asked(), QStringLiteral("Salvare le modifiche a mio.skf?"));
            // A way that passed through two checks, say one on its button and one on closing,
            // would count 2 here.
            QCOMPARE(question.count(), 1);
        }
        QCOMPARE(fixture.messages, std::vector<std::string>{});
        // The file holds Text2 under the key "ft". It must still say 1000 after Discard as well as
        // after Cancel.
        QCOMPARE(FileField(mine, "ft"), saves ? QStringLiteral("4321") : QStringLiteral("1000"));
        // A closed form may already have been deleted, so the pointer is tested first, and the row
        // ends here because there are no texts left to compare.
        if (closes && goesOn) {
            QVERIFY(!fixture.form || !fixture.form->isVisible());
            return;
        }
        // Reached by the ways that open another file, and by Close and Exit when the answer was
        // Cancel.
        QVERIFY(fixture.form->isVisible());
        QCOMPARE(fixture.text(QStringLiteral("Text2")),
                 goesOn ? QStringLiteral("777") : QStringLiteral("4321"));
        QCOMPARE(fixture.shownTitle(),
                 goesOn ? TitleOf("altro.skf", false) : TitleOf("mio.skf", true));
    }

    void failedSaveKeepsTheChanges_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow("title bar") << Way::Close;
        QTest::newRow("Apri") << Way::OpenDialog;
    }
    // "Salva" on a file that can no longer be written says why and lets nothing go.
    void failedSaveKeepsTheChanges() {
        QFETCH(Way, way);
        // The test has a folder of its own because it replaces a project file with a directory,
        // which would get in the way of other saves in the shared one.
        QTemporaryDir folder;
        const QString mine = folder.filePath(QStringLiteral("perso.skf"));
        const QString other = folder.filePath(QStringLiteral("altro.skf"));
        DocumentFixture fixture;
        // altro.skf is a readable file, so opening it could succeed. That the window still holds
        // 4321 is then due to the failed save alone.
        fixture.saveAs(other);
        fixture.saveAs(mine);
        fixture.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.form));
        fixture.setText(QStringLiteral("Text2"), QStringLiteral("4321"));
        // A folder now stands where the file was.
        QVERIFY(QFile::remove(mine));
        // A directory cannot be written as a file whatever the rights of the user running the
        // test, which makes the failure certain.
        QVERIFY(QDir().mkdir(mine));
        {
            const QuestionAnswer question(QStringLiteral("Save"));
            fixture.letGo(way, other);
            QCOMPARE(question.count(), 1);
        }
        QCOMPARE(
            fixture.messages,
            std::vector<std::string>{
                WriteFailureMessage(mine, QStringLiteral("esiste una cartella con questo nome"))
                    .toStdString()});
        // The pointer is tested first, since a window that had closed after all might be gone.
        QVERIFY(fixture.form && fixture.form->isVisible());
        QCOMPARE(fixture.text(QStringLiteral("Text2")), QStringLiteral("4321"));
        QCOMPARE(fixture.shownTitle(), TitleOf("perso.skf", true));
    }

    void withoutFileNothingAsks_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow("title bar") << Way::Close;
        QTest::newRow("Esci") << Way::Exit;
        QTest::newRow("Apri") << Way::OpenDialog;
        QTest::newRow("dropped file") << Way::Drop;
    }
    // A window that never opened or saved a file closes and opens at once, as it always did.
    void withoutFileNothingAsks() {
        QFETCH(Way, way);
        const QString other = path("senza.skf");
        {
            // Another window writes the file and is destroyed at the end of the block, so the
            // window under test has never saved or opened anything.
            DocumentFixture writer;
            writer.setText(QStringLiteral("Text2"), QStringLiteral("777"));
            writer.saveAs(other);
        }
        DocumentFixture fixture;
        fixture.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.form));
        fixture.setText(QStringLiteral("Text2"), QStringLiteral("4321"));
        // Cancel is the answer that would show: if a question did come up, the window would stay
        // open or keep 4321, and the checks below would fail.
        const QuestionAnswer question(QStringLiteral("Cancel"));
        fixture.letGo(way, other);
        QCOMPARE(question.count(), 0);
        if (way == Way::Close || way == Way::Exit)
            QVERIFY(!fixture.form || !fixture.form->isVisible());
        else
            QCOMPARE(fixture.text(QStringLiteral("Text2")), QStringLiteral("777"));
        QCOMPARE(fixture.messages, std::vector<std::string>{});
    }

    // The last eight files, newest first, shared by every window; a file that is gone is said
    // so and taken off.
    void recentProjects() {
        DocumentFixture fixture;
        // Starts as true so that the check for false proves the call wrote it.
        bool enabled = true;
        QCOMPARE(fixture.recentEntries(&enabled), QStringList());
        QVERIFY(!enabled);
        // Nine saves are one more than the list holds, so p1.skf falls off the end.
        for (int i = 1; i <= 9; ++i)
            fixture.saveAs(m_folder.filePath(QStringLiteral("p%1.skf").arg(i)));
        // The digit is the place in the list, and the ampersand before it makes it the key that
        // picks the entry.
        const QStringList eight{"&1 p9.skf", "&2 p8.skf", "&3 p7.skf", "&4 p6.skf",
                                "&5 p5.skf", "&6 p4.skf", "&7 p3.skf", "&8 p2.skf"};
        QCOMPARE(fixture.recentEntries(&enabled), eight);
        QVERIFY(enabled);

        DocumentFixture another; // a later run sees the same list
        QCOMPARE(another.recentEntries(&enabled), eight);
        const QString gone = m_folder.filePath(QStringLiteral("p5.skf"));
        QVERIFY(QFile::remove(gone));
        // Entries are named by place, counted from 1. With p9.skf first, p5.skf is the fifth.
        another.openRecent(QStringLiteral("RecentProject5"));
        QCOMPARE(another.messages,
                 std::vector<std::string>{
                     QStringLiteral("Il progetto \u00AB%1\u00BB non esiste pi\u00F9: \u00E8 "
                                    "stato tolto dai progetti recenti.")
                         .arg(QDir::toNativeSeparators(gone))
                         .toStdString()});
        // The missing file was not opened, so this window still has none.
        QCOMPARE(another.shownTitle(), kTitle);
        QCOMPARE(another.recentEntries(&enabled),
                 (QStringList{"&1 p9.skf", "&2 p8.skf", "&3 p7.skf", "&4 p6.skf", "&5 p4.skf",
                              "&6 p3.skf", "&7 p2.skf"}));
        // The places have closed up after the removal: p2.skf was eighth and is now seventh.
        another.openRecent(QStringLiteral("RecentProject7"));
        QCOMPARE(another.shownTitle(), TitleOf("p2.skf", false));
        // Opening a file moves it to the front, just as saving does.
        QCOMPARE(another.recentEntries(&enabled).first(), QStringLiteral("&1 p2.skf"));
        // The stored list keeps the full path, while the menu shows the file name alone.
        QCOMPARE(RecentProjects().first(), m_folder.filePath(QStringLiteral("p2.skf")));
    }
};

// Creates the application object before the test runs, which the widgets of the fixtures need.
QTEST_MAIN(DesignDocumentTest)
#include "tst_design_document.moc"
