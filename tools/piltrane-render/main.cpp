#include "RenderCommand.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // Past a file size limit, a write should fail and be reported, not kill the tool half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that goes away (a player closed early) makes the write fail with a message.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("piltrane-render"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PILTRANE_VERSION));
    return piltrane::runRenderCommand(QCoreApplication::arguments());
}
