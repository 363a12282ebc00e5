// SPDX-License-Identifier: MIT
#include "plot/time_plot.h"

#include <algorithm>
#include <cmath>

// Supplies the axis arithmetic for a plot: tick values, a prefix exponent and the mapping between
// values and pixels. LinearTicks rounds the rough spacing up to 1, 2 or 5 times a power of ten; 0
// to 10 with 6 wanted gives a step of 2 and ticks 0, 2, 4, 6, 8, 10. Ranges that cannot be divided
// give no ticks. AxisMap holds no state beyond its fields, and its two methods are inverses.
std::vector<double> LinearTicks(double low, double high, int wanted) {
    std::vector<double> ticks;
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || wanted < 2) {
        return ticks;
    }
    const double rough = (high - low) / (wanted - 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough * (1 - 1e-9)) {
            step = factor * power;
            break;
        }
    }
    // Whole multiples of the step, so that 0 is exactly 0 and the labels are round.
    const double firstIndex = std::ceil(low / step - 1e-9);
    // The billionth of a step keeps an end tick that rounding has put just outside the range.
    for (double index = firstIndex; index * step <= high + step * 1e-9; index += 1) {
        ticks.push_back(index * step + 0.0); // + 0.0: the tick at zero is 0, not -0
        // Far from zero, adding 1 to a large index may leave it unchanged; this bound then ends
        // the loop.
        if (ticks.size() > 1000) {
            break;
        }
    }
    return ticks;
}

std::vector<double> DecadeTicks(double low, double high) {
    std::vector<double> ticks;
    if (!(low > 0) || !std::isfinite(high) || !(high >= low)) {
        return ticks;
    }
    for (int exponent = static_cast<int>(std::ceil(std::log10(low) - 1e-12));
         exponent <= static_cast<int>(std::floor(std::log10(high) + 1e-12)); ++exponent) {
        ticks.push_back(std::pow(10.0, exponent));
    }
    return ticks;
}

int EngineeringExponent(double largest) {
    if (!std::isfinite(largest) || !(largest > 0)) {
        return 0;
    }
    // floor rounds down for negative logarithms too: 2.4e-5 gives -4.62 / 3 = -1.54, then -2, so
    // -6.
    const int exponent = static_cast<int>(std::floor(std::log10(largest) / 3)) * 3;
    return std::clamp(exponent, -12, 9);
}

std::string_view PrefixOf(int exponent) {
    switch (exponent) {
    case -12:
        return "p";
    case -9:
        return "n";
    case -6:
        return "\u00B5";
    case -3:
        return "m";
    case 3:
        return "k";
    case 6:
        return "M";
    case 9:
        return "G";
    default:
        return "";
    }
}

double AxisMap::ToPixel(double value) const {
    const double share = logarithmic ? std::log10(value / low) / std::log10(high / low)
                                     : (value - low) / (high - low);
    return first + share * (last - first);
}

double AxisMap::FromPixel(double pixel) const {
    const double share = (pixel - first) / (last - first);
    return logarithmic ? low * std::pow(high / low, share) : low + share * (high - low);
}
