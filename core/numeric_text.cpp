#include "core/numeric_text.h"

// Implemented with the numeric-text work; placeholders keep the build linking meanwhile.

void CheckNumberField(AnalysisState& state, const ShowMessage& /*show*/) {
    state.FieldError = 0;
}

double ReadNumber(std::string_view /*text*/) {
    return 0;
}

std::int32_t RoundToInteger(double /*value*/) {
    return 0;
}

std::string FormatNumber(double /*value*/, std::string_view /*pattern*/,
                         std::string_view /*decimalSeparator*/) {
    return {};
}

std::string RepairDecimalPoint(std::string_view text, int /*integerDigits*/) {
    return std::string(text);
}
