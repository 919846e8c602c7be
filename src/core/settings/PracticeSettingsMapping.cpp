#include "core/settings/PracticeSettingsMapping.h"

#include "core/session/PracticeModel.h"
#include "core/session/PracticeModeChoice.h"
#include "core/settings/PracticeSettings.h"

#include <array>

namespace piltrane {

namespace {

// A state field of the file: 0 unchecked, 1 checked, 2 grey; nothing for any other number.
std::optional<TriState> stateOf(int stored)
{
    switch (stored) {
    case 0:
        return TriState::Unchecked;
    case 1:
        return TriState::Checked;
    case 2:
        return TriState::Greyed;
    default:
        return std::nullopt;
    }
}

// The mode buttons as the file's booleans leave them, in the file's order: true checks a button and unchecks
// the others of its group, false only unchecks it.
ModeButtons modeButtonsOf(const PracticeSettings& s, PracticeMode current)
{
    ModeButtons b;
    b.gruppen = current == PracticeMode::Groups;
    b.grpEinfach = current == PracticeMode::EasyGroups;
    b.pseudorufzeichen = current == PracticeMode::SyntheticCalls;
    b.klartext = current == PracticeMode::PlainText || current == PracticeMode::RandomText;
    b.datei = current == PracticeMode::File;
    b.normal = current != PracticeMode::RandomText;
    const std::array<bool*, 5> group{&b.gruppen, &b.grpEinfach, &b.pseudorufzeichen, &b.klartext, &b.datei};
    auto apply = [&group](bool* button, bool checked) {
        if (checked) {
            for (bool* other : group)
                *other = false;
        }
        *button = checked;
    };
    apply(&b.gruppen, s.Groups);
    apply(&b.grpEinfach, s.EasyGroups);
    apply(&b.pseudorufzeichen, s.SyntheticCalls);
    apply(&b.klartext, s.PlainText);
    if (s.Normal)
        b.normal = true;
    if (s.RandomText)
        b.normal = false;
    apply(&b.datei, s.File);
    return b;
}

} // namespace

int storedTriState(TriState state)
{
    switch (state) {
    case TriState::Unchecked:
        return 0;
    case TriState::Checked:
        return 1;
    case TriState::Greyed:
        return 2;
    }
    return 0;
}

void applySettingsToModel(const PracticeSettings& s, PracticeModel& model)
{
    // The unit first: switching it rounds the speeds the model held, and the speeds read then stay as read.
    model.setSpeedInWpm(s.Wpm);
    // Before reading, the WpM twin shows the figure of the standard speed. It writes five times its figure back
    // only when the speed read changes that figure: then, and only then, the set speed becomes whole words per
    // minute.
    const int speed = SpeedRange.clamp(s.ParisSpeed);
    const bool figureChanges = lpmToWpm(speed) != lpmToWpm(SpeedRange.standard);
    model.setSpeed(figureChanges ? wpmToLpm(lpmToWpm(speed)) : speed);
    model.setVariationTarget(s.DeltaParis);
    model.setVariationPeriod(s.DeltaSec);
    model.setTone(s.Freq);
    if (const std::optional<TriState> state = stateOf(s.SpeedVariation))
        model.setVariationMode(SpeedVariationModeFromTriState(*state));

    model.setMode(practiceModeFromButtons(modeButtonsOf(s, model.mode()), model.mode()));
    model.setLessonMode(s.NewLesson ? LessonMode::New : s.FromFirstLesson ? LessonMode::UpTo : LessonMode::None);
    model.setLesson(s.Lesson);
    model.setShare(s.Percentage);
    model.setDuration(s.Duration);
    model.setGroupMin(s.GrpLngMin);
    model.setGroupMax(s.GrpLngMax);
    if (const std::optional<TriState> echo = stateOf(s.ShowOutput))
        model.setEcho(*echo);

    PracticeModel::RhythmState rhythm;
    rhythm.expert = s.Expert;
    rhythm.rhythm = {s.Ratio, s.DashLength, s.CharSpace, s.WordSpace};
    rhythm.kept = rhythm.rhythm;
    rhythm.farnsworth = s.Farnsworth;
    rhythm.farnsworthSpeed = s.FarnswSpeed;
    rhythm.keptFarnsworth = s.FarnswOldActive;
    rhythm.keptFarnsworthSpeed = s.FarnswOld;
    model.restoreRhythmState(rhythm);
    model.setFarnsworthStandard(s.FarnswStandard);

    const std::array<const QByteArray*, CategoryCount> texts{&s.Letters, &s.Diacritics, &s.Numbers, &s.Punctuation,
                                                             &s.Prosigns};
    const SetBoxes sets = SetBoxes::fromMasks(s.CharSet1Chars, s.CharSet2Chars);
    for (const PoolCategory category : {PoolCategory::Letters, PoolCategory::Diacritics, PoolCategory::Numbers,
                                        PoolCategory::Punctuation, PoolCategory::Prosigns}) {
        model.setCategoryText(category, *texts[index(category)]);
        model.setInSet(1, category, sets.set1[index(category)]);
        model.setInSet(2, category, sets.set2[index(category)]);
    }

    if (TimbreRange.contains(s.Timbre))
        model.setTimbre(s.Timbre);
    model.setRampMs(s.RampMs);
    model.setBandConditions(s.Band);
}

void storeModelInSettings(const PracticeModel& model, PracticeSettings& s)
{
    s.ParisSpeed = model.speed();
    s.DeltaParis = model.variationTarget();
    s.DeltaSec = model.variationPeriod();
    s.Freq = model.tone();
    s.SpeedVariation = storedTriState(TriStateFromSpeedVariationMode(model.variationMode()));

    const PracticeMode mode = model.mode();
    s.Groups = mode == PracticeMode::Groups;
    s.EasyGroups = mode == PracticeMode::EasyGroups;
    s.SyntheticCalls = mode == PracticeMode::SyntheticCalls;
    s.PlainText = mode == PracticeMode::PlainText || mode == PracticeMode::RandomText;
    s.File = mode == PracticeMode::File;
    // The word order buttons keep their own state while no plain-text mode is chosen.
    if (s.PlainText) {
        s.Normal = mode == PracticeMode::PlainText;
        s.RandomText = mode == PracticeMode::RandomText;
    }
    s.AllChars = model.lessonMode() == LessonMode::None;
    s.FromFirstLesson = model.lessonMode() == LessonMode::UpTo;
    s.NewLesson = model.lessonMode() == LessonMode::New;
    s.Lesson = model.lesson();
    s.Percentage = model.share();
    s.Duration = model.duration();
    s.GrpLngMin = model.groupMin();
    s.GrpLngMax = model.groupMax();
    s.ShowOutput = storedTriState(model.echo());

    s.Expert = model.expert();
    const RhythmValues& rhythm = model.farnsworth() ? model.keptRhythm() : model.rhythm();
    s.Ratio = rhythm.ratio;
    s.DashLength = rhythm.dashLength;
    s.CharSpace = rhythm.charSpace;
    s.WordSpace = rhythm.wordSpace;
    s.Farnsworth = model.farnsworth();
    s.FarnswSpeed = model.farnsworthSpeed();
    s.FarnswStandard = model.farnsworthStandard();
    s.FarnswOld = model.keptFarnsworthSpeed();
    s.FarnswOldActive = model.keptFarnsworth();

    const CategoryTexts& texts = model.categoryTexts();
    s.Letters = texts[index(PoolCategory::Letters)];
    s.Diacritics = texts[index(PoolCategory::Diacritics)];
    s.Numbers = texts[index(PoolCategory::Numbers)];
    s.Punctuation = texts[index(PoolCategory::Punctuation)];
    s.Prosigns = texts[index(PoolCategory::Prosigns)];
    s.CharSet1Chars = model.sets().set1Mask();
    s.CharSet2Chars = model.sets().set2Mask();

    s.Timbre = model.timbre();
    s.RampMs = model.rampMs();
    s.Band = model.bandConditions();
    s.Wpm = model.speedInWpm();
}

} // namespace piltrane
