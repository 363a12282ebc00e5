// SPDX-License-Identifier: MIT
#include "core/noise_report.h"

#include "core/figure_text.h"
#include "core/numeric_text.h"

namespace {

// Writes noise results as JSON, Italian text and CSV, driven by tables of rows. A row ties a key
// and a label to the way its value is read, so the writers loop over the same rows and keep the
// same order, and a row added here reaches each output that uses its table. NoiseDensities
// prepares the samples per frequency that the writers take, while the band figures come from a
// finished NoiseResult. The tables are also handed out as spans, so that other code can present
// the same rows.
const NoiseSourceRow kNoiseSourceRows[] = {
    {"R1", "Resistenza R1", &NoiseBySource::R1},
    {"R2", "Resistenza R2", &NoiseBySource::R2},
    {"en", "Rumore di tensione dell'operazionale en", &NoiseBySource::VoltageNoise},
    {"in", "Rumore di corrente dell'operazionale in", &NoiseBySource::CurrentNoise},
    {"totale", "Totale", &NoiseBySource::Total},
};

// These values sit inside the nested Settings, which a pointer to a member of NoiseResult cannot
// reach, so each row carries a small function.
const NoiseFigureRow kNoiseBandRows[] = {
    {"temperatura", "Temperatura", "\u00B0C", 4,
     [](const NoiseResult& result) { return result.Settings.TemperatureC; }},
    {"da", "Banda da", "Hz", 6, [](const NoiseResult& result) { return result.Settings.FromHz; }},
    {"a", "Banda fino a", "Hz", 6, [](const NoiseResult& result) { return result.Settings.ToHz; }},
};

// Kept apart from the band rows because the JSON and the text both place the rms values per source
// between the two tables.
const NoiseFigureRow kNoiseFigureRows[] = {
    {"rms_ingresso", "Rumore rms riferito all'ingresso", "V", 5,
     [](const NoiseResult& result) { return result.InputReferred; }},
};

// The key is written without escaping, so keys in the tables must hold no quotes or backslashes.
void AppendJsonKey(std::string& text, const char* key) {
    text += '"';
    text += key;
    text += "\": ";
}

// {"R1": ..., "totale": ...} of the values.
std::string SourcesJson(const NoiseBySource& values) {
    std::string text = "{";
    bool first = true;
    for (const NoiseSourceRow& row : kNoiseSourceRows) {
        text += first ? "" : ", ";
        first = false;
        AppendJsonKey(text, row.key);
        text += JsonNumber(values.*row.field);
    }
    return text + "}";
}

void AppendFigureJson(std::string& text, std::span<const NoiseFigureRow> rows,
                      const NoiseResult& result) {
    // Leaves a comma after the last row too, so the caller must write another member next.
    // NoiseJson does so after both of its calls.
    for (const NoiseFigureRow& row : rows) {
        AppendJsonKey(text, row.key);
        text += JsonNumber(row.value(result));
        text += ", ";
    }
}

void AppendFigureText(std::string& text, std::span<const NoiseFigureRow> rows,
                      const NoiseResult& result) {
    for (const NoiseFigureRow& row : rows) {
        text += row.label;
        text += " = ";
        text += FormatQuantity(row.value(result), row.digits, ".", row.unit);
        text += '\n';
    }
}

} // namespace

const NoiseQuantity kNoiseRms = {"rms", "Rumore rms all'uscita", "V", 5};
const NoiseQuantity kNoiseShare = {"", "Quota della potenza", "%", 3};
const NoiseQuantity kNoiseDensity = {"densita", "Densit\u00E0 all'uscita", "V/\u221AHz", 5};

const char* const kNoiseBandNote =
    "Sopra la banda del filtro il rumore proprio dell'operazionale non \u00E8 filtrato: la banda "
    "scelta conta.";

// The span points into a table that lives as long as the program, so the caller may keep it and
// owns nothing.
std::span<const NoiseSourceRow> NoiseSourceRows() {
    return kNoiseSourceRows;
}

std::span<const NoiseFigureRow> NoiseBandRows() {
    return kNoiseBandRows;
}

std::span<const NoiseFigureRow> NoiseFigureRows() {
    return kNoiseFigureRows;
}

// Gives one sample per frequency in the order received, repeats included; an empty list gives an
// empty result. Each frequency must be above 0, as the 1/f term divides by it.
std::vector<NoiseDensitySample> NoiseDensities(const Circuit& circuit, const OpAmpModel& model,
                                               std::span<const double> frequenciesHz,
                                               double temperatureC) {
    std::vector<NoiseDensitySample> samples;
    samples.reserve(frequenciesHz.size());
    for (const double f : frequenciesHz) {
        samples.push_back({f, NoiseDensityAt(circuit, model, f, temperatureC)});
    }
    return samples;
}

std::string NoiseJson(const NoiseResult& result, std::span<const NoiseDensitySample> densities) {
    std::string text = "{";
    AppendFigureJson(text, kNoiseBandRows, result);
    AppendJsonKey(text, kNoiseRms.key);
    text += SourcesJson(result.Rms);
    text += ", ";
    AppendFigureJson(text, kNoiseFigureRows, result);
    AppendJsonKey(text, kNoiseDensity.key);
    text += '[';
    bool first = true;
    for (const NoiseDensitySample& sample : densities) {
        text += first ? "" : ", ";
        first = false;
        std::string entry = SourcesJson(sample.Density);
        // substr(1) drops the opening brace of the sources' object so that f becomes its first
        // member: {"R1": ...} turns into {"f": 1000, "R1": ...}. The closing brace is the one
        // already in the entry.
        text += "{\"f\": " + JsonNumber(sample.FrequencyHz) + ", " + entry.substr(1);
    }
    // Closes the array and the object. Without densities the array is written as [], so the key is
    // present either way.
    text += "]}\n";
    return text;
}

std::string NoiseText(const NoiseResult& result, std::span<const NoiseDensitySample> densities) {
    std::string text;
    AppendFigureText(text, kNoiseBandRows, result);
    text += std::string(kNoiseRms.label) + ":\n";
    for (const NoiseSourceRow& row : kNoiseSourceRows) {
        text += "  ";
        text += row.label;
        text += " = ";
        // Rms and Share have the same type, so one member pointer picks the matching value from
        // both.
        text += FormatQuantity(result.Rms.*row.field, kNoiseRms.digits, ".", kNoiseRms.unit);
        text += " (";
        // Shares are fractions, so 0.25 is shown as 25 percent and the total row, whose share is
        // 1, as 100.
        text += FormatQuantity(100 * (result.Share.*row.field), kNoiseShare.digits, ".",
                               kNoiseShare.unit);
        text += ")\n";
    }
    AppendFigureText(text, kNoiseFigureRows, result);
    text += kNoiseBandNote;
    text += '\n';
    // With no densities the report ends at the note above.
    for (const NoiseDensitySample& sample : densities) {
        text += std::string(kNoiseDensity.label) + " a " +
                FormatQuantity(sample.FrequencyHz, 6, ".", "Hz") + ":\n";
        for (const NoiseSourceRow& row : kNoiseSourceRows) {
            text += "  ";
            text += row.label;
            text += " = ";
            text += FormatQuantity(sample.Density.*row.field, kNoiseDensity.digits, ".",
                                   kNoiseDensity.unit);
            text += '\n';
        }
    }
    return text;
}

std::string NoiseDensityCsv(std::span<const NoiseDensitySample> densities) {
    std::string text = "f [Hz]";
    // The header and the data lines walk the same table, which keeps each column under its own
    // key.
    for (const NoiseSourceRow& row : kNoiseSourceRows) {
        text += ',';
        text += row.key;
        text += " [V/\u221AHz]";
    }
    text += '\n';
    for (const NoiseDensitySample& sample : densities) {
        // Units stand only in the header, so the cells hold bare numbers, with no unit or prefix
        // to strip when the table is read back.
        text += ShortestNumber(sample.FrequencyHz);
        for (const NoiseSourceRow& row : kNoiseSourceRows) {
            text += ',';
            text += ShortestNumber(sample.Density.*row.field);
        }
        text += '\n';
    }
    return text;
}
