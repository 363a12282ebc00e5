// SPDX-License-Identifier: MIT
// PrefixedFieldText against a statement of its rule of its own: a text of field characters is
// left as it is; otherwise a text that is a whole decimal number followed by one of the
// spellings the unit takes becomes a text of field characters whose value, as the field reads
// it, is bit for bit that of the number with its exponent raised by the prefix's shift; a text
// that is no such thing is refused when it is a number followed by letters, else left as it is.
// The first byte chooses the unit; the rest is the text.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "core/prefixed_number.h"
#include "fuzz_check.h"

namespace {

struct Spelling {
    std::string letters;
    int shift; // decimal places from the SI value of the prefix to the field's unit
};

struct ReferenceUnit {
    const FieldUnit* unit;
    int fieldExponent;
    std::vector<std::pair<std::string, int>> prefixes;
    std::vector<std::string> symbols;
};

const std::vector<ReferenceUnit>& Units() {
    static const std::vector<ReferenceUnit> units = {
        {&field_units::kNanofarad,
         -9,
         {{"p", -12}, {"n", -9}, {"u", -6}, {"\u00B5", -6}, {"\u03BC", -6}, {"m", -3}},
         {"F", "f"}},
        {&field_units::kKiloohm,
         3,
         {{"k", 3}, {"M", 6}, {"G", 9}},
         {"\u03A9", "\u2126", "ohm", "Ohm", "OHM"}},
        {&field_units::kMegahertz, 6, {{"k", 3}, {"M", 6}, {"G", 9}}, {"Hz", "hz", "HZ"}},
        {&field_units::kHertz, 0, {{"m", -3}, {"k", 3}, {"M", 6}, {"G", 9}}, {"Hz", "hz", "HZ"}},
        {&field_units::kThousands, 0, {{"k", 3}, {"M", 6}, {"G", 9}}, {}},
        {&field_units::kDamping, 0, {{"m", -3}}, {}},
    };
    return units;
}

std::vector<Spelling> SpellingsOf(const ReferenceUnit& unit) {
    std::vector<Spelling> spellings;
    for (const std::string& symbol : unit.symbols)
        spellings.push_back({symbol, -unit.fieldExponent});
    for (const auto& [prefix, exponent] : unit.prefixes) {
        spellings.push_back({prefix, exponent - unit.fieldExponent});
        for (const std::string& symbol : unit.symbols)
            spellings.push_back({prefix + symbol, exponent - unit.fieldExponent});
    }
    return spellings;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the whole text is [+-] (digits [. digits] | . digits) [eE [+-] digits].
bool IsNumber(const std::string& text) {
    std::size_t at = 0;
    const auto digits = [&]() {
        const std::size_t from = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return at - from;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == text.size();
}

// Letters: ASCII ones, or the bytes of a character beyond ASCII.
bool IsLetters(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80))
            return false;
    }
    return !text.empty();
}

// Whether the text is a number followed by letters, split anywhere.
bool IsNumberThenLetters(const std::string& text) {
    for (std::size_t k = 1; k < text.size(); ++k)
        if (IsLetters(text.substr(k)) && IsNumber(text.substr(0, k)))
            return true;
    return false;
}

bool FieldCharactersOnly(const std::string& text) {
    return text.find_first_not_of("0123456789.eE-+") == std::string::npos;
}

// The number with its exponent raised by shift, or nullopt for an exponent too long to add to.
std::optional<std::string> Raised(const std::string& number, int shift) {
    const std::size_t e = number.find_first_of("eE");
    if (e == std::string::npos)
        return number + "e" + std::to_string(shift);
    const std::string exponent = number.substr(e + 1);
    if (exponent.size() > 8)
        return std::nullopt;
    return number.substr(0, e) + "e" + std::to_string(std::atol(exponent.c_str()) + shift);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const ReferenceUnit& unit = Units()[data[0] % Units().size()];
    const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<std::string> text = PrefixedFieldText(typed, *unit.unit);
    if (FieldCharactersOnly(typed)) {
        FUZZ_CHECK(text == typed, "a plain text changed (%zu bytes)", typed.size());
        return 0;
    }
    std::optional<Spelling> match;
    std::string number;
    for (const Spelling& spelling : SpellingsOf(unit)) {
        const std::size_t n = spelling.letters.size();
        if (typed.size() > n && typed.compare(typed.size() - n, n, spelling.letters) == 0 &&
            IsNumber(typed.substr(0, typed.size() - n))) {
            match = spelling;
            number = typed.substr(0, typed.size() - n);
        }
    }
    if (!match) {
        const bool refused = IsNumberThenLetters(typed);
        FUZZ_CHECK(refused ? !text : text == typed, "%s a text with no prefix of its unit",
                   refused ? "accepted" : "refused or changed");
        return 0;
    }
    FUZZ_CHECK(text.has_value() && FieldCharactersOnly(*text), "a prefixed number refused");
    if (const std::optional<std::string> reference = Raised(number, match->shift)) {
        const double value = ReadNumber(*text);
        const double expected = ReadNumber(*reference);
        FUZZ_CHECK(SameBits(value, expected), "%s reads %.17g, %s reads %.17g", text->c_str(),
                   value, reference->c_str(), expected);
    }
    return 0;
}
