// SPDX-License-Identifier: MIT
// The figures in time: for any circuit no exception, no sanitizer report and no hang; the same
// inputs give the same bits; every figure is no value or a number of its kind (times, delays and
// frequencies finite and above 0, the overshoot 0 or more), and the real phase at any frequency
// is no value or between -270 and 0 degrees.

#include <cmath>
#include <cstring>
#include <exception>

#include "core/time_response.h"
#include "fuzz_check.h"
#include "fuzz_circuit.h"

namespace {

bool NoValueOrPositive(double value) {
    return std::isnan(value) || (std::isfinite(value) && value > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const Circuit circuit = FuzzCircuit(bytes);
    const double f = bytes.LogUniform(1e-3, 1e12);
    try {
        const TimeFigures figures = TimeFiguresOf(circuit);
        const TimeFigures again = TimeFiguresOf(circuit);
        FUZZ_CHECK(std::memcmp(&figures, &again, sizeof figures) == 0, "two runs differ");
        for (const double figure :
             {figures.naturalHz, figures.damping, figures.cutoffHz, figures.finalValue,
              figures.peakSeconds, figures.riseSeconds, figures.settling2Seconds,
              figures.settling1Seconds, figures.delayAtDcSeconds, figures.neededFcHz}) {
            FUZZ_CHECK(NoValueOrPositive(figure), "a figure %s", Hex(figure).c_str());
        }
        FUZZ_CHECK(std::isnan(figures.overshootPercent) || figures.overshootPercent >= 0,
                   "overshoot %s", Hex(figures.overshootPercent).c_str());
        const double phase = RealPhaseDeg(circuit, f);
        FUZZ_CHECK(std::isnan(phase) || (phase <= 0 && phase >= -270), "phase %s",
                   Hex(phase).c_str());
        FUZZ_CHECK(NoValueOrPositive(GroupDelaySeconds(circuit, f)), "delay at %s", Hex(f).c_str());
    } catch (const std::exception& error) {
        FUZZ_CHECK(false, "exception: %s", error.what());
    } catch (...) {
        FUZZ_CHECK(false, "an exception");
    }
    return 0;
}
