// SPDX-License-Identifier: MIT
#include "cli/subcommands.h"

#include <algorithm>
#include <vector>

#include <QStringList>

namespace cli {

namespace {

// Filled before main() by the units' registrations, whatever order they run in.
std::vector<Subcommand>& Table() {
    // A local static is built at the first call, so a registration that runs before this unit's
    // own initialisation still finds a usable table.
    static std::vector<Subcommand> table;
    return table;
}

} // namespace

Registration::Registration(const Subcommand& subcommand) {
    std::vector<Subcommand>& table = Table();
    // Finds the first row with a greater place: 40 goes between 30 and 50. Rows with equal places
    // stay in the order they registered.
    const auto after = std::upper_bound(
        table.begin(), table.end(), subcommand,
        [](const Subcommand& a, const Subcommand& b) { return a.place < b.place; });
    table.insert(after, subcommand);
}

std::span<const Subcommand> Subcommands() {
    // The span looks into the vector, so a registration made later could leave it dangling.
    return Table();
}

// The match is exact, case included. The pointer is into the table and is subject to the same rule
// as the span.
const Subcommand* FindSubcommand(const QString& name) {
    for (const Subcommand& subcommand : Table()) {
        if (name == QLatin1String(subcommand.name))
            return &subcommand;
    }
    return nullptr;
}

QStringList SubcommandArguments(int argc, char* argv[]) {
    QStringList arguments;
    // Starts at 1, so that the subcommand's name stands where a parser expects the program's.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace cli
