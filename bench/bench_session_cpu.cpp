// What a whole practice run costs: the real main window on the system's audio output, a 60-second run of
// groups from Start to AR, and the process's CPU time over it: at the speed it has always keyed, and at 40 and
// 60 WpM with every character echoed as it is sent.
#include "audio/RtAudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/session/SentTextAccounting.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QApplication>
#include <QCheckBox>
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
    window.findChild<QRadioButton*>(QStringLiteral("rbtGruppen"))->setChecked(true);
    auto* start = window.findChild<QPushButton*>(QStringLiteral("btnStart"));
    auto* echo = window.findChild<QCheckBox*>(QStringLiteral("ckbMitlesen"));
    QApplication::processEvents();

    // 45 letters per minute with the echo per word, as this benchmark has always keyed; then 40 and 60 WpM with
    // every character shown as it is sent.
    struct Case
    {
        int lettersPerMinute;
        Qt::CheckState echo;
        const char* what;
    };
    bool met = true;
    for (const Case& c :
         {Case{45, Qt::PartiallyChecked, "45 letters per minute, echo per word"},
          Case{200, Qt::Checked, "40 WpM, echo per character"}, Case{300, Qt::Checked, "60 WpM, echo per character"}}) {
        window.findChild<piltrane::SpinSliderEdit*>(QStringLiteral("spnBpm"))->setValue(c.lettersPerMinute);
        echo->setCheckState(c.echo);
        QApplication::processEvents();
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        start->click();
        // The run goes on from the event loop: wait in one, asleep between events, until the run has ended. (A loop
        // of timed processEvents calls would spin: they never wait for events, and the spinning was measured.)
        if (engine.sessionState() != piltrane::SessionState::Idle) {
            QEventLoop runEnd;
            QObject::connect(&engine, &piltrane::TrainerEngine::sessionStateChanged, &runEnd,
                             [&runEnd](piltrane::SessionState state) {
                                 if (state == piltrane::SessionState::Idle)
                                     runEnd.quit();
                             });
            runEnd.exec();
        }
        const double cpu = cpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

        const double percent = 100.0 * cpu / wall;
        std::printf("practice run, %s: %d characters, %d groups in %.1f s; CPU %.3f s = %.2f %% of one core "
                    "(target <= %.0f %%)\n",
                    c.what, engine.accounting().CharCount(), engine.accounting().GroupCount(), wall, cpu, percent,
                    TargetPercent);
        std::fflush(stdout);
        met = met && percent <= TargetPercent;
    }
    return met ? 0 : 1;
}
