// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/tolerance.h"

// 10^(k i / N) Hz for i = 0 .. N + 1, the largest over 0 .. N: a fixed-range window's grid.
inline ToleranceGrid Grid(int decades, std::int32_t n) {
    ToleranceGrid grid;
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        grid.frequencies.push_back(
            std::pow(10.0, static_cast<double>(i * decades) / static_cast<double>(n)));
    }
    grid.countedSamples = static_cast<std::size_t>(n) + 1;
    return grid;
}
