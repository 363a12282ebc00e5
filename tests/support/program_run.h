// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a run of the built program gave: its exit status (-1 when it crashed or did not finish),
// its standard output and its standard error.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the built program (SKFILTER_BINARY, set by the test's build) with arguments as a
// terminal without a display would: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM, and an
// Italian locale, which its output must not follow. In workingFolder where one is given.
inline ProgramRun RunWithoutDisplay(const QStringList& arguments,
                                    const QString& workingFolder = QString()) {
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SKFILTER_BINARY), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
