// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/tolerance.h"
#include "plot/axis_labels.h"
#include "plot/cursor_readout.h"
#include "plot/plot_data.h"
#include "plot/plot_surface.h"

// The plot of a tolerance analysis, in the plot coordinate system of the plot windows (user
// units 0 to 110, the data area 0 to 100, x = 100 i / N for sample i): the nominal curve, the
// Monte Carlo envelope and the worst-case envelope of the modulus or the folded phase.

// The grid of the plot of record: its N + 2 frequencies, the largest |Vo/Vi| over samples 0 .. N.
ToleranceGrid ToleranceGridOf(const PlotRecord& record);

// One quantity of the analysis drawn as five polylines. A point that is not finite (a sample
// without a value) breaks its line.
struct TolerancePlotCurves {
    // The full scale: |Vo/Vi| at y = 100, or the phase at y = 90 (its negative at y = 10), as
    // in the plot windows. For the modulus the largest value of any curve over samples 0 .. N,
    // for the phase the largest magnitude of any phase there, so that every curve stays inside
    // the box; NaN where no curve has a value.
    double fullScale = 0;
    std::vector<PlotPoint> nominal;
    std::vector<PlotPoint> monteCarloLow;
    std::vector<PlotPoint> monteCarloHigh;
    std::vector<PlotPoint> cornerLow;
    std::vector<PlotPoint> cornerHigh;
};
TolerancePlotCurves TolerancePlot(const ToleranceResult& result, ReadoutMode mode);

// The caption texts and places of the left strip (plot-window placement, Label2 .. Label7 of
// LevelCaptions) that belong to the quantity drawn: the modulus's full scale, half and 0, or the
// phase's 0 and +-full scale.
std::vector<CaptionPlacement> TolerancePlotLevelCaptions(int decadeCount, double fullScale,
                                                         ReadoutMode mode,
                                                         std::string_view decimalSeparator);

// What the read-out shows for the cursor at read-out x (0 to 11000, the plot windows' read-out
// scale): the frequency under it and, at the grid sample nearest to it, the nominal value and
// the smallest and largest of the Monte Carlo runs and of the corners; all with two decimals.
// Beyond the grid the values are empty.
struct ToleranceReadoutTexts {
    std::string frequency;
    std::string nominal;
    std::string monteCarloLow;
    std::string monteCarloHigh;
    std::string cornerLow;
    std::string cornerHigh;
};
ToleranceReadoutTexts ToleranceReadout(const ToleranceResult& result, const PlotRecord& record,
                                       ReadoutMode mode, double x,
                                       std::string_view decimalSeparator);

// The grid sample at read-out x: round(N x / 10000), or -1 beyond samples 0 .. N + 1.
std::ptrdiff_t ReadoutSample(std::int32_t sampleCount, double x);

// A histogram of values over `bins` equal bins from the smallest to the largest finite value
// (every value in the middle bin when they are all equal); values that are not finite are left
// out.
struct Histogram {
    double low = 0;
    double high = 0;
    std::vector<std::size_t> counts;
};
Histogram HistogramOf(std::span<const double> values, std::size_t bins);

// The bins of histogram as CSV in the C locale: "<quantity> da,<quantity> a,prove" (the unit of
// quantity, "ft [Hz]", after each bound: "ft da [Hz]"), then one row per bin with its bounds as
// shortest round-trip numbers and its count.
std::string HistogramCsv(const Histogram& histogram, std::string_view quantity);
