// SPDX-License-Identifier: MIT
#include "core/cubic_response.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Evaluates the cubic denominators of many circuits on a shared grid and keeps, per frequency, the
// running extremes of |D|^2 and of the phase's tangent. AngularGridOf prepares w and its square
// once; TakeCubicResponse then chooses a path and runs Kernel, which updates the extremes and
// finds the smallest square in two passes. The loops are inlined into an AVX2 function and into
// plain callers, so one source serves both paths. Roots and arctangents are left to
// MagnitudeOfSquare and PhaseOfTangent. This flag is atomic because threads may read it while
// another sets it.
std::atomic<bool> g_portableOnly{false};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A little below pi, used exactly as written, as ResponseOf uses it.
constexpr double kPi = 3.14159265358979;

// The smallest counted square is taken in lanes, each lane every fourth frequency, and the
// lanes merged at the end: the smallest of numbers that are never NaN nor -0 does not depend on
// the order it is taken in.

// Takes the extremes at frequencies begin .. end - 1.
[[gnu::always_inline]] inline void TakeRange(const Denominator& d, const double* __restrict w,
                                             const double* __restrict w2, double* __restrict lowS,
                                             double* __restrict highS, double* __restrict lowT,
                                             double* __restrict highT, std::size_t count) {
    const double a0 = d.A0;
    const double a1 = d.A1;
    const double a2 = d.A2;
    const double a3 = d.A3;
    for (std::size_t i = 0; i < count; ++i) {
        // From j^2 = -1 and j^3 = -j. With A0 = 1, A1 = 2, A2 = 1, A3 = 0.25 and w = 2: re = 1 - 4
        // = -3, im = (2 - 1) * 2 = 2, so the square is 13 and the tangent -2 / -3, about 0.667.
        const double re = a0 - a2 * w2[i];
        const double im = (a1 - a3 * w2[i]) * w[i];
        const double square = re * re + im * im;
        // Adding +0.0 turns a quotient of -0 into +0 and changes no other value. A zero re with a
        // nonzero im gives an infinity, which PhaseOfTangent handles.
        const double tangent = -im / re + 0.0;
        // Each element is stored whether it changes or not, which leaves the loop without
        // branches. A NaN fails the comparison, so the old extreme stays.
        lowS[i] = square < lowS[i] ? square : lowS[i];
        highS[i] = square > highS[i] ? square : highS[i];
        lowT[i] = tangent < lowT[i] ? tangent : lowT[i];
        highT[i] = tangent > highT[i] ? tangent : highT[i];
    }
}

// Four doubles side by side: one AVX2 register, or two SSE2 ones on the portable path.
typedef double Quad __attribute__((vector_size(32)));

// The smallest |D|^2 over frequencies 0 .. count - 1 of w and w2, four lanes at a time.
[[gnu::always_inline]] inline double Smallest(const Denominator& d, const double* w,
                                              const double* w2, std::size_t count) {
    const double a0 = d.A0;
    const double a1 = d.A1;
    const double a2 = d.A2;
    const double a3 = d.A3;
    Quad lanes = {kInfinity, kInfinity, kInfinity, kInfinity};
    std::size_t i = 0;
    // Whole groups of four only: for count = 10 the lanes take 0 to 7 and the last loop takes 8
    // and 9. Writing i + 4 <= count avoids the unsigned wrap of count - 4 for short ranges.
    for (; i + 4 <= count; i += 4) {
        Quad wq;
        Quad w2q;
        // Copied rather than read through a Quad pointer, because the vectors' storage need not
        // have a Quad's 32-byte alignment, and begin may shift it further.
        std::memcpy(&wq, w + i, sizeof wq);
        std::memcpy(&w2q, w2 + i, sizeof w2q);
        const Quad re = a0 - a2 * w2q;
        const Quad im = (a1 - a3 * w2q) * wq;
        const Quad square = re * re + im * im;
        // The comparison gives a mask per lane, so each lane keeps its own smallest value.
        lanes = square < lanes ? square : lanes;
    }
    double least = kInfinity;
    for (int lane = 0; lane < 4; ++lane) {
        least = lanes[lane] < least ? lanes[lane] : least;
    }
    for (; i < count; ++i) {
        const double re = a0 - a2 * w2[i];
        const double im = (a1 - a3 * w2[i]) * w[i];
        const double square = re * re + im * im;
        least = square < least ? square : least;
    }
    return least;
}

[[gnu::always_inline]] inline double Kernel(const Denominator& d, const AngularGrid& grid,
                                            std::size_t begin, std::size_t end, std::size_t counted,
                                            CubicExtremes& extremes) {
    const double* w = grid.w.data() + begin;
    const double* w2 = grid.w2.data() + begin;
    TakeRange(d, w, w2, extremes.lowestSquare.data() + begin, extremes.highestSquare.data() + begin,
              extremes.lowestTangent.data() + begin, extremes.highestTangent.data() + begin,
              end - begin);
    // counted is an index into the whole grid, not into this range. For begin = 100 and end = 200,
    // counted = 150 leaves 50 frequencies, 80 leaves none (+infinity) and 500 leaves all 100.
    // begin must not exceed end, or std::clamp is undefined.
    return Smallest(d, w, w2, std::clamp(counted, begin, end) - begin);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] double SmallestAvx2(const Denominator& d, const AngularGrid& grid,
                                            std::size_t counted) {
    return Smallest(d, grid.w.data(), grid.w2.data(), counted);
}

// Call only once CubicResponseUsesAvx2 has said yes: on a processor without AVX2 these
// instructions fault.
[[gnu::target("avx2")]] double KernelAvx2(const Denominator& d, const AngularGrid& grid,
                                          std::size_t begin, std::size_t end, std::size_t counted,
                                          CubicExtremes& extremes) {
    return Kernel(d, grid, begin, end, counted, extremes);
}

bool HasAvx2() {
    // Fills the processor data that the next call reads, needed in case this runs before the
    // program's constructors have.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
#endif

} // namespace

AngularGrid AngularGridOf(std::span<const double> frequencies) {
    AngularGrid grid;
    grid.w.reserve(frequencies.size());
    grid.w2.reserve(frequencies.size());
    for (const double f : frequencies) {
        const double w = f * kTwoPi;
        grid.w.push_back(w);
        grid.w2.push_back(w * w);
    }
    return grid;
}

// Infinities of opposite sign lose to the first finite value, and merging untouched extremes
// changes nothing.
CubicExtremes::CubicExtremes(std::size_t size)
    : lowestSquare(size, kInfinity)
    , highestSquare(size, -kInfinity)
    , lowestTangent(size, kInfinity)
    , highestTangent(size, -kInfinity) {}

void CubicExtremes::Merge(const CubicExtremes& other) {
    // Runs over this object's size, so a shorter other would be read past its end.
    for (std::size_t i = 0; i < lowestSquare.size(); ++i) {
        lowestSquare[i] = std::min(lowestSquare[i], other.lowestSquare[i]);
        highestSquare[i] = std::max(highestSquare[i], other.highestSquare[i]);
        lowestTangent[i] = std::min(lowestTangent[i], other.lowestTangent[i]);
        highestTangent[i] = std::max(highestTangent[i], other.highestTangent[i]);
    }
}

bool CubicResponseUsesAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    // The processor is asked once, on the first call; the flag is read on every call. Relaxed
    // order is enough, since the flag guards no other data.
    static const bool avx2 = HasAvx2();
    return avx2 && !g_portableOnly.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void ForcePortableCubicResponse(bool portable) {
    g_portableOnly.store(portable, std::memory_order_relaxed);
}

double TakeCubicResponse(const Denominator& d, const AngularGrid& grid, std::size_t begin,
                         std::size_t end, std::size_t counted, CubicExtremes& extremes) {
#if defined(__x86_64__) || defined(__i386__)
    // Decided once per call, so a range never changes path midway.
    if (CubicResponseUsesAvx2()) {
        return KernelAvx2(d, grid, begin, end, counted, extremes);
    }
#endif
    return Kernel(d, grid, begin, end, counted, extremes);
}

double TakeCubicResponsePortable(const Denominator& d, const AngularGrid& grid, std::size_t begin,
                                 std::size_t end, std::size_t counted, CubicExtremes& extremes) {
    return Kernel(d, grid, begin, end, counted, extremes);
}

double SmallestCubicSquare(const Denominator& d, const AngularGrid& grid, std::size_t counted) {
    // Smallest checks no bounds, so a count beyond the grid is cut to its size here.
    counted = std::min(counted, grid.w.size());
#if defined(__x86_64__) || defined(__i386__)
    if (CubicResponseUsesAvx2()) {
        return SmallestAvx2(d, grid, counted);
    }
#endif
    return Smallest(d, grid.w.data(), grid.w2.data(), counted);
}

double MagnitudeOfSquare(double square) {
    // Falls as the square grows, so the lowest square gives the highest |G|: squares 4 and 25
    // become 0.5 and 0.2.
    return std::sqrt(1 / square);
}

double PhaseOfTangent(double tangent) {
    // kPi lies slightly below pi, so the formula below would give a little more than 90 for an
    // infinite tangent; the exact value is returned instead.
    if (std::isinf(tangent)) {
        return tangent > 0 ? 90.0 : -90.0;
    }
    return std::atan(tangent) * 180 / kPi;
}
