/*
 * Tests PracticeModel, which holds a learner's practice settings: its defaults, the clamping of
 * each value to its range, switching between letters and words per minute, Farnsworth spacing
 * swapping the learner's rhythm in and out, expert mode, group lengths, band conditions and the
 * changed signal. The Field enum with its set and get helpers lets one data column address any
 * numeric setter and getter. Many tests depend on call order, because turning Farnsworth spacing
 * on or off, leaving expert mode, or setting a spacing field changes other values as well.
 */
#include "core/session/PracticeModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace piltrane;

// Registered so RhythmValues can serve as a QTest data column.
Q_DECLARE_METATYPE(piltrane::RhythmValues)

namespace {

// The numeric values a learner sets, by one name each, so one table covers every range.
enum class Field
{
    Speed,
    // Written through setSpeedWpm but read back through speed(), so its rows expect letters per
    // minute.
    SpeedWpm,
    VariationTarget,
    VariationPeriod,
    Tone,
    Timbre,
    Ramp,
    Ratio,
    DashLength,
    CharSpace,
    WordSpace,
    FarnsworthSpeed,
    FarnsworthStandard,
    Lesson,
    GroupMin,
    GroupMax,
    Share,
    Duration,
};

// Routes a Field to its setter; every case returns, so nothing falls through.
void set(PracticeModel& m, Field f, int v)
{
    switch (f) {
    case Field::Speed:
        m.setSpeed(v);
        return;
    case Field::SpeedWpm:
        m.setSpeedWpm(v);
        return;
    case Field::VariationTarget:
        m.setVariationTarget(v);
        return;
    case Field::VariationPeriod:
        m.setVariationPeriod(v);
        return;
    case Field::Tone:
        m.setTone(v);
        return;
    case Field::Timbre:
        m.setTimbre(v);
        return;
    case Field::Ramp:
        m.setRampMs(v);
        return;
    case Field::Ratio:
        m.setRatio(v);
        return;
    case Field::DashLength:
        m.setDashLength(v);
        return;
    case Field::CharSpace:
        m.setCharSpace(v);
        return;
    case Field::WordSpace:
        m.setWordSpace(v);
        return;
    case Field::FarnsworthSpeed:
        m.setFarnsworthSpeed(v);
        return;
    case Field::FarnsworthStandard:
        m.setFarnsworthStandard(v);
        return;
    case Field::Lesson:
        m.setLesson(v);
        return;
    case Field::GroupMin:
        m.setGroupMin(v);
        return;
    case Field::GroupMax:
        m.setGroupMax(v);
        return;
    case Field::Share:
        m.setShare(v);
        return;
    case Field::Duration:
        m.setDuration(v);
        return;
    }
}

// Reads a Field back; the rhythm fields come from rhythm(), and SpeedWpm reads speed(), so 20
// words per minute come back as 100. The final -1 is reached only for a value outside the enum.
int get(const PracticeModel& m, Field f)
{
    switch (f) {
    case Field::Speed:
        return m.speed();
    case Field::SpeedWpm:
        return m.speed();
    case Field::VariationTarget:
        return m.variationTarget();
    case Field::VariationPeriod:
        return m.variationPeriod();
    case Field::Tone:
        return m.tone();
    case Field::Timbre:
        return m.timbre();
    case Field::Ramp:
        return m.rampMs();
    case Field::Ratio:
        return m.rhythm().ratio;
    case Field::DashLength:
        return m.rhythm().dashLength;
    case Field::CharSpace:
        return m.rhythm().charSpace;
    case Field::WordSpace:
        return m.rhythm().wordSpace;
    case Field::FarnsworthSpeed:
        return m.farnsworthSpeed();
    case Field::FarnsworthStandard:
        return m.farnsworthStandard();
    case Field::Lesson:
        return m.lesson();
    case Field::GroupMin:
        return m.groupMin();
    case Field::GroupMax:
        return m.groupMax();
    case Field::Share:
        return m.share();
    case Field::Duration:
        return m.duration();
    }
    return -1;
}

} // namespace

// Declared outside the anonymous namespace's braces so addColumn<Field> can store it.
Q_DECLARE_METATYPE(Field)

class tst_PracticeModel : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void ranges_data();
    void ranges();
    void unitSwitch_data();
    void unitSwitch();
    void unitChosenAgainRoundsNothing_data();
    void unitChosenAgainRoundsNothing();
    void variation();
    void farnsworthExchangesRhythm_data();
    void farnsworthExchangesRhythm();
    void ratioUnderFarnsworthIsKept();
    void learnerSpacingEndsFarnsworth_data();
    void learnerSpacingEndsFarnsworth();
    void reset_data();
    void reset();
    void computedSpacingKeepsFarnsworth();
    void farnsworthInEffect_data();
    void farnsworthInEffect();
    void expertModeKeepsFarnsworth();
    void groupLengths_data();
    void groupLengths();
    void bandConditionsOutOfRange();
    void crashAndFlutterValuesKeepToTheirRanges_data();
    void noiseInSUnits_data();
    void noiseInSUnits();
    void crashAndFlutterValuesKeepToTheirRanges();
    void practiseCharacters();
    void liveRamp_data();
    void liveRamp();
    void changeSignal();
};

void tst_PracticeModel::practiseCharacters()
{
    PracticeModel model;
    QCOMPARE(model.categoryTexts()[index(PoolCategory::Letters)], QByteArray("abcdefghijklmnopqrstuvwxyz"));
    // A fresh model's sets are built from the masks 1 and 12.
    QCOMPARE(model.sets(), SetBoxes::fromMasks(1, 12));
    // Set 1 gains numbers and prosigns before the spy starts; the mask check below shows
    // practiseCharacters takes them out again.
    model.setInSet(1, PoolCategory::Numbers, true);
    model.setInSet(1, PoolCategory::Prosigns, true);
    QSignalSpy spy(&model, &PracticeModel::changed);
    // The weakest characters become set 1 alone; set 2 and the other texts stay.
    model.practiseCharacters("kkqy");
    // The whole change, texts and sets together, signals only once.
    QCOMPARE(spy.count(), 1);
    // The text is stored as given, repeated letters included.
    QCOMPARE(model.categoryTexts()[index(PoolCategory::Letters)], QByteArray("kkqy"));
    QCOMPARE(model.categoryTexts()[index(PoolCategory::Numbers)], QByteArray("0123456789"));
    QCOMPARE(model.sets().set1Mask(), 1);
    QCOMPARE(model.sets().set2Mask(), 12);
    model.practiseCharacters("kkqy");
    // The same text a second time changes nothing, so no further signal comes.
    QCOMPARE(spy.count(), 1);
}

void tst_PracticeModel::liveRamp_data()
{
    QTest::addColumn<int>("ramp");
    QTest::addColumn<int>("live");
    QTest::newRow("hard edges") << 0 << 0;
    QTest::newRow("default") << 5 << 5;
    QTest::newRow("longest live") << 20 << 20;
    // Only the live tone is capped: 30 ms stays 30 in rampMs but is 20 live.
    QTest::newRow("longer than live") << 30 << 20;
}

void tst_PracticeModel::liveRamp()
{
    QFETCH(int, ramp);
    QFETCH(int, live);
    PracticeModel model;
    model.setRampMs(ramp);
    // A saved file takes the ramp as set (cut later to the elements); the live tone at most 20 ms.
    QCOMPARE(model.rampMs(), ramp);
    QCOMPARE(model.liveRampMs(), live);
}

void tst_PracticeModel::defaults_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("expected");
    // The figures a fresh start shows; each is written once, in the model's ranges.
    QTest::newRow("speed") << Field::Speed << 25;
    QTest::newRow("variation target") << Field::VariationTarget << 25;
    QTest::newRow("variation period") << Field::VariationPeriod << 60;
    QTest::newRow("tone") << Field::Tone << 666;
    QTest::newRow("timbre") << Field::Timbre << 3;
    QTest::newRow("ramp") << Field::Ramp << 5;
    QTest::newRow("ratio") << Field::Ratio << 50;
    QTest::newRow("dash") << Field::DashLength << 300;
    QTest::newRow("letter space") << Field::CharSpace << 300;
    QTest::newRow("word space") << Field::WordSpace << 700;
    QTest::newRow("farnsworth speed") << Field::FarnsworthSpeed << 60;
    QTest::newRow("farnsworth standard") << Field::FarnsworthStandard << 60;
    QTest::newRow("lesson") << Field::Lesson << 1;
    QTest::newRow("group min") << Field::GroupMin << 5;
    QTest::newRow("group max") << Field::GroupMax << 5;
    QTest::newRow("share") << Field::Share << 20;
    QTest::newRow("duration") << Field::Duration << 60;
}

void tst_PracticeModel::defaults()
{
    QFETCH(Field, field);
    QFETCH(int, expected);
    const PracticeModel model;
    QCOMPARE(get(model, field), expected);
    // The non-numeric defaults are checked again in every row.
    QVERIFY(model.speedInWpm());
    QVERIFY(model.farnsworth());
    QVERIFY(!model.expert());
    QCOMPARE(model.variationMode(), SpeedVariationMode::Off);
    QCOMPARE(model.mode(), PracticeMode::Groups);
    QCOMPARE(model.lessonMode(), LessonMode::None);
    QCOMPARE(model.echo(), TriState::Unchecked);
    QCOMPARE(model.rhythm(), StandardRhythm);
}

void tst_PracticeModel::ranges_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("expected");
    struct Bounds
    {
        const char* name;
        Field field;
        int min;
        int max;
    };
    // Below the minimum, the minimum, the maximum, above the maximum.
    const Bounds rows[] = {
        {"speed", Field::Speed, 10, 600},
        {"variation target", Field::VariationTarget, 10, 600},
        {"variation period", Field::VariationPeriod, 10, 1800},
        {"tone", Field::Tone, 30, 6600},
        {"timbre", Field::Timbre, 1, 4},
        {"ramp", Field::Ramp, 0, 1000},
        {"ratio", Field::Ratio, 10, 90},
        {"dash", Field::DashLength, 150, 900},
        {"letter space", Field::CharSpace, 150, 65535},
        {"word space", Field::WordSpace, 300, 65535},
        {"farnsworth speed", Field::FarnsworthSpeed, 30, 600},
        {"farnsworth standard", Field::FarnsworthStandard, 30, 600},
        {"lesson", Field::Lesson, 1, 18},
        {"share", Field::Share, 0, 100},
        {"duration", Field::Duration, 1, 3600},
    };
    // Four rows per field; for the tone, 29 gives 30, 30 and 6600 stay, 6601 gives 6600.
    for (const Bounds& b : rows) {
        QTest::addRow("%s below min", b.name) << b.field << b.min - 1 << b.min;
        QTest::addRow("%s min", b.name) << b.field << b.min << b.min;
        QTest::addRow("%s max", b.name) << b.field << b.max << b.max;
        QTest::addRow("%s above max", b.name) << b.field << b.max + 1 << b.max;
    }
    // Five letters to the word: 2 to 120 words per minute are the speed range.
    QTest::newRow("wpm 1") << Field::SpeedWpm << 1 << 10;
    QTest::newRow("wpm 2") << Field::SpeedWpm << 2 << 10;
    QTest::newRow("wpm 20") << Field::SpeedWpm << 20 << 100;
    QTest::newRow("wpm 120") << Field::SpeedWpm << 120 << 600;
    QTest::newRow("wpm 121") << Field::SpeedWpm << 121 << 600;
}

void tst_PracticeModel::ranges()
{
    QFETCH(Field, field);
    QFETCH(int, input);
    QFETCH(int, expected);
    PracticeModel model;
    // Off first, so the rhythm fields read back are the learner's own, not the standard ratio and
    // dash Farnsworth spacing puts in their place.
    model.setFarnsworth(false);
    set(model, field, input);
    QCOMPARE(get(model, field), expected);
}

void tst_PracticeModel::unitSwitch_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("farnsworthSpeed");
    QTest::addColumn<int>("expectedSpeed");
    QTest::addColumn<int>("expectedTarget");
    QTest::addColumn<int>("expectedFarnsworth");
    // Whole words per minute, rounded half up: 47 lpm is 9.4 wpm, 48 is 9.6, 47.5 would be 9.5 -> 10.
    QTest::newRow("multiples stay") << 100 << 200 << 60 << 100 << 200 << 60;
    // Each value rounds to the nearest multiple of five: 47 to 45, 121 to 120, 61 to 60; in the
    // next row 48 to 50, 124 to 125, 63 to 65.
    QTest::newRow("round down") << 47 << 121 << 61 << 45 << 120 << 60;
    QTest::newRow("round up") << 48 << 124 << 63 << 50 << 125 << 65;
    QTest::newRow("limits") << 10 << 600 << 30 << 10 << 600 << 30;
    // 598 is 119.6 words and rounds up to 600; 597 is 119.4 and rounds down to 595.
    QTest::newRow("just below top") << 598 << 599 << 597 << 600 << 600 << 595;
}

void tst_PracticeModel::unitSwitch()
{
    QFETCH(int, speed);
    QFETCH(int, target);
    QFETCH(int, farnsworthSpeed);
    QFETCH(int, expectedSpeed);
    QFETCH(int, expectedTarget);
    QFETCH(int, expectedFarnsworth);
    PracticeModel model;
    model.setSpeedInWpm(false);
    model.setSpeed(speed);
    model.setVariationTarget(target);
    model.setFarnsworthSpeed(farnsworthSpeed);
    // Letters per minute keep every value as set.
    QCOMPARE(model.speed(), speed);
    model.setSpeedInWpm(true);
    QVERIFY(model.speedInWpm());
    QCOMPARE(model.speed(), expectedSpeed);
    QCOMPARE(model.variationTarget(), expectedTarget);
    QCOMPARE(model.farnsworthSpeed(), expectedFarnsworth);
    // Once speed is a multiple of five, speedWpm is exactly a fifth of it.
    QCOMPARE(model.speedWpm(), expectedSpeed / 5);
    // Back to letters per minute: nothing moves.
    model.setSpeedInWpm(false);
    QCOMPARE(model.speed(), expectedSpeed);
    QCOMPARE(model.variationTarget(), expectedTarget);
    QCOMPARE(model.farnsworthSpeed(), expectedFarnsworth);
}

void tst_PracticeModel::unitChosenAgainRoundsNothing_data()
{
    QTest::addColumn<bool>("wpm");
    QTest::newRow("words per minute again") << true;
    QTest::newRow("letters per minute again") << false;
}

void tst_PracticeModel::unitChosenAgainRoundsNothing()
{
    QFETCH(bool, wpm);
    PracticeModel model;
    model.setSpeedInWpm(wpm);
    // 47 is stored as is even in words-per-minute mode; rounding happens only on a switch into
    // that unit.
    model.setSpeed(47);
    model.setVariationTarget(121);
    model.setFarnsworthSpeed(61);
    QSignalSpy changes(&model, &PracticeModel::changed);
    model.setSpeedInWpm(wpm);
    QCOMPARE(model.speed(), 47);
    QCOMPARE(model.variationTarget(), 121);
    QCOMPARE(model.farnsworthSpeed(), 61);
    // Choosing the unit already in force signals nothing.
    QCOMPARE(changes.count(), 0);
}

void tst_PracticeModel::variation()
{
    PracticeModel model;
    // The loop ends on Off, leaving the model in its default mode.
    for (const SpeedVariationMode mode :
         {SpeedVariationMode::Once, SpeedVariationMode::Continuous, SpeedVariationMode::Off}) {
        model.setVariationMode(mode);
        QCOMPARE(model.variationMode(), mode);
    }
    model.setVariationTargetWpm(30);
    // The target is held in letters per minute: 30 words are 150.
    QCOMPARE(model.variationTarget(), 150);
    QCOMPARE(model.variationTargetWpm(), 30);
    // The variation's own clamp and the model's range are the same.
    QCOMPARE(VariationTargetRange.min, SpeedVariation::MinSpeed);
    QCOMPARE(VariationTargetRange.max, SpeedVariation::MaxSpeed);
    QCOMPARE(VariationPeriodRange.min, SpeedVariation::MinPeriodSeconds);
    QCOMPARE(VariationPeriodRange.max, SpeedVariation::MaxPeriodSeconds);
}

void tst_PracticeModel::farnsworthExchangesRhythm_data()
{
    QTest::addColumn<RhythmValues>("learners");
    // Fields in order: ratio, dash length, letter space, word space; the extremes row uses ends of
    // the ranges table.
    QTest::newRow("standard") << RhythmValues{50, 300, 300, 700};
    QTest::newRow("own rhythm") << RhythmValues{40, 350, 400, 900};
    QTest::newRow("extremes") << RhythmValues{10, 900, 150, 65535};
}

void tst_PracticeModel::farnsworthExchangesRhythm()
{
    QFETCH(RhythmValues, learners);
    PracticeModel model;
    // Off, so the four setters store the learner's rhythm without ending Farnsworth spacing.
    model.setFarnsworth(false);
    model.setRatio(learners.ratio);
    model.setDashLength(learners.dashLength);
    model.setCharSpace(learners.charSpace);
    model.setWordSpace(learners.wordSpace);
    QCOMPARE(model.rhythm(), learners);

    // On: the learner's rhythm is kept, ratio and dash become standard, the spacing stays until computed.
    model.setFarnsworth(true);
    QCOMPARE(model.keptRhythm(), learners);
    QCOMPARE(model.rhythm(), (RhythmValues{50, 300, learners.charSpace, learners.wordSpace}));

    // Off: the kept rhythm is back, also after the timing showed its spacing meanwhile.
    model.showComputedSpacing(420, 980);
    model.setFarnsworth(false);
    QCOMPARE(model.rhythm(), learners);
}

void tst_PracticeModel::ratioUnderFarnsworthIsKept()
{
    PracticeModel model;
    QVERIFY(model.farnsworth());
    // Unlike dash and spacing, the ratio may be set under Farnsworth: it updates both the shown
    // and the kept rhythm and leaves Farnsworth on.
    model.setRatio(60);
    QCOMPARE(model.rhythm().ratio, 60);
    QCOMPARE(model.keptRhythm().ratio, 60);
    QVERIFY(model.farnsworth());
    model.setFarnsworth(false);
    QCOMPARE(model.rhythm().ratio, 60);
}

void tst_PracticeModel::learnerSpacingEndsFarnsworth_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("dash") << Field::DashLength << 320;
    QTest::newRow("letter space") << Field::CharSpace << 500;
    QTest::newRow("word space") << Field::WordSpace << 1000;
}

void tst_PracticeModel::learnerSpacingEndsFarnsworth()
{
    QFETCH(Field, field);
    QFETCH(int, value);
    PracticeModel model;
    model.setFarnsworth(false);
    // Set while off, so 45 goes into the kept rhythm before Farnsworth replaces the ratio with the
    // standard.
    model.setRatio(45);
    model.setFarnsworth(true);
    set(model, field, value);
    // Setting dash or spacing switches Farnsworth off, which brings back the kept ratio 45; the
    // value just set is then in effect.
    QVERIFY(!model.farnsworth());
    QCOMPARE(get(model, field), value);
    QCOMPARE(model.rhythm().ratio, 45);
}

void tst_PracticeModel::reset_data()
{
    QTest::addColumn<bool>("farnsworth");
    QTest::addColumn<RhythmValues>("shown"); // the spacing Farnsworth spacing showed, if on
    QTest::addColumn<RhythmValues>("after");
    QTest::addColumn<bool>("farnsworthAfter");

    const RhythmValues own{60, 400, 400, 800};
    // In the first row the shown spacing is never applied, since showComputedSpacing runs only
    // when Farnsworth is on.
    QTest::newRow("Farnsworth off: all standard") << false << own << RhythmValues{50, 300, 300, 700} << false;
    // The letter space's return switches Farnsworth off, which brings back the kept rhythm (its ratio too):
    // only the word space is reset after that.
    QTest::newRow("Farnsworth stretching the spacing")
        << true << RhythmValues{50, 300, 1398, 3262} << RhythmValues{60, 400, 400, 700} << false;
    // Here nothing differs from the standard, so no field returns and Farnsworth stays on.
    QTest::newRow("Farnsworth showing the standard spacing")
        << true << RhythmValues{50, 300, 300, 700} << RhythmValues{50, 300, 300, 700} << true;
}

void tst_PracticeModel::reset()
{
    QFETCH(bool, farnsworth);
    QFETCH(RhythmValues, shown);
    QFETCH(RhythmValues, after);
    QFETCH(bool, farnsworthAfter);
    PracticeModel model;
    model.setFarnsworth(false);
    model.setRatio(60);
    model.setDashLength(400);
    model.setCharSpace(400);
    model.setWordSpace(800);
    model.setFarnsworthSpeed(90);
    model.setFarnsworthStandard(70);
    model.setFarnsworth(farnsworth);
    if (farnsworth)
        model.showComputedSpacing(shown.charSpace, shown.wordSpace);

    model.resetRhythm();

    QCOMPARE(model.rhythm(), after);
    QCOMPARE(model.farnsworth(), farnsworthAfter);
    // In every row resetRhythm also brings the Farnsworth speed to the Farnsworth standard: 90
    // becomes 70.
    QCOMPARE(model.farnsworthSpeed(), 70);
}

void tst_PracticeModel::computedSpacingKeepsFarnsworth()
{
    PracticeModel model;
    QSignalSpy spy(&model, &PracticeModel::changed);
    // Unlike setCharSpace and setWordSpace, this keeps Farnsworth on and signals once with its own
    // Value.
    model.showComputedSpacing(451, 1053);
    QVERIFY(model.farnsworth());
    QCOMPARE(model.rhythm().charSpace, 451);
    QCOMPARE(model.rhythm().wordSpace, 1053);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<PracticeModel::Value>(), PracticeModel::Value::ComputedSpacing);
    // A missing value leaves its field.
    model.showComputedSpacing(std::nullopt, 700);
    QCOMPARE(model.rhythm().charSpace, 451);
    QCOMPARE(model.rhythm().wordSpace, 700);
    QVERIFY(model.farnsworth());
}

void tst_PracticeModel::farnsworthInEffect_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("farnsworthSpeed");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("inEffect");
    // In effect only when on and the Farnsworth speed is strictly above the speed: 61 over 60
    // counts, 60 over 60 does not.
    QTest::newRow("above the speed") << true << 90 << 60 << true;
    QTest::newRow("one above") << true << 61 << 60 << true;
    QTest::newRow("equal") << true << 60 << 60 << false;
    QTest::newRow("below") << true << 60 << 100 << false;
    QTest::newRow("off") << false << 90 << 60 << false;
}

void tst_PracticeModel::farnsworthInEffect()
{
    QFETCH(bool, on);
    QFETCH(int, farnsworthSpeed);
    QFETCH(int, speed);
    QFETCH(bool, inEffect);
    PracticeModel model;
    model.setFarnsworth(on);
    model.setFarnsworthSpeed(farnsworthSpeed);
    model.setSpeed(speed);
    QCOMPARE(model.farnsworthInEffect(model.speed()), inEffect);
}

void tst_PracticeModel::expertModeKeepsFarnsworth()
{
    PracticeModel model;
    model.setFarnsworthStandard(75);
    model.setExpert(true);
    model.setFarnsworth(false);
    // The learner's choice in expert mode: Farnsworth off at 120.
    model.setFarnsworthSpeed(120);

    // Leaving expert mode: the standard Farnsworth spacing, the learner's choice kept.
    model.setExpert(false);
    QVERIFY(model.farnsworth());
    QCOMPARE(model.farnsworthSpeed(), 75);
    // Outside expert mode the choice lives on in keptFarnsworth and keptFarnsworthSpeed.
    QVERIFY(!model.keptFarnsworth());
    QCOMPARE(model.keptFarnsworthSpeed(), 120);

    // Entering it again brings the choice back.
    model.setExpert(true);
    QVERIFY(!model.farnsworth());
    QCOMPARE(model.farnsworthSpeed(), 120);
}

void tst_PracticeModel::groupLengths_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("minLast");
    QTest::addColumn<int>("expectedMin");
    QTest::addColumn<int>("expectedMax");
    // The value set last wins: a minimum of 9 after a maximum of 7 lifts the maximum to 9; a
    // maximum of 4 after a minimum of 6 lowers the minimum to 4; 0 and 13 clamp to 1 and 12.
    QTest::newRow("min within") << 3 << 7 << true << 3 << 7;
    QTest::newRow("min above max pushes max up") << 9 << 7 << true << 9 << 9;
    QTest::newRow("max below min pulls min down") << 6 << 4 << false << 4 << 4;
    QTest::newRow("clamped") << 0 << 13 << false << 1 << 12;
}

void tst_PracticeModel::groupLengths()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, minLast);
    QFETCH(int, expectedMin);
    QFETCH(int, expectedMax);
    PracticeModel model;
    if (minLast) {
        model.setGroupMax(max);
        model.setGroupMin(min);
    } else {
        model.setGroupMin(min);
        model.setGroupMax(max);
    }
    QCOMPARE(model.groupMin(), expectedMin);
    QCOMPARE(model.groupMax(), expectedMax);
}

void tst_PracticeModel::bandConditionsOutOfRange()
{
    PracticeModel model;
    BandConditionValues band;
    band.On = true;
    band.SnrDb = 41;
    band.BandwidthHz = 2000;
    band.QrmLevelDb = -31;
    // An out-of-range field falls back to its own default instead of being clamped, while On and
    // the in-range bandwidth are kept.
    model.setBandConditions(band);
    QVERIFY(model.bandConditions().On);
    QCOMPARE(model.bandConditions().SnrDb, BandConditionValues{}.SnrDb);
    QCOMPARE(model.bandConditions().BandwidthHz, 2000);
    QCOMPARE(model.bandConditions().QrmLevelDb, BandConditionValues{}.QrmLevelDb);
}

void tst_PracticeModel::crashAndFlutterValuesKeepToTheirRanges_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("flutterHz");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("kept");
    // The ranges are 1..300 per minute, -20..10 dB, 5..40 Hz and 5..100 percent; each row has
    // every value either inside or outside them.
    QTest::newRow("below the ranges") << 0 << -21 << 4 << 4 << false;
    QTest::newRow("lowest") << 1 << -20 << 5 << 5 << true;
    QTest::newRow("highest") << 300 << 10 << 40 << 100 << true;
    QTest::newRow("above the ranges") << 301 << 11 << 41 << 101 << false;
}

void tst_PracticeModel::crashAndFlutterValuesKeepToTheirRanges()
{
    QFETCH(int, rate);
    QFETCH(int, level);
    QFETCH(int, flutterHz);
    QFETCH(int, depth);
    QFETCH(bool, kept);
    PracticeModel model;
    BandConditionValues band;
    band.Qrn = true;
    band.QrnRatePerMin = rate;
    band.QrnLevelDb = level;
    band.Flutter = true;
    band.FlutterRateHz = flutterHz;
    band.FlutterDepthPct = depth;
    model.setBandConditions(band);
    const BandConditionValues& held = model.bandConditions();
    const BandConditionValues standard;
    QVERIFY(held.Qrn && held.Flutter);
    QCOMPARE(held.QrnRatePerMin, kept ? rate : standard.QrnRatePerMin);
    QCOMPARE(held.QrnLevelDb, kept ? level : standard.QrnLevelDb);
    QCOMPARE(held.FlutterRateHz, kept ? flutterHz : standard.FlutterRateHz);
    QCOMPARE(held.FlutterDepthPct, kept ? depth : standard.FlutterDepthPct);
}

void tst_PracticeModel::noiseInSUnits_data()
{
    QTest::addColumn<int>("snrDb");
    QTest::addColumn<double>("units");
    // One S unit per 6 dB below S9: 0 dB is 9, 6 dB is 8, 10 dB is 9 - 10/6.
    QTest::newRow("as loud as the signal") << 0 << 9.0;
    QTest::newRow("one S unit below") << 6 << 8.0;
    QTest::newRow("between units") << 10 << 9 - 10 / 6.0;
    QTest::newRow("the clearest the band takes") << SnrRangeDb.max << 9 - SnrRangeDb.max / 6.0;
    QTest::newRow("louder than the signal") << SnrRangeDb.min << 9 + 10 / 6.0;
}

void tst_PracticeModel::noiseInSUnits()
{
    QFETCH(int, snrDb);
    QFETCH(double, units);
    QCOMPARE(noiseSUnits(snrDb), units);
    // snrForNoiseSUnits inverts noiseSUnits back to the whole decibel.
    QCOMPARE(snrForNoiseSUnits(units), snrDb);
    // Rounded to the nearest whole decibel, on both sides of S9.
    QCOMPARE(snrForNoiseSUnits(units + 0.05), snrDb);
    QCOMPARE(snrForNoiseSUnits(units - 0.05), snrDb);
}

void tst_PracticeModel::changeSignal()
{
    PracticeModel model;
    QSignalSpy spy(&model, &PracticeModel::changed);
    // A fresh model already holds the standard speed, so this signals nothing; the single signal
    // counted below is the tone's.
    model.setSpeed(SpeedRange.standard);
    model.setTone(10); // clamped to the minimum, a change
    model.setTone(20); // clamped to the same minimum, none
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<PracticeModel::Value>(), PracticeModel::Value::Tone);
    spy.clear();
    model.setSpeed(100);
    QCOMPARE(spy.count(), 1);
    // Each signal carries the Value that changed.
    QCOMPARE(spy.at(0).at(0).value<PracticeModel::Value>(), PracticeModel::Value::Speed);
}

QTEST_GUILESS_MAIN(tst_PracticeModel)
#include "tst_practicemodel.moc"
