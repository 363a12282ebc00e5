// SPDX-License-Identifier: MIT
#include "plot/plot_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/frequency_sweep.h"
#include "core/time_response.h"
#include "plot/plot_geometry.h"

namespace {

void AppendNumber(std::string& text, double value) {
    char digits[32];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
    text.append(digits, result.ptr);
}

} // namespace

PlotRecord RecordOf(const AnalysisState& state) {
    return {CircuitOf(state),       state.SampleCount, state.DecadeCount,
            state.CustomRange == 1, state.LowDecade,   state.HighDecade};
}

double RangeStartHz(const PlotRecord& record) {
    return record.CustomRange ? std::pow(10.0, record.LowDecade - 1) : 1.0;
}

double RangeStopHz(const PlotRecord& record) {
    const int first = record.CustomRange ? record.LowDecade - 1 : 0;
    return std::pow(10.0, first + record.DecadeCount);
}

bool OnSweepGrid(const PlotRecord& record) {
    return record.DecadeCount == kSweepDecades && (!record.CustomRange || record.LowDecade == 1);
}

double PlotSampleFrequency(const PlotRecord& record, std::int32_t sample) {
    return record.CustomRange
               ? CustomSampleFrequency(sample, record.DecadeCount, record.SampleCount,
                                       record.LowDecade)
               : FixedSampleFrequency(sample, record.DecadeCount, record.SampleCount);
}

void EvaluatePlotSamples(const PlotRecord& record, std::vector<double>& magnitudes,
                         std::vector<double>& phases) {
    const auto size = static_cast<std::size_t>(record.SampleCount) + 3;
    magnitudes.assign(size, 0.0);
    phases.assign(size, 0.0);
    EvaluateSamples(
        record.circuit, size - 1,
        [&record](std::size_t first, std::span<double> frequencies) {
            for (std::size_t k = 0; k < frequencies.size(); ++k) {
                frequencies[k] = PlotSampleFrequency(record, static_cast<std::int32_t>(first + k));
            }
        },
        magnitudes.data(), phases.data());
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
    const StepModel model = StepModelOf(record.circuit);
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
    const auto inRange = static_cast<std::size_t>(std::max(record.SampleCount, 0)) + 1;
    return samples.first(std::min(samples.size(), inRange));
}

std::string SamplesCsv(std::span<const PlotSample> samples) {
    std::string text = "f [Hz],|Vo/Vi| [V/V],fase [\u00B0],|Vo/Vi| [dB],fase reale [\u00B0]\n";
    text.reserve(text.size() + samples.size() * 64);
    for (const PlotSample& sample : samples) {
        AppendNumber(text, sample.frequencyHz);
        text += ',';
        AppendNumber(text, sample.magnitude);
        text += ',';
        AppendNumber(text, sample.phaseDeg);
        text += ',';
        AppendNumber(text, 20 * std::log10(sample.magnitude));
        text += ',';
        AppendNumber(text, sample.realPhaseDeg);
        text += '\n';
    }
    return text;
}
