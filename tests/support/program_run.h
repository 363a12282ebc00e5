// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What a run of the built program gave: its exit status (-1 when it crashed or did not finish),
// its standard output and its standard error.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the built program (SKFILTER_BINARY, set by the test's build) with arguments as a
// terminal without a display would: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM, and an
// Italian locale, which its output must not follow. In workingFolder where one is given;
// inChild, where given, runs in the child before the program starts (a limit to set).
inline ProgramRun RunWithoutDisplay(const QStringList& arguments,
                                    const QString& workingFolder = QString(),
                                    const std::function<void()>& inChild = {}) {
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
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
