// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/circuit_figures.h"
#include "core/transfer_function.h"

// What the stage does to a signal in time, and the figures that tell it: the step response
// exact from the poles of G(s) = 1 / (A3 s^3 + A2 s^2 + A1 s + A0) (core/circuit_figures.h),
// the group delay and the real (unwrapped) phase, and the amplifier the stage needs.
//
// Units: seconds, Hz (with the program's 2 pi, kTwoPi), per cent, dB. A figure the circuit does
// not give is NaN ("no value"): every figure is NaN for a circuit without figures (HasFigures),
// the time of the peak is NaN for a step that never rises above its final value.

// The step response of a circuit as the sum of its modes. Internally time is measured in units of
// 1/w0 and the poles in units of w0 (w0 = 2 pi f0), so that the numbers stay near 1 whatever the
// components. The poles are one real pole r and a pair alpha +- delta (delta^2 < 0: a complex
// pair alpha +- j sqrt(-delta^2)); the real pole is the one farthest from the other two, so that
// a repeated or nearly repeated pair stays together and is evaluated from alpha and delta^2 alone,
// without dividing by the difference of its poles.
struct StepModel {
    bool valid = false;     // false: the circuit has no step response figures
    double naturalRad = 0;  // w0, rad/s
    double finalValue = 0;  // 1 / A0 = Avo / (1 + Avo)
    double realPole = 0;    // r, units of w0
    double pairCentre = 0;  // alpha, units of w0
    double pairSpread2 = 0; // delta^2, units of w0^2
    double realWeight = 0;  // the weight of e^(r t) in y / finalValue
    double pairWeight0 = 0; // of E0 = e^(alpha t) cosh(delta t)
    double pairWeight1 = 0; // of E1 = e^(alpha t) sinh(delta t) / delta
};

// The model of a circuit; not valid without figures, or when the poles found are not all in the
// left half-plane (which a circuit with figures never gives).
StepModel StepModelOf(const Circuit& circuit);

// The step response y(t) for a unit step at t = 0, t in seconds (0 for t <= 0).
double StepValue(const StepModel& model, double seconds);
// Its slope dy/dt, 1/s (0 for t <= 0): the impulse response.
double StepSlope(const StepModel& model, double seconds);

// The poles of G in rad/s, as the model holds them: the real pole and the pair, each pair member
// as a real and an imaginary part. For the tests and the report.
struct PoleSet {
    double real = 0;
    double pairRe[2] = {0, 0};
    double pairIm[2] = {0, 0};
};
PoleSet PolesOf(const StepModel& model);

// Every figure of a circuit, as the window, the tooltips and the command line show them.
struct TimeFigures {
    double naturalHz = 0;        // f0 of the passive network
    double damping = 0;          // zeta
    double quality = 0;          // Q = 1 / (2 zeta)
    double dcGain = 0;           // |G(0)| = Avo / (1 + Avo)
    double cutoffHz = 0;         // the real -3 dB cut-off ft
    double peakHz = 0;           // the peak of |G| (NaN without one; see overshootPercent)
    double peakDb = 0;           // 20 log10 |G| at the peak, dB (NaN without one)
    double finalValue = 0;       // y(infinity) for a unit step
    double overshootPercent = 0; // (largest y - final) / final * 100; 0 without overshoot
    double peakSeconds = 0;      // time of the largest y; NaN without overshoot
    // An overshoot, or a peak of |G| above the gain at 0 Hz, of less than the epsilon of double
    // relative to the final value (or that gain) is none: 1 + it would not be above 1 in doubles.
    double riseSeconds = 0;      // from 10 % to 90 % of the final value, first crossings
    double settling2Seconds = 0; // the last time |y - final| = 2 % of final
    double settling1Seconds = 0; // the last time |y - final| = 1 % of final
    double delayAtDcSeconds = 0; // the group delay at 0 Hz, A1 / A0
    double neededFcHz = 0;       // NeededCrossoverHz
};

TimeFigures TimeFiguresOf(const Circuit& circuit);

// The group delay -d(phase)/d(w) at f Hz, seconds: the sum of the poles' contributions
// -Re p / (Re p^2 + (w - Im p)^2), each positive, so no difference of large numbers is formed.
double GroupDelaySeconds(const Circuit& circuit, double f);
double GroupDelaySeconds(const StepModel& model, double f);

// The real phase of G at f Hz in degrees: continuous in f, 0 at 0 Hz, about -90 near the natural
// frequency and towards -270 far above it. It is the folded phase of ComputeResponse minus the
// multiple of 180 degrees that the poles' continuous contributions ask for, so that it equals the
// folded phase modulo 180 degrees at every frequency where the response has one; where the
// response rounds to nothing (its folded phase more than a degree from the poles'), it is the
// poles' phase. Always within -270 to 0 degrees.
double RealPhaseDeg(const Circuit& circuit, double f);
double RealPhaseDeg(const Circuit& circuit, const StepModel& model, double f);
// The same from the folded phase at f that ComputeResponse gave.
double RealPhaseFromFolded(const StepModel& model, double f, double foldedDeg);

// The largest |Vo/Vi| over all frequencies (a continuous maximum, not over a grid): the height of
// the response's peak where it has one (PeakOf), else the gain at 0 Hz.
double LargestMagnitude(const Circuit& circuit);

// The larger of the relative errors of the real cut-off and of the largest |Vo/Vi| of circuit
// against the same circuit with an infinitely fast amplifier (the same Avo, Fc -> infinity).
double AmplifierError(const Circuit& circuit);

// The crossover frequency, Hz, that the stage needs: the smallest Fc such that AmplifierError
// stays within 1 % for it and for every faster amplifier the search met. The search comes from
// above (from an amplifier so fast that the error is negligible, down in steps of 2^(1/4)) and
// bisects the first step where the error exceeds 1 % on log Fc to 1e-9 relative. circuit.Fc is
// ignored but must be above 0 like every other value.
double NeededCrossoverHz(const Circuit& circuit);

// The span of the step plot, seconds: ten time constants 1 / (zeta w0), and at least 1.2 times
// the 1 % settling time. NaN without figures.
double StepSpanSeconds(const TimeFigures& figures);

// count + 1 samples of y(t) from 0 to spanSeconds.
struct StepSample {
    double seconds = 0;
    double value = 0;
};
std::vector<StepSample> StepSamples(const Circuit& circuit, double spanSeconds, int count);
// The samples a plot of the step over spanSeconds takes: 2000, or 32 to each period of a ringing
// pair if that is more, at most 100000.
int StepSampleCount(const Circuit& circuit, double spanSeconds);

// The group delay at each frequency, Hz -> seconds.
struct DelaySample {
    double frequencyHz = 0;
    double seconds = 0;
};
std::vector<DelaySample> DelaySamples(const Circuit& circuit, std::span<const double> frequencies);
