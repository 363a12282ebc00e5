// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/transfer_function.h"

// What a plot command drew into a window, so that the curves can be had again as numbers, as
// a drawing for another device, or as a netlist over the same range.
struct PlotRecord {
    Circuit circuit;              // ohm, farad, Hz
    std::int32_t SampleCount = 0; // N
    int DecadeCount = 0;          // k, 1 to 6: the window
    bool CustomRange = false;     // from 10^(LowDecade - 1) Hz rather than from 1 Hz
    int LowDecade = 0;            // custom range only
    int HighDecade = 0;           // custom range only
    friend bool operator==(const PlotRecord&, const PlotRecord&) = default;
};

// The record of the plot that the state's fields ask for now: its circuit, N, DecadeCount
// and, with CustomRange = 1, the custom range.
PlotRecord RecordOf(const AnalysisState& state);

// The lowest and the highest frequency of the range of a record, in Hz: 1 Hz to 10^k Hz, or
// 10^(LowDecade - 1) to 10^(LowDecade - 1 + k) Hz.
double RangeStartHz(const PlotRecord& record);
double RangeStopHz(const PlotRecord& record);

// Whether the samples of a record lie on the sweep's grid: six decades from 1 Hz, where
// sample i of both lies at 10^(6 i / N) Hz from the same expression.
bool OnSweepGrid(const PlotRecord& record);

// Frequency in Hz of plotted sample i of the record: FixedSampleFrequency, or for a custom
// range CustomSampleFrequency from its LowDecade.
double PlotSampleFrequency(const PlotRecord& record, std::int32_t sample);

// The exponent of PlotSampleFrequency: that frequency is 10 raised to it.
double PlotSampleExponent(const PlotRecord& record, std::int32_t sample);

// The sample of the sweep over the record's N steps that lies at the very frequency of plotted
// sample i, or -1 where none does. It is the sweep sample whose exponent (SweepExponent) has
// the bits of the plot's (PlotSampleExponent): the same double goes into the same pow, so the
// frequency, and the response of the same circuit there, are the same bit for bit. Only
// j = ((lowDecade - 1) N + i k) / 6 can be one (any other lies a whole step 1 / N away), and
// it is whenever its exponent rounds as the plot's: from 1 Hz that is every i whose i k is a
// multiple of 6 (i k = 6 j, divided by the same N), from higher up most of those whose
// (lowDecade - 1) N + i k is.
std::int32_t CoincidentSweepSample(const PlotRecord& record, std::int32_t sample);

// The plotted samples 0 .. N + 1 of a record with a grid, at PlotSampleFrequency, into
// magnitudes and phases, N + 3 elements each, the last 0, as the plot commands store them in
// PlotMagnitudes and PlotPhases. In blocks over the threads as EvaluateSamples works; given
// the sweep of record.circuit over the record's N steps, the samples at a frequency of the
// sweep (CoincidentSweepSample) are copied from it instead of evaluated, the same bits.
void EvaluatePlotSamples(const PlotRecord& record, std::vector<double>& magnitudes,
                         std::vector<double>& phases, const SweepResult* sweep = nullptr);

// One sample of the curves: where it was taken and what the plot drew of it.
struct PlotSample {
    double frequencyHz = 0;
    double magnitude = 0; // |Vo/Vi|
    double phaseDeg = 0;  // the folded phase, -90 to +90 degrees, as plotted
    double realPhaseDeg = std::numeric_limits<double>::quiet_NaN(); // unwrapped, 0 to -270
};

// The N + 2 samples (i = 0 to N + 1) that the plot of the record evaluates, with the
// frequencies and the transfer function of the plot, so every number is bit for bit the one
// it drew from. Empty for an N without a sweep grid.
std::vector<PlotSample> PlottedSamples(const PlotRecord& record);

// The samples of the window's frequency range, 0 to N: the last plotted sample, N + 1, lies
// one step past the range's end (where the last segment ends) and is left out.
std::span<const PlotSample> SamplesWithinRange(std::span<const PlotSample> samples,
                                               const PlotRecord& record);

// The samples as comma-separated text: a header row that names each column with its unit
// ("f [Hz]", "|Vo/Vi| [V/V]", "fase [°]", "|Vo/Vi| [dB]", "fase reale [°]"), then one row per
// sample of frequency in Hz, |Vo/Vi|, phase in degrees, |Vo/Vi| in dB and the real phase in
// degrees, each in the C locale with 17 significant digits (trailing zeros dropped), which reads
// back as the same double; UTF-8, every line ended by "\n".
std::string SamplesCsv(std::span<const PlotSample> samples);
