// SPDX-License-Identifier: MIT
// What a long subcommand owes a shell: its progress shows on a terminal only, and only once it
// has lasted 2 s, and goes when it ends; Ctrl+C ends the process with 130 at once, or, while an
// output is being written, as soon as that output is whole.

#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/long_run.h"

namespace {

// Everything that can be read from fd within a tenth of a second of quiet.
std::string Drain(int fd) {
    std::string text;
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 100) == 1 && (ready.revents & POLLIN)) {
        char buffer[256];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

// Everything written to fd until every writer has closed it.
std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

// Standard error sent to a terminal (a pseudo-terminal) or a pipe for as long as it lives; what
// was written can be read from reader.
struct RedirectedError {
    int saved = dup(STDERR_FILENO);
    int reader = -1;
    explicit RedirectedError(bool terminal) {
        int writer = -1;
        if (terminal) {
            reader = posix_openpt(O_RDWR | O_NOCTTY);
            if (reader >= 0 && grantpt(reader) == 0 && unlockpt(reader) == 0)
                writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
        } else {
            int ends[2];
            if (pipe(ends) == 0) {
                reader = ends[0];
                writer = ends[1];
            }
        }
        if (writer >= 0) {
            dup2(writer, STDERR_FILENO);
            close(writer);
        }
    }
    ~RedirectedError() {
        dup2(saved, STDERR_FILENO);
        close(saved);
        close(reader);
    }
    RedirectedError(const RedirectedError&) = delete;
    RedirectedError& operator=(const RedirectedError&) = delete;
};

} // namespace

class TestLongRun : public QObject {
    Q_OBJECT

private slots:
    void progressOnATerminalOnly_data() {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QByteArray>("shown");
        QTest::addRow("terminal") << true
                                  << QByteArray("\rskfilter tolleranza: 50 % (5 di 10 prove)"
                                                "\r\033[K");
        QTest::addRow("pipe") << false << QByteArray();
    }
    void progressOnATerminalOnly() {
        QFETCH(bool, terminal);
        QFETCH(QByteArray, shown);
        std::string early;
        std::string written;
        {
            const RedirectedError error(terminal);
            QVERIFY(error.reader >= 0);
            QCOMPARE(isatty(STDERR_FILENO) == 1, terminal);
            {
                cli::TerminalProgress progress(QStringLiteral("tolleranza"),
                                               QStringLiteral("prove"));
                progress.update(1, 10);
                early = Drain(error.reader); // nothing in the first 2 s
                QThread::msleep(2100);
                progress.update(5, 10);
                progress.update(6, 10); // within a tenth of a second of the last line
            }
            written = Drain(error.reader);
        }
        QCOMPARE(QByteArray::fromStdString(early), QByteArray());
        QCOMPARE(QByteArray::fromStdString(written), shown);
    }

    void interruption_data() {
        QTest::addColumn<bool>("held");
        QTest::addRow("while computing: at once") << false;
        QTest::addRow("while writing: once the output is whole") << true;
    }
    // Ctrl+C in a child process: exit status 130 either way; the output it was writing under a
    // hold is written whole first, and nothing is written after an interruption outside one.
    void interruption() {
        QFETCH(bool, held);
        int ends[2];
        QCOMPARE(pipe(ends), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            close(ends[0]);
            cli::EndOnInterruption();
            if (held) {
                const cli::InterruptionHold hold;
                raise(SIGINT);
                (void)!write(ends[1], "whole", 5);
            } else {
                raise(SIGINT);
                (void)!write(ends[1], "late", 4);
            }
            _exit(0);
        }
        close(ends[1]);
        const std::string written = ReadToEnd(ends[0]);
        close(ends[0]);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), cli::kInterrupted);
        QCOMPARE(QByteArray::fromStdString(written), held ? QByteArray("whole") : QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestLongRun)
#include "tst_long_run.moc"
