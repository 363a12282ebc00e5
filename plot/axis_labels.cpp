// SPDX-License-Identifier: MIT
#include "plot/axis_labels.h"

#include <array>
#include <cmath>
#include <span>

#include "core/frequency_sweep.h"
#include "core/numeric_text.h"
#include "plot/plot_geometry.h"

namespace {

// A frequency caption: its label, the text of the fixed range, the frequency in Hz it marks
// (the multiplier of the custom range) and its Left in the bottom strip, which stands just
// left of the frequency's tick.
struct FrequencyMark {
    std::string_view label;
    std::string_view fixedText;
    double multiplier;
    float left;
};

// Fixed and custom captions share this Top, so both sets of frequency labels stand on the same
// row.
constexpr float kFrequencyTop = 97;

// The data area is 100 units wide and logarithmic. With one decade 2 Hz falls at 100 log10 2 =
// 30.1, so its label starts at 29.5, and 5 Hz falls at 69.9, so its label starts at 69.5.
constexpr std::array<FrequencyMark, 4> kForm2Marks{{
    {"Label8", "1", 1, -0.3f},
    {"Label9", "2", 2, 29.5f},
    {"Label10", "5", 5, 69.5f},
    {"Label11", "10", 10, 99.5f},
}};
// Two decades of 50 units each: 5 Hz falls at 50 log10 5 = 34.9 and 10 Hz at 50.
constexpr std::array<FrequencyMark, 4> kForm3Marks{{
    {"Label8", "1", 1, -0.1f},
    {"Label9", "5", 5, 34.5f},
    {"Label10", "10", 10, 49.5f},
    {"Label11", "100", 100, 99.5f},
}};
// Three decades of 33.3 units each, so only the powers of ten are marked from here on.
constexpr std::array<FrequencyMark, 4> kForm4Marks{{
    {"Label8", "1", 1, -0.1f},
    {"Label9", "10", 10, 32.5f},
    {"Label10", "100", 100, 66},
    {"Label11", "1k", 1000, 99.5f},
}};
// Four decades of 25 units each.
constexpr std::array<FrequencyMark, 5> kForm5Marks{{
    {"Label8", "1", 1, -0.1f},
    {"Label9", "10", 10, 24.5f},
    {"Label10", "100", 100, 49},
    {"Label11", "1k", 1000, 74},
    {"Label12", "10k", 10000, 99},
}};
// Five decades of 20 units each. The label numbers are control names and not a sequence: Label14
// follows Label12.
constexpr std::array<FrequencyMark, 6> kForm6Marks{{
    {"Label8", "1", 1, -0.1f},
    {"Label9", "10", 10, 19.5f},
    {"Label10", "100", 100, 39},
    {"Label11", "1k", 1000, 59.5f},
    {"Label12", "10k", 10000, 79},
    {"Label14", "100k", 100000, 99},
}};
// Six decades of 16.67 units each: 10 Hz falls at 16.67 and its label starts at 16.3.
constexpr std::array<FrequencyMark, 7> kForm7Marks{{
    {"Label8", "1", 1, -0.1f},
    {"Label9", "10", 10, 16.3f},
    {"Label10", "100", 100, 32.4f},
    {"Label11", "1k", 1000, 50},
    {"Label12", "10k", 10000, 66},
    {"Label14", "100k", 100000, 82},
    {"Label29", "1M", 1000000, 99},
}};

// The tables differ in length, so they are handed out as spans. They have static storage, which
// keeps a returned span valid after the call.
std::span<const FrequencyMark> MarksOf(int decadeCount) {
    switch (decadeCount) {
    case 1:
        return kForm2Marks;
    case 2:
        return kForm3Marks;
    case 3:
        return kForm4Marks;
    case 4:
        return kForm5Marks;
    case 5:
        return kForm6Marks;
    case 6:
        return kForm7Marks;
    // An empty span makes both caption builders return an empty list instead of failing.
    default:
        return {};
    }
}

// The scale goes first because Left and Top are given in its units. A label that captions does not
// name gets no new text or place here.
void WriteStrip(CaptionStrip& strip, const std::vector<CaptionPlacement>& captions) {
    strip.SetScale(kPlotScaleLeft, kPlotScaleTop, kPlotScaleRight, kPlotScaleBottom);
    for (const CaptionPlacement& caption : captions) {
        strip.SetCaption(caption.label, caption.text);
        strip.SetLeft(caption.label, caption.left);
        strip.SetTop(caption.label, caption.top);
    }
}

// The level captions are the same for fixed and custom ranges, so only the frequency captions come
// from the callable, which takes a decade count and returns the list for that window.
template <typename FrequencyCaptionsOf>
void LabelAllWindows(const AnalysisState& state, PlotWindowSet& windows,
                     std::string_view decimalSeparator, FrequencyCaptionsOf frequencyCaptionsOf) {
    // The decade count selects the window as well as its captions. It runs over the same 1 to 6
    // that MarksOf knows, so no window gets an empty frequency list.
    for (int decadeCount = 1; decadeCount <= kSweepDecades; ++decadeCount) {
        PlotWindowSurface& window = windows.Window(decadeCount);
        // The maxima are read from the state as they stand. Nothing here sweeps the circuit, so
        // they must be up to date before the call.
        WriteStrip(window.LevelStrip(), LevelCaptions(decadeCount, state.MaxMagnitude,
                                                      state.MaxPhase, decimalSeparator));
        WriteStrip(window.FrequencyStrip(), frequencyCaptionsOf(decadeCount));
    }
}

} // namespace

// A maxMagnitude of 2 with a point as separator gives "2.00E+00" for Label2 and "1.00E+00" for
// Label3.
std::vector<CaptionPlacement> LevelCaptions(int decadeCount, double maxMagnitude, double maxPhase,
                                            std::string_view decimalSeparator) {
    const bool form2 = decadeCount == 1;
    // Half the magnitude and phase 0 both belong to height 50 of the plot, so Label3 and Label4
    // share their Left and are kept apart by Top alone: 52 and 49 in Form2, 53 and 48 elsewhere.
    // The phase limits belong to heights 10 and 90.
    return {
        {"Label2", FormatNumber(maxMagnitude, patterns::kScale, decimalSeparator), 15, 101},
        {"Label3", FormatNumber(maxMagnitude / 2, patterns::kScale, decimalSeparator), 15,
         form2 ? 52.0f : 53.0f},
        {"Label4", FormatNumber(0, patterns::kTwoDecimals, decimalSeparator), 15,
         form2 ? 49.0f : 48.0f},
        {"Label5", FormatNumber(-maxPhase, patterns::kDegrees, decimalSeparator), 20, 12},
        {"Label6", FormatNumber(maxPhase, patterns::kSignedDegrees, decimalSeparator), 20, 91},
        {"Label7", "0", 85, 3},
    };
}

std::vector<CaptionPlacement> FixedFrequencyCaptions(int decadeCount) {
    std::vector<CaptionPlacement> captions;
    for (const FrequencyMark& mark : MarksOf(decadeCount)) {
        // The text is copied into the caption, while the label stays a view of a string literal
        // and so outlives the list.
        captions.push_back({mark.label, std::string(mark.fixedText), mark.left, kFrequencyTop});
    }
    return captions;
}

std::string CustomFrequencyCaption(int lowDecade, double multiplier,
                                   std::string_view decimalSeparator) {
    // A lowDecade of 3 gives a base of 100, so the mark with multiplier 5 reads "500" and the one
    // with 1000 reads "100000", without a "k".
    const double base = std::pow(10.0, static_cast<double>(lowDecade - 1));
    return FormatNumber(base * multiplier, patterns::kWhole, decimalSeparator);
}

// On a logarithmic axis a mark's place depends only on its ratio to the start of the range, so the
// places of the fixed range hold for any lowDecade.
std::vector<CaptionPlacement> CustomFrequencyCaptions(int decadeCount, int lowDecade,
                                                      std::string_view decimalSeparator) {
    std::vector<CaptionPlacement> captions;
    for (const FrequencyMark& mark : MarksOf(decadeCount)) {
        captions.push_back({mark.label,
                            CustomFrequencyCaption(lowDecade, mark.multiplier, decimalSeparator),
                            mark.left, kFrequencyTop});
    }
    return captions;
}

void LabelFixedAxes(const AnalysisState& state, PlotWindowSet& windows,
                    std::string_view decimalSeparator) {
    // The separator reaches only the level captions here, since the fixed frequency texts are
    // constants.
    LabelAllWindows(state, windows, decimalSeparator,
                    [](int decadeCount) { return FixedFrequencyCaptions(decadeCount); });
}

void LabelCustomAxes(const AnalysisState& state, PlotWindowSet& windows,
                     std::string_view decimalSeparator) {
    const int lowDecade = state.LowDecade;
    // Capturing by reference is enough because LabelAllWindows calls the lambda before it returns
    // and does not keep it.
    LabelAllWindows(state, windows, decimalSeparator, [&](int decadeCount) {
        return CustomFrequencyCaptions(decadeCount, lowDecade, decimalSeparator);
    });
}
