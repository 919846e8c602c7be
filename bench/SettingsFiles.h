// Settings files for the benchmarks that read them: every key the program writes, and the same with many lines
// the program does not know.
#pragma once

#include "core/files/IniFile.h"
#include "core/settings/PracticeSettings.h"

#include <QByteArray>

namespace piltrane::bench {

inline QByteArray fullSettingsFile()
{
    IniFile file;
    writePracticeSettings(file, PracticeSettings());
    return file.serialize();
}

// Unknown sections of 100 keys each, with comments and blank lines among them, as another version might leave.
inline QByteArray settingsFileWithUnknownLines(int count)
{
    QByteArray text = fullSettingsFile();
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0)
            text += "[Unknown" + QByteArray::number(i / 100) + "]\r\n";
        else if (i % 10 == 0)
            text += "; a comment the program keeps\r\n";
        else
            text +=
                "SomeKey" + QByteArray::number(i) + "=a value of moderate length, " + QByteArray::number(i) + "\r\n";
    }
    return text;
}

} // namespace piltrane::bench
