// SPDX-License-Identifier: MIT
#include "plot/plot_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/frequency_sweep.h"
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

std::vector<double> PlottedFrequencies(const PlotRecord& record) {
    std::vector<double> frequencies;
    const std::int32_t n = record.SampleCount;
    if (!HasSweepGrid(n)) {
        return frequencies;
    }
    frequencies.reserve(static_cast<std::size_t>(n) + 2);
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        frequencies.push_back(
            record.CustomRange ? CustomSampleFrequency(i, record.DecadeCount, n, record.LowDecade)
                               : FixedSampleFrequency(i, record.DecadeCount, n));
    }
    return frequencies;
}

std::vector<PlotSample> PlottedSamples(const PlotRecord& record) {
    std::vector<PlotSample> samples;
    const std::vector<double> frequencies = PlottedFrequencies(record);
    samples.reserve(frequencies.size());
    for (const double f : frequencies) {
        const Response response = ComputeResponse(record.circuit, f);
        samples.push_back({f, response.Magnitude, response.PhaseDeg});
    }
    return samples;
}

std::string SamplesCsv(std::span<const PlotSample> samples) {
    std::string text = "f [Hz],|Vo/Vi|,fase [\u00B0]\n";
    text.reserve(text.size() + samples.size() * 64);
    for (const PlotSample& sample : samples) {
        AppendNumber(text, sample.frequencyHz);
        text += ',';
        AppendNumber(text, sample.magnitude);
        text += ',';
        AppendNumber(text, sample.phaseDeg);
        text += '\n';
    }
    return text;
}

bool HasPositiveValues(const Circuit& circuit) {
    const double values[] = {circuit.R1, circuit.R2,  circuit.C1,
                             circuit.C2, circuit.Avo, circuit.Fc};
    for (const double value : values) {
        if (!(value > 0) || !std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

int NetlistPointsPerDecade(const PlotRecord& record) {
    if (!HasSweepGrid(record.SampleCount) || record.DecadeCount < 1) {
        return 100;
    }
    const double perDecade =
        std::round(static_cast<double>(record.SampleCount) / record.DecadeCount);
    return static_cast<int>(std::clamp(perDecade, 10.0, 1000.0));
}
