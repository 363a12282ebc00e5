// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Every message the commands of the main window can show, word for word.
// Blanks at the end of a message belong to it.
namespace messages {

// Holds the Italian texts of the commands as shared string constants. Each input field has a pair,
// one text for a field left blank and one for an entry that cannot be read, while the single
// strings serve values that read well but are refused, and plot ranges that are not chosen or not
// in order. This tail is joined to the field texts while they are initialised, so it must stay
// defined above them.
inline const std::string kInvalidTail =
    ". Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, anche in "
    "forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3";

// The pairs below are filled by position, blank-field text first. Both members are strings, so
// swapping them would compile and show the wrong message.
struct FieldMessages {
    std::string empty;
    std::string invalid;
};

// The tail opens with its own full stop and space, so the text before it ends bare: "...
// smorzamento z" runs on into ". Puoi scrivere ...".
inline const FieldMessages kZ{"Hai dimenticato di scrivere il fattore di smorzamento z",
                              "Errore di inserimento dati per il fattore di smorzamento z" +
                                  kInvalidTail};
inline const FieldMessages kFt{"Hai dimenticato di scrivere la frequenza di taglio desiderata ft ",
                               "Errore di inserimento dati per la frequenza di taglio ft" +
                                   kInvalidTail};
inline const FieldMessages kR{"Hai dimenticato di scrivere il valore di R in kohm",
                              "Errore di inserimento dati per il valore di R in kohm" +
                                  kInvalidTail};
inline const FieldMessages kC1{"Hai dimenticato di scrivere il valore di C1 in nF",
                               "Errore di inserimento dati per il valore di C1 in nF" +
                                   kInvalidTail};
inline const FieldMessages kR1{"Hai dimenticato di scrivere il valore di R1 in kohm",
                               "Errore di inserimento dati per il valore di R1 in kohm" +
                                   kInvalidTail};
// This first text ends in a blank and the one of kR1 does not, so the pairs cannot be generated
// from one pattern by changing the name.
inline const FieldMessages kR2{"Hai dimenticato di scrivere il valore di R2 in kohm ",
                               "Errore di inserimento dati per il valore di R2 in kohm" +
                                   kInvalidTail};
inline const FieldMessages kAvo{"Hai dimenticato di scrivere il valore di Avo ",
                                "Errore di inserimento dati per il valore di Avo" + kInvalidTail};
inline const FieldMessages kFc{"Hai dimenticato di scrivere il valore di fc in MHz ",
                               "Errore di inserimento dati per il valore di fc in Mhz" +
                                   kInvalidTail};
inline const FieldMessages kC2{"Hai dimenticato di scrivere il valore di C2 in nF ",
                               "Errore di inserimento dati per il valore di C2 in nF" +
                                   kInvalidTail};
// The compiler joins neighbouring literals before + is applied, so the tail follows the whole
// second text. The + works because kInvalidTail is a std::string; two literals could not be added.
inline const FieldMessages kF{
    "Hai dimenticato di scrivere il valore della frequenza f in Hz per cui vuoi calcolare modulo "
    "e fase ",
    "Errore di inserimento dati per il valore frequenza f in Hz per cui vuoi calcolare modulo e "
    "fase" +
        kInvalidTail};
// N has its own ending in place of kInvalidTail, which would invite decimals and forms such as
// 1E-5 that a whole number cannot take.
inline const FieldMessages kN{
    "Hai dimenticato di scrivere il valore del numero di campioni N ",
    "Errore di inserimento dati per il valore del numero di campioni N. Puoi scrivere soltanto "
    "numeri interi"};

// Zero checks of the design command.
inline const std::string kZeroZ = "Il fattore di smorzamento non può essere 0!";
inline const std::string kZeroFt = "ft non può essere 0!";
inline const std::string kZeroR = "R non può essere 0!";

// Verification inputs.
inline const std::string kZeroAvo = "Avo non può essere zero!";
inline const std::string kZeroFc = "fc non può essere zero!";
inline const std::string kSmallN = "N non può essere così piccolo! N = 1000 va bene!";
// The limit is typed into the text and does not follow kMaxSampleCount in core/frequency_sweep.h:
// a change to one needs the same change to the other.
inline const std::string kLargeN = "N non può essere così grande! Il valore massimo è N = 1000000";

// Plot commands.
inline const std::string kNoFixedRange =
    "Devi selezionare il campo di frequenze del grafico, es: 1 Hz - 100 kHz";
inline const std::string kNoLowDecade = "devi scegliere la frequenza inferiore del grafico "
                                        "cliccando sulla linguetta a destra della casella!";
inline const std::string kNoHighDecade = "devi scegliere la frequenza superiore del grafico "
                                         "cliccando sulla linguetta a destra della casella!";
// Together with the next message this asks for a lower frequency strictly below the upper one: 1
// kHz to 100 Hz belongs here, 1 kHz to 1 kHz to the next.
inline const std::string kLowAboveHigh =
    "la frequenza inferiore del grafico non può essere maggiore di quella superiore!";
inline const std::string kLowEqualsHigh =
    "la frequenza inferiore del grafico non può essere uguale a quella superiore!";

} // namespace messages
