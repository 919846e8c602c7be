// The program's entry: one instance per user, the splash screen while the long-lived windows are created, then
// the event loop until the main window closes.
#include "CommandLine.h"
#include "audio/RtAudioOutput.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/copycheck/TfrmCopyCheck.h"
#include "gui/lessons/TfrmLessonEdit.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/shell/HelpPages.h"
#include "gui/shell/LanguageService.h"
#include "gui/shell/SingleInstance.h"
#include "gui/shell/TerminationSignals.h"
#include "gui/shell/TfrmCwSplash.h"
#include "gui/shell/TfrmDlg.h"
#include "gui/shell/ThreadPriority.h"
#include "gui/widgets/PasteGuard.h"
#include "history/HistoryStore.h"

#include <QApplication>
#include <QTimer>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

using namespace piltrane;

namespace {

// Also the main window's caption; the window titles of the other windows carry it on most desktops.
const QString ApplicationTitle = QStringLiteral("Piltrane 2.0");

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer on the terminal before anything else starts.
    if (const std::optional<int> status = answerInformationOptions(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piltrane"));
    QApplication::setApplicationVersion(QStringLiteral(PILTRANE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(PILTRANE_APP_ID));
    PasteGuard pasteGuard;
    app.installEventFilter(&pasteGuard);
    // From here on SIGTERM, SIGHUP and SIGINT wait for the window, which ends the program as Exit would.
    TerminationSignals terminationSignals;

    // A second start only brings the running instance to the front; it reads no file and shows no window.
    SingleInstance instance;
    if (!instance.claim())
        return 0;

    // Owned here so that it is deleted also when creating a window fails.
    auto splash = std::make_unique<TfrmCwSplash>();
    splash->show();
    splash->raise();
    QApplication::processEvents();

    QApplication::setApplicationDisplayName(ApplicationTitle);

    // The sound goes through the system's audio server; its stream position is the keying's clock.
    RtAudioOutput audio;
    TrainerEngine engine(audio.clock(), audio);
    // Where the settings file lives; the main window reads it at creation and writes it when the program ends.
    SettingsStore settings;
    // The interface language of every window; the main window sets it from the settings.
    LanguageService language;
    TfrmCW mainWindow(engine, settings, language);
    // Noise, fading and interference, when switched on, go under the live tone too.
    mainWindow.setBandConditionsSink([&audio](const BandConditionSettings& band) { audio.setBandConditions(band); });
    // The band is heard while a run sounds, between its characters too; not while paused or idle.
    QObject::connect(&engine, &TrainerEngine::sessionStateChanged, &mainWindow,
                     [&audio](SessionState state) { audio.setBandAudible(state == SessionState::Running); });
    mainWindow.show();
    if (qEnvironmentVariableIsSet("PILTRANE_STARTUP_PROBE")) {
        // The start-up benchmark: report when the window is on screen with its settings applied, on the
        // machine-wide monotonic clock the benchmark started us by, and leave without writing anything.
        QApplication::processEvents();
        const auto shown = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("window-shown %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(shown).count()));
        std::fflush(stdout);
        return 0;
    }
    TfrmDlg confirmation([&language] { return language.englishActive(); }, &mainWindow);
    language.subscribe(&confirmation);
    const std::unique_ptr<TfrmLessonEdit> lessonBuilder = createLessonBuilder(mainWindow);
    // The history file is opened when the copy check first needs it, not at start.
    HistoryStore history(HistoryStore::defaultFilePath());
    const std::unique_ptr<TfrmCopyCheck> copyCheck = createCopyCheck(mainWindow, history);

    mainWindow.confirmExit = [&confirmation] { return confirmation.askExit(); };
    // Help that no browser can show is told, with where the page is.
    mainWindow.showHelp = [&mainWindow, &language] {
        openHelp(language.texts(), [&mainWindow](const QString& text) { mainWindow.tell(text); });
    };
    mainWindow.showAbout = [&mainWindow, &language] {
        showAboutBox(&mainWindow, language.texts(), [&mainWindow] { mainWindow.btnHelpClick(); });
    };
    // The splash screen's link opens the help as the Help button does, in the language of the settings.
    splash->applyTexts(language.texts());
    splash->showHelp = [&mainWindow] { mainWindow.btnHelpClick(); };
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainWindow,
                     [&mainWindow] { bringToFront(&mainWindow); });

    // The desktop ends its programs at logout (a signal, or first the session manager's request to save): leave
    // as Exit and Yes would, without asking, so the settings changed in this session are kept.
    const auto leave = [&mainWindow, &splash] {
        if (splash)
            splash->Timer1Timer();
        mainWindow.leaveWithoutAsking();
    };
    QObject::connect(&terminationSignals, &TerminationSignals::received, &mainWindow, leave);
    terminationSignals.start();
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainWindow, [leave](QSessionManager&) { leave(); });
#endif

    // The keying runs on this thread. Creating the main window changed its priority for a while; this is the one
    // the program keeps.
    setCurrentThreadPriority(ThreadPriority::Highest);

    // The main window appeared over the splash screen; the splash screen goes back on top, with the focus.
    splash->raise();
    splash->activateWindow();
    splash->setFocus();
    splash->waitUntilMayClose();
    splash->close();
    splash.reset();

    // Leaving the program while the splash screen still showed ended the wait; the event loop must not start
    // without a window.
    if (!mainWindow.isVisible())
        return 0;
    // The stream opens once the window is up and stays open, playing silence between runs: the first Start sounds
    // as soon as every later one, not when a server has got a new stream going, which can take a second.
    QTimer::singleShot(0, &mainWindow, [&audio] { audio.openStream(); });
    return app.exec();
}
