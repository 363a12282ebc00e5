// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "core/opamp_model.h"

// The noise of the stage at its output: the thermal noise of R1 and R2 (4 k T R, a voltage in
// series with each), the amplifier's input voltage noise en (in series with the + input) and
// its input current noise in (into the + input), each carried to the output by its own
// transfer (TransfersOf). The amplifier's en and in are those of the model, each 0 where it is
// not set, with its 1/f corner where one is set: en^2 (1 + corner / f).
//
// Densities in V/sqrt(Hz) at the output, rms values in V, frequencies in Hz, temperatures in
// degrees Celsius.

inline constexpr double kBoltzmann = 1.380649e-23; // J/K
inline constexpr double kZeroCelsius = 273.15;     // K
inline constexpr double kDefaultNoiseTemperatureC = 25;

// One value per source and their total (the root of the summed powers).
struct NoiseBySource {
    double R1 = 0;
    double R2 = 0;
    double VoltageNoise = 0;
    double CurrentNoise = 0;
    double Total = 0;
};

// The output noise densities at f.
NoiseBySource NoiseDensityAt(const Circuit& circuit, const OpAmpModel& model, double f,
                             double temperatureC);

struct NoiseSettings {
    double TemperatureC = kDefaultNoiseTemperatureC;
    double FromHz = 1; // 0 integrates from 0 Hz
    double ToHz = 1e4;
};

// The default band of the noise: 1 Hz to ten times the circuit's real -3 dB cut-off.
NoiseSettings DefaultNoiseSettings(const Circuit& circuit);

struct NoiseResult {
    NoiseSettings Settings;
    NoiseBySource Rms;        // V over the band
    NoiseBySource Share;      // each source's part of the total power, 0 to 1 (Total 1)
    double InputReferred = 0; // V: the total rms divided by the gain at 0 Hz
};

// The noise over the band of settings: every density squared and integrated (adaptive
// Gauss-Legendre on log f, to about 1e-10 relative), then the roots.
NoiseResult AnalyseNoise(const Circuit& circuit, const OpAmpModel& model,
                         const NoiseSettings& settings);
