// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include <QString>

// The subcommands of the program: `skfilter <nome> [opzioni]`. Each is a unit of its own in
// this folder and a row of the table; none needs a display.
namespace cli {

struct Subcommand {
    const char* name;
    const char* summary; // one line of the program's help, in Italian
    // argv[1] is the subcommand's name; returns the exit status.
    int (*run)(int argc, char* argv[]);
};

// Every subcommand, in the order of the help.
std::span<const Subcommand> Subcommands();

// The subcommand of this name, or null.
const Subcommand* FindSubcommand(const QString& name);

// The subcommands' units.
int RunDesign(int argc, char* argv[]);       // progetto
int RunVerification(int argc, char* argv[]); // verifica
int RunResponse(int argc, char* argv[]);     // risposta
int RunPicture(int argc, char* argv[]);      // grafico
int RunNetlist(int argc, char* argv[]);      // netlist
int RunTolerance(int argc, char* argv[]);    // tolleranza
int RunTime(int argc, char* argv[]);         // tempo
int RunBode(int argc, char* argv[]);         // bode

// The arguments of a subcommand for its parser: its name first, then its options.
QStringList SubcommandArguments(int argc, char* argv[]);

} // namespace cli
