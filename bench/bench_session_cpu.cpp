// What a whole practice run costs: the real main window on the system's audio output, a 60-second run of
// groups from Start to AR, and the process's CPU time over it.
#include "audio/RtAudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/session/SentTextAccounting.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

constexpr double TargetPercent = 2.0;

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Our own settings folder, so a settings file of an earlier run cannot change what is measured.
    QTemporaryDir settings;
    piltrane::SettingsStore::setSettingsFolder(settings.path());
    piltrane::RtAudioOutput audio;
    piltrane::TrainerEngine engine(audio.clock(), audio);
    piltrane::TfrmCW window(engine);
    window.show();
    window.findChild<piltrane::SpinSliderEdit*>(QStringLiteral("spnGruppenZahl"))->setValue(60);
    // 45 letters per minute, the speed this benchmark has always keyed at.
    window.findChild<piltrane::SpinSliderEdit*>(QStringLiteral("spnBpm"))->setValue(45);
    window.findChild<QRadioButton*>(QStringLiteral("rbtGruppen"))->setChecked(true);
    auto* start = window.findChild<QPushButton*>(QStringLiteral("btnStart"));
    QApplication::processEvents();

    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    // The click returns at once; the run goes on in the event loop until it has ended.
    QEventLoop runEnded;
    QObject::connect(&engine, &piltrane::TrainerEngine::runRecorded, &runEnded, &QEventLoop::quit);
    start->click();
    if (engine.runActive())
        runEnded.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

    const double percent = 100.0 * cpu / wall;
    std::printf("practice run: %d characters, %d groups in %.1f s; CPU %.3f s = %.2f %% of one core (target <= "
                "%.0f %%)\n",
                engine.accounting().CharCount(), engine.accounting().GroupCount(), wall, cpu, percent, TargetPercent);
    return percent <= TargetPercent ? 0 : 1;
}
