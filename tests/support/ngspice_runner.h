// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <string>

// ngspice in batch mode for the suites that compare the program with the simulator: each run
// writes its netlist into one scratch directory and runs ngspice there, so that the files the
// netlist writes land beside it.
class NgspiceRunner {
public:
    NgspiceRunner()
        : m_program(QStandardPaths::findExecutable(QStringLiteral("ngspice"))) {}

    // The path of ngspice, or empty when it is not installed.
    const QString& program() const { return m_program; }
    bool valid() const { return !m_program.isEmpty() && m_directory.isValid(); }
    QString filePath(const QString& name) const { return m_directory.filePath(name); }

    // Writes netlist to name.cir and runs ngspice -b on it, its output into log. An empty text,
    // or why the run failed (not written, not finished within timeoutMs, or not ended with 0).
    QString run(const std::string& netlist, const QString& name, QByteArray& log,
                int timeoutMs = 120000) const {
        const QString netlistPath = filePath(name + QStringLiteral(".cir"));
        QFile file(netlistPath);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::fromStdString(netlist)) != qint64(netlist.size())) {
            return QStringLiteral("cannot write ") + netlistPath;
        }
        file.close();
        QProcess ngspice;
        ngspice.setWorkingDirectory(m_directory.path());
        ngspice.setProcessChannelMode(QProcess::MergedChannels);
        ngspice.start(m_program, {QStringLiteral("-b"), netlistPath});
        if (!ngspice.waitForFinished(timeoutMs)) {
            ngspice.kill();
            ngspice.waitForFinished();
            return QStringLiteral("ngspice did not finish");
        }
        log = ngspice.readAll();
        if (ngspice.exitStatus() != QProcess::NormalExit || ngspice.exitCode() != 0) {
            return QString::fromUtf8(log);
        }
        return QString();
    }

    // The contents of a file the netlist wrote, empty when there is none.
    QByteArray read(const QString& name) const {
        QFile data(filePath(name));
        return data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
    }

private:
    QString m_program;
    QTemporaryDir m_directory;
};

// In a test's initTestCase: skips the suite without ngspice, and fails it instead where
// SKFILTER_REQUIRE_NGSPICE is set (CI installs ngspice, so a missing one there is a fault).
#define REQUIRE_NGSPICE_OR_SKIP(program)                                                           \
    do {                                                                                           \
        if ((program).isEmpty()) {                                                                 \
            if (qEnvironmentVariableIsSet("SKFILTER_REQUIRE_NGSPICE")) {                           \
                QFAIL("ngspice is not installed (scripts/setup installs it)");                     \
            }                                                                                      \
            QSKIP("ngspice is not installed (scripts/setup installs it): nothing to compare "      \
                  "with");                                                                         \
        }                                                                                          \
    } while (false)

// Runs netlist as name.cir with runner and fails the test where the run failed.
#define RUN_NGSPICE(runner, netlist, name, log)                                                    \
    do {                                                                                           \
        const QString failure_ = (runner).run((netlist), (name), (log));                           \
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));                                        \
    } while (false)
