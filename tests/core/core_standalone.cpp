// SPDX-License-Identifier: MIT
// The core on its own: a plain program that links nothing but skfilter_core and runs one
// design, one field check and one sweep. Exit status 0 when every check holds.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/analysis_state.h"
#include "core/component_design.h"
#include "core/frequency_sweep.h"
#include "core/messages.h"
#include "core/numeric_text.h"
#include "tests/support/example_circuit.h"

namespace {

// Counted rather than acted on at once, so one run reports every check that fails; main turns the
// count into the exit status.
int failures = 0;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

} // namespace

int main() {
    Check(ReadNumber("5E3") == 5000, "'5E3' reads 5000");
    Check(ReadNumber("--4") == 0, "'--4' reads 0");
    // A half is not simply rounded up: 100.5 gives 100, not 101.
    Check(RoundToInteger(100.5) == 100, "100.5 rounds to 100");

    const CapacitorDesign design = DesignCapacitors(0.707106781, 1000, 10);
    // 225.08E-01 is 22.508, and C2 below is half of it, 11.254. The comparison is on text, so
    // digits, exponent form and decimal point must all agree.
    Check(RepairDecimalPoint(FormatNumber(design.C1, patterns::kCapacitor, ","), 3) == "225.08E-01",
          "C1 of the example design is 225.08E-01");
    Check(RepairDecimalPoint(FormatNumber(design.C2, patterns::kCapacitor, ","), 3) == "112.54E-01",
          "C2 of the example design is 112.54E-01");

    AnalysisState state;
    std::vector<std::string> shown;
    // Every message is appended, so the comparison below fails on a second message as well as on a
    // missing or different one.
    const ShowMessage record = [&shown](const std::string& message) { shown.push_back(message); };
    state.FieldText = "12abc";
    state.EmptyMessage = messages::kN.empty;
    state.InvalidMessage = messages::kN.invalid;
    CheckNumberField(state, record);
    Check(state.FieldError == 1 && shown == std::vector<std::string>{messages::kN.invalid},
          "'12abc' is refused with one invalid message");

    StoreExampleCircuit(state, 1000);
    SweepResponse(state);
    Check(state.MagnitudeSamples.size() == 1003, "1003 samples for N = 1000");
    // The tolerance is half a unit of the last decimal given: 5e-7 for six decimals here, 5e-5 for
    // four in the phase below.
    Check(std::fabs(state.MaxMagnitude - 0.999995) < 5e-7, "largest modulus 0.999995");
    Check(std::fabs(state.MaxPhase - 89.9615) < 5e-5, "largest phase 89.9615");

    if (failures == 0) {
        std::puts("core stands alone: all checks hold");
    }
    return failures == 0 ? 0 : 1;
}
