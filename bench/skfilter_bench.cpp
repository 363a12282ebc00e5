#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/transfer_function.h"
#include "plot/axis_labels.h"
#include "plot/response_plot.h"
#include "tests/example_circuit.h"
#include "ui/forms/locale.h"
#include "ui/forms/picture_box.h"
#include "ui/plot_windows.h"

// The costs that a user feels: one evaluation of the transfer function, the sweep behind the
// maxima, a whole fixed-range plot command, and one mouse move of the cursor read-out.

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
// kParallelSweepSamples on).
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
    ->Args({1000000, 4})
    ->Args({1000000, 8})
    ->Args({20000, 1})
    ->Args({20000, 2})
    ->Args({20000, 0})
    ->Args({50000, 1})
    ->Args({50000, 0})
    ->Args({10000, 1})
    ->Args({10000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "Grafico modulo e fase" for 1 Hz to 1 kHz without the field checks: clear Form4, draw the
// plot, write the captions of all six windows, and let the window repaint.
void BM_FixedRangePlotCommand(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, static_cast<std::int32_t>(run.range(0)));
    PlotWindows windows(state);
    for (auto _ : run) {
        state.CustomRange = 0;
        windows.Window(3).Picture().Clear();
        state.DecadeCount = 3;
        PlotFixedRange(state, windows.memo(), windows, CircuitOf(state), state.SampleCount);
        LabelFixedAxes(state, windows, forms::DecimalSeparator());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FixedRangePlotCommand)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One mouse move over the plot of Form4 after the first (which runs the sweep): the cursor
// walks along the plot so that every move shows new numbers.
void BM_ReadoutMouseMove(benchmark::State& run) {
    AnalysisState state;
    StoreExampleCircuit(state, static_cast<std::int32_t>(run.range(0)));
    PlotWindows windows(state);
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
    PlotWindows windows(state);
    PlotForm& window = windows.form(3);
    for (auto _ : run) {
        windows.memo().Invalidate();
        MoveMouse(window, {400, 200});
    }
}
BENCHMARK(BM_ReadoutFirstMouseMove)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
