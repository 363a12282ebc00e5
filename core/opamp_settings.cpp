// SPDX-License-Identifier: MIT
#include "core/opamp_settings.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/numeric_text.h"

namespace {

using Reason = SettingRefusalReason;

// Each row ties a text to its figure through member pointers, and the reader, the writer and the
// messages all walk or consult this table. The factor multiplies on reading and divides on
// writing: "13" for slew becomes 13e6 V/s. The first row also serves as the fallback of RowOf and
// OpAmpRefusalMessage.
const OpAmpParameterRow kOpAmpParameterRows[] = {
    {"ro", "Resistenza d'uscita ro", "\u03A9", 1, false, &OpAmpParameters::outputResistance,
     &OpAmpModel::OutputResistance},
    {"ccm", "Capacit\u00E0 d'ingresso Ccm", "pF", 1e-12, false, &OpAmpParameters::inputCapacitance,
     &OpAmpModel::InputCapacitance},
    {"slew", "Slew rate", "V/\u00B5s", 1e6, false, &OpAmpParameters::slewRate,
     &OpAmpModel::SlewRate},
    {"swing", "Distanza dell'uscita da ciascuna alimentazione", "V", 1, false,
     &OpAmpParameters::swingFromRail, &OpAmpModel::SwingFromRail},
    {"alimentazione", "Alimentazione \u00B1", "V", 1, false, &OpAmpParameters::supply,
     &OpAmpModel::Supply},
    {"isc", "Corrente d'uscita di cortocircuito", "mA", 1e-3, false,
     &OpAmpParameters::outputCurrent, &OpAmpModel::OutputCurrent},
    {"en", "Rumore di tensione en", "nV/\u221AHz", 1e-9, false, &OpAmpParameters::voltageNoise,
     &OpAmpModel::VoltageNoise},
    {"angolo-en", "Frequenza d'angolo 1/f di en", "Hz", 1, false,
     &OpAmpParameters::voltageNoiseCorner, &OpAmpModel::VoltageNoiseCorner},
    {"in", "Rumore di corrente in", "pA/\u221AHz", 1e-12, false, &OpAmpParameters::currentNoise,
     &OpAmpModel::CurrentNoise},
    {"angolo-in", "Frequenza d'angolo 1/f di in", "Hz", 1, false,
     &OpAmpParameters::currentNoiseCorner, &OpAmpModel::CurrentNoiseCorner},
    {"vos", "Tensione di offset Vos", "mV", 1e-3, true, &OpAmpParameters::offsetVoltage,
     &OpAmpModel::OffsetVoltage},
    {"ib", "Corrente di polarizzazione Ib", "nA", 1e-9, true, &OpAmpParameters::biasCurrent,
     &OpAmpModel::BiasCurrent},
};

// The figures that must be above 0 rather than 0 or more.
bool MustBePositive(const OpAmpParameterRow& row) {
    // Rows are told apart by the figure they set, so changing a key or a label does not change the
    // rule.
    return row.figure == &OpAmpModel::SlewRate || row.figure == &OpAmpModel::Supply ||
           row.figure == &OpAmpModel::OutputCurrent;
}

const OpAmpParameterRow& RowOf(std::optional<double> OpAmpModel::*figure) {
    for (const OpAmpParameterRow& row : kOpAmpParameterRows) {
        if (row.figure == figure) {
            return row;
        }
    }
    // Reached only for a figure that has no row in the table; it keeps the returned reference
    // valid.
    return kOpAmpParameterRows[0];
}

} // namespace

// The array has static storage, so the span, and the row pointers kept in refusals, stay valid
// after the call.
std::span<const OpAmpParameterRow> OpAmpParameterRows() {
    return kOpAmpParameterRows;
}

std::variant<OpAmpModel, OpAmpRefusal> ReadOpAmpModel(const OpAmpParameters& texts) {
    OpAmpModel model;
    for (const OpAmpParameterRow& row : kOpAmpParameterRows) {
        const std::string& text = texts.*row.text;
        // An empty text is no error: the figure stays unset, which differs from a typed 0.
        if (text.empty()) {
            continue;
        }
        const std::optional<double> number = WholeTextNumber(text);
        if (!number) {
            return OpAmpRefusal{&row, Reason::NotANumber};
        }
        // The check is made in the typed unit, before scaling; the factors are positive, so the
        // sign cannot change. A 0 passes for the swing but not for the slew rate, and a negative
        // number passes only in signed rows such as vos.
        if ((!row.signedValue && *number < 0) || (MustBePositive(row) && *number == 0)) {
            return OpAmpRefusal{&row, Reason::OutOfRange};
        }
        model.*row.figure = *number * row.toSi;
    }
    // Checked after the loop because it needs both figures, whichever is read first. Equality is
    // refused too: a swing of 5 V from a 5 V supply would leave an output limit of 0. The refusal
    // names the swing even if the supply is the value that was just changed.
    if (model.Supply && model.SwingFromRail && !(*model.SwingFromRail < *model.Supply)) {
        return OpAmpRefusal{&RowOf(&OpAmpModel::SwingFromRail), Reason::OutOfRange};
    }
    return model;
}

OpAmpParameters OpAmpParametersOf(const OpAmpModel& model) {
    OpAmpParameters texts;
    for (const OpAmpParameterRow& row : kOpAmpParameterRows) {
        // Tests whether the figure is set, not whether it is nonzero, so a 0 is written out and
        // reads back as set. partName is left empty, since the model does not hold it.
        if (const std::optional<double>& figure = model.*row.figure) {
            texts.*row.text = ShortestNumber(*figure / row.toSi);
        }
    }
    return texts;
}

std::string OpAmpRefusalMessage(const OpAmpRefusal& refusal) {
    // A default-constructed refusal has a null row; the first row then stands in for it.
    const OpAmpParameterRow& row = refusal.row ? *refusal.row : kOpAmpParameterRows[0];
    std::string range;
    // The supply is mentioned only for an out-of-range swing, which covers both a negative one and
    // one not below the supply. A swing that is not a number gets the general wording at the end.
    if (row.figure == &OpAmpModel::SwingFromRail && refusal.reason == Reason::OutOfRange) {
        range = "un numero di 0 o pi\u00F9 e minore dell'alimentazione";
    } else if (row.signedValue) {
        range = "un numero";
    } else if (MustBePositive(row)) {
        range = "un numero maggiore di 0";
    } else {
        range = "un numero di 0 o pi\u00F9";
    }
    const std::string_view label = row.label;
    // The Italian adjective must agree with the label's gender. Feminine is the default, so a new
    // row with another masculine label has to be added to this test.
    const bool masculine = label.starts_with("Rumore") || label.starts_with("Slew");
    return std::string(label) + (masculine ? " non valido: scrivi " : " non valida: scrivi ") +
           range + " (" + row.unit +
           "), con il punto come separatore decimale, o lascia il campo vuoto.";
}

NoiseSettingTexts DefaultNoiseTexts(const Circuit& circuit) {
    const NoiseSettings defaults = DefaultNoiseSettings(circuit);
    return {ShortestNumber(defaults.TemperatureC), ShortestNumber(defaults.FromHz),
            ShortestNumber(defaults.ToHz)};
}

std::variant<NoiseSettings, NoiseRefusal> ReadNoiseSettings(const NoiseSettingTexts& texts,
                                                            const Circuit& circuit) {
    // Starting from the defaults lets an empty end of the band keep its value without a branch of
    // its own.
    NoiseSettings settings = DefaultNoiseSettings(circuit);
    const std::optional<double> temperature = WholeTextNumber(texts.temperatureC);
    if (!temperature) {
        return NoiseRefusal{NoiseSettingField::Temperature, Reason::NotANumber};
    }
    // Absolute zero itself is refused while 1000 is accepted. At 0 K the factor 4kT would be 0,
    // and the noise netlist divides by it.
    if (!(*temperature > -kZeroCelsius) || *temperature > 1000) {
        return NoiseRefusal{NoiseSettingField::Temperature, Reason::OutOfRange};
    }
    settings.TemperatureC = *temperature;
    if (!texts.fromHz.empty()) {
        const std::optional<double> from = WholeTextNumber(texts.fromHz);
        if (!from) {
            return NoiseRefusal{NoiseSettingField::From, Reason::NotANumber};
        }
        if (*from < 0) {
            return NoiseRefusal{NoiseSettingField::From, Reason::OutOfRange};
        }
        settings.FromHz = *from;
    }
    if (!texts.toHz.empty()) {
        const std::optional<double> to = WholeTextNumber(texts.toHz);
        if (!to) {
            return NoiseRefusal{NoiseSettingField::To, Reason::NotANumber};
        }
        settings.ToHz = *to;
    }
    // Compared only now, when typed values and defaults are both in place. Equal ends such as 100
    // and 100 are refused. A typed start at or above the default end is reported on the To field,
    // even though that field was left empty.
    if (!(settings.ToHz > settings.FromHz)) {
        return NoiseRefusal{NoiseSettingField::To, Reason::OutOfRange};
    }
    return settings;
}

std::string NoiseRefusalMessage(const NoiseRefusal& refusal) {
    switch (refusal.field) {
    case NoiseSettingField::Temperature:
        return "Temperatura non valida: scrivi un numero da -273.15 (escluso) a 1000 (\u00B0C), "
               "con il punto come separatore decimale.";
    case NoiseSettingField::From:
        return "Inizio della banda non valido: scrivi una frequenza di 0 o pi\u00F9 (Hz), con il "
               "punto come separatore decimale, o lascia il campo vuoto per 1 Hz.";
    case NoiseSettingField::To:
        return "Fine della banda non valida: scrivi una frequenza maggiore dell'inizio (Hz), con "
               "il punto come separatore decimale, o lascia il campo vuoto per 10 ft.";
    }
    // Reached only for a value outside the three enumerators, since each case returns.
    return {};
}
