// SPDX-License-Identifier: MIT
// ComputeResponse: for any circuit and frequency no exception and no sanitizer report; the
// same inputs give the same bits; |Vo/Vi| is NaN or not negative, and the folded phase NaN or
// within +-90 degrees.

#include <cmath>
#include <exception>

#include "core/transfer_function.h"
#include "fuzz_check.h"
#include "fuzz_circuit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const Circuit circuit = FuzzCircuit(bytes);
    const std::uint8_t mode = bytes.Byte();
    const double f = (mode & 1) ? bytes.Double() : bytes.LogUniform(1e-3, 1e9);
    try {
        const Response response = ComputeResponse(circuit, f);
        const Response again = ComputeResponse(circuit, f);
        FUZZ_CHECK(SameBits(response.Magnitude, again.Magnitude) &&
                       SameBits(response.PhaseDeg, again.PhaseDeg),
                   "two evaluations differ at f %s", Hex(f).c_str());

        FUZZ_CHECK(std::isnan(response.Magnitude) || response.Magnitude >= 0, "|G| %s",
                   Hex(response.Magnitude).c_str());
        // The program's pi lies a little below the true one, so 90 degrees may come out an
        // ulp or two above 90.
        FUZZ_CHECK(std::isnan(response.PhaseDeg) || std::fabs(response.PhaseDeg) <= 90 + 1e-12,
                   "phase %s", Hex(response.PhaseDeg).c_str());
    } catch (const std::exception& error) {
        FUZZ_CHECK(false, "exception: %s", error.what());
    } catch (...) {
        FUZZ_CHECK(false, "an exception");
    }
    return 0;
}
