// SPDX-License-Identifier: MIT
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/program_run.h"

// Which libraries a subcommand's process has mapped as it ends: the program copies
// /proc/self/maps to SKFILTER_MAPS_FILE.
class SubcommandLibrariesTest : public QObject {
    Q_OBJECT

private:
    // One folder serves every run of the class, holding the memory map and the picture; it is
    // deleted with the test object.
    QTemporaryDir m_folder;

    // Runs the program; libraries gets the paths of the libraries mapped at the run's end.
    ProgramRun runWithMaps(const QStringList& arguments, QStringList& libraries) {
        const QString maps = m_folder.filePath(QStringLiteral("maps"));
        // Without this, a run that wrote no map would be judged by the libraries of the run before
        // it.
        QFile::remove(maps);
        qputenv("SKFILTER_MAPS_FILE", maps.toLocal8Bit());
        const ProgramRun run = RunWithoutDisplay(arguments, m_folder.path());
        qunsetenv("SKFILTER_MAPS_FILE");
        // Cleared before the file is opened, so a missing map gives the caller an empty list and
        // not an old one.
        libraries.clear();
        QFile file(maps);
        if (!file.open(QIODevice::ReadOnly))
            return run;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // A line of the map ends in the mapped file's path, if it has one: from "... r-xp ...
            // /usr/lib/libQt6Core.so.6" the part from the first slash is kept. Heap and stack
            // lines have no slash and are passed over.
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && line.contains(".so"))
                libraries.append(QString::fromLocal8Bit(line.mid(slash)));
        }
        // A library is mapped in several segments, one line each; with one entry per path, a test
        // can count libraries by the size of the list.
        libraries.removeDuplicates();
        return run;
    }

    static QStringList matching(const QStringList& libraries) {
        // Only the file name is matched, since no slash may follow "/lib" and the name:
        // "/usr/lib/libxcb-shm.so.0" matches, a folder called libX11 does not.
        static const QRegularExpression display(
            QStringLiteral("/lib(Qt6Gui|Qt6Widgets|X11|xcb|fontconfig|freetype)[^/]*$"));
        return libraries.filter(display);
    }

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void computingSubcommandsLoadNoDisplayLibrary_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        const QStringList circuit = {"--c1", "22.508", "--c2", "11.254",
                                     "--r1", "10",     "--r2", "10"};
        QTest::newRow("progetto") << QStringList{"progetto", "--json"} << 0;
        QTest::newRow("verifica") << (QStringList{"verifica", "--f", "1000"} + circuit) << 0;
        // The circuit is left out here, and the run must end with 1; the usage error below must
        // end with 2. Failing runs are held to the same library checks as successful ones.
        QTest::newRow("verifica, refused field") << QStringList{"verifica", "--f", "1000"} << 1;
        QTest::newRow("risposta") << (QStringList{"risposta", "--decadi", "3", "--n", "50"} +
                                      circuit)
                                  << 0;
        QTest::newRow("netlist") << (QStringList{"netlist"} + circuit) << 0;
        QTest::newRow("tolleranza")
            << (QStringList{"tolleranza", "--decadi", "2", "--n", "50", "--prove", "50"} + circuit)
            << 0;
        QTest::newRow("tempo") << (QStringList{"tempo", "--json"} + circuit) << 0;
        QTest::newRow("grafico, help") << QStringList{"grafico", "--help"} << 0;
        QTest::newRow("grafico, usage error") << QStringList{"grafico", "--decadi", "3"} << 2;
    }

    void computingSubcommandsLoadNoDisplayLibrary() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QStringList libraries;
        const ProgramRun run = runWithMaps(arguments, libraries);
        QVERIFY2(run.exitCode == status, qPrintable(run.err));
        // An empty list would pass both checks below, so the map must first show a library that
        // the program is sure to load.
        QVERIFY2(!libraries.filter(QStringLiteral("libQt6Core")).isEmpty(),
                 "no memory map was written");
        QCOMPARE(matching(libraries), QStringList());
        // The windows library is not in the pattern of matching(), so it needs a check of its own.
        QCOMPARE(libraries.filter(QStringLiteral("skfilter_windows")), QStringList());
    }

    // The picture needs the windows: the check above would see them.
    void pictureLoadsTheWindows() {
        QStringList libraries;
        const ProgramRun run = runWithMaps({"grafico", "--c1", "22.508", "--c2", "11.254", "--r1",
                                            "10", "--r2", "10", "--decadi", "3", "--out",
                                            m_folder.filePath(QStringLiteral("grafico.png"))},
                                           libraries);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(libraries.filter(QStringLiteral("skfilter_windows")).size(), 1);
        QVERIFY(!matching(libraries).filter(QStringLiteral("libQt6Widgets")).isEmpty());
        QVERIFY(!matching(libraries).filter(QStringLiteral("libQt6Gui")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SubcommandLibrariesTest)
#include "tst_subcommand_libraries.moc"
