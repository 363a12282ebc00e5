// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/transfer_function.h"
#include "plot/axis_labels.h"
#include "plot/response_plot.h"
#include "tests/support/example_circuit.h"
#include "ui/forms/locale.h"
#include "ui/forms/picture_box.h"
#include "ui/main_window/form1.h"
#include "ui/plots/plot_windows.h"

// The costs that a user feels: one evaluation of the transfer function, the sweep behind the
// maxima (on one thread and on all), a whole fixed-range plot command, and mouse moves of the
// cursor read-out. With --peak-rss as its only argument the program instead plots at
// N = 1,000,000, moves the cursor and prints its peak resident memory.

namespace {

void MoveMouse(PlotForm& window, QPointF inner) {
    forms::PictureBox* box = window.plotBox();
    const QPointF position = inner + QPointF(box->contentsRect().topLeft());
    QMouseEvent event(QEvent::MouseMove, position, box->mapToGlobal(position), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
}

void BM_ComputeResponse(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, 1000);
    const Circuit circuit = CircuitOf(state);
    double f = 1000;
    for (auto _ : run) {
        benchmark::DoNotOptimize(f);
        const Response response = ComputeResponse(circuit, f);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_ComputeResponse);

// threads 0: as many as the sweep chooses for N (all the machine has from
// kParallelSweepSamples on). Time is wall time, CPU the time of all the process's threads.
void BM_SweepResponse(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, static_cast<std::int32_t>(run.range(0)));
    SetSweepThreads(static_cast<int>(run.range(1)));
    for (auto _ : run) {
        SweepResponse(state);
        benchmark::DoNotOptimize(state.MaxMagnitude);
    }
    SetSweepThreads(0);
    run.SetItemsProcessed(run.iterations() * (run.range(0) + 2));
    run.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(run.range(0) + 2) * static_cast<double>(run.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SweepResponse)
    ->ArgNames({"N", "threads"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 2})
    ->Args({20000, 1})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Seconds of CPU that the whole process (every thread) has used.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "Grafico modulo e fase" for 1 Hz to 1 kHz without the field checks: clear Form4, draw the
// plot, write the captions of all six windows, and let the window repaint. fresh 1: C1
// changed (by one unit in the last place, back and forth) before every command, so that it
// sweeps, evaluates and draws afresh; 0: the command repeated, its sweep found in the cache
// and its curves kept by the window. Time is wall time, CPU the time of all the process's
// threads; cpu_per_wall is their ratio.
void BM_FixedRangePlotCommand(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, static_cast<std::int32_t>(run.range(0)));
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const double c1 = state.C1;
    for (auto _ : run) {
        if (run.range(1) != 0) {
            state.C1 = state.C1 == c1 ? std::nextafter(c1, 1.0) : c1;
        }
        state.CustomRange = 0;
        windows.Window(3).Picture().Clear();
        state.DecadeCount = 3;
        PlotFixedRange(state, sweeps, windows);
        LabelFixedAxes(state, windows, forms::DecimalSeparator());
        QCoreApplication::processEvents();
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    run.counters["cpu_per_wall"] = (ProcessCpuSeconds() - cpuBefore) / wall.count();
}
BENCHMARK(BM_FixedRangePlotCommand)
    ->ArgNames({"N", "fresh"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The drawing of a plot over six decades from 1 Hz whose sweep is in the cache: the ticks, the
// samples copied from the sweep and both curves drawn into Form7's picture, per point of a curve.
void BM_DrawCurves(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, static_cast<std::int32_t>(run.range(0)));
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    state.CustomRange = 0;
    state.DecadeCount = kSweepDecades;
    for (auto _ : run) {
        windows.Window(kSweepDecades).Picture().Clear();
        PlotFixedRange(state, sweeps, windows);
    }
    run.counters["ns_per_point_per_curve"] = benchmark::Counter(
        2 * static_cast<double>(run.range(0) + 2) * static_cast<double>(run.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawCurves)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One mouse move over the plot of Form4 after the first (which runs the sweep): the cursor
// walks along the plot so that every move shows new numbers.
void BM_ReadoutMouseMove(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, static_cast<std::int32_t>(run.range(0)));
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    PlotForm& window = windows.form(3);
    if (run.range(1) != 0) {
        window.findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
    }
    MoveMouse(window, {1, 1});
    int step = 0;
    for (auto _ : run) {
        MoveMouse(window, {1.0 + step % 800, 1.0 + step % 550});
        ++step;
    }
}
BENCHMARK(BM_ReadoutMouseMove)
    ->ArgNames({"N", "phase"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMicrosecond);

// The first move after the components changed: a full sweep, then the texts.
void BM_ReadoutFirstMouseMove(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, static_cast<std::int32_t>(run.range(0)));
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    PlotForm& window = windows.form(3);
    for (auto _ : run) {
        sweeps.Clear();
        MoveMouse(window, {400, 200});
    }
}
BENCHMARK(BM_ReadoutFirstMouseMove)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The main window with the example design inserted and N typed, wired to the plot windows
// as the program wires them.
struct MainWindowRun {
    AnalysisState state;
    SweepCache sweeps;
    PlotWindows windows{state, sweeps};
    Form1 form{state, sweeps, &windows};

    explicit MainWindowRun(int sampleCount) {
        form.setMessageFunction([](const std::string&) {});
        click("Command1"); // Calcola
        click("Command7"); // Inserisci i risultati trovati nel progetto
        form.findChild<QLineEdit*>(QStringLiteral("Text15"))->setText(QString::number(sampleCount));
        form.findChild<QRadioButton*>(QStringLiteral("Option3"))->setChecked(true);
    }
    void click(const char* name) {
        form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
};

// The first move over Form4 after a command ("Grafico modulo e fase" of the fixed range, or
// "Calcola modulo e fase di Vo/Vi"), each command run after the components changed so that
// it sweeps; only the move is timed.
void BM_FirstMouseMoveAfterCommand(benchmark::State& run) {
    MainWindowRun main(static_cast<int>(run.range(0)));
    const char* command = run.range(1) != 0 ? "Command6" : "Command5";
    main.click("Command5"); // Form4 exists and shows a plot
    PlotForm& window = main.windows.form(3);
    int step = 0;
    for (auto _ : run) {
        run.PauseTiming();
        main.sweeps.Clear();
        main.click(command);
        QCoreApplication::processEvents();
        run.ResumeTiming();
        MoveMouse(window, {400.0 + step % 50, 200});
        ++step;
    }
}
BENCHMARK(BM_FirstMouseMoveAfterCommand)
    ->ArgNames({"N", "verification"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(20) // each one runs a whole command untimed
    ->Unit(benchmark::kMicrosecond);

// The offscreen platform cannot raise a window and says so on every plot.
void DropRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QStringLiteral("does not support raise()"))) {
        qt_message_output(type, context, text);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(DropRaiseWarnings);
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--peak-rss") == 0) {
        // A user's run: plot 1 Hz to 1 kHz at N = 1,000,000, move the cursor over the plot,
        // then report the peak resident memory of the process.
        MainWindowRun main(kMaxSampleCount);
        main.click("Command5");
        QCoreApplication::processEvents();
        MoveMouse(main.windows.form(3), {400, 200});
        MoveMouse(main.windows.form(3), {410, 210});
        QCoreApplication::processEvents();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak RSS: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
