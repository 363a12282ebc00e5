// SPDX-License-Identifier: MIT
#include "plot/plot_data.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/numeric_text.h"
#include "core/time_response.h"
#include "plot/plot_geometry.h"

// Turns the settings of a plot into its sample values, for drawing and for export as CSV. RecordOf
// copies what a plot depends on out of the state, and the other functions work from that record
// alone. EvaluatePlotSamples fills the magnitudes and phases, copying from a matching sweep where
// CoincidentSweepSample finds the same frequency and computing the rest. PlottedSamples adds the
// frequency and the real phase to each sample, SamplesWithinRange cuts the list at the end of the
// range, and SamplesCsv writes it out.
PlotRecord RecordOf(const AnalysisState& state) {
    return {CircuitOf(state),       state.SampleCount, state.DecadeCount,
            state.CustomRange == 1, state.LowDecade,   state.HighDecade};
}

double RangeStartHz(const PlotRecord& record) {
    return record.CustomRange ? std::pow(10.0, record.LowDecade - 1) : 1.0;
}

double RangeStopHz(const PlotRecord& record) {
    // The end follows from the start and the decade count, not from HighDecade: LowDecade 3 with
    // two decades ends at 10^(2 + 2) = 10000 Hz.
    const int first = record.CustomRange ? record.LowDecade - 1 : 0;
    return std::pow(10.0, first + record.DecadeCount);
}

// Six decades from 1 Hz is the span of the sweep itself, so plot sample i then stands at sweep
// sample i.
bool OnSweepGrid(const PlotRecord& record) {
    return record.DecadeCount == kSweepDecades && (!record.CustomRange || record.LowDecade == 1);
}

double PlotSampleFrequency(const PlotRecord& record, std::int32_t sample) {
    return record.CustomRange
               ? CustomSampleFrequency(sample, record.DecadeCount, record.SampleCount,
                                       record.LowDecade)
               : FixedSampleFrequency(sample, record.DecadeCount, record.SampleCount);
}

// Must choose between custom and fixed just as PlotSampleFrequency does, because
// CoincidentSweepSample compares exponents in place of frequencies.
double PlotSampleExponent(const PlotRecord& record, std::int32_t sample) {
    return record.CustomRange ? CustomSampleExponent(sample, record.DecadeCount, record.SampleCount,
                                                     record.LowDecade)
                              : FixedSampleExponent(sample, record.DecadeCount, record.SampleCount);
}

// Gives the index of the sweep sample at the same frequency, or -1 if there is none. With N = 600
// and two decades from 1 Hz, sample 300 gives steps = 600 and candidate 100, and both exponents
// are 1.
std::int32_t CoincidentSweepSample(const PlotRecord& record, std::int32_t sample) {
    const std::int32_t n = record.SampleCount;
    if (!HasSweepGrid(n)) {
        return -1;
    }
    // The plot's exponent is (o N + i k) / N rounded, the sweep's 6 j / N rounded.
    const std::int64_t offset = record.CustomRange ? record.LowDecade - 1 : 0;
    // Whole numbers make the divisibility test exact, and 64 bits keep the products from
    // overflowing.
    const std::int64_t steps = offset * n + std::int64_t{sample} * record.DecadeCount;
    // The sweep has samples 0 to N + 1, so a larger quotient lies past its end.
    if (steps < 0 || steps % kSweepDecades != 0 || steps / kSweepDecades > std::int64_t{n} + 1) {
        return -1;
    }
    const auto candidate = static_cast<std::int32_t>(steps / kSweepDecades);
    // Equal fractions can still round differently in the two formulas. Comparing the bits accepts
    // a sweep value only if its exponent is the very same double as the plot's.
    const bool sameBits = std::bit_cast<std::uint64_t>(SweepExponent(candidate, n)) ==
                          std::bit_cast<std::uint64_t>(PlotSampleExponent(record, sample));
    return sameBits ? candidate : -1;
}

// A null sweep means that every sample is computed. A sweep that is passed must belong to
// record.circuit, since only its sample count and array sizes are checked here.
void EvaluatePlotSamples(const PlotRecord& record, std::vector<double>& magnitudes,
                         std::vector<double>& phases, const SweepResult* sweep) {
    // Samples 0 .. N + 1 are all written below; only the last element needs its 0, so that
    // arrays of the same size are not cleared first.
    const auto size = static_cast<std::size_t>(record.SampleCount) + 3;
    magnitudes.resize(size);
    phases.resize(size);
    magnitudes[size - 1] = 0;
    phases[size - 1] = 0;
    const bool copying = sweep != nullptr && sweep->SampleCount == record.SampleCount &&
                         sweep->MagnitudeSamples.size() == size &&
                         sweep->PhaseSamples.size() == size;
    // Per stage of a block: the samples at a sweep frequency copied, the others gathered and
    // evaluated together, then put in their places.
    ForEachSampleBlock(size - 1, [&](std::size_t begin, std::size_t end) {
        // These arrays are local to one call of the lambda, so blocks share no scratch space.
        constexpr std::size_t kStage = 256;
        double frequencies[kStage];
        double stageMagnitudes[kStage];
        double stagePhases[kStage];
        std::size_t places[kStage];
        for (std::size_t first = begin; first < end; first += kStage) {
            // The last stage may be shorter: a block of 600 samples runs as 256, 256 and 88.
            const std::size_t last = std::min(first + kStage, end);
            std::size_t evaluated = 0;
            for (std::size_t i = first; i < last; ++i) {
                const auto sample = static_cast<std::int32_t>(i);
                const std::int32_t swept = copying ? CoincidentSweepSample(record, sample) : -1;
                if (swept >= 0) {
                    magnitudes[i] = sweep->MagnitudeSamples[static_cast<std::size_t>(swept)];
                    phases[i] = sweep->PhaseSamples[static_cast<std::size_t>(swept)];
                } else {
                    frequencies[evaluated] = PlotSampleFrequency(record, sample);
                    // Computed samples are packed without gaps, so each one's own index is kept to
                    // put the result back.
                    places[evaluated] = i;
                    ++evaluated;
                }
            }
            // The count is 0 when the whole stage was copied, and the spans are then empty.
            ComputeResponses(record.circuit, {frequencies, evaluated}, {stageMagnitudes, evaluated},
                             {stagePhases, evaluated});
            for (std::size_t k = 0; k < evaluated; ++k) {
                magnitudes[places[k]] = stageMagnitudes[k];
                phases[places[k]] = stagePhases[k];
            }
        }
    });
}

std::vector<PlotSample> PlottedSamples(const PlotRecord& record) {
    std::vector<PlotSample> samples;
    const std::int32_t n = record.SampleCount;
    if (!HasSweepGrid(n)) {
        return samples;
    }
    std::vector<double> magnitudes;
    std::vector<double> phases;
    EvaluatePlotSamples(record, magnitudes, phases);
    samples.reserve(static_cast<std::size_t>(n) + 2);
    // The model depends only on the circuit, so it is built once and serves to unfold the phase of
    // every sample.
    const StepModel model = StepModelOf(record.circuit);
    // Stops at N + 1, which leaves out the closing 0 that EvaluatePlotSamples puts at index N + 2.
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const double f = PlotSampleFrequency(record, i);
        samples.push_back(
            {f, magnitudes[index], phases[index], RealPhaseFromFolded(model, f, phases[index])});
    }
    return samples;
}

std::span<const PlotSample> SamplesWithinRange(std::span<const PlotSample> samples,
                                               const PlotRecord& record) {
    // Sample N falls on the end of the range and sample N + 1 beyond it, so N + 1 samples are
    // kept. A negative count is taken as 0, and the min below covers a shorter or empty list. The
    // result is a view, valid as long as the caller's samples.
    const auto inRange = static_cast<std::size_t>(std::max(record.SampleCount, 0)) + 1;
    return samples.first(std::min(samples.size(), inRange));
}

std::string SamplesCsv(std::span<const PlotSample> samples) {
    std::string text = "f [Hz],|Vo/Vi| [V/V],fase [\u00B0],|Vo/Vi| [dB],fase reale [\u00B0]\n";
    // 64 characters a row is only an estimate to save reallocations; longer rows still fit, as the
    // string grows.
    text.reserve(text.size() + samples.size() * 64);
    for (const PlotSample& sample : samples) {
        AppendFullPrecision(text, sample.frequencyHz);
        text += ',';
        AppendFullPrecision(text, sample.magnitude);
        text += ',';
        AppendFullPrecision(text, sample.phaseDeg);
        text += ',';
        // Decibels are derived from the magnitude here because PlotSample does not hold them.
        AppendFullPrecision(text, 20 * std::log10(sample.magnitude));
        text += ',';
        AppendFullPrecision(text, sample.realPhaseDeg);
        text += '\n';
    }
    return text;
}
