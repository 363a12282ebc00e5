// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The samples of a sweep as the state holds them: a read-only view of an array that another
// object owns (the sweep cache's result, kept alive by the view), so that the state and the
// cache share one copy; or an array of its own, for a sweep run into the state or a writer.
class SampleArray {
public:
    std::size_t size() const { return values().size(); }
    bool empty() const { return values().empty(); }
    const double* data() const { return values().data(); }
    const double* begin() const { return data(); }
    const double* end() const { return data() + size(); }
    double operator[](std::size_t i) const { return values()[i]; }
    double back() const { return values().back(); }
    operator std::span<const double>() const { return values(); }
    std::vector<double> ToVector() const { return values(); }

    // Views `array`, which lives as long as owner does.
    void View(std::shared_ptr<const void> owner, const std::vector<double>& array) {
        m_own.clear();
        m_owner = std::move(owner);
        m_view = &array;
    }
    // Whether it views that very array.
    bool Views(const std::vector<double>& array) const { return m_view == &array; }
    // Its own array to write into, copied first from the array it viewed.
    std::vector<double>& Own() {
        if (m_view != nullptr) {
            m_own = *m_view;
            Forget();
        }
        return m_own;
    }
    // Hands its own array over (empty for a view) and is left empty; Adopt takes one back.
    std::vector<double> Take() {
        Forget();
        return std::exchange(m_own, {});
    }
    void Adopt(std::vector<double>&& array) {
        Forget();
        m_own = std::move(array);
    }

private:
    const std::vector<double>& values() const { return m_view != nullptr ? *m_view : m_own; }
    void Forget() {
        m_view = nullptr;
        m_owner.reset();
    }

    std::shared_ptr<const void> m_owner;
    const std::vector<double>* m_view = nullptr;
    std::vector<double> m_own;
};

// The record through which the commands of the windows exchange their data: what the user
// typed, in SI units, and what the commands computed from it. Everything starts at zero or
// empty and nothing resets it. The program keeps one for the whole run, beside the cache of
// its sweeps (core/sweep_cache.h), and hands it around by reference; copying is disabled so
// that no command works on a copy. The analyses themselves are functions of values (a
// Circuit, N, a PlotRecord) and need no state.
struct AnalysisState {
    AnalysisState() = default;
    AnalysisState(const AnalysisState&) = delete;
    AnalysisState& operator=(const AnalysisState&) = delete;

    double R1 = 0;                // ohm
    double R2 = 0;                // ohm
    double C1 = 0;                // farad
    double C2 = 0;                // farad
    double Avo = 0;               // open-loop gain of the amplifier, plain ratio
    double Fc = 0;                // crossover frequency of the amplifier, Hz
    double Ft = 0;                // wanted cut-off frequency of the design, Hz
    double Freq = 0;              // frequency of the next or last evaluation, Hz
    std::int32_t SampleCount = 0; // N: steps in which the sweep covers six decades
    std::string MessageText;
    std::string CaptionScratch;
    std::vector<double> PlotMagnitudes; // |Vo/Vi| at the plotted frequencies
    std::vector<double> PlotPhases;     // degrees
    SampleArray MagnitudeSamples;       // |Vo/Vi| at the sweep frequencies
    SampleArray PhaseSamples;           // degrees
    double Magnitude = 0;               // |Vo/Vi| of the last evaluation
    double PhaseDeg = 0;                // folded phase of the last evaluation, -90 to +90 degrees
    double MaxMagnitude = 0;            // largest |Vo/Vi| of sweep samples 0 to N
    double MaxPhase = 0;                // largest folded phase of sweep samples 0 to N, degrees
    std::string FieldText;
    std::int16_t FieldError = 0; // 1 when the last field check rejected FieldText
    std::string EmptyMessage;
    std::string InvalidMessage;
    std::int16_t DecadeCount = 0; // decades of the plot, 1 to 6
    std::int16_t LowDecade = 0;   // custom range starts at 10^(LowDecade - 1) Hz
    std::int16_t HighDecade = 0;  // custom range ends at 10^(HighDecade - 1) Hz
    std::int16_t CustomRange = 0; // 1 when the last plot command was the custom-range one
};
