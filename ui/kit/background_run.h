// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace kit {

// What a job on the worker thread shares with the window: whether it should stop, and how far
// it got. Thread-safe.
class RunControl {
public:
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    // done of total steps; a total of 0 or less: no measure of the progress.
    void report(std::int64_t done, std::int64_t total) {
        m_done.store(done, std::memory_order_relaxed);
        m_total.store(total, std::memory_order_relaxed);
    }
    // Between 0 and 1, or a negative value while the job reports no measure.
    double share() const;

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<std::int64_t> m_done{0};
    std::atomic<std::int64_t> m_total{0};
};

// One long computation of a window on a worker thread of its own. The window hands a job (run on
// the worker, looking at its RunControl) and what to do with its result (run on the GUI thread):
// the result comes whole, or, after a cancel, not at all (done gets nothing). An indicator
// (progress bar and "Annulla"), when the window gives one, shows after 0.2 s of a run, with the
// job's progress or as an indeterminate bar, and hides at the end.
//
// Nothing waits for a job the window no longer wants: a cancel ends the run at once for the
// window (done comes on the next turn of the event loop) while the worker, told to stop, ends on
// its own; a BackgroundRun destroyed with its window does the same, and nothing the worker
// computes afterwards reaches anyone. The application waits for such workers when it ends.
class BackgroundRun : public QObject {
    Q_OBJECT
public:
    explicit BackgroundRun(QObject* owner);
    ~BackgroundRun() override;

    // The indicator the run shows and hides; cancelButton's click cancels the run.
    void setIndicator(QProgressBar* bar, QPushButton* cancelButton);

    // Starts job on a worker thread named threadName; done gets the job's result when it ran
    // to its end, or nothing when it was cancelled (or returned nothing). A run that is still
    // going is cancelled first.
    template <typename Result>
    void start(const QString& threadName, std::function<std::optional<Result>(RunControl&)> job,
               std::function<void(std::optional<Result>)> done) {
        auto output = std::make_shared<std::optional<Result>>();
        launch(
            threadName,
            [job = std::move(job), output](RunControl& control) { *output = job(control); },
            [output, done = std::move(done)](bool complete) {
                done(complete ? std::move(*output) : std::optional<Result>());
            });
    }

    bool running() const { return m_control != nullptr; }
    // Tells the job to stop and ends the run for the window: done gets nothing, on the next turn
    // of the event loop.
    void cancel();
    // Waits on this thread up to ms for the job's end; when it ended, done has run and true
    // comes back. For a job that is usually quick, so that its window opens with the result.
    bool waitFor(int ms);
    // Milliseconds since the run started.
    qint64 elapsedMs() const { return m_clock.elapsed(); }

signals:
    // The run ended: complete (done had the result) or not.
    void finished(bool complete);

private:
    void launch(const QString& threadName, std::function<void(RunControl&)> work,
                std::function<void(bool)> deliver);
    void end(bool complete);
    void updateIndicator();

    std::shared_ptr<RunControl> m_control; // of the run going on; null between runs
    QPointer<QThread> m_thread;
    std::function<void(bool)> m_deliver;
    QElapsedTimer m_clock;
    QTimer* m_tick = nullptr;
    QPointer<QProgressBar> m_bar;
    QPointer<QPushButton> m_cancelButton;
};

// Waits for every worker that is still running (those whose windows went): for the end of the
// application, before the libraries it uses go. Runs by itself as the application object goes.
void WaitForAbandonedRuns();

} // namespace kit
