// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Numbers as engineers write them on a command line: "22n", "22nF", "10k", "10kΩ", "3MHz".
// A text with an SI prefix (and optionally the unit) becomes the text the field of its unit
// would take ("22n" for a field in nF is "22", "4.7u" is "4700"); the digits are shifted as
// decimal text, never through a double, so the field reads exactly the value the plain
// number would give.

// The unit of a field and the prefixes its options take.
struct FieldUnit {
    std::string_view name;                  // the field's unit as the help shows it: "nF", "kohm"
    int exponent;                           // the field's unit is 10^exponent of the SI unit
    std::vector<std::string_view> symbols;  // spellings of the SI unit after a prefix; none: pure
    std::vector<std::string_view> prefixes; // the SI prefixes taken, as UTF-8 ("µ" and "u")
};

namespace field_units {
// Capacitances: pico to milli (a kilofarad is not a capacitor of this stage).
extern const FieldUnit kNanofarad;
// Resistances: kilo to giga, or ohm alone; no milliohm, which would be a mistyped M.
extern const FieldUnit kKiloohm;
// The op-amp's crossover: kilo to giga hertz, or hertz alone; no millihertz (a mistyped M).
extern const FieldUnit kMegahertz;
// Frequencies in Hz: milli to giga.
extern const FieldUnit kHertz;
// Pure numbers that engineers write in thousands: the open-loop gain, the sample count.
extern const FieldUnit kThousands;
// The damping factor: milli only ("707m").
extern const FieldUnit kDamping;
// The amplifier's figures and the other quantities of the subcommands, each in its own unit.
extern const FieldUnit kOhm;         // kilo and mega; no milliohm (a mistyped M)
extern const FieldUnit kPicofarad;   // pico to micro
extern const FieldUnit kVolt;        // micro, milli, kilo
extern const FieldUnit kMillivolt;   // micro and milli
extern const FieldUnit kMilliampere; // micro and milli
extern const FieldUnit kNanoampere;  // pico to milli
} // namespace field_units

// The text for the field of unit: the typed text itself when it holds no prefix or unit
// letters (a plain number keeps its unit; a text that is no number is left for the field's
// own check), the number shifted into the field's unit when it ends in a prefix the unit
// takes, optionally followed by one of its symbols. nullopt when a number ends in letters
// that are not such a prefix and symbol (a unit of another quantity, a prefix the field does
// not take, "K" for "k").
std::optional<std::string> PrefixedFieldText(std::string_view typed, const FieldUnit& unit);
