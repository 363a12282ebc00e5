// SPDX-License-Identifier: MIT
#include "core/bode_report.h"

#include <charconv>
#include <cmath>

#include "core/numeric_text.h"

namespace {

// Writes a diagram's figures as JSON or text, its curves as CSV and a refused grid as an Italian
// sentence. The two figure writers walk the same table, whose rows pair the words with a pointer
// to a BodeFigures member, so a row added here appears in both outputs and in BodeFigureRows
// without touching the loops. The row order is the output order.
const BodeFigureRow kRows[] = {
    {"ft", "frequenza di taglio reale ft (-3 dB)", "Hz", 6, &BodeFigures::cutoffHz},
    {"f0", "frequenza naturale f0", "Hz", 6, &BodeFigures::naturalHz},
    {"zeta", "smorzamento \u03B6", "", 6, &BodeFigures::damping},
    {"picco_f", "frequenza del picco", "Hz", 6, &BodeFigures::peakHz},
    {"picco_db", "altezza del picco", "dB", 4, &BodeFigures::peakDb},
    {"guadagno_dc_db", "guadagno a 0 Hz", "dB", 4, &BodeFigures::dcGainDb},
    {"fase_f0", "fase reale a f0", "\u00B0", 5, &BodeFigures::phaseAtNaturalDeg},
    {"ritardo_dc", "ritardo di gruppo a 0 Hz", "s", 6, &BodeFigures::delayAtDcSeconds},
    {"ft_ideale", "ft con operazionale ideale", "Hz", 6, &BodeFigures::idealCutoffHz},
};

// The comma goes before the value, so the first column of a line has to be written without this
// helper.
void AppendCell(std::string& text, double value) {
    text += ',';
    text += ShortestNumber(value);
}

} // namespace

std::span<const BodeFigureRow> BodeFigureRows() {
    return kRows;
}

std::string BodeFiguresJson(const BodeFigures& figures) {
    std::string text = "{";
    for (const BodeFigureRow& row : kRows) {
        // Only the first row finds the text one character long, holding just the brace, so only
        // that row goes without a comma.
        text += text.size() > 1 ? ", \"" : "\"";
        text += row.key;
        text += "\": ";
        text += JsonNumber(figures.*row.field);
    }
    text += "}\n";
    return text;
}

std::string BodeFiguresText(const BodeFigures& figures) {
    std::string text;
    for (const BodeFigureRow& row : kRows) {
        text += row.label;
        text += " = ";
        const double value = figures.*row.field;
        // Caught here because to_chars would write "nan" or "inf".
        if (!std::isfinite(value)) {
            text += "n.d.\n";
            continue;
        }
        // With the table's precision of at most 6 digits the longest text is of the form
        // -1.23457e-308, 13 characters, so the buffer cannot run out and written.ec is not tested.
        char digits[40];
        // Behaves like printf's %g: with 6 digits, 1591.549 becomes 1591.55 and 1234567 becomes
        // 1.23457e+06.
        const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                           std::chars_format::general, row.digits);
        text.append(digits, written.ptr);
        if (*row.unit) {
            text += ' ';
            text += row.unit;
        }
        text += '\n';
    }
    return text;
}

std::string BodeCsv(const BodeResult& result) {
    std::string text = "frequenza_hz,modulo_db,fase_gradi,ritardo_s,modulo_ideale_db,"
                       "fase_ideale_gradi,ritardo_ideale_s\n";
    const std::size_t count = result.frequencies.size();
    // Curves that do not match the grid give the header alone. Only magnitudeDb is compared; the
    // phase and delay are taken to have the same length, as ResizeCurve gives them.
    if (result.amplifier.magnitudeDb.size() != count || result.ideal.magnitudeDb.size() != count)
        return text;
    // An estimate that spares reallocations; the string still grows if the lines are longer.
    text.reserve(count * 140);
    for (std::size_t i = 0; i < count; ++i) {
        text += ShortestNumber(result.frequencies[i]);
        AppendCell(text, result.amplifier.magnitudeDb[i]);
        AppendCell(text, result.amplifier.phaseDeg[i]);
        AppendCell(text, result.amplifier.delaySeconds[i]);
        AppendCell(text, result.ideal.magnitudeDb[i]);
        AppendCell(text, result.ideal.phaseDeg[i]);
        AppendCell(text, result.ideal.delaySeconds[i]);
        text += '\n';
    }
    return text;
}

std::string StandardCurveName(ESeries series) {
    return "C in " + std::string(SeriesName(series));
}

const char* BodeFieldLabel(BodeField field) {
    switch (field) {
    case BodeField::From:
        return "da [Hz]";
    case BodeField::To:
        return "a [Hz]";
    case BodeField::Points:
        break;
    }
    return "N";
}

std::string BodeRefusalText(const BodeRefusal& refusal) {
    const std::string field = std::string("\"") + BodeFieldLabel(refusal.field) + "\"";
    switch (refusal.reason) {
    case BodeReason::Empty:
        return "Il campo " + field + " \u00E8 vuoto.";
    case BodeReason::NotANumber:
        return "Il campo " + field +
               " non contiene un numero: si scrive con il punto, per esempio 0.001 o 1e-3.";
    case BodeReason::OutOfRange:
        // The limits are spelled out in these sentences, so a change to the kBode constants must
        // be repeated here.
        if (refusal.field == BodeField::Points)
            return "N deve essere da 2 a 1000000.";
        return "La frequenza " + field + " deve stare fra 1 mHz e 1 GHz (da 0.001 a 1e9).";
    case BodeReason::NotAbove:
        return "La frequenza \"a [Hz]\" deve essere maggiore di \"da [Hz]\".";
    case BodeReason::NotWhole:
        break;
    }
    return "N deve essere un numero intero.";
}
