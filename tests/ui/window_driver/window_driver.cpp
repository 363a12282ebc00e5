// SPDX-License-Identifier: MIT
// A generic plugin that a test loads into the built program (QT_QPA_GENERIC_PLUGINS=
// skfilterdriver:<scenario>) to use its windows as a user would, a step every 100 ms, by their
// objectNames. It writes "vivo" on standard output at each of the scenario's checkpoints, and
// "ancora in esecuzione" when the program is still running 5 s after the last step.
#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QWidget* TopLevel(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name))
            return window;
    std::fprintf(stderr, "no window %s\n", name);
    std::exit(3);
}

void Click(const char* window, const char* button) {
    auto* control = TopLevel(window)->findChild<QAbstractButton*>(QLatin1String(button));
    if (!control) {
        std::fprintf(stderr, "no button %s in %s\n", button, window);
        std::exit(3);
    }
    control->click();
}

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

using Step = std::function<void()>;

// "Calcola", "Inserisci i risultati trovati nel progetto", then the fixed-range plot of k
// decades, which shows Form<k+1>.
std::vector<Step> Plot(int decades) {
    const QByteArray option = "Option" + QByteArray::number(decades);
    return {[] { Click("Form1", "Command1"); }, [] { Click("Form1", "Command7"); },
            [option] { Click("Form1", option.constData()); }, [] { Click("Form1", "Command5"); }};
}

std::vector<Step> Scenario(const QString& name) {
    std::vector<Step> steps = Plot(1);
    const std::vector<Step> second = Plot(2);
    steps.insert(steps.end(), second.begin(), second.end());
    const Step hideBoth = [] {
        Click("Form2", "Command1");
        Click("Form3", "Command1");
    };
    if (name == QLatin1String("hidden-then-close")) {
        steps.push_back(hideBoth);
        steps.push_back([] { TopLevel("Form1")->close(); });
    } else if (name == QLatin1String("hidden-then-exit")) {
        steps.push_back(hideBoth);
        steps.push_back([] { Click("Form1", "Command3"); });
    } else if (name == QLatin1String("close-then-hide")) {
        steps.push_back([] { TopLevel("Form1")->close(); });
        steps.push_back([] { Say("vivo"); });
        steps.push_back(hideBoth);
    } else if (name == QLatin1String("close-then-close")) {
        steps.push_back([] { Click("Form3", "Command1"); });
        steps.push_back([] { TopLevel("Form1")->close(); });
        steps.push_back([] { Say("vivo"); });
        steps.push_back([] { TopLevel("Form2")->close(); });
    } else {
        std::fprintf(stderr, "no scenario %s\n", qPrintable(name));
        std::exit(3);
    }
    return steps;
}

void Run(std::vector<Step> steps) {
    int at = 0;
    for (Step& step : steps)
        QTimer::singleShot(100 * ++at, qApp, std::move(step));
    QTimer::singleShot(100 * at + 5000, qApp, [] {
        Say("ancora in esecuzione");
        QCoreApplication::exit(4);
    });
}

} // namespace

class WindowDriver : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_driver.json")
public:
    QObject* create(const QString& key, const QString& scenario) override {
        if (key != QLatin1String("skfilterdriver"))
            return nullptr;
        // The application is still being made: start once its event loop runs.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [scenario] { Run(Scenario(scenario)); });
        return new QObject;
    }
};

#include "window_driver.moc"
