// SPDX-License-Identifier: MIT
#include "core/time_report.h"

#include "core/figure_text.h"
#include "core/numeric_text.h"

namespace {

// Turns computed time figures and sampled curves into text. The table ties a JSON key, a label, a
// unit and a digit count to a member pointer into TimeFigures, so a row added here reaches the
// JSON without a change to its writer. Row order is also the order of the JSON keys. The two CSV
// writers don't use the table: they walk the samples they are given.
const TimeFigureRow kTimeFigureRows[] = {
    {"f0", "Frequenza naturale f0", "Hz", 6, &TimeFigures::naturalHz},
    {"zeta", "Smorzamento \u03B6", "", 6, &TimeFigures::damping},
    {"q", "Fattore di merito Q = 1/(2\u03B6)", "", 6, &TimeFigures::quality},
    {"guadagno_dc", "Guadagno a 0 Hz", "", 7, &TimeFigures::dcGain},
    {"ft", "Frequenza di taglio reale ft (-3 dB)", "Hz", 6, &TimeFigures::cutoffHz},
    {"picco_f", "Frequenza del picco di |Vo/Vi|", "Hz", 6, &TimeFigures::peakHz},
    {"picco_db", "Altezza del picco di |Vo/Vi|", "dB", 4, &TimeFigures::peakDb},
    {"valore_finale", "Valore finale della risposta al gradino", "", 7, &TimeFigures::finalValue},
    {"sovraelongazione", "Sovraelongazione", "%", 4, &TimeFigures::overshootPercent},
    {"t_picco", "Tempo del picco", "s", 5, &TimeFigures::peakSeconds},
    {"t_salita", "Tempo di salita (10-90 %)", "s", 5, &TimeFigures::riseSeconds},
    {"t_assestamento_2", "Tempo di assestamento (\u00B12 %)", "s", 5,
     &TimeFigures::settling2Seconds},
    {"t_assestamento_1", "Tempo di assestamento (\u00B11 %)", "s", 5,
     &TimeFigures::settling1Seconds},
    {"ritardo_dc", "Ritardo di gruppo a 0 Hz", "s", 5, &TimeFigures::delayAtDcSeconds},
    {"fc_minima", "fc minima dell'operazionale (errore 1 %)", "Hz", 5, &TimeFigures::neededFcHz},
};

} // namespace

std::span<const TimeFigureRow> TimeFigureRows() {
    // The span views an array of static storage duration, so callers may keep it.
    return kTimeFigureRows;
}

std::string TimeFiguresJson(const TimeFigures& figures) {
    std::string text = "{";
    bool first = true;
    for (const TimeFigureRow& row : kTimeFigureRows) {
        // The separator goes before every row but the first, because JSON allows no comma after
        // the last member.
        text += first ? "" : ", ";
        first = false;
        text += '"';
        // Keys are written unescaped, so a key in the table must hold no quote, backslash or
        // control character.
        text += row.key;
        text += "\": ";
        // The member pointer picks the figure out of the struct; the row's digits and unit play no
        // part here, so the number is not rounded to them.
        text += JsonNumber(figures.*row.field);
    }
    text += "}\n";
    return text;
}

std::string TimeFiguresText(const TimeFigures& figures) {
    std::string text;
    for (const FigureLine& line : FigureLines(figures, ".")) {
        text += line.name;
        text += " = ";
        text += line.value;
        text += '\n';
    }
    return text;
}

// Rows keep the order of the span, and an empty span yields the header alone.
std::string StepCsv(std::span<const StepSample> samples) {
    std::string text = "t [s],Vo/Vi\n";
    for (const StepSample& sample : samples) {
        AppendFullPrecision(text, sample.seconds);
        text += ',';
        AppendFullPrecision(text, sample.value);
        text += '\n';
    }
    return text;
}

std::string DelayCsv(std::span<const DelaySample> samples) {
    std::string text = "f [Hz],ritardo di gruppo [s]\n";
    for (const DelaySample& sample : samples) {
        AppendFullPrecision(text, sample.frequencyHz);
        text += ',';
        AppendFullPrecision(text, sample.seconds);
        text += '\n';
    }
    return text;
}
