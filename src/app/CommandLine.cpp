#include "CommandLine.h"

#include "core/files/InstallLayout.h"
#include "core/lessons/LessonFile.h"
#include "core/settings/SettingsLocation.h"
#include "history/HistoryStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace piltrane {

namespace {

bool asksForInformation(int argc, char* argv[])
{
    // Those of the parser's own options below that end the program at once.
    static const char* const informationOptions[] = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
    for (int i = 1; i < argc; ++i) {
        const auto matches = [arg = argv[i]](const char* option) { return std::strcmp(arg, option) == 0; };
        if (std::any_of(std::begin(informationOptions), std::end(informationOptions), matches))
            return true;
    }
    return false;
}

// Where this copy of the trainer keeps its files, so that a learner can find them from the terminal.
QString filesText()
{
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString helpFolder = installedHelpFolder(programFolder);
    const QString folder = settingsFolder(programFolder, isPortableProgramFolder(programFolder),
                                          QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    const QString help = helpFolder.isEmpty()
                             ? QStringLiteral("built into the program; Help (F1) in the window opens them")
                             : QStringLiteral("%1 (English), %2 (German)")
                                   .arg(QDir(helpFolder).filePath(QStringLiteral("piltrn_e.html")),
                                        QDir(helpFolder).filePath(QStringLiteral("piltrn_d.html")));
    return QStringLiteral("\nFiles:\n"
                          "  Help pages: %1\n"
                          "  Settings:   %2\n"
                          "  Lessons:    %3\n"
                          "  History:    %4\n")
        .arg(help, QDir::toNativeSeparators(settingsFilePath(folder)), QDir::toNativeSeparators(lessonFilePath(folder)),
             QDir::toNativeSeparators(HistoryStore::defaultFilePath()));
}

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char* argv[])
{
    if (!asksForInformation(argc, argv))
        return std::nullopt;

    // Qt Core alone: the answer needs no display.
    int coreArgc = argc;
    QCoreApplication app(coreArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("piltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PILTRANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Piltrane %1, a trainer for receiving Morse code. Started without options, it opens its "
                       "window;\nits help pages say how to practise. Practice audio without the window: "
                       "piltrane-render --help.")
            .arg(QStringLiteral(PILTRANE_VERSION)));
    const QCommandLineOption helpOption = parser.addHelpOption();
    parser.addVersionOption();
    // Other arguments are ignored here as they are when the trainer starts.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all")))
        print(parser.helpText() + filesText());
    else
        print(QStringLiteral("piltrane %1\n").arg(QStringLiteral(PILTRANE_VERSION)));
    return 0;
}

} // namespace piltrane
