// SPDX-License-Identifier: MIT
#include "core/tolerance_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

#include "core/numeric_text.h"

namespace {

// Turns a finished ToleranceResult into text: a JSON document, a readable report, a CSV of the
// response envelopes by frequency and a CSV with a line per run. The two tables here drive both
// the JSON and the report, so a figure or statistic has its names, unit and order in one place.
// Rows follow the ToleranceFigure order, because a row's index also selects the entry in
// statistics, sensitivities and runFigures. Nothing is analysed again, but the run CSV draws each
// run's part values anew from the nominal circuit and the settings kept in the result.
const ToleranceFigureRow kFigureRows[kToleranceFigureCount] = {
    {"f0", "f0", "Hz", 6},
    {"zeta", "\u03B6", "", 6},
    {"ft", "ft", "Hz", 6},
    {"modulo_max", "|Vo/Vi| max", "", 6},
};

// The member pointer lets one loop read any statistic as result.statistics[f].*column.field. A row
// added here becomes both a JSON field (first name) and a report column (second name), in table
// order.
const ToleranceStatisticRow kStatisticRows[] = {
    {"nominale", "nominale", &FigureStatistics::nominal},
    {"min", "min", &FigureStatistics::minimum},
    {"max", "max", &FigureStatistics::maximum},
    {"media", "media", &FigureStatistics::mean},
    {"sigma", "\u03C3", &FigureStatistics::standardDeviation},
    {"p0_135", "0.135 %", &FigureStatistics::lowPercentile},
    {"p99_865", "99.865 %", &FigureStatistics::highPercentile},
    {"angoli_min", "min angoli", &FigureStatistics::cornerMinimum},
    {"angoli_max", "max angoli", &FigureStatistics::cornerMaximum},
};

// Appends "name": to json (appends only: GCC 12 sees overlapping copies in the temporaries of
// a chain of + that are not there).
void AppendKey(std::string& json, std::string_view name) {
    // The name goes in unescaped, so it must hold no quote, backslash or control character.
    json += '"';
    json += name;
    json += "\": ";
}

// Appends {"name": number, ...} of the pairs to json.
template <typename Pairs> void AppendObject(std::string& json, const Pairs& pairs) {
    // Values are inserted as ready JSON text, without quotes. That lets a nested object be passed
    // as a value, but a string value must bring its own quotes. No pairs give {}.
    json += '{';
    bool first = true;
    for (const auto& [name, text] : pairs) {
        json += first ? "" : ", ";
        first = false;
        AppendKey(json, name);
        json += text;
    }
    json += '}';
}

// Returned without quotes because the report prints it too; the JSON adds them at the call.
const char* DistributionName(ToleranceDistribution distribution) {
    return distribution == ToleranceDistribution::Uniform ? "uniforme" : "gaussiana";
}

// "impostazioni": what the analysis was computed from.
void AppendSettings(std::string& json, const ToleranceResult& result) {
    const ToleranceSettings& s = result.settings;
    // A vector of pairs, not a map, so the fields keep the TolerancedValue order.
    std::vector<std::pair<std::string, std::string>> tolerances;
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        tolerances.emplace_back(TolerancedValueName(value), JsonNumber(s.tolerancePercent[value]));
    }
    std::string tolerancesJson;
    AppendObject(tolerancesJson, tolerances);
    const ToleranceGrid& grid = result.grid;
    // Clipped to the frequencies present so that index counted - 1 below stays in range. With 602
    // frequencies and 601 counted, the range shown ends at index 600. A count of 0 reads no
    // frequency and passes NaN for both ends.
    const std::size_t counted = std::min(grid.countedSamples, grid.frequencies.size());
    std::string gridJson;
    AppendObject(gridJson,
                 std::vector<std::pair<std::string, std::string>>{
                     {"da_hz", JsonNumber(counted > 0 ? grid.frequencies.front() : NAN)},
                     {"a_hz", JsonNumber(counted > 0 ? grid.frequencies[counted - 1] : NAN)},
                     {"campioni", std::to_string(counted)}});
    AppendKey(json, "impostazioni");
    AppendObject(json,
                 std::vector<std::pair<std::string, std::string>>{
                     {"tolleranze", tolerancesJson},
                     {"distribuzione", std::string("\"") + DistributionName(s.distribution) + "\""},
                     {"prove", std::to_string(s.runs)},
                     {"seme", std::to_string(s.seed)},
                     {"ft_obiettivo", JsonNumber(s.targetFtHz)},
                     {"ft_tol", JsonNumber(s.ftTolerancePercent)},
                     {"zeta_obiettivo", JsonNumber(s.targetDamping)},
                     {"zeta_tol", JsonNumber(s.dampingTolerancePercent)},
                     {"griglia", gridJson}});
}

// A number with `digits` significant digits, C locale; "n.d." without a value.
std::string Significant(double value, int digits) {
    // Infinities read "n.d." as well as NaN.
    if (!std::isfinite(value)) {
        return "n.d.";
    }
    // With the 6 digits used here the longest result has 13 characters, such as -1.23457e-308, so
    // the buffer suffices and the error code is not consulted. The general format switches to an
    // exponent for large values: 1234567 gives 1.23457e+06.
    char text[32];
    const auto converted =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(text, converted.ptr);
}

// The characters of UTF-8 text (its bytes less the continuation bytes).
std::size_t CharacterCount(std::string_view text) {
    // A continuation byte has the top bits 10, hence the mask. The sigma label is the two bytes CF
    // 83: the first counts, the second does not, giving 1 character. Counting bytes would shift
    // the columns under such labels.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

// text followed by blanks up to `width` characters.
std::string PaddedRight(const std::string& text, std::size_t width) {
    const std::size_t count = CharacterCount(text);
    // The comparison comes first because the unsigned difference would wrap for text longer than
    // the width. Such text is returned whole, with no blank after it.
    return text + std::string(count < width ? width - count : 0, ' ');
}

// A column of 12 characters, the cell right-aligned, at least one blank before it.
std::string Column(const std::string& cell) {
    const std::size_t count = CharacterCount(cell);
    // A cell of 12 or more characters still gets one blank, so it pushes the rest of its row to
    // the right but never touches its neighbour.
    return std::string(count < 12 ? 12 - count : 1, ' ') + cell;
}

// The rows of the figures and the columns of their statistics.
std::string StatisticsText(const ToleranceResult& result) {
    // The label |Vo/Vi| max alone takes all 11 characters; the gap after it comes from the blank
    // that Column puts first.
    std::string text = PaddedRight("figura", 11);
    for (const ToleranceStatisticRow& column : kStatisticRows) {
        text += Column(column.label);
    }
    text += '\n';
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        text += PaddedRight(ToleranceFigureHeading(kFigureRows[f]), 11);
        for (const ToleranceStatisticRow& column : kStatisticRows) {
            text += Column(Significant(result.statistics[f].*column.field, kFigureRows[f].digits));
        }
        text += '\n';
    }
    return text;
}

std::string SensitivitiesText(const ToleranceResult& result) {
    std::string text = "Sensibilit\u00E0 d ln y / d ln x:";
    // The sensitivities have rows for f0, zeta and ft only; the peak modulus has none.
    for (std::size_t f = 0; f < 3; ++f) {
        text += std::string("\n  ") + kFigureRows[f].label + ":";
        for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
            // Six decimals: the noise of the difference quotient around 0 reads 0.
            char digits[32];
            const double sensitivity = result.sensitivities[f][value];
            // A negative zero compares equal to 0 and is replaced by 0.0, so it prints without a
            // sign.
            const auto converted =
                std::to_chars(digits, digits + sizeof digits, sensitivity == 0 ? 0.0 : sensitivity,
                              std::chars_format::fixed, 6);
            std::string shown(digits, converted.ptr);
            // Small negative values need this second step: -3e-9 is not 0, yet rounds to
            // -0.000000.
            if (shown == "-0.000000") {
                shown = "0.000000";
            }
            text += std::string(" ") + TolerancedValueName(value) + " " +
                    (std::isfinite(sensitivity) ? shown : std::string("n.d."));
        }
    }
    return text + "\n";
}

} // namespace

// The span views a table with static storage, so callers may keep it for the life of the program.
std::span<const ToleranceFigureRow> ToleranceFigureRows() {
    return kFigureRows;
}

std::string ToleranceFigureHeading(const ToleranceFigureRow& row) {
    // An empty unit gives the label alone, otherwise the form is "f0 [Hz]". The unit must not be
    // null, since its first character is read.
    return *row.unit ? std::string(row.label) + " [" + row.unit + "]" : std::string(row.label);
}

std::span<const ToleranceStatisticRow> ToleranceStatisticRows() {
    return kStatisticRows;
}

// The braces and commas between sections sit in the literals of this function, while AppendObject
// closes only its own objects. Moving or adding a section means moving these too.
std::string ToleranceJson(const ToleranceResult& result) {
    // The runs and the seed appear here and again within "impostazioni".
    std::string json = "{\"prove\": " + std::to_string(result.settings.runs) +
                       ", \"seme\": " + std::to_string(result.settings.seed) + ", ";
    AppendSettings(json, result);
    json += ", \"figure\": {";
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        json += f == 0 ? "" : ", ";
        AppendKey(json, kFigureRows[f].key);
        std::vector<std::pair<std::string, std::string>> fields;
        for (const ToleranceStatisticRow& column : kStatisticRows) {
            fields.emplace_back(column.key, JsonNumber(result.statistics[f].*column.field));
        }
        AppendObject(json, fields);
    }
    json += "}, \"sensibilita\": {";
    for (std::size_t f = 0; f < 3; ++f) {
        json += f == 0 ? "" : ", ";
        AppendKey(json, kFigureRows[f].key);
        std::vector<std::pair<std::string, std::string>> values;
        for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
            values.emplace_back(TolerancedValueName(value),
                                JsonNumber(result.sensitivities[f][value]));
        }
        AppendObject(json, values);
    }
    // The yield and its interval stay fractions here, whereas the report shows them in per cent.
    // The first brace closes "sensibilita"; the last two close "resa" and the document.
    json += "}, \"resa\": {\"frazione\": " + JsonNumber(result.yield) + ", \"ic95\": [" +
            JsonNumber(result.yieldLow) + ", " + JsonNumber(result.yieldHigh) + "]}}\n";
    return json;
}

std::string ToleranceText(const ToleranceResult& result) {
    const auto number = [](double value) { return Significant(value, 6); };
    const ToleranceSettings& s = result.settings;
    std::string text = "Analisi di tolleranza: " + std::to_string(s.runs) + " prove, seme " +
                       std::to_string(s.seed) + ", distribuzione " +
                       DistributionName(s.distribution) + "\nTolleranze [%]:";
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        text +=
            std::string(" ") + TolerancedValueName(value) + " " + number(s.tolerancePercent[value]);
    }
    text += "\n\n" + StatisticsText(result) + "\n" + SensitivitiesText(result);
    // Fractions become per cent: 0.9512 prints as 95.12.
    text += "\nResa: " + number(result.yield * 100) + " % (IC 95 % " +
            number(result.yieldLow * 100) + " % - " + number(result.yieldHigh * 100) +
            " %) con ft " + number(s.targetFtHz) + " Hz +- " + number(s.ftTolerancePercent) +
            " % e zeta " + number(s.targetDamping) + " +- " + number(s.dampingTolerancePercent) +
            " %\n";
    // The 0.707 in the message is typed out, so it must be changed together with
    // kCornerDampingLimit.
    if (result.lowDamping) {
        text += "Attenzione: zeta < 0.707 nel circuito nominale o in un angolo: gli estremi del "
                "picco possono cadere all'interno della regione delle tolleranze.\n";
    }
    return text;
}

std::string ToleranceEnvelopeCsv(const ToleranceResult& result) {
    // The headings must match the order of the eleven values in row[] below, as nothing else ties
    // them together.
    std::string text = "f [Hz],|Vo/Vi| nominale [V/V],|Vo/Vi| min [V/V],|Vo/Vi| max [V/V],"
                       "|Vo/Vi| min angoli [V/V],|Vo/Vi| max angoli [V/V],"
                       "fase nominale [\u00B0],fase min [\u00B0],"
                       "fase max [\u00B0],fase min angoli [\u00B0],fase max angoli [\u00B0]\n";
    const ResponseEnvelope& mc = result.monteCarloEnvelope;
    const ResponseEnvelope& wc = result.cornerEnvelope;
    // The samples within the window's range: the one a step past its end is left out.
    const std::size_t rows = std::min(result.grid.countedSamples, result.grid.frequencies.size());
    // The nominal and envelope vectors are indexed like the frequencies, so each needs at least
    // `rows` entries.
    for (std::size_t i = 0; i < rows; ++i) {
        const double row[] = {result.grid.frequencies[i],
                              result.nominalMagnitudes[i],
                              mc.minMagnitude[i],
                              mc.maxMagnitude[i],
                              wc.minMagnitude[i],
                              wc.maxMagnitude[i],
                              result.nominalPhases[i],
                              mc.minPhase[i],
                              mc.maxPhase[i],
                              wc.minPhase[i],
                              wc.maxPhase[i]};
        for (std::size_t k = 0; k < std::size(row); ++k) {
            text += k == 0 ? "" : ",";
            text += ShortestNumber(row[k]);
        }
        text += '\n';
    }
    return text;
}

std::string ToleranceRunsCsv(const ToleranceResult& result) {
    std::string text = "prova,R1 [ohm],R2 [ohm],C1 [F],C2 [F],Avo,fc [Hz],f0 [Hz],zeta,ft [Hz],"
                       "|Vo/Vi| max\n";
    const std::int64_t runs = result.settings.runs;
    // Sets aside 200 bytes a line to avoid repeated regrowth; a million runs reserve about 200 MB
    // at once. Longer lines still fit, as the string can grow.
    text.reserve(text.size() + static_cast<std::size_t>(runs) * 200);
    for (std::int64_t run = 0; run < runs; ++run) {
        // The result stores no part values per run. Drawing them again gives the same ones because
        // a draw depends only on its arguments, so nominal and settings must still be those of the
        // analysis, or the values would not belong to the figures beside them.
        const Circuit circuit = SampledCircuit(result.nominal, result.settings, run);
        text += std::to_string(run);
        for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
            text += ',';
            text += ShortestNumber(ValueOf(circuit, value));
        }
        for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
            text += ',';
            // Run numbers start at 0 and index runFigures directly, which therefore needs
            // settings.runs entries for each figure.
            text += ShortestNumber(result.runFigures[f][static_cast<std::size_t>(run)]);
        }
        text += '\n';
    }
    return text;
}
