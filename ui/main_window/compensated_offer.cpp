// SPDX-License-Identifier: MIT
#include "ui/main_window/compensated_offer.h"

#include "core/analysis_state.h"
#include "core/compensated_design.h"

namespace {

// A capacitance in nF as "Calcola" writes it.
std::string CapacitorCaption(AnalysisState& scratch, double nanofarad,
                             std::string_view decimalSeparator) {
    scratch.CaptionScratch = FormatNumber(nanofarad, patterns::kCapacitor, decimalSeparator);
    return RepairDecimalPoint(scratch.CaptionScratch, 3);
}

} // namespace

std::optional<CompensatedOffer> CompensatedOfferFor(const DesignFields& design,
                                                    const VerificationFields& verification,
                                                    std::string_view decimalSeparator,
                                                    const ShowMessage& show) {
    // Besides shielding the window's state, this local one carries Avo and Fc from
    // ReadVerificationInputs to CompensatedDesign below.
    AnalysisState scratch;
    const std::optional<DesignResult> ideal =
        CalculateDesign(scratch, design, decimalSeparator, show);
    // A refused design ends the test at once, so the verification fields are not read and cannot
    // add a second message.
    if (!ideal || !ReadVerificationInputs(scratch, verification, true, show)) {
        return std::nullopt;
    }
    const double zeta = ReadNumber(design.z);
    const double ftHz = ReadNumber(design.ft);
    // R goes from kohm to ohm here, so 10 becomes 10000; the capacitors come back in farad and are
    // scaled by 1e9 below, 4.7e-9 giving 4.7 nF.
    const std::optional<CompensatedCapacitors> found =
        CompensatedDesign(zeta, ftHz, ideal->R * 1e3, scratch.Avo, scratch.Fc);
    if (!found) {
        show(kNoCompensatedDesign);
        return std::nullopt;
    }
    CompensatedOffer offer;
    offer.C1 = found->C1 * 1e9;
    offer.C2 = found->C2 * 1e9;
    offer.c1Text = CapacitorCaption(scratch, offer.C1, decimalSeparator);
    offer.c2Text = CapacitorCaption(scratch, offer.C2, decimalSeparator);
    // Only C1 and C2 are computed texts; Avo, fc, R, ft and ζ are quoted as typed, so the user
    // sees the same digits as in the fields.
    offer.question = "Progetto compensando l'amplificatore (Avo = " + verification.avo +
                     ", fc = " + verification.fc + " MHz):\n\nC1 = " + offer.c1Text +
                     " nF\nC2 = " + offer.c2Text + " nF\nR1 = R2 = " + design.r +
                     " kohm\n\nCon questi valori il circuito ha ft = " + design.ft +
                     " Hz e \u03B6 = " + design.z +
                     ".\n\nInserire C1, C2, R1 e R2 nei campi della verifica?";
    return offer;
}
