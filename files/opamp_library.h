// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/opamp_model.h"

// The user's own amplifiers: a JSON array of objects in SI units, one per part,
//   {"nome", "avo", "fc", then the keys of OpAmpParameterRows: "ro", "ccm", "slew", "swing",
//    "alimentazione", "isc", "en", "angolo-en", "in", "angolo-in", "vos", "ib"}
// (fc and the 1/f corners in Hz, the swing from each rail and the supply in V, isc in A), null
// or missing where a figure is unknown; unknown keys are ignored. Qt Core only.
struct UserOpAmp {
    QString name;
    std::optional<double> Avo;           // plain ratio
    std::optional<double> GainBandwidth; // Hz: the program's crossover Fc
    OpAmpModel model;
    friend bool operator==(const UserOpAmp&, const UserOpAmp&) = default;
};

// The parts of a library, or why the file cannot be taken (an Italian sentence naming the file
// and the reason, with the line and column of a syntax error). A file that does not exist is an
// empty library.
struct OpAmpLibrary {
    std::vector<UserOpAmp> parts;
    QString refusal; // empty when the file was read
};
OpAmpLibrary ReadOpAmpLibrary(const QString& path);
// The same from the file's bytes; path only names the file in a refusal.
OpAmpLibrary ParseOpAmpLibrary(const QByteArray& bytes, const QString& path);

// The library as the file holds it, indented, in the C locale.
QByteArray OpAmpLibraryJson(const std::vector<UserOpAmp>& parts);

// The file of the user's library: "amplificatori.json" in the application's data folder.
QString UserOpAmpLibraryPath();
