// SPDX-License-Identifier: MIT
// RepairDecimalPoint: a scientific text written with a comma comes back as the text written
// with a point, and one with a point comes back unchanged, for the three scientific patterns
// and any value; for any text and count k, the separator after the optional '-' and k digits
// becomes '.', and a text of another shape comes back unchanged.

#include <string>

#include "core/numeric_text.h"
#include "fuzz_check.h"

namespace {

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The byte count of the UTF-8 sequence at text[pos]: a lead byte (0x00-0x7F, 0xC2-0xF4)
// followed by as many continuation bytes (0x80-0xBF) as it announces; 0 for anything else.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || text.size() - pos < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) >> 6) != 2) {
            return 0;
        }
    }
    return length;
}

std::string ReferenceRepair(std::string_view text, int k) {
    if (k < 0) {
        return std::string(text);
    }
    const std::size_t digitsFrom = text.starts_with('-') ? 1 : 0;
    const std::size_t separator = digitsFrom + static_cast<std::size_t>(k);
    if (text.size() <= separator) {
        return std::string(text);
    }
    for (std::size_t i = digitsFrom; i < separator; ++i) {
        if (!IsAsciiDigit(text[i])) {
            return std::string(text);
        }
    }
    const std::size_t length = IsAsciiDigit(text[separator]) ? 0 : SequenceLength(text, separator);
    if (length == 0) {
        return std::string(text);
    }
    return std::string(text.substr(0, separator)) + "." +
           std::string(text.substr(separator + length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const double value = bytes.Double();
    const struct {
        std::string_view pattern;
        int k;
    } kScientific[] = {
        {patterns::kCapacitor, 3}, {patterns::kResistance, 2}, {patterns::kScale, 1}};
    for (const auto& [pattern, k] : kScientific) {
        const std::string withPoint = FormatNumber(value, pattern, ".");
        const std::string withComma = FormatNumber(value, pattern, ",");
        FUZZ_CHECK(RepairDecimalPoint(withComma, k) == withPoint, "'%s' repaired is '%s', not '%s'",
                   withComma.c_str(), RepairDecimalPoint(withComma, k).c_str(), withPoint.c_str());
        FUZZ_CHECK(RepairDecimalPoint(withPoint, k) == withPoint, "'%s' changed to '%s'",
                   withPoint.c_str(), RepairDecimalPoint(withPoint, k).c_str());
    }

    const int k = static_cast<int>(bytes.Byte() % 6) - 1; // -1 to 4
    const std::string_view text = bytes.Rest();
    const std::string repaired = RepairDecimalPoint(text, k);
    const std::string expected = ReferenceRepair(text, k);
    FUZZ_CHECK(repaired == expected, "text of %zu bytes, k = %d: '%s', expected '%s'", text.size(),
               k, repaired.c_str(), expected.c_str());
    return 0;
}
