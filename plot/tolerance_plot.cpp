// SPDX-License-Identifier: MIT
#include "plot/tolerance_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/frequency_sweep.h"
#include "core/numeric_text.h"
#include "plot/plot_geometry.h"

namespace {

// Turns a tolerance result into what its plot shows: curves in plot units, captions for the left
// strip, read-out texts, and a histogram with its CSV. ToleranceGridOf lays out the sample
// frequencies; the grid carried by the result then gives TolerancePlot both its x spacing and the
// samples that count for the full scale. NaN stands for "no value" throughout, from the search for
// the scale to the points of a curve. Nothing is kept between calls.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The largest of the finite values of samples 0 .. counted - 1 of each series (of their
// magnitudes with `magnitudes`), NaN where none is finite.
double LargestOf(std::initializer_list<const std::vector<double>*> series, std::size_t counted,
                 bool magnitudes) {
    // NaN marks that nothing has been found yet. A comparison with NaN is false, so the first
    // finite value has to be let in by the isnan test below.
    double largest = kNaN;
    for (const std::vector<double>* values : series) {
        const std::size_t end = std::min(counted, values->size());
        for (std::size_t i = 0; i < end; ++i) {
            // Phases can be negative, so their scale needs magnitudes: -170 and 120 give 170.
            const double value = magnitudes ? std::abs((*values)[i]) : (*values)[i];
            if (std::isfinite(value) && (std::isnan(largest) || value > largest)) {
                largest = value;
            }
        }
    }
    return largest;
}

// Makes one point for each value, so that a point's index still gives its x. A value whose y is
// not finite or lies outside the clip limits becomes NaN instead of being moved to the limit,
// which would draw a line at a false height.
template <typename ToY>
std::vector<PlotPoint> Polyline(const std::vector<double>& values, std::int32_t sampleCount,
                                ToY toY) {
    std::vector<PlotPoint> points;
    points.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double y = toY(values[i]);
        const bool inside = std::isfinite(y) && y >= kClipMin && y <= kClipMax;
        points.push_back({SampleX(static_cast<std::int32_t>(i), sampleCount), inside ? y : kNaN});
    }
    return points;
}

} // namespace

ToleranceGrid ToleranceGridOf(const PlotRecord& record) {
    ToleranceGrid grid;
    if (!HasSweepGrid(record.SampleCount)) {
        return grid;
    }
    grid.frequencies.reserve(static_cast<std::size_t>(record.SampleCount) + 2);
    // Both ends are included: N = 100 gives samples 0 to 101, which is 102 frequencies.
    for (std::int32_t i = 0; i <= record.SampleCount + 1; ++i) {
        grid.frequencies.push_back(PlotSampleFrequency(record, i));
    }
    // The last sample lies past the end of the range. It is drawn but does not count for the
    // extremes, so N = 100 counts 101 samples.
    grid.countedSamples = grid.frequencies.size() - 1;
    return grid;
}

TolerancePlotCurves TolerancePlot(const ToleranceResult& result, ReadoutMode mode) {
    TolerancePlotCurves curves;
    const std::size_t counted = result.grid.countedSamples;
    // Recovers N from the N + 1 counted samples. The test for 0 keeps the unsigned subtraction
    // from wrapping around for an empty grid.
    const auto n = static_cast<std::int32_t>(counted > 0 ? counted - 1 : 0);
    const ResponseEnvelope& mc = result.monteCarloEnvelope;
    const ResponseEnvelope& wc = result.cornerEnvelope;
    if (mode == ReadoutMode::Modulus) {
        // The upper edges are enough here, since an envelope's minimum does not exceed its
        // maximum.
        curves.fullScale = LargestOf(
            {&result.nominalMagnitudes, &mc.maxMagnitude, &wc.maxMagnitude}, counted, false);
        const double scale = curves.fullScale;
        const auto toY = [scale](double value) { return ModulusY(value, scale); };
        curves.nominal = Polyline(result.nominalMagnitudes, n, toY);
        curves.monteCarloLow = Polyline(mc.minMagnitude, n, toY);
        curves.monteCarloHigh = Polyline(mc.maxMagnitude, n, toY);
        curves.cornerLow = Polyline(wc.minMagnitude, n, toY);
        curves.cornerHigh = Polyline(wc.maxMagnitude, n, toY);
    } else {
        // Both edges of each envelope are needed, because the phase of largest magnitude may be
        // the most negative one.
        curves.fullScale = LargestOf(
            {&result.nominalPhases, &mc.minPhase, &mc.maxPhase, &wc.minPhase, &wc.maxPhase},
            counted, true);
        const double scale = curves.fullScale;
        const auto toY = [scale](double value) { return PhaseY(value, scale); };
        curves.nominal = Polyline(result.nominalPhases, n, toY);
        curves.monteCarloLow = Polyline(mc.minPhase, n, toY);
        curves.monteCarloHigh = Polyline(mc.maxPhase, n, toY);
        curves.cornerLow = Polyline(wc.minPhase, n, toY);
        curves.cornerHigh = Polyline(wc.maxPhase, n, toY);
    }
    // Written as a negation so that a NaN scale is caught as well as 0.
    if (!(curves.fullScale > 0)) {
        // Nothing to scale by (no values, or every one 0): no curves.
        curves = TolerancePlotCurves{curves.fullScale, {}, {}, {}, {}, {}};
    }
    return curves;
}

std::vector<CaptionPlacement> TolerancePlotLevelCaptions(int decadeCount, double fullScale,
                                                         ReadoutMode mode,
                                                         std::string_view decimalSeparator) {
    // The one scale is passed for both quantities; the captions of the quantity not drawn are
    // removed below, so the wrong scale never shows.
    std::vector<CaptionPlacement> all =
        LevelCaptions(decadeCount, fullScale, fullScale, decimalSeparator);
    const auto modulus = [](std::string_view label) {
        return label == "Label2" || label == "Label3" || label == "Label7";
    };
    std::erase_if(all, [&](const CaptionPlacement& caption) {
        return modulus(caption.label) != (mode == ReadoutMode::Modulus);
    });
    return all;
}

std::ptrdiff_t ReadoutSample(std::int32_t sampleCount, double x) {
    if (sampleCount < 1 || !std::isfinite(x)) {
        return -1;
    }
    // With N = 200, x = 5025 gives 100.5 and so sample 101, and x = 11000 gives 220, beyond the
    // last sample 201. The range is tested while the number is still a double, since converting
    // one that does not fit an integer is undefined.
    const double sample = std::round(static_cast<double>(sampleCount) * x / 10000);
    if (sample < 0 || sample > static_cast<double>(sampleCount) + 1) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(sample);
}

ToleranceReadoutTexts ToleranceReadout(const ToleranceResult& result, const PlotRecord& record,
                                       ReadoutMode mode, double x,
                                       std::string_view decimalSeparator) {
    const auto format = [decimalSeparator](double value) {
        return FormatNumber(value, patterns::kTwoDecimals, decimalSeparator);
    };
    ToleranceReadoutTexts texts;
    // Set before the sample is looked up, so the frequency appears even where there are no values.
    // It is the frequency at x itself, not that of the nearest sample.
    texts.frequency =
        format(record.CustomRange ? ReadoutCustomFrequency(record.DecadeCount, record.LowDecade, x)
                                  : ReadoutFixedFrequency(record.DecadeCount, x));
    const std::ptrdiff_t sample = ReadoutSample(record.SampleCount, x);
    // The sample number comes from the record but the values from the result, so it is also
    // checked against the result's own grid.
    if (sample < 0 || static_cast<std::size_t>(sample) >= result.grid.frequencies.size()) {
        return texts;
    }
    const auto i = static_cast<std::size_t>(sample);
    const ResponseEnvelope& mc = result.monteCarloEnvelope;
    const ResponseEnvelope& wc = result.cornerEnvelope;
    const bool modulus = mode == ReadoutMode::Modulus;
    // The curves are indexed with no check of their own: each one read here must hold a value for
    // every frequency of the grid.
    texts.nominal = format(modulus ? result.nominalMagnitudes[i] : result.nominalPhases[i]);
    texts.monteCarloLow = format(modulus ? mc.minMagnitude[i] : mc.minPhase[i]);
    texts.monteCarloHigh = format(modulus ? mc.maxMagnitude[i] : mc.maxPhase[i]);
    texts.cornerLow = format(modulus ? wc.minMagnitude[i] : wc.minPhase[i]);
    texts.cornerHigh = format(modulus ? wc.maxMagnitude[i] : wc.maxPhase[i]);
    return texts;
}

// Goes over the values twice, first for the finite extremes and then to count. With 4 bins, the
// values 0, 1 and 4 fall in bins 0, 1 and 3.
Histogram HistogramOf(std::span<const double> values, std::size_t bins) {
    Histogram histogram;
    histogram.counts.assign(bins, 0);
    double low = kNaN;
    double high = kNaN;
    for (const double value : values) {
        if (std::isfinite(value)) {
            low = std::isnan(low) ? value : std::min(low, value);
            high = std::isnan(high) ? value : std::max(high, value);
        }
    }
    histogram.low = low;
    histogram.high = high;
    // Without a finite value the counts stay 0 and both bounds stay NaN.
    if (bins == 0 || std::isnan(low)) {
        return histogram;
    }
    const double width = high - low;
    for (const double value : values) {
        if (!std::isfinite(value)) {
            continue;
        }
        // Used as it stands when all finite values are equal, where the division by width below
        // would be 0 / 0. With 5 bins this is bin 2.
        std::size_t bin = bins / 2;
        if (width > 0) {
            const double position = (value - low) / width * static_cast<double>(bins);
            // The largest value lands at position bins, one past the end, and is put into the last
            // bin.
            bin = std::min(bins - 1, static_cast<std::size_t>(position));
        }
        ++histogram.counts[bin];
    }
    return histogram;
}

std::string HistogramCsv(const Histogram& histogram, std::string_view quantity) {
    // The unit keeps its leading space: "ft [Hz]" splits into "ft" and " [Hz]". Without a bracket
    // the whole text is the name.
    const std::size_t unitAt = quantity.find(" [");
    const std::string_view name = quantity.substr(0, unitAt);
    const std::string unit =
        unitAt == std::string_view::npos ? std::string() : std::string(quantity.substr(unitAt));
    std::string csv =
        std::string(name) + " da" + unit + "," + std::string(name) + " a" + unit + ",prove\n";
    const double bins = static_cast<double>(histogram.counts.size());
    const double span = histogram.high - histogram.low;
    for (std::size_t bin = 0; bin < histogram.counts.size(); ++bin) {
        // Each bound is computed from low rather than by adding up widths, so rounding errors do
        // not pile up and a row starts exactly where the one before ended.
        const double from = histogram.low + span * static_cast<double>(bin) / bins;
        // The last bound is the stored maximum itself, free of the rounding of the formula.
        const double to = bin + 1 == histogram.counts.size()
                              ? histogram.high
                              : histogram.low + span * static_cast<double>(bin + 1) / bins;
        csv += ShortestNumber(from) + "," + ShortestNumber(to) + "," +
               std::to_string(histogram.counts[bin]) + "\n";
    }
    return csv;
}
