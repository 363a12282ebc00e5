// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The arithmetic of the plots of the time response window: the tick values of a linear and of
// a logarithmic axis, the engineering prefix an axis is labelled in, and the mapping of a value
// to its place along an axis and back.

// Ticks at round steps (1, 2 or 5 times a power of ten) from low to high, both included where
// they fall on a step, about wanted of them (wanted >= 2). Empty for a range that is not finite
// or not increasing.
std::vector<double> LinearTicks(double low, double high, int wanted);

// The powers of ten from low to high (low > 0), both included where they are powers of ten.
std::vector<double> DecadeTicks(double low, double high);

// The multiple of 3 whose power of ten labels an axis reaching to largest (> 0): 10^-3 for
// 2.4e-3, 0 for 5, 3 for 12000; between -12 and 9, 0 for a value that is not finite or not
// above 0.
int EngineeringExponent(double largest);
// The SI prefix of such an exponent: "p", "n", "µ", "m", "", "k", "M", "G".
std::string_view PrefixOf(int exponent);

// An axis from low to high drawn over pixels first to last (first > last for an axis that grows
// upwards), logarithmic or linear.
struct AxisMap {
    double low = 0;
    double high = 1;
    double first = 0;
    double last = 1;
    bool logarithmic = false;
    double ToPixel(double value) const;
    double FromPixel(double pixel) const;
};
