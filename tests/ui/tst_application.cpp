// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "cli/program_line.h"
#include "core/analysis_state.h"
#include "skfilter_version.h"
#include "ui/main_window/application.h"
#include "ui/main_window/form1.h"
#include "ui/plots/plot_windows.h"

// The program as the desktop sees it: its command line, its icon, Qt's own texts in Italian
// and where the main window lands.
class ApplicationTest : public QObject {
    Q_OBJECT

    struct Run {
        // -1 marks a run that crashed, did not start or had to be killed. The tests expect 0 or 2,
        // so such a run cannot pass for a real answer.
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The built program with arguments on the given platform; fails the test if it does not
    // end by itself.
    static Run RunProgram(const QStringList& arguments, const QString& platform) {
        QProcess process;
        // The child gets the test's own environment with one variable replaced, so its locale and
        // library paths are those of the test.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SKFILTER_BINARY), arguments);
        // False means that 60 seconds went by or that the program never started. The process is
        // then killed and waited for, so that none is left behind, and the default Run goes back
        // with its -1 and empty texts.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        Run run;
        // exitCode() means something only after a normal exit; a crash is turned into -1 here.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

private slots:
    // Runs once before the other test functions, and a failure here keeps them from running.
    // QTEST_MAIN has already made the application object, so the set-up is applied to that one, in
    // this process; the programs started by RunProgram do their own.
    void initTestCase() {
        QVERIFY(QFileInfo(QStringLiteral(SKFILTER_BINARY)).isExecutable());
        app::SetUpApplication(*qApp);
    }

    void applicationData() {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.skfilter.SkFilter"));
        // Compared with the header's constant, so a new version needs no change here.
        QCOMPARE(QCoreApplication::applicationVersion(), QString::fromLatin1(app::kVersion));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("skfilter"));
        QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    }

    // The answer comes before Qt looks for a platform: with a platform that does not exist a
    // window (or only the application object) could not even be made.
    void informationOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        const QString version = QStringLiteral("skfilter %1").arg(app::kVersion);
        QTest::newRow("--help") << QStringList{"--help"} << "Uso: skfilter [opzioni]";
        QTest::newRow("-h") << QStringList{"-h"} << "Uso: skfilter [opzioni]";
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        // The Qt option and its value have to be passed over before --help is found; "offscreen"
        // must not be taken for a stray argument.
        QTest::newRow("help after a Qt option")
            << QStringList{"-platform", "offscreen", "--help"} << "Uso: skfilter [opzioni]";
    }
    void informationOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const Run run = RunProgram(arguments, QStringLiteral("no-such-platform"));
        QCOMPARE(run.exitCode, 0);
        // section(…, 0, 0) is the text before the first line break, so the whole first line has to
        // match, while the rest of the help may change freely.
        QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0), firstLine);
        // Qt's complaint about the missing platform would end up here, so an empty text also shows
        // that no platform was looked for.
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    }

    void helpIsItalian() {
        const QString help = app::HelpText();
        for (const char* expected : {"Opzioni:", "--help", "--version", "Mostra questo aiuto"})
            QVERIFY2(help.contains(QLatin1String(expected)), expected);
        // These words come from the help that QCommandLineParser writes in English; finding one
        // means that an untranslated text has slipped in. The search is case-sensitive.
        for (const char* english : {"Usage", "Options", "Displays"})
            QVERIFY2(!help.contains(QLatin1String(english)), english);
    }

    void refusedCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown long option")
            << QStringList{"--frequenza"} << "skfilter: opzione sconosciuta: --frequenza";
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << "skfilter: opzione sconosciuta: -x";
        // A known flag with a value gets the general message, not the one for an unknown option.
        QTest::newRow("value for a flag")
            << QStringList{"--version=2"} << "skfilter: riga di comando non valida";
        QTest::newRow("argument") << QStringList{"filtro.txt"}
                                  << "skfilter: argomento inatteso: filtro.txt";
    }
    void refusedCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // Here the platform does exist, so exit code 2 can only come from the refusal and not from
        // a failed start of Qt.
        const Run run = RunProgram(arguments, QStringLiteral("offscreen"));
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // Each refusal also has to point the user to the help.
        QVERIFY2(run.err.contains(QLatin1String("skfilter --help")), qPrintable(run.err));
    }

    void readCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        // The action travels as an int, cast back the same way on both sides, so the enumeration
        // needs no metatype of its own.
        QTest::addColumn<int>("action");
        using Action = app::CommandLine::Action;
        QTest::newRow("nothing") << QStringList{"skfilter"} << int(Action::Run);
        // --help is found although the unknown option stands before it: the order on the line does
        // not decide.
        QTest::newRow("help wins over an unknown option")
            << QStringList{"skfilter", "--nope", "--help"} << int(Action::Help);
        // Read as a cluster of short options, -reverse would contain a v and ask for the version.
        // ReadCommandLine refuses it as a whole; it is WithoutQtOptions that takes this Qt option
        // off beforehand.
        QTest::newRow("-reverse is no -v")
            << QStringList{"skfilter", "-reverse"} << int(Action::Error);
    }
    void readCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QCOMPARE(int(app::ReadCommandLine(arguments).action), action);
    }

    // One argument ending in .skf is the design file to open; anything else is refused.
    void designFileOnTheLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("projectFile");
        using Action = app::CommandLine::Action;
        // The test does not create the file: the decision rests on the name, which is handed on as
        // typed.
        QTest::newRow("a design file")
            << QStringList{"skfilter", "filtro.skf"} << int(Action::Run) << "filtro.skf";
        // The suffix is compared without regard to case, but the path must come back unchanged,
        // capitals included.
        QTest::newRow("upper-case suffix, a path")
            << QStringList{"skfilter", "/tmp/FILTRO.SKF"} << int(Action::Run) << "/tmp/FILTRO.SKF";
        // On an error projectFile stays empty; the first of the two names must not be kept.
        QTest::newRow("two design files")
            << QStringList{"skfilter", "a.skf", "b.skf"} << int(Action::Error) << QString();
        QTest::newRow("a design file after an option")
            << QStringList{"skfilter", "--bogus", "a.skf"} << int(Action::Error) << QString();
        QTest::newRow("no file") << QStringList{"skfilter"} << int(Action::Run) << QString();
    }
    void designFileOnTheLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, projectFile);
        const app::CommandLine command = app::ReadCommandLine(arguments);
        QCOMPARE(int(command.action), action);
        // QString counts a null and an empty string as equal, so either will do for "no file".
        QCOMPARE(command.projectFile, projectFile);
    }

    // What is left of a line once Qt's own options are taken off, to be checked before a
    // platform is loaded.
    void qtOptionsLeftOut_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        // -platform takes the next argument with it, so two entries go and --bogus is left to be
        // refused.
        QTest::newRow("-platform with its value")
            << QStringList{"skfilter", "-platform", "offscreen", "--bogus"}
            << QStringList{"skfilter", "--bogus"};
        // With "=" the value is part of the same argument, and -reverse has none: one entry goes
        // for each, and a.skf must not be swallowed as a value.
        QTest::newRow("--style=fusion and -reverse")
            << QStringList{"skfilter", "--style=fusion", "-reverse", "a.skf"}
            << QStringList{"skfilter", "a.skf"};
        // --help is the window title here and goes with its option; left in, it would be taken for
        // a request for help.
        QTest::newRow("a value that looks like an option")
            << QStringList{"skfilter", "-qwindowtitle", "--help"} << QStringList{"skfilter"};
        // The unknown -x has to stay as well, or ReadCommandLine could not refuse it.
        QTest::newRow("our own options stay") << QStringList{"skfilter", "--version", "-x"}
                                              << QStringList{"skfilter", "--version", "-x"};
    }
    void qtOptionsLeftOut() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        QCOMPARE(app::WithoutQtOptions(arguments), left);
    }

    // With no platform at all, a wrong line is refused before Qt looks for one.
    void refusedWithoutAPlatform() {
        const Run run = RunProgram({QStringLiteral("--bogus")}, QStringLiteral("no-such-platform"));
        QCOMPARE(run.exitCode, 2);
        // startsWith is stricter than the contains of refusedCommandLines: no text of Qt's may
        // come before the refusal.
        QVERIFY2(run.err.startsWith(QStringLiteral("skfilter: opzione sconosciuta: --bogus\n")),
                 qPrintable(run.err));
    }

    void everyWindowHasTheIcon() {
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows plotWindows(state, sweeps);
        // Made last and so destroyed first, while the state, the sweeps and the plot windows it
        // points to still exist.
        std::unique_ptr<Form1> form1 = std::make_unique<Form1>(state, sweeps, &plotWindows);
        QList<QWidget*> windows{form1.get()};
        // One plot window for each of 1 to 6 decades, so seven windows are checked with the main
        // one. The list only borrows them.
        for (int decades = 1; decades <= 6; ++decades)
            windows.append(&plotWindows.form(decades));
        for (QWidget* window : windows) {
            const QIcon icon = window->windowIcon();
            QVERIFY2(!icon.isNull(), qPrintable(window->objectName()));
            // Drawn, not blank, at the smallest size of a menu.
            const QImage small = icon.pixmap(16, 16).toImage();
            QCOMPARE(small.size(), QSize(16, 16));
            // A picture of one colour has the same pixel in the corner and in the middle.
            QVERIFY2(small.pixelColor(0, 0) != small.pixelColor(8, 8),
                     qPrintable(window->objectName()));
        }
    }

    void contextMenuIsItalian() {
        // The program installs the translation whatever the locale; the test runs under
        // LANG=it_IT.UTF-8 all the same.
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Without the file Qt's texts stay English through no fault of the program, so the test is
        // skipped and does not fail.
        if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_it.qm")))
            QSKIP("Qt's Italian translation (qtbase_it.qm, Debian's qt6-translations-l10n) is "
                  "not installed");
        QLineEdit box(QStringLiteral("1000"));
        // The caller owns the menu that createStandardContextMenu makes, hence the unique_ptr.
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        // Only the bare word is kept: "&Copia\tCtrl+C" becomes "Copia", without the mnemonic mark
        // and the shortcut.
        for (const QAction* action : menu->actions())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        // contains on a list compares whole entries, so "Copia" has to be an entry by itself.
        for (const char* expected : {"Annulla", "Taglia", "Copia", "Incolla"})
            QVERIFY2(texts.contains(QLatin1String(expected)), qPrintable(texts.join(", ")));
    }

    // Under a window manager a window's frame lies around its client area; the layout places
    // the client area. The test platform's screen is large enough and draws frames.
    void mainWindowClientAreaAtItsPlace() {
        AnalysisState state;
        SweepCache sweeps;
        Form1 form(state, sweeps, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // With equal rectangles the test could not tell whether the layout had placed the frame or
        // the client area.
        if (form.frameGeometry() == form.geometry())
            QSKIP("the platform draws no window frames");
        // geometry() leaves the frame out: the client area starts at x 94, y 116 and is 734 wide
        // and 595 high, with the frame's title bar and borders outside it.
        QCOMPARE(form.geometry(), QRect(94, 116, 734, 595));
    }
};

// Makes a full QApplication, which the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ApplicationTest)
#include "tst_application.moc"
