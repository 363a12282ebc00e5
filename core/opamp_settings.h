// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <variant>

#include "core/noise.h"
#include "core/opamp_model.h"

// The amplifier's figures and the noise analysis's settings as the user types them, read in one
// place for the windows, the design file and the command line: either the values or the field
// that was refused and why.

// The amplifier's figures as texts, in the units the window shows them; an empty text leaves
// the figure unset. partName is the catalogue part chosen ("" for none).
struct OpAmpParameters {
    std::string partName;
    std::string outputResistance;   // ohm
    std::string inputCapacitance;   // pF
    std::string slewRate;           // V/us
    std::string swingFromRail;      // V from each rail
    std::string supply;             // V, the supply is +-supply
    std::string outputCurrent;      // mA
    std::string voltageNoise;       // nV/sqrt(Hz)
    std::string voltageNoiseCorner; // Hz
    std::string currentNoise;       // pA/sqrt(Hz)
    std::string currentNoiseCorner; // Hz
    std::string offsetVoltage;      // mV
    std::string biasCurrent;        // nA
    friend bool operator==(const OpAmpParameters&, const OpAmpParameters&) = default;
};

// One figure: its key (in the design file's section and, with "--", the command line's
// option), its Italian name, its unit as shown, the factor from that unit to SI, whether a
// negative value is taken, its text and the figure it sets.
struct OpAmpParameterRow {
    const char* key;
    const char* label;
    const char* unit;
    double toSi;
    bool signedValue; // Vos and Ib may be negative; everything else is 0 or more
    std::string OpAmpParameters::*text;
    std::optional<double> OpAmpModel::*figure;
};
// In the order they are read, shown and written.
std::span<const OpAmpParameterRow> OpAmpParameterRows();

enum class SettingRefusalReason {
    NotANumber, // a blank, a letter, a second point, a comma, ... (or empty where needed)
    OutOfRange, // a number, but not one the field takes
};

struct OpAmpRefusal {
    const OpAmpParameterRow* row = nullptr;
    SettingRefusalReason reason = SettingRefusalReason::NotANumber;
};

// Reads the texts in row order and stops at the first refused one. A number is the whole text
// as std::from_chars reads it in the C locale, finite; the slew rate, the supply and the output
// current must be above 0, the swing 0 or more and below the supply where both are set.
std::variant<OpAmpModel, OpAmpRefusal> ReadOpAmpModel(const OpAmpParameters& texts);

// The texts of a model, in the window's units, shortest round-trip numbers; unset figures
// empty. ReadOpAmpModel of them gives the model back (to the rounding of the unit factor).
OpAmpParameters OpAmpParametersOf(const OpAmpModel& model);

// What a refusal says, word for word ("Resistenza d'uscita ro non valida: scrivi un numero di
// 0 o più (Ω), con il punto come separatore decimale, o lascia il campo vuoto.").
std::string OpAmpRefusalMessage(const OpAmpRefusal& refusal);

// The noise analysis's settings as texts: the temperature in degrees Celsius and the band in Hz;
// an empty end of the band takes that of DefaultNoiseSettings.
struct NoiseSettingTexts {
    std::string temperatureC;
    std::string fromHz;
    std::string toHz;
};

// The texts the window's fields start with for the circuit: its default settings.
NoiseSettingTexts DefaultNoiseTexts(const Circuit& circuit);

enum class NoiseSettingField { Temperature, From, To };

struct NoiseRefusal {
    NoiseSettingField field = NoiseSettingField::Temperature;
    SettingRefusalReason reason = SettingRefusalReason::NotANumber;
};

// Reads the texts in field order: a temperature above absolute zero (-273.15 °C) up to 1000 °C,
// a start of the band of 0 Hz or more, an end above the start; the empty ends of the band take
// the circuit's default.
std::variant<NoiseSettings, NoiseRefusal> ReadNoiseSettings(const NoiseSettingTexts& texts,
                                                            const Circuit& circuit);

// What a refusal says, word for word.
std::string NoiseRefusalMessage(const NoiseRefusal& refusal);
