// SPDX-License-Identifier: MIT
// CheckNumberField against its rule: the empty text gives the empty message; a text with any
// character other than the fifteen accepted ones (the digits, '.', 'e', 'E', '-', '+') gives
// the invalid message, once; FieldError is 1 then and 0 otherwise; nothing else changes.

#include <string>
#include <vector>

#include "core/analysis_state.h"
#include "core/numeric_text.h"
#include "fuzz_check.h"

namespace {

constexpr std::string_view kAccepted = "0123456789.eE-+";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> expected;
    std::int16_t expectedError = 0;
    if (text.empty()) {
        expected = {"vuoto"};
        expectedError = 1;
    } else if (text.find_first_not_of(kAccepted) != std::string::npos) {
        expected = {"errato"};
        expectedError = 1;
    }

    for (const bool withShow : {true, false}) {
        AnalysisState state;
        state.FieldText = text;
        state.EmptyMessage = "vuoto";
        state.InvalidMessage = "errato";
        state.FieldError = 7; // whatever the last check left
        std::vector<std::string> shown;
        const ShowMessage show = [&](const std::string& message) { shown.push_back(message); };
        CheckNumberField(state, withShow ? show : ShowMessage{});
        FUZZ_CHECK(state.FieldError == expectedError, "FieldError %d, expected %d for %zu bytes",
                   state.FieldError, expectedError, size);
        FUZZ_CHECK(shown == (withShow ? expected : std::vector<std::string>{}),
                   "%zu messages, expected %zu for %zu bytes", shown.size(), expected.size(), size);
        FUZZ_CHECK(state.FieldText == text && state.EmptyMessage == "vuoto" &&
                       state.InvalidMessage == "errato",
                   "the check changed its inputs");
    }
    return 0;
}
