// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/messages.h"
#include "core/numeric_text.h"
#include "core/sweep_cache.h"

// The commands of the main window as procedures on texts, so that the window and the command
// line compute the same results, with the same messages, from the same texts. Each works on
// the state as the window's command does (field checks, stored values, scratch fields) and
// shows its messages through show; decimalSeparator is the one the results are written with.

// The texts of the design fields: z, ft in Hz, R in kohm.
struct DesignFields {
    std::string z;
    std::string ft;
    std::string r;
};

// What "Calcola" shows: C1 and C2 in nF, and their captions (with a point as decimal
// separator whatever the locale).
struct DesignResult {
    double C1 = 0;
    double C2 = 0;
    double R = 0; // kohm, as read
    std::string c1Text;
    std::string c2Text;
};

// "Calcola": checks z, ft and R in this order, stores Ft, refuses a zero z, ft or R; nullopt
// after its one message.
std::optional<DesignResult> CalculateDesign(AnalysisState& state, const DesignFields& fields,
                                            std::string_view decimalSeparator,
                                            const ShowMessage& show);

// What "R suggerita" shows: R in kohm, the caption with the locale's separator and the text it
// puts into the R field (with a point).
struct SuggestedR {
    double R = 0;
    std::string caption;
    std::string fieldText;
};

// "R suggerita" for the text of the ft field: reads it unchecked and stores Ft. It cannot fail.
SuggestedR SuggestResistanceFor(AnalysisState& state, std::string_view ftText,
                                std::string_view decimalSeparator);

// Below this many sample steps the verification and the plot commands warn that N is small,
// and go on.
inline constexpr std::int32_t kFewSamples = 100;

// The texts of the verification fields: C1, C2 in nF, R1, R2 in kohm, Avo, fc in MHz, f in Hz
// and N.
struct VerificationFields {
    std::string c1;
    std::string r1;
    std::string r2;
    std::string avo;
    std::string fc;
    std::string c2;
    std::string f;
    std::string n;
};

// The verification inputs: checks C1, R1, R2, Avo, fc, C2, (f, when withFrequency) and N in
// this order, stores R1, R2, C1, C2 and Avo, refuses a zero Avo, stores Fc, refuses a zero Fc,
// stores Freq (when withFrequency), refuses an N above kMaxSampleCount, stores SampleCount and
// warns when it is below kFewSamples. Returns whether the command may go on; a refusal has shown
// exactly one message and left behind what was stored before it.
bool ReadVerificationInputs(AnalysisState& state, const VerificationFields& fields,
                            bool withFrequency, const ShowMessage& show);

// What "Calcola modulo e fase di Vo/Vi" shows: |Vo/Vi| and the phase (degrees) at f, the
// largest |Vo/Vi| of the sweep (NaN without a grid), and their captions.
struct VerificationResult {
    double Magnitude = 0;
    double PhaseDeg = 0;
    double MaxMagnitude = 0;
    std::string magnitudeText;
    std::string phaseText;
    std::string maxMagnitudeText;
};

// The results of the verification for the inputs that ReadVerificationInputs stored: the
// response at Freq, then the sweep through the cache.
VerificationResult CalculateVerification(AnalysisState& state, SweepCache& sweeps,
                                         std::string_view decimalSeparator);

// The range of the fixed-range plot command: decadeCount 1 to 6, anything else for no option
// chosen. Sets CustomRange to 0, refuses a missing range, and stores DecadeCount.
bool SelectFixedRange(AnalysisState& state, int decadeCount, const ShowMessage& show);

// The range of the custom-range plot command: the decades of the two lists' items (1 to 7;
// 0 for a list with nothing chosen, which keeps the stored decade). Sets CustomRange to 1,
// stores the decades and runs the four range checks.
bool SelectCustomRange(AnalysisState& state, int lowDecade, int highDecade,
                       const ShowMessage& show);

// A field's text checked as the main window checks it (its empty and invalid messages), then
// read; a zero is refused with zeroMessage. Nothing after the one message shown.
std::optional<double> CheckedFieldValue(const std::string& text,
                                        const messages::FieldMessages& pair,
                                        const std::string& zeroMessage, const ShowMessage& show);

// The texts of a cascade's fields: ft in Hz, R in kohm, Avo, fc in MHz.
struct CascadeFields {
    std::string ft;
    std::string r;
    std::string avo;
    std::string fc;
};

// Their values, fc in Hz.
struct CascadeValues {
    double ftHz = 0;
    double rKohm = 0;
    double avo = 0;
    double fcHz = 0;
};

inline constexpr const char* kCascadeNeedsPositiveValues =
    "ft, R, Avo e fc devono essere maggiori di 0";

// A cascade's fields checked with CheckedFieldValue in the order ft, R, Avo, fc, then each
// refused unless finite and above 0 (kCascadeNeedsPositiveValues); nullopt after the one
// message shown.
std::optional<CascadeValues> ReadCascadeFields(const CascadeFields& fields,
                                               const ShowMessage& show);
