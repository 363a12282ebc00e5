// SPDX-License-Identifier: MIT
#include "core/window_commands.h"

#include <cmath>

#include "core/component_design.h"
#include "core/messages.h"
#include "core/transfer_function.h"

namespace {

// Hands the text and its two messages to CheckNumberField through the state and takes the verdict
// from FieldError. Callers chain it with ||, so the first refused field ends the checks.
bool CheckField(AnalysisState& state, const std::string& text, const messages::FieldMessages& pair,
                const ShowMessage& show) {
    state.FieldText = text;
    state.EmptyMessage = pair.empty;
    state.InvalidMessage = pair.invalid;
    CheckNumberField(state, show);
    return state.FieldError == 0;
}

void ShowStored(AnalysisState& state, const std::string& message, const ShowMessage& show) {
    state.MessageText = message;
    show(state.MessageText);
}

} // namespace

std::optional<DesignResult> CalculateDesign(AnalysisState& state, const DesignFields& fields,
                                            std::string_view decimalSeparator,
                                            const ShowMessage& show) {
    if (!CheckField(state, fields.z, messages::kZ, show) ||
        !CheckField(state, fields.ft, messages::kFt, show) ||
        !CheckField(state, fields.r, messages::kR, show))
        return std::nullopt;
    const double z = ReadNumber(fields.z);
    // Stored before the zero tests, so a design refused for a zero z, ft or R has still replaced
    // the state's Ft; one refused by the field checks above has not.
    state.Ft = ReadNumber(fields.ft);
    const double r = ReadNumber(fields.r); // kohm
    if (z == 0) {
        show(messages::kZeroZ);
        return std::nullopt;
    }
    if (state.Ft == 0) {
        show(messages::kZeroFt);
        return std::nullopt;
    }
    if (r == 0) {
        show(messages::kZeroR);
        return std::nullopt;
    }
    const CapacitorDesign design = DesignCapacitors(z, state.Ft, r); // nF
    DesignResult result{design.C1, design.C2, r, {}, {}};
    // Written with the locale's separator, then given a point, so that "Inserisci" can copy
    // the captions into the verification fields as they stand.
    for (const auto& [text, value] :
         {std::pair{&result.c1Text, design.C1}, std::pair{&result.c2Text, design.C2}}) {
        state.CaptionScratch = FormatNumber(value, patterns::kCapacitor, decimalSeparator);
        state.CaptionScratch = RepairDecimalPoint(state.CaptionScratch, 3);
        *text = state.CaptionScratch;
    }
    return result;
}

SuggestedR SuggestResistanceFor(AnalysisState& state, std::string_view ftText,
                                std::string_view decimalSeparator) {
    state.Ft = ReadNumber(ftText);
    SuggestedR result;
    result.R = SuggestedResistance(state.Ft); // kohm
    result.caption = FormatNumber(result.R, patterns::kResistance, decimalSeparator);
    state.CaptionScratch = result.caption;
    state.CaptionScratch = RepairDecimalPoint(state.CaptionScratch, 2);
    result.fieldText = state.CaptionScratch;
    return result;
}

bool ReadVerificationInputs(AnalysisState& state, const VerificationFields& fields,
                            bool withFrequency, const ShowMessage& show) {
    // All the texts are checked before any number is stored, so a refusal here leaves the circuit
    // values as they were, and the order decides which message the user sees. When withFrequency
    // is false, f is neither checked nor read, and Freq keeps its earlier value.
    if (!CheckField(state, fields.c1, messages::kC1, show) ||
        !CheckField(state, fields.r1, messages::kR1, show) ||
        !CheckField(state, fields.r2, messages::kR2, show) ||
        !CheckField(state, fields.avo, messages::kAvo, show) ||
        !CheckField(state, fields.fc, messages::kFc, show) ||
        !CheckField(state, fields.c2, messages::kC2, show) ||
        (withFrequency && !CheckField(state, fields.f, messages::kF, show)) ||
        !CheckField(state, fields.n, messages::kN, show))
        return false;

    // From here on each value is stored as soon as it is read, so a later refusal leaves the
    // earlier ones in place: a zero Avo is reported with new resistances and capacitances but the
    // old Fc, Freq and SampleCount. The factors bring the fields to SI units, "10" kohm to 10000
    // ohm.
    state.R1 = ReadNumber(fields.r1) * 1000; // kohm -> ohm
    state.R2 = ReadNumber(fields.r2) * 1000; // kohm -> ohm
    state.C1 = ReadNumber(fields.c1) * 1e-9; // nF -> F
    state.C2 = ReadNumber(fields.c2) * 1e-9; // nF -> F
    state.Avo = ReadNumber(fields.avo);
    if (state.Avo == 0) {
        ShowStored(state, messages::kZeroAvo, show);
        return false;
    }
    state.Fc = ReadNumber(fields.fc) * 1e6; // MHz -> Hz
    if (state.Fc == 0) {
        ShowStored(state, messages::kZeroFc, show);
        return false;
    }
    if (withFrequency)
        state.Freq = ReadNumber(fields.f);
    // Rounded into a local first, so the limit applies to the whole number and an N that is too
    // large leaves SampleCount alone.
    const std::int32_t sampleCount = RoundToInteger(ReadNumber(fields.n));
    // A larger sweep would take too long and too much memory; nothing is stored for it.
    if (sampleCount > kMaxSampleCount) {
        ShowStored(state, messages::kLargeN, show);
        return false;
    }
    state.SampleCount = sampleCount;
    // An N of 99 warns and 100 does not. An N of 0 or below passes here too, with only the
    // warning.
    if (state.SampleCount < kFewSamples)
        ShowStored(state, messages::kSmallN, show); // a warning only: the command goes on
    return true;
}

// Takes its inputs from the state alone, so ReadVerificationInputs must have returned true first,
// with withFrequency set; otherwise Freq is an older value.
VerificationResult CalculateVerification(AnalysisState& state, SweepCache& sweeps,
                                         std::string_view decimalSeparator) {
    const Response response = ComputeResponse(CircuitOf(state), state.Freq);
    state.Magnitude = response.Magnitude;
    state.PhaseDeg = response.PhaseDeg;
    VerificationResult result;
    result.Magnitude = state.Magnitude;
    result.PhaseDeg = state.PhaseDeg;
    result.magnitudeText = FormatNumber(state.Magnitude, patterns::kTwoDecimals, decimalSeparator);
    result.phaseText = FormatNumber(state.PhaseDeg, patterns::kTwoDecimals, decimalSeparator);
    // N of 0 or below has no sweep grid: the largest modulus is NaN and shows as "n.d.".
    sweeps.SweepState(state);
    result.MaxMagnitude = state.MaxMagnitude;
    result.maxMagnitudeText =
        FormatNumber(state.MaxMagnitude, patterns::kOneDecimal, decimalSeparator);
    return result;
}

bool SelectFixedRange(AnalysisState& state, int decadeCount, const ShowMessage& show) {
    // Set before the check, so a refused range still leaves the state in fixed-range mode, with
    // its earlier DecadeCount.
    state.CustomRange = 0;
    if (decadeCount < 1 || decadeCount > kSweepDecades) {
        ShowStored(state, messages::kNoFixedRange, show);
        return false;
    }
    state.DecadeCount = static_cast<std::int16_t>(decadeCount);
    return true;
}

// Checks the stored decades rather than the arguments, since a 0 argument keeps what the state
// already held. With 2 and 5 stored, the arguments 6 and 0 give 6 and 5, refused as low above
// high; the 6 stays stored, so a following 0 and 7 is accepted as 6 to 7.
bool SelectCustomRange(AnalysisState& state, int lowDecade, int highDecade,
                       const ShowMessage& show) {
    state.CustomRange = 1;
    if (lowDecade != 0)
        state.LowDecade = static_cast<std::int16_t>(lowDecade);
    if (highDecade != 0)
        state.HighDecade = static_cast<std::int16_t>(highDecade);
    // Zero here means that neither this call nor the state supplied a low decade. The comparisons
    // further down would not catch it: 0 to 5 would pass as a range.
    if (state.LowDecade == 0) {
        ShowStored(state, messages::kNoLowDecade, show);
        return false;
    }
    if (state.HighDecade == 0) {
        ShowStored(state, messages::kNoHighDecade, show);
        return false;
    }
    if (state.LowDecade > state.HighDecade) {
        ShowStored(state, messages::kLowAboveHigh, show);
        return false;
    }
    if (state.LowDecade == state.HighDecade) {
        ShowStored(state, messages::kLowEqualsHigh, show);
        return false;
    }
    return true;
}

std::optional<double> CheckedFieldValue(const std::string& text,
                                        const messages::FieldMessages& pair,
                                        const std::string& zeroMessage, const ShowMessage& show) {
    // A state of its own carries the check, so unlike CheckField this leaves no trace in the
    // caller's analysis.
    AnalysisState state;
    state.FieldText = text;
    state.EmptyMessage = pair.empty;
    state.InvalidMessage = pair.invalid;
    CheckNumberField(state, show);
    if (state.FieldError != 0) {
        return std::nullopt;
    }
    const double value = ReadNumber(state.FieldText);
    if (value == 0) {
        show(zeroMessage);
        return std::nullopt;
    }
    return value;
}

std::optional<CascadeValues> ReadCascadeFields(const CascadeFields& fields,
                                               const ShowMessage& show) {
    const auto ft = CheckedFieldValue(fields.ft, messages::kFt, messages::kZeroFt, show);
    // Each field is checked only if the one before it has a value, so a refused R leaves Avo and
    // fc empty without a second message, and the single test of fc below covers all four.
    const auto r =
        ft ? CheckedFieldValue(fields.r, messages::kR, messages::kZeroR, show) : std::nullopt;
    const auto avo =
        r ? CheckedFieldValue(fields.avo, messages::kAvo, messages::kZeroAvo, show) : std::nullopt;
    const auto fc =
        avo ? CheckedFieldValue(fields.fc, messages::kFc, messages::kZeroFc, show) : std::nullopt;
    if (!fc) {
        return std::nullopt;
    }
    const auto positive = [](double value) { return std::isfinite(value) && value > 0; };
    // Zeros have already been refused with their own messages; this catches negative, infinite and
    // NaN values, with one message for all four fields.
    if (!positive(*ft) || !positive(*r) || !positive(*avo) || !positive(*fc)) {
        show(kCascadeNeedsPositiveValues);
        return std::nullopt;
    }
    return CascadeValues{*ft, *r, *avo, *fc * 1e6};
}
