// Usage: shell_instance_helper <server name> <activations> [wait]
// Claims the single instance; with "wait", it prints "ready" and claims once a line arrives on standard input,
// so that a test can let several starts claim at the same moment. The running instance prints "primary", waits for
// <activations> requests from later starts, prints "activated" and ends with 0; a later start prints "secondary" and
// ends with 3.
#include "gui/shell/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const int wanted = args.at(2).toInt();
    if (args.size() > 3 && args.at(3) == QStringLiteral("wait")) {
        std::puts("ready");
        std::fflush(stdout);
        std::getchar();
    }

    piltrane::SingleInstance instance(args.at(1));
    if (!instance.claim()) {
        std::puts("secondary");
        return 3;
    }
    std::puts("primary");
    std::fflush(stdout);

    int received = 0;
    QObject::connect(&instance, &piltrane::SingleInstance::activationRequested, &app, [&] {
        if (++received == wanted) {
            std::puts("activated");
            app.quit();
        }
    });
    return app.exec();
}
