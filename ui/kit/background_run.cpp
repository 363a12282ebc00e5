// SPDX-License-Identifier: MIT
#include "ui/kit/background_run.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace kit {

namespace {

// A run this long shows its indicator; the indicator's refresh, ms.
constexpr int kIndicatorDelayMs = 200;
constexpr int kIndicatorTickMs = 50;

// The workers started, for the wait at the end of the application (GUI thread only).
std::vector<QPointer<QThread>>& Workers() {
    // Built on the first call. The entries are QPointers, so a thread that has deleted itself
    // reads as null here instead of dangling.
    static std::vector<QPointer<QThread>> workers;
    return workers;
}

// The static flag adds the post routine with the first worker and not again, since Qt would call
// it once for each time it was added.
void Register(QThread* thread) {
    static bool routineAdded = false;
    if (!routineAdded) {
        qAddPostRoutine(&WaitForAbandonedRuns);
        routineAdded = true;
    }
    std::vector<QPointer<QThread>>& workers = Workers();
    // Drops the threads already deleted before adding the new one, so the list does not grow with
    // the number of runs.
    workers.erase(std::remove_if(workers.begin(), workers.end(),
                                 [](const QPointer<QThread>& worker) { return worker.isNull(); }),
                  workers.end());
    workers.emplace_back(thread);
}

} // namespace

// After report(30, 120) this is 0.25. The two loads may meet values of different reports, and the
// clamp keeps such a mix, or a done above total, within 0 and 1.
double RunControl::share() const {
    const std::int64_t total = m_total.load(std::memory_order_relaxed);
    if (total <= 0) {
        return -1;
    }
    return std::clamp(static_cast<double>(m_done.load(std::memory_order_relaxed)) /
                          static_cast<double>(total),
                      0.0, 1.0);
}

BackgroundRun::BackgroundRun(QObject* owner)
    : QObject(owner) {
    m_tick = new QTimer(this);
    m_tick->setInterval(kIndicatorTickMs);
    connect(m_tick, &QTimer::timeout, this, &BackgroundRun::updateIndicator);
}

BackgroundRun::~BackgroundRun() {
    // Sets the flag without waiting. The worker's lambda holds its own shared_ptr to the control,
    // so the job can still read it after this object is gone.
    if (m_control) {
        m_control->cancel();
    }
}

void BackgroundRun::setIndicator(QProgressBar* bar, QPushButton* cancelButton) {
    m_bar = bar;
    m_cancelButton = cancelButton;
    if (cancelButton != nullptr) {
        connect(cancelButton, &QPushButton::clicked, this, &BackgroundRun::cancel);
    }
}

void BackgroundRun::launch(const QString& threadName, std::function<void(RunControl&)> work,
                           std::function<void(bool)> deliver) {
    // The old run's deliver(false) is queued by cancel() and comes after the new run has started.
    if (m_control) {
        cancel();
    }
    auto control = std::make_shared<RunControl>();
    m_control = control;
    m_deliver = std::move(deliver);
    // The thread has no parent, so destroying the BackgroundRun does not destroy a thread still at
    // work.
    QThread* thread = QThread::create([work = std::move(work), control] { work(*control); });
    thread->setObjectName(threadName);
    m_thread = thread;
    Register(thread);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The captured control tells the runs apart: the late finished() of a cancelled run no longer
    // matches m_control and is ignored. With this as context, nothing is called once the object is
    // destroyed.
    connect(thread, &QThread::finished, this, [this, control] {
        if (m_control == control) {
            end(!control->cancelled());
        }
    });
    m_clock.start();
    if (m_bar) {
        m_bar->setValue(0);
    }
    m_tick->start();
    thread->start();
}

void BackgroundRun::cancel() {
    if (!m_control) {
        return;
    }
    m_control->cancel();
    m_control.reset();
    m_thread = nullptr;
    m_tick->stop();
    // Moved out first, because a launch() before the queued call sets m_deliver for its own run.
    std::function<void(bool)> deliver = std::move(m_deliver);
    m_deliver = nullptr;
    QMetaObject::invokeMethod(
        this,
        [this, deliver = std::move(deliver)] {
            if (deliver) {
                deliver(false);
            }
            // A run started in the meantime, by deliver or before this call came, keeps the
            // indicator.
            if (!m_control) {
                if (m_bar) {
                    m_bar->hide();
                }
                if (m_cancelButton) {
                    m_cancelButton->hide();
                }
            }
            emit finished(false);
        },
        Qt::QueuedConnection);
}

bool BackgroundRun::waitFor(int ms) {
    if (!m_control) {
        return true;
    }
    // On a timeout the run goes on, and its finished() delivers the result later.
    if (!m_thread || !m_thread->wait(QDeadlineTimer(ms))) {
        return false;
    }
    // Its finished() reaches this object later and finds the run over.
    end(!m_control->cancelled());
    return true;
}

// Clears the run's state before deliver, which may then start another run; in that case m_control
// is set again and the indicator stays with the new run.
void BackgroundRun::end(bool complete) {
    m_control.reset();
    m_thread = nullptr;
    m_tick->stop();
    std::function<void(bool)> deliver = std::move(m_deliver);
    m_deliver = nullptr;
    if (deliver) {
        deliver(complete);
    }
    if (!m_control) {
        if (m_bar) {
            m_bar->hide();
        }
        if (m_cancelButton) {
            m_cancelButton->hide();
        }
    }
    emit finished(complete);
}

void BackgroundRun::updateIndicator() {
    if (!m_control || m_clock.elapsed() < kIndicatorDelayMs || !m_bar) {
        return;
    }
    if (!m_bar->isVisible()) {
        m_bar->show();
        if (m_cancelButton) {
            m_cancelButton->show();
        }
    }
    const double share = m_control->share();
    if (share < 0) {
        // An empty range makes QProgressBar show a busy bar.
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(0, 1000);
        // A share of 0.4567 becomes 457 of 1000.
        m_bar->setValue(static_cast<int>(std::lround(share * 1000)));
    }
}

void WaitForAbandonedRuns() {
    for (const QPointer<QThread>& worker : Workers()) {
        if (worker) {
            // No time limit and no cancel from here: a worker has to end by itself.
            worker->wait();
        }
    }
    Workers().clear();
}

} // namespace kit
