// SPDX-License-Identifier: MIT
#include "core/limits_report.h"

#include <cmath>

#include "core/figure_text.h"
#include "core/numeric_text.h"
#include "core/standard_values.h"

namespace {

// Turns the figures of a step's limits into two forms, a JSON object and Italian lines for a
// reader. The checks arrive already made, as optional booleans, and are not repeated here: an
// unset one becomes null in the JSON and the words for what is missing in the text. In the text,
// each measured value goes through Quantity and Verdict adds the outcome, so the limits and the
// model passed in must belong to the same analysis.
std::string JsonBoolean(const std::optional<bool>& value) {
    return value ? (*value ? "true" : "false") : "null";
}

std::string Quantity(double value, const char* unit) {
    return FormatQuantity(value, 5, ".", unit);
}

// ": entro i limiti (name value)", ": ATTENZIONE, supera exceeded (value)" or ": missing".
std::string Verdict(const std::optional<bool>& within, const char* name, const std::string& value,
                    const char* exceeded, const char* missing) {
    // This asks whether the check was made at all, not whether it failed. It must come first,
    // because reading an empty optional is undefined.
    if (!within) {
        return std::string(": ") + missing;
    }
    if (*within) {
        return std::string(": ") + kWithinLimits + " (" + name + " " + value + ")";
    }
    return std::string(": ATTENZIONE, supera ") + exceeded + " (" + value + ")";
}

// The lowest frequency LargestSineFrequencyHz searches from.
constexpr double kLowestSineHz = 1e-3;

std::string SineText(double frequencyHz) {
    // NaN has to be caught here: every comparison with it is false, so it would fall through and
    // be printed as a frequency.
    if (std::isnan(frequencyHz)) {
        return "n.d. (slew rate ed escursione non dati)";
    }
    if (std::isinf(frequencyHz)) {
        return std::string(kWithinLimits) + " fino a 1 GHz";
    }
    if (frequencyHz <= kLowestSineHz) {
        return "nessuna: i limiti sono superati gi\u00E0 a 1 mHz";
    }
    return Quantity(frequencyHz, "Hz");
}

} // namespace

std::string StepLimitsJson(const StepLimits& limits) {
    return "{\"gradino\": " + JsonNumber(limits.Height) +
           ", \"pendenza_max\": " + JsonNumber(limits.LargestSlope) +
           ", \"uscita_max\": " + JsonNumber(limits.PeakOutput) +
           ", \"corrente_iniziale\": " + JsonNumber(limits.InitialCurrent) +
           ", \"entro_slew\": " + JsonBoolean(limits.WithinSlew) +
           ", \"entro_escursione\": " + JsonBoolean(limits.WithinSwing) +
           ", \"entro_corrente\": " + JsonBoolean(limits.WithinCurrent) +
           ", \"errore_dc\": " + JsonNumber(limits.DcError) + "}";
}

std::string StepLimitsText(const StepLimits& limits, const OpAmpModel& model, double sineAmplitude,
                           double sineFrequencyHz) {
    const std::optional<double> output = OutputLimit(model);
    std::string text = "Gradino = " + Quantity(limits.Height, "V") + "\n";
    // Verdict's arguments are built before it looks at the check, so an unset slew rate needs a
    // value: NaN, whose text is dropped when the check is unset. The factor 1e-6 turns V/s into
    // V/µs, so 500000 V/s reads 0.5.
    text +=
        "Pendenza massima dell'uscita = " + Quantity(limits.LargestSlope, "V/s") +
        Verdict(limits.WithinSlew, "slew rate",
                FormatSignificant(model.SlewRate.value_or(NAN) * 1e-6, 5, ".", true) + " V/\u00B5s",
                "lo slew rate", "slew rate non dato") +
        "\n";
    text +=
        "Uscita massima = " + Quantity(limits.PeakOutput, "V") +
        Verdict(limits.WithinSwing, "uscita fino a", "\u00B1" + Quantity(output.value_or(NAN), "V"),
                "l'escursione d'uscita", "alimentazione o escursione non date") +
        "\n";
    text += "Corrente all'inizio del gradino = " + Quantity(limits.InitialCurrent, "A") +
            Verdict(limits.WithinCurrent, "corrente d'uscita",
                    Quantity(model.OutputCurrent.value_or(NAN), "A"), "la corrente d'uscita",
                    "corrente d'uscita non data") +
            "\n";
    text +=
        "Errore in continua all'uscita (Vos + Ib (R1 + R2)) = " + Quantity(limits.DcError, "V") +
        "\n";
    // The frequency is not worked out here: the caller must have found it for this same amplitude
    // and model.
    text += "Frequenza massima di una sinusoide di " + Quantity(sineAmplitude, "V") +
            " entro slew rate ed escursione = " + SineText(sineFrequencyHz) + "\n";
    return text;
}
