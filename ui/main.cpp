#include <QApplication>

#include "core/analysis_state.h"
#include "ui/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Also the display name, the title of the message boxes. Setting the display name itself
    // would make the window manager append it to every window title.
    QApplication::setApplicationName(QStringLiteral("skfilter"));

    // The one record of the run; it outlives every window.
    AnalysisState state;

    // The plot windows (Form2 ... Form7) are created on first use by the plot commands; they
    // are handed to Form1 here once they exist.
    PlotWindowSet* plotWindows = nullptr;

    // "Esci" and the title bar discard Form1 (it deletes itself on close). The program ends
    // when the last visible window has closed (QApplication::quitOnLastWindowClosed, left on):
    // plot windows that are still shown keep it running, hidden ones never do.
    auto* form1 = new Form1(state, plotWindows);
    form1->show();
    return QApplication::exec();
}
