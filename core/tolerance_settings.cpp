// SPDX-License-Identifier: MIT
#include "core/tolerance_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/numeric_text.h"

namespace {

// A whole number without a sign that is the whole text, or the reason it is not one.
std::variant<std::uint64_t, ToleranceRefusalReason> WholeNumberOf(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // A text counts as whole only if parsing consumed all of it: "12a" stops at the letter, and
    // "-5" at the sign, which from_chars does not take for an unsigned type. Overflow is let
    // through here because from_chars still consumes all the digits then, so
    // "99999999999999999999" is reported as out of range, while the same digits followed by a
    // letter are not a number.
    if (text.empty() || ptr != end ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return ToleranceRefusalReason::NotANumber;
    }
    // On overflow from_chars leaves value untouched, so it is still 0 here and must not be
    // returned.
    if (error == std::errc::result_out_of_range) {
        return ToleranceRefusalReason::OutOfRange;
    }
    return value;
}

// Reads a number into target when its text is a number within [low, high] (or, with
// aboveLow, above low); an empty text leaves target as it is when emptyAllowed.
std::optional<ToleranceRefusalReason> ReadInto(double& target, std::string_view text, double low,
                                               double high, bool aboveLow, bool emptyAllowed) {
    // Tested before parsing, because an empty text would otherwise be refused as not a number;
    // target keeps the default it was built with.
    if (text.empty() && emptyAllowed) {
        return std::nullopt;
    }
    const std::optional<double> number = WholeTextNumber(text);
    if (!number) {
        return ToleranceRefusalReason::NotANumber;
    }
    // With low 0, the text "0" is refused when aboveLow is set and accepted otherwise; high itself
    // is accepted in both cases.
    if ((aboveLow ? !(*number > low) : *number < low) || *number > high) {
        return ToleranceRefusalReason::OutOfRange;
    }
    target = *number;
    return std::nullopt;
}

} // namespace

ToleranceSettingTexts DefaultToleranceTexts() {
    const ToleranceSettings defaults;
    ToleranceSettingTexts texts;
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        texts.tolerancePercent[value] = ShortestNumber(defaults.tolerancePercent[value]);
    }
    texts.distribution = defaults.distribution;
    texts.runs = std::to_string(defaults.runs);
    texts.seed = std::to_string(defaults.seed);
    // A NaN target stands for the nominal figure: an empty field.
    texts.targetFtHz = std::isnan(defaults.targetFtHz) ? "" : ShortestNumber(defaults.targetFtHz);
    texts.ftTolerancePercent = ShortestNumber(defaults.ftTolerancePercent);
    texts.targetDamping =
        std::isnan(defaults.targetDamping) ? "" : ShortestNumber(defaults.targetDamping);
    texts.dampingTolerancePercent = ShortestNumber(defaults.dampingTolerancePercent);
    return texts;
}

// Fills a default-constructed ToleranceSettings field by field and returns at the first refusal,
// so with several bad texts the user hears of the earliest one and the half-filled settings are
// dropped. The order of the steps must follow ToleranceSettingField, whose declaration promises
// it.
std::variant<ToleranceSettings, ToleranceRefusal>
ReadToleranceSettings(const ToleranceSettingTexts& texts) {
    using Field = ToleranceSettingField;
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    ToleranceSettings settings;
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        if (const auto reason =
                ReadInto(settings.tolerancePercent[value], texts.tolerancePercent[value], 0,
                         kMaxTolerancePercent, false, false)) {
            return ToleranceRefusal{Field::Tolerance, value, *reason};
        }
    }
    settings.distribution = texts.distribution;
    const auto runs = WholeNumberOf(texts.runs);
    if (const auto* reason = std::get_if<ToleranceRefusalReason>(&runs)) {
        return ToleranceRefusal{Field::Runs, 0, *reason};
    }
    const std::uint64_t runCount = std::get<std::uint64_t>(runs);
    // Compared as unsigned, before the cast to a signed type: 18446744073709551615 fits the parsed
    // type but would turn into -1 if converted first.
    if (runCount < static_cast<std::uint64_t>(kMinToleranceRuns) ||
        runCount > static_cast<std::uint64_t>(kMaxToleranceRuns)) {
        return ToleranceRefusal{Field::Runs, 0, ToleranceRefusalReason::OutOfRange};
    }
    settings.runs = static_cast<std::int64_t>(runCount);
    const auto seed = WholeNumberOf(texts.seed);
    if (const auto* reason = std::get_if<ToleranceRefusalReason>(&seed)) {
        return ToleranceRefusal{Field::Seed, 0, *reason};
    }
    settings.seed = std::get<std::uint64_t>(seed);
    const struct {
        Field field;
        double* target;
        const std::string* text;
        bool isTarget; // a target above 0 that may be left empty, else a tolerance of 0 or more
    } numbers[] = {
        {Field::TargetFt, &settings.targetFtHz, &texts.targetFtHz, true},
        {Field::FtTolerance, &settings.ftTolerancePercent, &texts.ftTolerancePercent, false},
        {Field::TargetDamping, &settings.targetDamping, &texts.targetDamping, true},
        {Field::DampingTolerance, &settings.dampingTolerancePercent, &texts.dampingTolerancePercent,
         false},
    };
    for (const auto& number : numbers) {
        // isTarget serves both as aboveLow and as emptyAllowed. A target thus refuses "0" and
        // keeps its default for an empty text, while a yield tolerance takes "0" and refuses an
        // empty text.
        if (const auto reason = ReadInto(*number.target, *number.text, 0, kUnbounded,
                                         number.isTarget, number.isTarget)) {
            return ToleranceRefusal{number.field, 0, *reason};
        }
    }
    return settings;
}

// The reason plays no part: a letter and a number outside the range get the same sentence, which
// states what the field accepts. refusal.value is read only for a Tolerance field.
std::string ToleranceRefusalMessage(const ToleranceRefusal& refusal) {
    switch (refusal.field) {
    case ToleranceSettingField::Tolerance:
        return std::string("Tolleranza di ") + TolerancedValueName(refusal.value) +
               " non valida: scrivi un numero da 0 a " + ShortestNumber(kMaxTolerancePercent) +
               " (per cento), con il punto come separatore decimale.";
    case ToleranceSettingField::Runs:
        return "Numero di prove non valido: scrivi un numero intero da " +
               std::to_string(kMinToleranceRuns) + " a " + std::to_string(kMaxToleranceRuns) + ".";
    case ToleranceSettingField::Seed:
        return "Seme non valido: scrivi un numero intero da 0 a " +
               std::to_string(std::numeric_limits<std::uint64_t>::max()) + ".";
    case ToleranceSettingField::TargetFt:
        return "ft obiettivo non valida: scrivi una frequenza in Hz maggiore di 0, o lascia il "
               "campo vuoto per la ft nominale.";
    case ToleranceSettingField::FtTolerance:
        return "Tolleranza di ft per la resa non valida: scrivi un numero di 0 o pi\u00F9 (per "
               "cento).";
    case ToleranceSettingField::TargetDamping:
        return "\u03B6 obiettivo non valido: scrivi un numero maggiore di 0, o lascia il campo "
               "vuoto per lo \u03B6 nominale.";
    case ToleranceSettingField::DampingTolerance:
        return "Tolleranza di \u03B6 per la resa non valida: scrivi un numero di 0 o pi\u00F9 "
               "(per cento).";
    }
    return {};
}

// Saturates instead of overflowing: a product too large for 64 bits comes back as the largest
// std::int64_t, which still compares above kMaxToleranceEvaluations.
std::int64_t ToleranceEvaluations(std::int64_t runs, std::size_t gridFrequencies) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    if (runs <= 0 || gridFrequencies == 0) {
        return 0;
    }
    // The count is capped first, as a std::size_t above the signed maximum would not survive the
    // cast.
    const auto frequencies = static_cast<std::int64_t>(
        std::min<std::size_t>(gridFrequencies, static_cast<std::size_t>(kMost)));
    // Dividing first finds the overflow without performing it, which would be undefined for signed
    // integers. 1000 runs over 1002 frequencies give 1002000; 5e18 runs over 2 frequencies exceed
    // the quotient 4611686018427387903 and give kMost.
    return runs > kMost / frequencies ? kMost : runs * frequencies;
}
