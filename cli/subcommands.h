// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include <QString>

namespace cli {

struct Windows;
using WindowsLoader = const Windows* (*)();

// The subcommands of the program: `skfilter <nome> [opzioni]`. Each is a unit of its own in
// this folder that registers its row (a file-scope `Registration`); none needs a display.
struct Subcommand {
    int place; // its place in the program's help: the rows are listed by it
    const char* name;
    const char* summary; // one line of the program's help, in Italian
    // argv[1] is the subcommand's name; returns the exit status. loadWindows loads the
    // windows library for a row that reaches it, and is null for every other row.
    int (*run)(int argc, char* argv[], WindowsLoader loadWindows);
    bool reachesWindows = false; // only such a row loads the windows library
};

// Adds its row to the table when the program starts.
struct Registration {
    explicit Registration(const Subcommand& subcommand);
};

// Every subcommand, in the order of the help.
std::span<const Subcommand> Subcommands();

// The subcommand of this name, or null.
const Subcommand* FindSubcommand(const QString& name);

// The arguments of a subcommand for its parser: its name first, then its options.
QStringList SubcommandArguments(int argc, char* argv[]);

} // namespace cli
