// The INI reader and writer on any bytes: parsing never fails, writing every setting back keeps what was read,
// and the written file has the same lines when read again.
#include "core/files/IniFile.h"
#include "core/settings/PracticeSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace piltrane;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A name made of the letters and digits of some input bytes: such names always stand in a file as they are.
QByteArray nameFrom(QByteArrayView bytes)
{
    QByteArray name;
    for (char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            name.append(c);
    }
    return name;
}

QByteArray expectedValue(QByteArray value)
{
    value.replace('\r', QByteArray()).replace('\n', QByteArray());
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && (value[begin] == ' ' || value[begin] == '\t'))
        ++begin;
    while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t'))
        --end;
    return value.mid(begin, end - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few sections and keys are enough; short inputs keep the runs quick.
    size = std::min<size_t>(size, 1024);
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile file = IniFile::parse(raw);
    if (size == 0)
        return 0;

    // The first byte chooses the work, so that the costly round trip of every setting does not slow down the
    // search of the parser.
    if (data[0] % 16 == 0) {
        const PracticeSettings read = readPracticeSettings(file);
        writePracticeSettings(file, read);
        check(readPracticeSettings(file) == read);
    } else {
        // A key named from the input, set to a value from the input, reads back as set.
        const QByteArray section = nameFrom(QByteArrayView(raw).sliced(1).first(qMin<qsizetype>(8, raw.size() - 1)));
        const QByteArray key = nameFrom(raw.mid(9, 8));
        const QByteArray value = raw.mid(data[0] % size);
        file.setValue(section, key, value);
        check(file.value(section, key) == expectedValue(value));
    }
    check(IniFile::parse(file.serialize()).lineCount() == file.lineCount());
    return 0;
}
