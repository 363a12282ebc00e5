// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QString>

#include "core/cascade.h"
#include "core/opamp_settings.h"

// The design file (.skf): the texts of the main window's eleven fields and its plot choice,
// as JSON in UTF-8. Qt Core only, so that the command line reads and writes it without a
// display.
//
//   {
//     "formato": "skfilter-progetto",
//     "versione": 1,
//     "campi": {"zeta": "0.707106781", "ft": "1000", "R": "10", "C1": "225.08E-01", ...},
//     "grafico": {"decadi": 3}          or  {"da": 0, "a": 3},
//     "ordine_superiore": {"tipo": "bessel", "ordine": 6, "ripple_db": 1, "ft": 1000, "R": 10,
//                          "ordine_stadi": [0, 2, 1], "serie": "E24"},
//     "amplificatore": {"nome": "TL072", "ro": "75", "ccm": "", ...}
//   }
//
// A file with the cascade of the window "Filtro di ordine superiore" (ft in Hz, R in kohm,
// ordine_stadi the stages' places by ascending Q along the chain, [] for that order itself) or
// with the section "amplificatore" (the amplifier's figures as typed: OpAmpParameterRows' keys,
// every one written, "nome" only where a part was chosen) is of versione 2; a file without
// either stays of versione 1, byte for byte as every file before them was. A file of
// versione 1 has no such sections: their keys, like any unknown key, are ignored there.
//
// Reading: a missing field key leaves its field empty and grafico is optional; unknown keys
// are ignored; a file that is not JSON, not of this format, of a versione above
// kProjectVersion, with a value of the wrong type, or larger than kMaxProjectFileBytes is
// refused with the reason.

// The newest version read; a file is written as the version of its newest section
// (ProjectVersionOf), kPlainProjectVersion without one.
inline constexpr int kProjectVersion = 2;
inline constexpr int kPlainProjectVersion = 1;
inline constexpr int kCascadeProjectVersion = 2;
inline constexpr int kAmplifierProjectVersion = 2;
inline constexpr char kProjectFormat[] = "skfilter-progetto";
// A design file is a few hundred bytes; anything beyond a mebibyte is not one.
inline constexpr qint64 kMaxProjectFileBytes = 1024 * 1024;

// The fields in the order of the file: the key in "campi", the text box of the main window and
// the text it holds when the window opens (what "Valori esempio" puts back; empty for the
// capacitors and resistors of the verification).
struct ProjectFieldKey {
    const char* key;
    const char* objectName;
    const char* startText;
};
inline constexpr std::array<ProjectFieldKey, 11> kProjectFields{{
    {"zeta", "Text1", "0.707106781"},
    {"ft", "Text2", "1000"},
    {"R", "Text4", "10"},
    {"C1", "Text6", ""},
    {"C2", "Text13", ""},
    {"R1", "Text7", ""},
    {"R2", "Text8", ""},
    {"Avo", "Text11", "200000"},
    {"fc", "Text12", "3"},
    {"f", "Text14", "1000"},
    {"N", "Text15", "1000"},
}};

// The start text of the text box objectName ("Text1"...), empty for a name that is not a field.
constexpr const char* StartTextOf(std::string_view objectName) {
    for (const ProjectFieldKey& field : kProjectFields) {
        if (objectName == field.objectName)
            return field.startText;
    }
    return "";
}

// The range the plot commands are to use: the option button of 1 to 6 decades, or the custom
// range by the items of its two lists as decade exponents (0 = 1 Hz ... 6 = 1 MHz).
struct PlotChoice {
    enum class Kind { None, Fixed, Custom };
    Kind kind = Kind::None;
    int decades = 0; // Fixed: 1 to 6
    int from = 0;    // Custom: 0 to 6, the lower list
    int to = 0;      // Custom: 1 to 6, the upper list
    friend bool operator==(const PlotChoice&, const PlotChoice&) = default;
};

struct Project {
    std::array<QString, kProjectFields.size()> fields; // in the order of kProjectFields
    PlotChoice plot;
    std::optional<CascadeChoice> cascade;     // "ordine_superiore", only in a file of versione 2
    std::optional<OpAmpParameters> amplifier; // the section "amplificatore", where there is one
    friend bool operator==(const Project&, const Project&) = default;

    // The text of the field with this key of "campi" ("zeta", "C1"...).
    QString& field(const char* key);
    const QString& field(const char* key) const;
};

// The version a file of the project is written with: 1, or 2 where it holds a section that
// only version 2 knows.
int ProjectVersionOf(const Project& project);

// The file's contents: the format above, keys in this order, two blanks of indentation, ended
// by a newline.
QByteArray ProjectJson(const Project& project);

// The project in contents, or nullopt with reason set to why it was refused, in Italian
// ("non è un documento JSON valido (riga 3, colonna 7: ...)").
std::optional<Project> ParseProject(const QByteArray& contents, QString* reason);

// Reads and parses the file at path, refusing one larger than kMaxProjectFileBytes.
std::optional<Project> ReadProjectFile(const QString& path, QString* reason);

// Writes the project to path whole or not at all (QSaveFile); an empty text, or the reason.
QString WriteProjectFile(const QString& path, const Project& project);

// The message for a file that could not be opened: the file and the reason.
QString ReadFailureMessage(const QString& path, const QString& reason);
