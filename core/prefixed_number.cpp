// SPDX-License-Identifier: MIT
#include "core/prefixed_number.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace field_units {

const FieldUnit kNanofarad = {"nF", -9, {"F", "f"}, {"p", "n", "u", "\u00B5", "\u03BC", "m"}};
const FieldUnit kKiloohm = {"kohm", 3, {"\u03A9", "\u2126", "ohm", "Ohm", "OHM"}, {"k", "M", "G"}};
const FieldUnit kMegahertz = {"MHz", 6, {"Hz", "hz", "HZ"}, {"k", "M", "G"}};
const FieldUnit kHertz = {"Hz", 0, {"Hz", "hz", "HZ"}, {"m", "k", "M", "G"}};
const FieldUnit kThousands = {"", 0, {}, {"k", "M", "G"}};
const FieldUnit kDamping = {"", 0, {}, {"m"}};
const FieldUnit kOhm = {"ohm", 0, {"\u03A9", "\u2126", "ohm", "Ohm", "OHM"}, {"k", "M"}};
const FieldUnit kPicofarad = {"pF", -12, {"F", "f"}, {"p", "n", "u", "\u00B5", "\u03BC"}};
const FieldUnit kVolt = {"V", 0, {"V"}, {"u", "\u00B5", "\u03BC", "m", "k"}};
const FieldUnit kMillivolt = {"mV", -3, {"V"}, {"u", "\u00B5", "\u03BC", "m"}};
const FieldUnit kMilliampere = {"mA", -3, {"A"}, {"u", "\u00B5", "\u03BC", "m"}};
const FieldUnit kNanoampere = {"nA", -9, {"A"}, {"p", "n", "u", "\u00B5", "\u03BC", "m"}};

} // namespace field_units

namespace {

// The power of ten of an SI prefix; 0 for none.
int PrefixExponent(std::string_view prefix) {
    static const struct {
        std::string_view symbol;
        int exponent;
    } kPrefixes[] = {{"p", -12}, {"n", -9}, {"u", -6}, {"\u00B5", -6}, {"\u03BC", -6},
                     {"m", -3},  {"k", 3},  {"M", 6},  {"G", 9}};
    for (const auto& entry : kPrefixes)
        if (entry.symbol == prefix)
            return entry.exponent;
    return 0;
}

// The parts of a decimal number: [sign] digits [. digits] [eE [sign] digits].
struct DecimalText {
    std::string_view sign;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::string_view exponent; // with its letter, or empty
    std::size_t length = 0;    // of the whole number in the text
};

std::size_t DigitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    return end - from;
}

// The decimal number at the start of text, or nullopt when there is none.
std::optional<DecimalText> LeadingDecimal(std::string_view text) {
    DecimalText number;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        number.sign = text.substr(at++, 1);
    number.integerDigits = text.substr(at, DigitRun(text, at));
    at += number.integerDigits.size();
    if (at < text.size() && text[at] == '.') {
        number.fractionDigits = text.substr(at + 1, DigitRun(text, at + 1));
        at += 1 + number.fractionDigits.size();
    }
    if (number.integerDigits.empty() && number.fractionDigits.empty())
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t digitsAt = at + 1;
        if (digitsAt < text.size() && (text[digitsAt] == '+' || text[digitsAt] == '-'))
            ++digitsAt;
        if (const std::size_t digits = DigitRun(text, digitsAt); digits > 0) {
            number.exponent = text.substr(at, digitsAt + digits - at);
            at = digitsAt + digits;
        }
    }
    number.length = at;
    return number;
}

// The number moved by shift decimal places (times 10^shift), written without leading zeros
// before the point or trailing zeros after it; the exponent stays as typed.
std::string Shifted(const DecimalText& number, int shift) {
    const std::string digits =
        std::string(number.integerDigits) + std::string(number.fractionDigits);
    const long point = static_cast<long>(number.integerDigits.size()) + shift;
    std::string whole;
    std::string fraction;
    if (point <= 0) {
        fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<long>(digits.size())) {
        whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(point));
        fraction = digits.substr(static_cast<std::size_t>(point));
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string text(number.sign);
    text += whole.empty() ? "0" : whole;
    if (!fraction.empty())
        text += "." + fraction;
    return text + std::string(number.exponent);
}

// True for the characters a field takes: digits, '.', 'e', 'E', '-', '+'.
bool IsFieldCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
           c == '-' || c == '+';
}

// True when text is made of letters only: ASCII ones, or the bytes of a UTF-8 sequence
// (µ, μ, Ω, Ω).
bool IsLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return std::isalpha(byte) || byte >= 0x80;
    });
}

bool Contains(const std::vector<std::string_view>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The prefix of letters when they are a prefix the unit takes, a symbol of its unit ("" then),
// or both in this order; nullopt otherwise.
std::optional<std::string_view> PrefixOf(std::string_view letters, const FieldUnit& unit) {
    if (Contains(unit.symbols, letters))
        return std::string_view();
    for (const std::string_view prefix : unit.prefixes) {
        if (letters.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view rest = letters.substr(prefix.size());
        if (rest.empty() || Contains(unit.symbols, rest))
            return prefix;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> PrefixedFieldText(std::string_view typed, const FieldUnit& unit) {
    const std::string plain(typed);
    if (std::all_of(typed.begin(), typed.end(), IsFieldCharacter))
        return plain;
    const std::optional<DecimalText> number = LeadingDecimal(typed);
    if (!number || number->length == typed.size())
        return plain;
    const std::string_view letters = typed.substr(number->length);
    if (!IsLetters(letters))
        return plain;
    const std::optional<std::string_view> prefix = PrefixOf(letters, unit);
    if (!prefix)
        return std::nullopt;
    const int shift = PrefixExponent(*prefix) - unit.exponent;
    if (shift == 0)
        return std::string(typed.substr(0, number->length));
    return Shifted(*number, shift);
}
