// The simulator's tick runs 40 times a second for the whole run: what a tick costs when the display
// stays as it is, and when it needs a new picture.
#include "core/display/animation.h"
#include "gui/widgets/simuborvane.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

constexpr const char* Sample = "Bienvenue - ouvert du lundi au samedi de 9h a 19h";

struct Simulator {
    borv::AnimationState state;
    QLabel label;
    SimuBorvane simu{&label, state};
    Simulator() { simu.timer()->stop(); }
};

// Mode F after its start: nothing moves, nothing is composed.
void BM_TickStill(benchmark::State& bench) {
    Simulator s;
    borv::setMessage(s.state, Sample, 'F', 3, 15, 3, 0);
    s.simu.updateCaption();
    for (auto _ : bench)
        s.simu.updateCaption();
}
BENCHMARK(BM_TickStill);

// Mode D at speed 255 between two steps: the tick only counts towards the next step.
void BM_TickWaitingForStep(benchmark::State& bench) {
    Simulator s;
    borv::setMessage(s.state, Sample, 'D', 255, 15, 255, 0);
    s.simu.updateCaption();
    for (auto _ : bench) {
        s.state.stepTicks = 0;
        s.simu.updateCaption();
    }
}
BENCHMARK(BM_TickWaitingForStep);

// Mode P: the clock is read at every tick, the picture changes once a second.
void BM_TickClock(benchmark::State& bench) {
    Simulator s;
    borv::setMessage(s.state, Sample, 'P', 3, 15, 3, 0);
    s.simu.updateCaption();
    for (auto _ : bench)
        s.simu.updateCaption();
}
BENCHMARK(BM_TickClock);

// Mode D at the editor's default speed: the text moves a column at every tick, so every tick
// draws the line, composes the picture and hands the label a new pixmap.
void BM_TickScrolling(benchmark::State& bench) {
    Simulator s;
    borv::setMessage(s.state, Sample, 'D', 3, 15, 3, static_cast<int>(bench.range(0)));
    for (int i = 0; i < 120; ++i)
        s.simu.updateCaption(); // text well inside the display
    for (auto _ : bench)
        s.simu.updateCaption();
}
BENCHMARK(BM_TickScrolling)->Arg(0)->Arg(3)->ArgName("font");

// The parts of a changed tick.
void BM_DrawTextLine(benchmark::State& bench) {
    borv::LedFrame frame;
    std::int8_t start = 0;
    for (auto _ : bench) {
        borv::drawTextLine(frame, Sample, start, 0, 0);
        start = static_cast<std::int8_t>(start == -6 ? 0 : start - 1);
        benchmark::DoNotOptimize(frame.bits);
    }
}
BENCHMARK(BM_DrawTextLine);

void BM_ComposePicture(benchmark::State& bench) {
    borv::LedFrame frame;
    borv::drawTextLine(frame, Sample, 0, 0, 0);
    QImage picture;
    for (auto _ : bench) {
        SimuBorvane::composePicture(frame, 0, 0, picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ComposePicture);

void BM_PictureToLabel(benchmark::State& bench) {
    borv::LedFrame frame;
    borv::drawTextLine(frame, Sample, 0, 0, 0);
    const QImage picture = SimuBorvane::composePicture(frame, 0, 0);
    QLabel label;
    for (auto _ : bench)
        label.setPixmap(QPixmap::fromImage(picture));
}
BENCHMARK(BM_PictureToLabel);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // pixmaps and labels need it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
