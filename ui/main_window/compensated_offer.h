// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/numeric_text.h"
#include "core/window_commands.h"

// "Progetta compensando l'amplificatore…" of the main window's design area, on field texts: the
// design fields checked as "Calcola" checks them and the verification fields as "Calcola modulo
// e fase di Vo/Vi" checks them, each on a state of its own so that nothing the window holds
// changes, then the capacitors of CompensatedDesign for R as typed and the verification's Avo
// and fc.

// The capacitors found, as "Calcola" writes its captions (nF, a point for the decimals, so that
// they can go into the verification fields as they stand), and the message that shows them and
// offers to put them there.
struct CompensatedOffer {
    double C1 = 0; // nF
    double C2 = 0; // nF
    std::string c1Text;
    std::string c2Text;
    std::string question;
};

// The offer, or nothing after the one message of a refused field or of a design without such a
// pair of capacitors.
std::optional<CompensatedOffer> CompensatedOfferFor(const DesignFields& design,
                                                    const VerificationFields& verification,
                                                    std::string_view decimalSeparator,
                                                    const ShowMessage& show);

// Said when no pair of capacitors gives the stage with that amplifier the cut-off and damping
// asked for.
inline constexpr const char* kNoCompensatedDesign =
    "Con l'amplificatore della verifica (Avo, fc) nessuna coppia di condensatori C1, C2 d\u00E0 "
    "al circuito esattamente la \u03B6 e la ft richieste: prova una R diversa o un "
    "amplificatore pi\u00F9 veloce.";
