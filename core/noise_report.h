// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/noise.h"

// What the noise analysis reports: the table of its sources and of its figures, which the
// window's table, the command line's text and its JSON all follow, and the writers of its JSON,
// text and CSV.

// One source of the noise (and the total), in the order of the window's table: its JSON key,
// its Italian name and its value in NoiseBySource.
struct NoiseSourceRow {
    const char* key;
    const char* label;
    double NoiseBySource::*field;
};
std::span<const NoiseSourceRow> NoiseSourceRows();

// What is shown of each source: its JSON key ("" where the JSON does not hold it), its Italian
// name, its unit as the window shows it and the significant digits it is shown with.
struct NoiseQuantity {
    const char* key;
    const char* label;
    const char* unit;
    int digits;
};
// The rms noise at the output over the band, V.
extern const NoiseQuantity kNoiseRms;
// The source's part of the total power, shown in per cent (NoiseResult::Share times 100).
extern const NoiseQuantity kNoiseShare;
// The density at the output at one frequency, V/sqrt(Hz).
extern const NoiseQuantity kNoiseDensity;

// A single figure of the result: its JSON key, its Italian name, its unit (SI) and digits, and
// how it is taken from the result. The band rows (temperature, from, to) come before the rms
// of the sources in the JSON, the figure rows (the input-referred noise) after them.
struct NoiseFigureRow {
    const char* key;
    const char* label;
    const char* unit;
    int digits;
    double (*value)(const NoiseResult&);
};
std::span<const NoiseFigureRow> NoiseBandRows();   // "temperatura", "da", "a"
std::span<const NoiseFigureRow> NoiseFigureRows(); // "rms_ingresso"

// What the window and the text say of the band: above the filter's band the amplifier's own
// noise is not filtered, so the band chosen matters.
extern const char* const kNoiseBandNote;

// The output densities of every source at one frequency.
struct NoiseDensitySample {
    double FrequencyHz = 0;
    NoiseBySource Density; // V/sqrt(Hz)
};
std::vector<NoiseDensitySample> NoiseDensities(const Circuit& circuit, const OpAmpModel& model,
                                               std::span<const double> frequenciesHz,
                                               double temperatureC);

// The result as JSON text, SI units (V, V/sqrt(Hz), Hz, degrees Celsius), C locale, shortest
// round-trip numbers, null for a number that is not finite:
// {"temperatura", "da", "a", "rms": {"R1", "R2", "en", "in", "totale"}, "rms_ingresso",
// "densita": [{"f", "R1", "R2", "en", "in", "totale"}, ...]}, one object of "densita" per
// sample.
std::string NoiseJson(const NoiseResult& result, std::span<const NoiseDensitySample> densities);

// The result as text for people, in Italian, with a point for the decimals: a line per band
// row, a line per source ("name = rms (share)"), a line per figure row, the note on the band,
// then, for each sample, its frequency and a line per source's density.
std::string NoiseText(const NoiseResult& result, std::span<const NoiseDensitySample> densities);

// The densities as CSV: frequency, then a column per source in the order of NoiseSourceRows;
// a header row with the units, C locale, shortest round-trip numbers, "\n" line ends.
std::string NoiseDensityCsv(std::span<const NoiseDensitySample> densities);
