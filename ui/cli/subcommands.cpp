// SPDX-License-Identifier: MIT
#include "ui/cli/subcommands.h"

#include <QStringList>

namespace cli {

namespace {

// Ties each subcommand's name to its help line and its function in one constant table, which both
// the listing and the lookup read. The span and the row pointer handed out refer to that table, so
// they stay valid while the program runs and nobody frees them.
const Subcommand kSubcommands[] = {
    {"progetto", "calcola C1 e C2 come \"Calcola\"", &RunDesign},
    {"verifica", "calcola |Vo/Vi|, la fase e |Vo/Vi| max come \"Calcola modulo e fase di Vo/Vi\"",
     &RunVerification},
    {"risposta", "scrive le curve in CSV come \"Esporta dati\u2026\"", &RunResponse},
    {"grafico", "disegna il grafico in PNG o SVG come \"Salva immagine\u2026\"", &RunPicture},
    {"netlist", "scrive la netlist SPICE come \"Esporta netlist SPICE\u2026\"", &RunNetlist},
    {"tolleranza", "analisi di tolleranza come \"Analisi di tolleranza\u2026\"", &RunTolerance},
    {"tempo",
     "scrive le grandezze nel tempo come \"Risposta al gradino e ritardo di gruppo\u2026\"",
     &RunTime},
    {"bode", "scrive il diagramma di Bode in CSV, PNG o SVG come \"Diagramma di Bode\u2026\"",
     &RunBode},
};

} // namespace

std::span<const Subcommand> Subcommands() {
    return kSubcommands;
}

const Subcommand* FindSubcommand(const QString& name) {
    for (const Subcommand& subcommand : kSubcommands) {
        // The match is exact and case-sensitive: "Bode" does not find "bode".
        if (name == QLatin1String(subcommand.name))
            return &subcommand;
    }
    return nullptr;
}

QStringList SubcommandArguments(int argc, char* argv[]) {
    QStringList arguments;
    // Leaves out argv[0]: "skfilter bode --json" gives "bode", "--json", and the parser takes the
    // first as the program's name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace cli
