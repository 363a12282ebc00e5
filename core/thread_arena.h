// SPDX-License-Identifier: MIT
#pragma once

#include <tbb/task_arena.h>

#include "core/frequency_sweep.h"

// Runs work on at most threads threads of oneTBB: in the shared arena when that is all of them,
// else in an arena of that size (so that the threads setting holds as the sweep's does).
template <typename Work> void InArena(int threads, const Work& work) {
    if (threads >= MaxSweepThreads()) {
        work();
    } else {
        tbb::task_arena arena(threads);
        arena.execute(work);
    }
}
