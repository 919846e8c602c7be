#pragma once

#include "core/copycheck/RunRecord.h"
#include "core/keying/ElementTiming.h"
#include "core/material/CharacterPool.h"
#include "core/material/GroupControls.h"
#include "core/practice/BandConditionValues.h"
#include "core/practice/PracticeValues.h"
#include "core/session/SessionState.h"
#include "core/session/SpeedVariation.h"
#include "core/session/TriState.h"

#include <QObject>

#include <algorithm>
#include <optional>

namespace piltrane {

/// The one owner of every practice value: what the learner sets for the sound, the speed, the rhythm and the
/// material of a run. Each setter keeps its value within its range (`PracticeValues.h`) and applies the rules
/// that keep speed, unit, rhythm and Farnsworth spacing consistent; every change is announced by `changed`.
/// The window's areas show these values and write to them, the engine and the export read them, the settings
/// file is mapped into and out of them. All speeds are in letters per minute. UI thread only.
class PracticeModel : public QObject
{
    Q_OBJECT

public:
    /// What changed, for listeners that follow only part of the model.
    enum class Value
    {
        Speed,
        SpeedUnit,
        Variation,
        Tone,
        Timbre,
        Ramp,
        BandConditions,
        Rhythm,
        /// The timing wrote the spacing Farnsworth spacing gives into the letter and word space.
        ComputedSpacing,
        Farnsworth,
        FarnsworthSpeed,
        FarnsworthStandard,
        Expert,
        Mode,
        Lesson,
        Groups,
        CharacterSets,
        Duration,
        Echo,
    };
    Q_ENUM(Value)

    explicit PracticeModel(QObject* parent = nullptr);

    // ---- speed ----
    /// The set speed `spnBpm`, SpeedRange.
    int speed() const { return m_speed; }
    void setSpeed(int lettersPerMinute);
    /// The set speed in words per minute, as `spnWPM` shows it; setting it gives five times the value.
    int speedWpm() const { return lpmToWpm(m_speed); }
    void setSpeedWpm(int wordsPerMinute) { setSpeed(wpmToLpm(wordsPerMinute)); }
    /// Speeds shown and entered in words per minute (`rbtWpm`) or letters per minute (`rbtBpm`). Switching to words
    /// per minute makes the set speed, the variation target and the Farnsworth speed whole words per minute;
    /// choosing words per minute while they are in effect changes nothing.
    bool speedInWpm() const { return m_speedInWpm; }
    void setSpeedInWpm(bool wpm);

    // ---- speed variation ----
    /// `ckbDeltaTempo`.
    SpeedVariationMode variationMode() const { return m_variationMode; }
    void setVariationMode(SpeedVariationMode mode);
    /// `spnDeltaBpm`, VariationTargetRange.
    int variationTarget() const { return m_variationTarget; }
    void setVariationTarget(int lettersPerMinute);
    int variationTargetWpm() const { return lpmToWpm(m_variationTarget); }
    void setVariationTargetWpm(int wordsPerMinute) { setVariationTarget(wpmToLpm(wordsPerMinute)); }
    /// `spnDeltaSek` in seconds, VariationPeriodRange.
    int variationPeriod() const { return m_variationPeriod; }
    void setVariationPeriod(int seconds);

    // ---- sound ----
    /// `spnTon` in Hz, ToneRange.
    int tone() const { return m_tone; }
    void setTone(int hz);
    /// 1..4 for `rbtTon1`..`rbtTon4`, TimbreRange.
    int timbre() const { return m_timbre; }
    void setTimbre(int timbre);
    /// The edge ramp in ms, RampRange.
    int rampMs() const { return m_rampMs; }
    /// The ramp the live tone takes, at most MaxLiveRampMs.
    int liveRampMs() const { return std::min(m_rampMs, MaxLiveRampMs); }
    void setRampMs(int ms);
    /// Noise, fading and an interfering station under the tone; a value outside its range takes its default.
    const BandConditionValues& bandConditions() const { return m_band; }
    void setBandConditions(const BandConditionValues& band);

    // ---- rhythm and Farnsworth spacing ----
    /// The four rhythm fields as they are in effect (`spnRatio`, `spnStrLg`, `spnZA`, `spnWA`).
    const RhythmValues& rhythm() const { return m_rhythm; }
    /// The learner sets the ratio; under Farnsworth spacing it also becomes the kept rhythm's ratio, so it is
    /// still in effect when Farnsworth spacing is switched off.
    void setRatio(int percent);
    /// The learner sets a spacing field (dash, letter space, word space): Farnsworth spacing, which owns these
    /// fields, goes off first (bringing back the kept rhythm), then the value applies.
    void setDashLength(int percent);
    void setCharSpace(int percent);
    void setWordSpace(int percent);
    /// The timing computed the spacing that Farnsworth spacing gives (or 300/700 while it has no effect): shown
    /// in the spacing fields, without switching Farnsworth spacing off. Nothing changes for a missing value.
    /// Announced as ComputedSpacing, so the fields can tell it from their own writes.
    void showComputedSpacing(std::optional<int> charSpace, std::optional<int> wordSpace);
    /// Reset: the standard ratio (not kept, so a kept rhythm comes back as the learner set it), then the dash
    /// length, letter space and word space each back to standard as though the learner set it: one that differs
    /// while Farnsworth spacing is on switches it off (bringing back the kept rhythm) and stays as kept. Then the
    /// Farnsworth speed becomes the standard one.
    void resetRhythm();
    /// The rhythm and Farnsworth spacing as the timing computation takes them.
    RhythmInputs rhythmInputs() const
    {
        return {m_rhythm.ratio,     m_rhythm.dashLength, m_rhythm.charSpace,
                m_rhythm.wordSpace, m_farnsworth,        m_farnsworthSpeed};
    }
    /// The rhythm the learner set, kept while Farnsworth spacing uses the standard one (`SavedRhythm`).
    const RhythmValues& keptRhythm() const { return m_keptRhythm; }

    /// `ckbLerngerecht`. Switching it on keeps the current rhythm and takes the standard ratio and dash
    /// length; switching it off brings the kept rhythm back.
    bool farnsworth() const { return m_farnsworth; }
    void setFarnsworth(bool on);
    /// `spnFarnswBpm`, FarnsworthSpeedRange.
    int farnsworthSpeed() const { return m_farnsworthSpeed; }
    void setFarnsworthSpeed(int lettersPerMinute);
    void setFarnsworthSpeedWpm(int wordsPerMinute) { setFarnsworthSpeed(wpmToLpm(wordsPerMinute)); }
    /// Farnsworth spacing stretches the gaps only when its character speed is above the speed keyed.
    bool farnsworthInEffect(int lettersPerMinute) const;
    /// `spnFrnStdBpM`, FarnsworthStandardRange.
    int farnsworthStandard() const { return m_farnsworthStandard; }
    void setFarnsworthStandard(int lettersPerMinute);

    /// `ckbExpert`. Leaving expert mode keeps the Farnsworth choice and speed and switches Farnsworth spacing on
    /// at the standard speed; entering it brings the kept choice and speed back.
    bool expert() const { return m_expert; }
    void setExpert(bool on);
    /// The Farnsworth choice and speed kept while expert mode is off (`FarnswOldActive`, `FarnswOld`).
    bool keptFarnsworth() const { return m_keptFarnsworth; }
    int keptFarnsworthSpeed() const { return m_keptFarnsworthSpeed; }

    /// The rhythm state exactly as a settings file holds it: no rule runs (the kept values are taken as read).
    struct RhythmState
    {
        bool expert = false;
        RhythmValues rhythm;
        RhythmValues kept;
        bool farnsworth = true;
        int farnsworthSpeed = FarnsworthSpeedRange.standard;
        bool keptFarnsworth = false;
        int keptFarnsworthSpeed = FarnsworthSpeedRange.standard;
    };
    void restoreRhythmState(const RhythmState& state);

    // ---- material ----
    PracticeMode mode() const { return m_mode; }
    void setMode(PracticeMode mode);
    /// `rbtAlle`, `rbtLektBis`, `rbtLektNeu`.
    LessonMode lessonMode() const { return m_lessonMode; }
    void setLessonMode(LessonMode mode);
    /// `spnLekt`, LessonRange.
    int lesson() const { return m_lesson; }
    void setLesson(int lesson);
    /// The lesson a run is filed by: the lesson while a lesson mode is on, else 0.
    int runLesson() const { return m_lessonMode == LessonMode::None ? 0 : m_lesson; }
    /// `spnGrpMin` and `spnGrpMax`, GroupLengthRange: the other follows so that min never exceeds max.
    int groupMin() const { return m_groupMin; }
    int groupMax() const { return m_groupMax; }
    void setGroupMin(int length);
    void setGroupMax(int length);
    /// Group lengths and share as the group generators read them.
    GroupControls groupControls() const { return {m_groupMin, m_groupMax, m_share}; }
    /// `spnAnteil`, ShareRange.
    int share() const { return m_share; }
    void setShare(int percent);
    /// The character categories' texts (Windows-1252), indexed by `index(PoolCategory)`: `cmbBu` .. `cmbSonderZ`.
    const CategoryTexts& categoryTexts() const { return m_categoryTexts; }
    void setCategoryText(PoolCategory category, const QByteArray& text);
    /// Whether set 1 or 2 holds a category: `ckbBu1` .. `ckbSonder2`.
    const SetBoxes& sets() const { return m_sets; }
    void setInSet(int set, PoolCategory category, bool in);
    /// Practise exactly these characters: they become the letters text, and set 1 holds the letters alone.
    void practiseCharacters(const QByteArray& characters);

    /// `spnGruppenZahl` in seconds, DurationRange.
    int duration() const { return m_duration; }
    void setDuration(int seconds);
    /// `ckbMitlesen`: echo off, per word (grey), per character (checked).
    TriState echo() const { return m_echo; }
    void setEcho(TriState echo);

signals:
    /// A value changed (once per setter call that changed anything).
    void changed(piltrane::PracticeModel::Value what);

private:
    void setSpacing(int RhythmValues::*field, const ValueRange& range, int value);
    template <typename T> void assign(T& field, T value, Value what);

    int m_speed = SpeedRange.standard;
    bool m_speedInWpm = true;
    SpeedVariationMode m_variationMode = SpeedVariationMode::Off;
    int m_variationTarget = VariationTargetRange.standard;
    int m_variationPeriod = VariationPeriodRange.standard;
    int m_tone = ToneRange.standard;
    int m_timbre = TimbreRange.standard;
    int m_rampMs = RampRange.standard;
    BandConditionValues m_band;

    RhythmValues m_rhythm;
    RhythmValues m_keptRhythm;
    bool m_farnsworth = true;
    int m_farnsworthSpeed = FarnsworthSpeedRange.standard;
    int m_farnsworthStandard = FarnsworthStandardRange.standard;
    bool m_expert = false;
    bool m_keptFarnsworth = false;
    int m_keptFarnsworthSpeed = FarnsworthSpeedRange.standard;

    PracticeMode m_mode = PracticeMode::Groups;
    LessonMode m_lessonMode = LessonMode::None;
    int m_lesson = LessonRange.standard;
    int m_groupMin = GroupLengthRange.standard;
    int m_groupMax = GroupLengthRange.standard;
    int m_share = ShareRange.standard;
    CategoryTexts m_categoryTexts = DefaultCategoryTexts();
    SetBoxes m_sets = SetBoxes::fromMasks(StandardSet1Mask, StandardSet2Mask);
    int m_duration = DurationRange.standard;
    TriState m_echo = TriState::Unchecked;
};

} // namespace piltrane
