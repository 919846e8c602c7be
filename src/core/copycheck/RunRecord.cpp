#include "core/copycheck/RunRecord.h"

#include <array>
#include <utility>

namespace piltrane {

void RunRecorder::begin(const RunRecord& settings)
{
    m_record = settings;
    m_record.units.clear();
    m_record.durationMs = 0;
    m_recording = true;
}

void RunRecorder::recordUnit(std::uint8_t accounted)
{
    if (!m_recording)
        return;
    if (accounted == '\r')
        accounted = ' ';
    if (accounted < ' ')
        return;
    m_record.units.append(static_cast<char>(accounted));
}

RunRecord RunRecorder::finish(qint64 durationMs)
{
    m_record.durationMs = durationMs;
    m_recording = false;
    return std::exchange(m_record, RunRecord{});
}

namespace {

constexpr std::array<std::pair<PracticeMode, const char*>, 6> ModeNames{{
    {PracticeMode::File, "File"},
    {PracticeMode::PlainText, "PlainText"},
    {PracticeMode::Groups, "Groups"},
    {PracticeMode::EasyGroups, "EasyGroups"},
    {PracticeMode::RandomText, "RandomText"},
    {PracticeMode::SyntheticCalls, "SyntheticCalls"},
}};

constexpr std::array<std::pair<LessonMode, const char*>, 3> LessonModeNames{{
    {LessonMode::None, "None"},
    {LessonMode::UpTo, "UpTo"},
    {LessonMode::New, "New"},
}};

} // namespace

QByteArray practiceModeName(PracticeMode mode)
{
    for (const auto& [value, name] : ModeNames) {
        if (value == mode)
            return name;
    }
    return {};
}

PracticeMode practiceModeFromName(QByteArrayView name, PracticeMode fallback)
{
    for (const auto& [value, known] : ModeNames) {
        if (name == QByteArrayView(known))
            return value;
    }
    return fallback;
}

QByteArray lessonModeName(LessonMode mode)
{
    for (const auto& [value, name] : LessonModeNames) {
        if (value == mode)
            return name;
    }
    return {};
}

LessonMode lessonModeFromName(QByteArrayView name)
{
    for (const auto& [value, known] : LessonModeNames) {
        if (name == QByteArrayView(known))
            return value;
    }
    return LessonMode::None;
}

} // namespace piltrane
