// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>

#include <QString>

// What a subcommand that computes for long owes a shell: Ctrl+C ends it at once, and its
// progress shows on a terminal.
namespace cli {

// The status of a run ended by Ctrl+C, as a shell reports a process ended by SIGINT.
inline constexpr int kInterrupted = 130;

// From now on Ctrl+C (SIGINT) ends the process at once with kInterrupted. Nothing is written
// then: a subcommand writes its output only when its computation is complete, and holds the
// interruption while it does (InterruptionHold), so no output is left half written.
void EndOnInterruption();

// While one exists, Ctrl+C waits: a file or the standard output being written is written whole.
// An interruption that came meanwhile ends the process when the last hold goes.
class InterruptionHold {
public:
    InterruptionHold();
    ~InterruptionHold();
    InterruptionHold(const InterruptionHold&) = delete;
    InterruptionHold& operator=(const InterruptionHold&) = delete;
};

// The progress of a computation on standard error, "skfilter <name>: 37 % (370000 di 1000000
// prove)" rewritten in place, once it has lasted 2 s and only when standard error is a terminal;
// the line is cleared when the computation ends (the object goes).
class TerminalProgress {
public:
    // name: the subcommand; unit: what is counted, in the plural ("prove").
    TerminalProgress(QString name, QString unit);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // done of total are finished; shows it when it is time and a tenth of a second has passed
    // since the last line.
    void update(std::int64_t done, std::int64_t total);

private:
    QString m_name;
    QString m_unit;
    bool m_terminal = false;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
};

} // namespace cli
