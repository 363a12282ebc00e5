// SPDX-License-Identifier: MIT
// DesignCapacitors: every digit that "Calcola" shows for C1 and C2 is that of the exact value,
// worked out in 64-bit-mantissa long double (whose range no input can leave) with the
// cancellation-free form of K, and "n.d." stands only for a value beyond the normal doubles.

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/component_design.h"
#include "core/numeric_text.h"
#include "core/transfer_function.h"
#include "fuzz_check.h"

namespace {

// Relative error allowed between the program's value and the exact one: a few hundred ulp of
// double, far above the program's error and far below a digit of the caption.
constexpr long double kTolerance = 1e-13L;

struct ExactDesign {
    long double c1, c2;
};

ExactDesign Exact(double zValue, double ftValue, double rValue) {
    const long double z = zValue;
    const long double ft = ftValue;
    const long double r = rValue;
    const long double a = 1 - 2 * z * z;
    const long double s = sqrtl(a * a + 1);
    // K^2 = a + s, which is 1 / (s - a); the second form keeps its digits for a < 0.
    const long double k = a < 0 ? 1 / sqrtl(s - a) : sqrtl(a + s);
    const long double w = ft * static_cast<long double>(kTwoPi) / k;
    return {1e6L / (z * w * r), 1e6L * z / (r * w)};
}

// The caption "000.00E+00" of a value, rounded by the C library from the long double.
std::string ExactCaption(long double value) {
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.4Le", fabsl(value));
    const std::string text(printed); // d.dddde+XX
    const std::string digits = text.substr(0, 1) + text.substr(2, 4);
    const long exponent = std::strtol(text.c_str() + 7, nullptr, 10) - 2;
    char caption[64];
    std::snprintf(caption, sizeof caption, "%s%s.%sE%c%02ld", value < 0 ? "-" : "",
                  digits.substr(0, 3).c_str(), digits.substr(3).c_str(), exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return caption;
}

std::string ShownCaption(double nanofarad) {
    return RepairDecimalPoint(FormatNumber(nanofarad, patterns::kCapacitor, ","), 3);
}

bool InNormalRange(long double magnitude) {
    return magnitude >= static_cast<long double>(DBL_MIN) * (1 + kTolerance) &&
           magnitude <= static_cast<long double>(DBL_MAX) * (1 - kTolerance);
}

void CheckCapacitor(const char* name, double shown, long double exact, double z, double ft,
                    double r) {
    const std::string caption = ShownCaption(shown);
    const long double magnitude = fabsl(exact);
    const auto describe = [&] {
        static char text[512];
        std::snprintf(text, sizeof text, "%s of z %s, ft %s, R %s: shown '%s', exact %.20Lg", name,
                      Hex(z).c_str(), Hex(ft).c_str(), Hex(r).c_str(), caption.c_str(), exact);
        return text;
    };
    FUZZ_CHECK(std::isnan(shown) || (std::isfinite(shown) && shown != 0), "%s", describe());
    if (std::isnan(shown)) {
        FUZZ_CHECK(!InNormalRange(magnitude), "%s", describe());
        return;
    }
    // A value beyond the range of double, or one that rounds to 0, has nothing to show.
    FUZZ_CHECK(magnitude <= static_cast<long double>(DBL_MAX) * (1 + kTolerance) &&
                   magnitude >= 0x1p-1075L * (1 - kTolerance),
               "%s", describe());
    if (InNormalRange(magnitude)) {
        const std::string low = ExactCaption(exact * (1 - kTolerance));
        const std::string high = ExactCaption(exact * (1 + kTolerance));
        FUZZ_CHECK(caption == low || caption == high, "%s", describe());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    // Each input is either any double or an ordinary value: z of 1e-6 to 1e308 of either
    // sign, ft of 1 mHz to 1 GHz, R of 0.1 ohm to 10 Gohm.
    const std::uint8_t mode = bytes.Byte();
    const double z =
        (mode & 1) ? bytes.Double() : ((mode & 8) ? -1 : 1) * bytes.LogUniform(1e-6, 1e308);
    const double ft = (mode & 2) ? bytes.Double() : bytes.LogUniform(1e-3, 1e9);
    const double r = (mode & 4) ? bytes.Double() : bytes.LogUniform(1e-4, 1e7);

    const CapacitorDesign design = DesignCapacitors(z, ft, r);
    if (!std::isfinite(z) || !std::isfinite(ft) || !std::isfinite(r)) {
        FUZZ_CHECK(std::isnan(design.C1) && std::isnan(design.C2), "a value for z %s, ft %s, R %s",
                   Hex(z).c_str(), Hex(ft).c_str(), Hex(r).c_str());
        return 0;
    }
    if (z == 0 || ft == 0 || r == 0) {
        // Refused by the callers; the design must still give NaN or a finite value.
        for (const double c : {design.C1, design.C2}) {
            FUZZ_CHECK(std::isnan(c) || (std::isfinite(c) && c != 0), "C %s", Hex(c).c_str());
        }
        return 0;
    }
    const ExactDesign exact = Exact(z, ft, r);
    CheckCapacitor("C1", design.C1, exact.c1, z, ft, r);
    CheckCapacitor("C2", design.C2, exact.c2, z, ft, r);
    return 0;
}
