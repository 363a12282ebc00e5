// SPDX-License-Identifier: MIT
#include "ui/plots/plot_menu.h"

#include <string>

#include <QAction>
#include <QByteArray>
#include <QMenu>
#include <QPointer>

#include "core/spice_netlist.h"
#include "ui/exports/plot_export.h"
#include "ui/exports/plot_picture.h"
#include "ui/forms/picture_box.h"
#include "ui/kit/amplifier_choice.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/picture_path.h"
#include "ui/plots/curve_reading.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/standard_netlist.h"

namespace {

// Builds the context menu of a plot window from a static table and carries out its image, data and
// plain netlist entries. MakePlotMenu turns each row into an action holding its own copy of the
// PlotMenuContext, then AddAnalyses appends the analyses that open from a plot window, which get
// the same context converted to a kit::AnalysisContext. A row's predicate greys out its action,
// and ExportData and ExportNetlist test their condition again because they can also be called
// without the menu. Both ask for a path first, then compute the contents and hand them to
// WriteFileOrTell.
bool CurveDrawn(const PlotMenuContext& context) {
    return context.curveDrawn;
}

// Used by the table and by ExportNetlist, so that the enabled state of the entry and the export's
// own test cannot disagree.
bool HasCircuit(const PlotMenuContext& context) {
    return HasPositiveValues(context.storedCircuit);
}

// The menu, top to bottom.
const PlotMenuEntry kEntries[] = {
    {"CopyImage", "Copia immagine", &CopyImage},
    {"SaveImage", "Salva immagine\u2026", &SaveImage},
    {"ExportData", "Esporta dati\u2026", &ExportData, &CurveDrawn},
    {"ExportNetlist", "Esporta netlist SPICE\u2026", &ExportNetlist, &HasCircuit},
    {"ExportE24Netlist", "Esporta netlist SPICE con valori E24\u2026", &ExportE24Netlist,
     &HasE24Netlist},
    kPlotMenuSeparator,
    {"ReadCurve", "Leggi sulla curva", &ToggleReadOnCurve, nullptr, &ReadsOnCurve},
};

// After the entries, a separator and the analyses that open from a plot window.
void AddAnalyses(QMenu& menu, const PlotMenuContext& context) {
    // Converted once, while the menu is built, and copied into each action below. An analysis
    // therefore starts from the window as it stood then; only sourceChanged asks the window again.
    const kit::AnalysisContext analysis = context;
    bool first = true;
    for (const kit::AnalysisRow& row : kit::Analyses()) {
        if (!kit::OpensFrom(row.ways, kit::WayIn::PlotWindow)) {
            continue;
        }
        // The separator waits for the first row that opens from a plot window, so a table without
        // such a row leaves no stray line at the end of the menu.
        if (first) {
            menu.addSeparator();
            first = false;
        }
        QAction* action = menu.addAction(QString::fromUtf8(row.text));
        action->setObjectName(QString::fromLatin1(row.name));
        action->setEnabled(row.applies == nullptr || row.applies(analysis));
        QObject::connect(action, &QAction::triggered, action,
                         [analysis, open = row.open] { open(analysis); });
    }
}

// Takes the length from the string instead of searching for a terminating zero, and copies the
// bytes, so the result outlives a temporary passed as text.
QByteArray BytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PlotMenuContext::operator kit::AnalysisContext() const {
    kit::AnalysisContext analysis;
    analysis.from = kit::WayIn::PlotWindow;
    analysis.plot = plot;
    analysis.curveDrawn = curveDrawn;
    analysis.windowRange = windowRange;
    // Has to follow the copy of windowRange, which would overwrite it. Without a plot the analyses
    // see the window's decades with this circuit.
    analysis.windowRange.circuit = storedCircuit;
    analysis.parent = window;
    analysis.show = show;
    // The design is copied, so the analysis keeps these values when the main window's design
    // changes later. Without a window or a design, analysis.design stays as it was constructed.
    if (window && window->designedCapacitors()) {
        analysis.design = *window->designedCapacitors();
    }
    analysis.amplifier = kit::RunAmplifier().model;
    // The plot window draws another plot (or is cleared, or goes).
    analysis.sourceChanged = [form = QPointer<PlotForm>(window), drawn = plot] {
        // The QPointer becomes null when the window is deleted, so it is tested before
        // menuContext() is called. Two empty optionals compare equal: a window that had no plot
        // and still has none counts as unchanged, while drawing its first plot counts as a change.
        return form.isNull() || form->menuContext().plot != drawn;
    };
    return analysis;
}

std::span<const PlotMenuEntry> PlotMenuEntries() {
    return kEntries;
}

std::unique_ptr<QMenu> MakePlotMenu(const PlotMenuContext& context) {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("PlotMenu"));
    for (const PlotMenuEntry& entry : PlotMenuEntries()) {
        // A separator row has null text as well, so it must be dealt with before the text is read.
        if (entry.name == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setEnabled(entry.applies == nullptr || entry.applies(context));
        if (entry.checked != nullptr) {
            action->setCheckable(true);
            action->setChecked(entry.checked(context));
        }
        // The context is captured by value because the caller's object may be gone when the action
        // is triggered. With the action as receiver too, the connection ends with it.
        QObject::connect(action, &QAction::triggered, action,
                         [context, run = entry.run] { run(context); });
    }
    AddAnalyses(*menu, context);
    return menu;
}

// The fields left empty are the ones SaveImage fills with the file dialog, the message function
// and the SVG source.
void CopyImage(const PlotMenuContext& context) {
    PlotForm* window = context.window;
    kit::CopyImage({window, {}, {}, [window] { return PlotPictureImage(*window); }, {}});
}

// Hands over one function for each format: the image is made from the window, the SVG from the
// plot record captured here and the sweeps. The SVG function dereferences context.sweeps, so that
// pointer must be set.
void SaveImage(const PlotMenuContext& context) {
    PlotForm* window = context.window;
    // A picture without a plot is the empty picture: a plot of no circuit over no range.
    kit::SaveImage({window, context.saveDialog, context.show,
                    [window] { return PlotPictureImage(*window); },
                    [window, plot = context.plot, sweeps = context.sweeps] {
                        return PlotPictureSvg(*window, plot, *sweeps);
                    }},
                   QStringLiteral("grafico"));
}

void ExportData(const PlotMenuContext& context) {
    if (!context.curveDrawn || !context.plot) {
        return;
    }
    const QString path = context.saveDialog(context.window, {QStringLiteral("Esporta dati"),
                                                             QStringLiteral("grafico.csv"),
                                                             {QStringLiteral("File CSV (*.csv)")}});
    // An empty path ends the export before any samples are computed, with no file and no message.
    if (path.isEmpty()) {
        return;
    }
    const std::vector<PlotSample> samples = PlottedSamples(*context.plot);
    WriteFileOrTell(context, path, BytesOf(SamplesCsv(SamplesWithinRange(samples, *context.plot))));
}

// The circuit is the stored one even when a plot supplies the range. If the values changed after
// plotting, the file holds the new circuit over the range of the old plot.
void ExportNetlist(const PlotMenuContext& context) {
    if (!HasCircuit(context)) {
        return;
    }
    const QString path =
        context.saveDialog(context.window, {QStringLiteral("Esporta netlist SPICE"),
                                            QStringLiteral("filtro.cir"),
                                            {QStringLiteral("Netlist SPICE (*.cir)")}});
    if (path.isEmpty()) {
        return;
    }
    // The range of the window's plot, or of the window itself before a plot.
    const PlotRecord range = context.plot.value_or(context.windowRange);
    WriteFileOrTell(
        context, path,
        BytesOf(SpiceNetlist(context.storedCircuit, RangeStartHz(range), RangeStopHz(range),
                             NetlistPointsPerDecade(range.SampleCount, range.DecadeCount))));
}

// Reports through context.show, so a message function set for the window also receives the
// failures of these exports.
void WriteFileOrTell(const PlotMenuContext& context, const QString& path,
                     const QByteArray& contents) {
    kit::WriteOrTell(context.show, path, contents);
}
