// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "core/analysis_state.h"
#include "core/numeric_text.h"
#include "core/window_commands.h"
#include "files/project_file.h"
#include "plot/plot_data.h"

// What the subcommands share: their options, how they read them into the texts of the main
// window's fields, and how they answer. A subcommand works on the fields as the window starts
// (or as --progetto leaves them); each option given replaces the text of its field and is
// checked by the field's own rules when the window's command reads it.
namespace cli {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1; // a value the window refuses, a file not read or written
inline constexpr int kUsage = 2;   // an unknown option, a missing value, an unexpected argument

// One option of a subcommand: its name without dashes, the name of its value ("" for a flag)
// and its description in Italian; field is the key in "campi" of the field it fills, or null.
struct OptionRow {
    const char* name;
    const char* valueName;
    const char* description;
    const char* field = nullptr;
    // The unit of an option that fills no field ("Hz", "V", "ohm", "pF", "mV", "mA", "nA",
    // "conteggio"): its number may carry an SI prefix, turned into that unit as a field's is.
    const char* unit = nullptr;
};

// The option groups that subcommands share.
extern const std::vector<OptionRow> kCircuitOptions; // --c1 --c2 --r1 --r2 --avo --fc
extern const std::vector<OptionRow> kGridOptions;    // --decadi --da --a --n
extern const OptionRow kProjectOption;               // --progetto
extern const OptionRow kJsonOption;                  // --json
extern const OptionRow kOutOption;                   // --out

// A subcommand's command line: its options, its Italian help and its answers.
class Invocation {
public:
    // name: the subcommand ("verifica"); synopsis: its arguments for the help line;
    // summary: one paragraph of help; epilogue: what follows the options in the help (output,
    // JSON keys, exit statuses).
    Invocation(QString name, QString synopsis, QString summary, QString epilogue);

    void addOptions(const std::vector<OptionRow>& options);
    void addOption(const OptionRow& option);

    // Parses arguments (the subcommand's name first). Returns the exit status when the
    // command is to end now: 0 after printing the help, 2 after a usage error.
    std::optional<int> parse(const QStringList& arguments);

    bool isSet(const char* name) const;
    QString value(const char* name) const;
    // Every value of an option that may be given more than once, in the order given.
    QStringList values(const char* name) const;
    // value and values of an option with a unit are its texts in that unit, prefixes turned
    // into it by parse().

    // The window's fields: those of --progetto (missing keys empty) or the window's start
    // texts, then every field option given. nullopt when the file was refused (the reason is
    // printed, the status is kRefused) or a grid option is wrong (kUsage); see status().
    std::optional<Project> fields();
    // parse, then fields: nullopt where the command is to end now, with status() its exit
    // status (kDone after the help).
    std::optional<Project> read(const QStringList& arguments);
    int status() const { return m_status; }

    // The Italian help text.
    QString helpText() const;

    // Prints "skfilter <name>: message" on standard error.
    void message(const QString& text) const;
    void message(const std::string& text) const { message(QString::fromStdString(text)); }
    // A usage error: the message, a pointer to --help; returns kUsage.
    int usageError(const QString& text) const;
    // What the window's message functions call: every message goes to standard error.
    ShowMessage messageFunction() const;

private:
    // Reads --decadi, --da and --a into plot; false after a usage error (status kUsage).
    bool readGrid(PlotChoice& plot);

    QString m_name;
    QString m_synopsis;
    QString m_summary;
    QString m_epilogue;
    // Turns the prefixes of the options with a unit into it; false after a usage error.
    bool readUnits();

    std::vector<OptionRow> m_options;
    QCommandLineParser m_parser;
    std::map<std::string, QStringList> m_unitTexts; // an option with a unit: its texts
    int m_status = kDone;
};

// Writes text to standard output as it stands.
void PrintOut(const QByteArray& bytes);

// True for the name "-", which stands for standard output.
bool IsStandardOutput(const QString& path);

// Writes contents to the file of the option; false after the message where it could not.
bool WriteOptionFile(const Invocation& invocation, const char* option, const QByteArray& contents);

// Writes contents to the file of --out, or to standard output without one or with "-". Returns the
// exit status: kRefused, after its message, when the file could not be written.
int WriteResult(const Invocation& invocation, const QByteArray& contents);

// A JSON object text (one object, "}" last but for white space) with the key "unita" added at
// its end: an object from each key to its unit ("Hz", "s", "F", "ohm", "V/V", "\u00B0", "1"
// for a pure number).
std::string WithUnits(std::string object,
                      std::initializer_list<std::pair<const char*, const char*>> units);

// text as a JSON string.
std::string JsonText(const std::string& text);

// Stores the range of the plot choice as the window's plot commands do; refuses (with the
// window's message, kRefused) a missing or impossible range. For a custom range DecadeCount
// becomes the range's decades, as the custom-range plot sets it.
bool SelectRange(AnalysisState& state, const PlotChoice& choice, const ShowMessage& show);

// What a plot command of the window reads: the range of the plot choice, then the
// verification inputs without f. The record of the plot they ask for, or nullopt after the
// window's message.
std::optional<PlotRecord> PlotInputs(AnalysisState& state, const Project& project,
                                     const ShowMessage& show);

// The texts of the project's fields as the window's commands read them.
DesignFields DesignFieldsOf(const Project& project);
VerificationFields VerificationFieldsOf(const Project& project);

} // namespace cli
