// Until the trainer's window exists, the program keys a short demo text through the sound card.
#include "audio/TextPlayback.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("Piltrane: keying a demo text through the sound card...");
    piltrane::KeyingParameters parameters; // the trainer's defaults: 25 letters per minute, characters at 60
    QString reason;
    if (!piltrane::playText("VVV = PILTRANE +", parameters, &reason)) {
        std::fprintf(stderr, "Piltrane cannot play sound: %s\n", qPrintable(reason));
        return 1;
    }
    return 0;
}
