#include "core/session/PracticeModel.h"

#include <array>
#include <utility>

namespace piltrane {

namespace {

// A band condition value outside its range gives sound nobody can copy: it takes its default instead.
BandConditionValues withinRanges(BandConditionValues band)
{
    const BandConditionValues standard;
    auto keep = [](int& value, const BandConditionRange& range, int fallback) {
        if (!range.contains(value))
            value = fallback;
    };
    keep(band.SnrDb, SnrRangeDb, standard.SnrDb);
    keep(band.BandwidthHz, BandwidthRangeHz, standard.BandwidthHz);
    keep(band.FadingDepthDb, FadingDepthRangeDb, standard.FadingDepthDb);
    keep(band.FadingPeriodS, FadingPeriodRangeS, standard.FadingPeriodS);
    keep(band.QrmOffsetHz, QrmOffsetRangeHz, standard.QrmOffsetHz);
    keep(band.QrmWpm, QrmWpmRange, standard.QrmWpm);
    keep(band.QrmLevelDb, QrmLevelRangeDb, standard.QrmLevelDb);
    keep(band.QrnRatePerMin, QrnRatePerMinRange, standard.QrnRatePerMin);
    keep(band.QrnLevelDb, QrnLevelRangeDb, standard.QrnLevelDb);
    keep(band.FlutterRateHz, FlutterRateRangeHz, standard.FlutterRateHz);
    keep(band.FlutterDepthPct, FlutterDepthRangePct, standard.FlutterDepthPct);
    keep(band.ChirpHz, ChirpRangeHz, standard.ChirpHz);
    keep(band.ChirpSettleMs, ChirpSettleRangeMs, standard.ChirpSettleMs);
    keep(band.FistDeviationPct, FistDeviationRangePct, standard.FistDeviationPct);
    keep(band.FistRatioTenths, FistRatioRangeTenths, standard.FistRatioTenths);
    keep(band.FistLetterGapPct, FistLetterGapRangePct, standard.FistLetterGapPct);
    return band;
}

// A speed shown in whole words per minute: the words-per-minute field writes five times its value back.
int wholeWpm(int lettersPerMinute)
{
    return wpmToLpm(lpmToWpm(lettersPerMinute));
}

} // namespace

PracticeModel::PracticeModel(QObject* parent) : QObject(parent) {}

template <typename T> void PracticeModel::assign(T& field, T value, Value what)
{
    if (field == value)
        return;
    field = value;
    emit changed(what);
}

void PracticeModel::setSpeed(int lettersPerMinute)
{
    assign(m_speed, SpeedRange.clamp(lettersPerMinute), Value::Speed);
}

void PracticeModel::setSpeedInWpm(bool wpm)
{
    // Only the switch rounds: choosing the unit in effect again leaves a speed read from the file as it is.
    if (wpm && !m_speedInWpm) {
        setSpeed(wholeWpm(m_speed));
        setVariationTarget(wholeWpm(m_variationTarget));
        setFarnsworthSpeed(wholeWpm(m_farnsworthSpeed));
    }
    assign(m_speedInWpm, wpm, Value::SpeedUnit);
}

void PracticeModel::setVariationMode(SpeedVariationMode mode)
{
    assign(m_variationMode, mode, Value::Variation);
}

void PracticeModel::setVariationTarget(int lettersPerMinute)
{
    assign(m_variationTarget, VariationTargetRange.clamp(lettersPerMinute), Value::Variation);
}

void PracticeModel::setVariationPeriod(int seconds)
{
    assign(m_variationPeriod, VariationPeriodRange.clamp(seconds), Value::Variation);
}

void PracticeModel::setTone(int hz)
{
    assign(m_tone, ToneRange.clamp(hz), Value::Tone);
}

void PracticeModel::setTimbre(int timbre)
{
    assign(m_timbre, TimbreRange.clamp(timbre), Value::Timbre);
}

void PracticeModel::setRampMs(int ms)
{
    assign(m_rampMs, RampRange.clamp(ms), Value::Ramp);
}

void PracticeModel::setBandConditions(const BandConditionValues& band)
{
    assign(m_band, withinRanges(band), Value::BandConditions);
}

// ---- rhythm and Farnsworth spacing ----------------------------------------------------------------------------------

void PracticeModel::setRatio(int percent)
{
    const int ratio = RatioRange.clamp(percent);
    if (m_farnsworth)
        m_keptRhythm.ratio = ratio;
    assign(m_rhythm.ratio, ratio, Value::Rhythm);
}

void PracticeModel::setSpacing(int RhythmValues::*field, const ValueRange& range, int value)
{
    const int clamped = range.clamp(value);
    if (m_rhythm.*field == clamped)
        return;
    setFarnsworth(false);
    assign(m_rhythm.*field, clamped, Value::Rhythm);
}

void PracticeModel::setDashLength(int percent)
{
    setSpacing(&RhythmValues::dashLength, DashLengthRange, percent);
}

void PracticeModel::setCharSpace(int percent)
{
    setSpacing(&RhythmValues::charSpace, CharSpaceRange, percent);
}

void PracticeModel::setWordSpace(int percent)
{
    setSpacing(&RhythmValues::wordSpace, WordSpaceRange, percent);
}

void PracticeModel::resetRhythm()
{
    assign(m_rhythm.ratio, StandardRhythm.ratio, Value::Rhythm);
    const std::array<std::pair<int RhythmValues::*, int>, 3> spacing{{
        {&RhythmValues::dashLength, StandardRhythm.dashLength},
        {&RhythmValues::charSpace, StandardRhythm.charSpace},
        {&RhythmValues::wordSpace, StandardRhythm.wordSpace},
    }};
    for (const auto& [field, standard] : spacing) {
        if (m_rhythm.*field == standard)
            continue;
        if (m_farnsworth)
            setFarnsworth(false);
        else
            assign(m_rhythm.*field, standard, Value::Rhythm);
    }
    setFarnsworthSpeed(m_farnsworthStandard);
}

void PracticeModel::showComputedSpacing(std::optional<int> charSpace, std::optional<int> wordSpace)
{
    RhythmValues rhythm = m_rhythm;
    if (charSpace)
        rhythm.charSpace = CharSpaceRange.clamp(*charSpace);
    if (wordSpace)
        rhythm.wordSpace = WordSpaceRange.clamp(*wordSpace);
    assign(m_rhythm, rhythm, Value::ComputedSpacing);
}

void PracticeModel::setFarnsworth(bool on)
{
    if (m_farnsworth == on)
        return;
    if (on) {
        m_keptRhythm = m_rhythm;
        m_rhythm.ratio = StandardRhythm.ratio;
        m_rhythm.dashLength = StandardRhythm.dashLength;
    } else {
        m_rhythm = m_keptRhythm;
    }
    m_farnsworth = on;
    emit changed(Value::Farnsworth);
    emit changed(Value::Rhythm);
}

void PracticeModel::setFarnsworthSpeed(int lettersPerMinute)
{
    assign(m_farnsworthSpeed, FarnsworthSpeedRange.clamp(lettersPerMinute), Value::FarnsworthSpeed);
}

bool PracticeModel::farnsworthInEffect(int lettersPerMinute) const
{
    return m_farnsworth && m_farnsworthSpeed > lettersPerMinute;
}

void PracticeModel::setFarnsworthStandard(int lettersPerMinute)
{
    assign(m_farnsworthStandard, FarnsworthStandardRange.clamp(lettersPerMinute), Value::FarnsworthStandard);
}

void PracticeModel::setExpert(bool on)
{
    if (m_expert == on)
        return;
    m_expert = on;
    emit changed(Value::Expert);
    if (on) {
        setFarnsworth(m_keptFarnsworth);
        setFarnsworthSpeed(m_keptFarnsworthSpeed);
        return;
    }
    m_keptFarnsworth = m_farnsworth;
    m_keptFarnsworthSpeed = m_farnsworthSpeed;
    setFarnsworthSpeed(m_farnsworthStandard);
    setFarnsworth(true);
}

void PracticeModel::restoreRhythmState(const RhythmState& state)
{
    m_expert = state.expert;
    m_rhythm = {RatioRange.clamp(state.rhythm.ratio), DashLengthRange.clamp(state.rhythm.dashLength),
                CharSpaceRange.clamp(state.rhythm.charSpace), WordSpaceRange.clamp(state.rhythm.wordSpace)};
    // The kept rhythm is brought back as read, unclamped: the fields clamp it when it comes back.
    m_keptRhythm = state.kept;
    m_farnsworth = state.farnsworth;
    m_farnsworthSpeed = FarnsworthSpeedRange.clamp(state.farnsworthSpeed);
    m_keptFarnsworth = state.keptFarnsworth;
    m_keptFarnsworthSpeed = state.keptFarnsworthSpeed;
    for (const Value what : {Value::Expert, Value::Rhythm, Value::Farnsworth, Value::FarnsworthSpeed})
        emit changed(what);
}

// ---- material -------------------------------------------------------------------------------------------------------

void PracticeModel::setMode(PracticeMode mode)
{
    assign(m_mode, mode, Value::Mode);
}

void PracticeModel::setLessonMode(LessonMode mode)
{
    assign(m_lessonMode, mode, Value::Lesson);
}

void PracticeModel::setLesson(int lesson)
{
    assign(m_lesson, LessonRange.clamp(lesson), Value::Lesson);
}

void PracticeModel::setGroupMin(int length)
{
    const int min = GroupLengthRange.clamp(length);
    if (min == m_groupMin)
        return;
    m_groupMin = min;
    if (m_groupMax < m_groupMin)
        m_groupMax = m_groupMin;
    emit changed(Value::Groups);
}

void PracticeModel::setGroupMax(int length)
{
    const int max = GroupLengthRange.clamp(length);
    if (max == m_groupMax)
        return;
    m_groupMax = max;
    if (m_groupMax < m_groupMin)
        m_groupMin = m_groupMax;
    emit changed(Value::Groups);
}

void PracticeModel::setShare(int percent)
{
    assign(m_share, ShareRange.clamp(percent), Value::Groups);
}

void PracticeModel::setCategoryText(PoolCategory category, const QByteArray& text)
{
    assign(m_categoryTexts[index(category)], text, Value::CharacterSets);
}

void PracticeModel::setInSet(int set, PoolCategory category, bool in)
{
    assign((set == 1 ? m_sets.set1 : m_sets.set2)[index(category)], in, Value::CharacterSets);
}

void PracticeModel::practiseCharacters(const QByteArray& characters)
{
    CategoryTexts texts = m_categoryTexts;
    texts[index(PoolCategory::Letters)] = characters;
    SetBoxes sets = m_sets;
    for (bool& in : sets.set1)
        in = false;
    sets.set1[index(PoolCategory::Letters)] = true;
    if (texts == m_categoryTexts && sets == m_sets)
        return;
    m_categoryTexts = texts;
    m_sets = sets;
    emit changed(Value::CharacterSets);
}

void PracticeModel::setDuration(int seconds)
{
    assign(m_duration, DurationRange.clamp(seconds), Value::Duration);
}

void PracticeModel::setEcho(TriState echo)
{
    assign(m_echo, echo, Value::Echo);
}

} // namespace piltrane
