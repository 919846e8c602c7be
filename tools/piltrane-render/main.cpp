#include "RenderCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("piltrane-render"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PILTRANE_VERSION));
    return piltrane::runRenderCommand(QCoreApplication::arguments());
}
