// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The tooltips of the designed capacitors C1 (Label13) and C2 (Label19) of the main window,
// given in nF, with R in kohm. The first line of each lists its nearest E12, E24 and E96
// values with their deviations; the second line of both tells the natural frequency, the
// damping and the cut-off of the nearest E24 pair with that R (NearestStandardDesign). A
// capacitor that is not finite and above 0, or that has no value in one of the series, has an
// empty tooltip; the second line is left out when the pair or R gives no finite response.
struct DesignTooltips {
    std::string c1;
    std::string c2;
};
DesignTooltips StandardValueTooltips(double c1, double c2, double r,
                                     std::string_view decimalSeparator);
