// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "core/tolerance.h"

// The settings of the tolerance analysis as the user types them, read in one place for the
// window and the command line: either the settings or the field that was refused and why.

// Each number of the settings as its text; the distribution is a choice, not a text.
struct ToleranceSettingTexts {
    std::array<std::string, kTolerancedValueCount> tolerancePercent; // TolerancedValue order
    ToleranceDistribution distribution = ToleranceDistribution::Uniform;
    std::string runs;
    std::string seed;
    std::string targetFtHz; // empty: the nominal circuit's ft
    std::string ftTolerancePercent;
    std::string targetDamping; // empty: the nominal circuit's damping
    std::string dampingTolerancePercent;
};

// The texts of the default settings (those of ToleranceSettings{}), which the window's fields
// start with and the command line's help names: tolerances "1", "1", "5", "5", "0", "0", 1000
// runs, seed 1, the nominal targets (empty texts), 5 % and 10 %.
ToleranceSettingTexts DefaultToleranceTexts();

// The fields of the settings, in the order they are read.
enum class ToleranceSettingField {
    Tolerance, // one of the six, see ToleranceRefusal::value
    Runs,
    Seed,
    TargetFt,
    FtTolerance,
    TargetDamping,
    DampingTolerance,
};

enum class ToleranceRefusalReason {
    NotANumber, // empty (where a value is needed), a blank, a letter, a second point, ...
    OutOfRange, // a number, but not one the field takes
};

struct ToleranceRefusal {
    ToleranceSettingField field = ToleranceSettingField::Tolerance;
    std::size_t value = 0; // the toleranced value (TolerancedValue order) of a Tolerance field
    ToleranceRefusalReason reason = ToleranceRefusalReason::NotANumber;
};

// Reads the texts in field order and stops at the first refused one. A number is the whole
// text, as std::from_chars reads it in the C locale (digits with a point, optionally an
// exponent; no blank, no sign '+', nothing after it), and finite; a count and the seed are
// whole numbers without a sign. The ranges: a tolerance from 0 to kMaxTolerancePercent,
// kMinToleranceRuns to kMaxToleranceRuns runs, any 64-bit seed, targets above 0 (or empty),
// yield tolerances of 0 or more.
std::variant<ToleranceSettings, ToleranceRefusal>
ReadToleranceSettings(const ToleranceSettingTexts& texts);

// What a refusal says to the user, word for word as the window shows it ("Tolleranza di C1 non
// valida: scrivi un numero da 0 a 30 (per cento), con il punto come separatore decimale.").
std::string ToleranceRefusalMessage(const ToleranceRefusal& refusal);

// The largest Monte Carlo analysis served, in evaluations of the response (see below).
inline constexpr std::int64_t kMaxToleranceEvaluations = 2'000'000'000;

// The evaluations of the response an analysis of `runs` runs over a grid of `gridFrequencies`
// frequencies asks for: every run is evaluated at every frequency of the grid (a plot's N + 2).
// The corners, at most 64 circuits, are not counted.
std::int64_t ToleranceEvaluations(std::int64_t runs, std::size_t gridFrequencies);
