// SPDX-License-Identifier: MIT
#include "cli/long_run.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace cli {

namespace {

// How many holds are open, and whether Ctrl+C came during one. Lock-free, so the handler may
// touch them.
std::atomic<int> g_holds{0};
std::atomic<bool> g_pending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Only what a signal handler may do: atomics and _exit.
extern "C" void OnInterruption(int) {
    if (g_holds.load() > 0) {
        g_pending.store(true);
        return;
    }
    _exit(kInterrupted);
}

constexpr auto kQuietFor = std::chrono::seconds(2);
constexpr auto kLineEvery = std::chrono::milliseconds(100);

} // namespace

void EndOnInterruption() {
    struct sigaction action = {};
    action.sa_handler = OnInterruption;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

InterruptionHold::InterruptionHold() {
    g_holds.fetch_add(1);
}

InterruptionHold::~InterruptionHold() {
    if (g_holds.fetch_sub(1) == 1 && g_pending.load()) {
        _exit(kInterrupted);
    }
}

TerminalProgress::TerminalProgress(QString name, QString unit)
    : m_name(std::move(name))
    , m_unit(std::move(unit))
    , m_terminal(isatty(STDERR_FILENO) == 1)
    , m_start(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() {
    if (m_shown) {
        // Blanks over the line, and the cursor back at its start.
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void TerminalProgress::update(std::int64_t done, std::int64_t total) {
    if (!m_terminal || total <= 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < kQuietFor || (m_shown && now - m_lastShown < kLineEvery)) {
        return;
    }
    m_shown = true;
    m_lastShown = now;
    const QString line = QStringLiteral("\rskfilter %1: %2 % (%3 di %4 %5)")
                             .arg(m_name)
                             .arg(100 * done / total)
                             .arg(done)
                             .arg(total)
                             .arg(m_unit);
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace cli
