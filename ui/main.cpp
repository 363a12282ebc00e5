#include <QApplication>

#include "core/analysis_state.h"
#include "ui/form1.h"
#include "ui/plot_windows.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Also the display name, the title of the message boxes. Setting the display name itself
    // would make the window manager append it to every window title.
    QApplication::setApplicationName(QStringLiteral("skfilter"));

    // The one record of the run; it outlives every window.
    AnalysisState state;
    // Form2 ... Form7, each created hidden when a plot command first needs it.
    PlotWindows plotWindows(state);

    // "Esci" and the title bar discard Form1 (it deletes itself on close); open plot windows
    // stay. The program ends when the last visible window has closed
    // (QApplication::quitOnLastWindowClosed, left on): plot windows that are still shown keep
    // it running, those hidden by "Chiudi" never do.
    auto* form1 = new Form1(state, &plotWindows, &plotWindows.memo());
    form1->show();
    return QApplication::exec();
}
