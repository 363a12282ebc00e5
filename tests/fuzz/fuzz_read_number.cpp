// SPDX-License-Identifier: MIT
// ReadNumber against a reader of the same rule built on strtod_l in the C locale, bit for bit
// (the sign of a zero included), with the program's reader under a comma locale.

#include <cstdlib>
#include <string>

#include "core/numeric_text.h"
#include "fuzz_check.h"
#include "fuzz_locale.h"

namespace {

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest leading part of the form [+-] digits with at most one point [eE [+-] digits],
// blanks, tabs and line feeds skipped wherever they stand; 0 without such a part.
double ReferenceRead(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            compact += c;
        }
    }
    std::string number;
    std::size_t pos = 0;
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        number += compact[pos++];
    }
    bool point = false;
    bool digit = false;
    for (; pos < compact.size(); ++pos) {
        const char c = compact[pos];
        if (IsAsciiDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number += c;
    }
    if (!digit) {
        return 0;
    }
    if (pos < compact.size() && (compact[pos] == 'e' || compact[pos] == 'E')) {
        std::string exponent = "e";
        std::size_t next = pos + 1;
        if (next < compact.size() && (compact[next] == '+' || compact[next] == '-')) {
            exponent += compact[next++];
        }
        if (next < compact.size() && IsAsciiDigit(compact[next])) {
            while (next < compact.size() && IsAsciiDigit(compact[next])) {
                exponent += compact[next++];
            }
            number += exponent;
        }
    }
    char* end = nullptr;
    const double value = strtod_l(number.c_str(), &end, CLocale());
    FUZZ_CHECK(*end == '\0', "strtod_l stopped early in '%s'", number.c_str());
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double read = InLocale(CommaLocale(), [&] { return ReadNumber(text); });
    const double expected = ReferenceRead(text);
    FUZZ_CHECK(SameBits(read, expected), "'%.*s' reads %s, expected %s",
               static_cast<int>(size < 200 ? size : 200), text.data(), Hex(read).c_str(),
               Hex(expected).c_str());
    return 0;
}
