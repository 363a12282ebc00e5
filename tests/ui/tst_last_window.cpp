// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// The built program ends when its last shown window goes, whatever stays hidden. Its windows
// are used by the plugin of window_driver/, loaded into it on the offscreen platform.
class LastWindowTest : public QObject {
    Q_OBJECT

private slots:
    void endsWithItsLastShownWindow_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("out");
        // Form2 and Form3 plotted, then:
        QTest::newRow("both hidden by Chiudi, main window closed")
            << "hidden-then-close" << QByteArray();
        QTest::newRow("both hidden by Chiudi, then Esci") << "hidden-then-exit" << QByteArray();
        QTest::newRow("main window closed, then both hidden by Chiudi")
            << "close-then-hide" << QByteArray("vivo\n");
        QTest::newRow("Form3 hidden, main window closed, then Form2 closed")
            << "close-then-close" << QByteArray("vivo\n");
    }
    // "vivo" is written while a plot window is still shown after the main window went: the
    // program runs on until that window goes too.
    void endsWithItsLastShownWindow() {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, out);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(DRIVER_PLUGIN_PATH));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                           QStringLiteral("skfilterdriver:") + scenario);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SKFILTER_BINARY), QStringList());
        QVERIFY(program.waitForFinished(30000));
        const QByteArray err = program.readAllStandardError();
        QCOMPARE(program.readAllStandardOutput(), out);
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 err.constData());
    }
};

QTEST_GUILESS_MAIN(LastWindowTest)
#include "tst_last_window.moc"
