#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace piltrane {

/// The two interface languages; the value is the language's `LanguageOffset`.
enum class Language : quint16
{
    German = 0,
    English = 10000,
};

/// The number added to a German text number to reach the same text in `language`.
constexpr quint16 languageOffsetFor(Language language)
{
    return static_cast<quint16>(language);
}

/// True exactly when the offset is above 0; any offset other than 0 counts as English.
constexpr bool EnglishActive(quint16 languageOffset)
{
    return languageOffset > 0;
}

/// The offset the settings start with when they name no language.
inline constexpr quint16 DefaultLanguageOffset = 10000;

/// A control's hint text has its caption number (its Tag) plus this.
inline constexpr int HintNumberOffset = 20000;

/// Texts longer than this are cut by `LoadText`.
inline constexpr int MaxTextLength = 255;

/// Tags whose captions depend on state.
inline constexpr int StartButtonTag = 100;         ///< btnStart: Tag, +1, +2
inline constexpr int SetSpeedCaptionTag = 1450;    ///< lblBpmSollCpt: Tag, +1
inline constexpr int ActualSpeedCaptionTag = 1460; ///< lblBpmIstCpt: Tag, +1
inline constexpr int SpeedUnitTag = 4050;          ///< lblBpmWpm: Tag, +1
inline constexpr int TabStripTag = 10;             ///< tabTabSet: Tag + tab index
inline constexpr int TabCount = 5;

/// Our own messages, beyond the controls' captions: 9000..9999 German, 10000 higher English.
inline constexpr int OwnTextFirst = 9000;
inline constexpr int OwnTextLast = 9999;
inline constexpr int DirectFileMissingText = 9000; ///< %1: the file's name
inline constexpr int NoSoundText = 9010;           ///< the audio server cannot be reached
inline constexpr int NoSoundShortText = 9011;      ///< the same, as a short notice
inline constexpr int SettingsNotSavedText = 9100;  ///< the settings file could not be written

/// The caption number of btnStart for a run state: the Tag while idle, Tag + 1 while running, Tag + 2 while
/// paused. `State` is any enum with the members Idle, Running and Paused.
template <typename State>
requires requires
{
    State::Idle;
    State::Running;
    State::Paused;
}
constexpr int startButtonTextNumber(State state, int tag = StartButtonTag)
{
    if (state == State::Running)
        return tag + 1;
    if (state == State::Paused)
        return tag + 2;
    return tag;
}

/// The caption number of a speed caption label (lblBpmSollCpt, lblBpmIstCpt, lblBpmWpm): the Tag while speeds
/// are shown in letters per minute, Tag + 1 while they are shown in words per minute.
constexpr int speedCaptionNumber(int tag, bool speedInWpm)
{
    return speedInWpm ? tag + 1 : tag;
}

/// The kinds of control that language application distinguishes.
enum class ControlKind
{
    Window,
    Label,
    Panel,
    Button, ///< also bitmap buttons
    RadioButton,
    CheckBox,
    GroupBox,
    Memo,
    SpinEdit,
    ScrollBar,
    TabStrip, ///< captions are Tag + tab index, for each of its tabs
    Other,    ///< combo boxes, pictures, bevels, grids, notebooks, dialogs, timers, audio: never touched
};

/// What applying the texts sets on a control: its caption from `LoadText(tag)` and/or its hint from
/// `LoadText(tag + HintNumberOffset)`.
struct TextAssignment
{
    bool caption = false;
    bool hint = false;

    bool operator==(const TextAssignment&) const = default;
};

/// The assignment rule by kind and Tag. A window always gets its caption, also with Tag 0, and never a hint;
/// any other control with Tag 0 is left alone, and so are labels with a Tag of 60000 or above, whose captions
/// are set elsewhere.
constexpr TextAssignment textAssignment(ControlKind kind, int tag)
{
    if (kind == ControlKind::Window)
        return {true, false};
    if (tag == 0)
        return {};
    switch (kind) {
    case ControlKind::Label:
        return tag < 60000 ? TextAssignment{true, true} : TextAssignment{};
    case ControlKind::Panel:
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox:
    case ControlKind::TabStrip:
        return {true, true};
    case ControlKind::Memo:
    case ControlKind::SpinEdit:
    case ControlKind::ScrollBar:
        return {false, true};
    case ControlKind::Window:
    case ControlKind::Other:
        break;
    }
    return {};
}

struct TextTableParse;

/// The program's numbered table of captions and hints in both languages, with the language in effect.
///
/// Numbering: 1..9999 German captions (a control's Tag), 10001..19999 English captions (German + 10000),
/// 20000..29999 German hints (Tag + 20000), 30000..39999 English hints (German hint + 10000).
///
/// A missing text is the empty string, never an error: a control whose number has no text gets an empty
/// caption or hint (and so shows no bubble). That holds for numbers outside the ranges, negative numbers,
/// and every lookup in a table that failed to load.
///
/// A value type: copies share the table. Not synchronised; use it from the UI thread.
class TextResources
{
public:
    /// An empty table (every lookup gives the empty string), English in effect.
    TextResources() = default;

    /// The table compiled into the program. Loaded on first use; if it cannot be read (a build error,
    /// reported once on standard error) the table is empty. English is in effect.
    static TextResources builtIn();

    /// Loads the compiled-in table afresh, with the reason when it fails.
    static TextTableParse loadBuiltIn();

    /// Reads a table file (see `parse`); a file that cannot be opened gives an error on line 0.
    static TextTableParse readFile(const QString& path);

    /// Parses table text in UTF-8: lines of `number<TAB>"text"`, with the escapes \n \t \r \" and \\ inside
    /// the quotes; empty lines and lines starting with # are skipped; a CR before a line end and a UTF-8
    /// byte order mark are ignored. Numbers run from 1 to 39999, each at most once. The first bad line
    /// stops the parse and gives an empty table with its line number and reason.
    static TextTableParse parse(const QByteArray& utf8);

    /// The offset added to every number looked up by the one-argument `LoadText`: 0 German, 10000 English.
    /// Any value is kept as given, as the settings file may hold one.
    quint16 languageOffset() const { return m_languageOffset; }
    void setLanguageOffset(quint16 offset) { m_languageOffset = offset; }
    void setLanguage(Language language) { m_languageOffset = languageOffsetFor(language); }
    bool EnglishActive() const { return piltrane::EnglishActive(m_languageOffset); }

    /// The text with `number` + the language offset in effect, cut to `MaxTextLength` characters; empty when
    /// there is none. `number` is the German number: a Tag, or a Tag + `HintNumberOffset` for a hint.
    QString LoadText(int number) const { return LoadText(number, m_languageOffset); }
    /// The same with an explicit offset.
    QString LoadText(int number, quint16 languageOffset) const;

    /// Caption of the control with `tag`, in `language`.
    QString textFor(int tag, Language language) const { return LoadText(tag, languageOffsetFor(language)); }
    /// Bubble hint of the control with `tag`, in `language`; empty when the control has none.
    QString hintFor(int tag, Language language) const
    {
        return LoadText(tag + HintNumberOffset, languageOffsetFor(language));
    }
    /// Bubble hint of the control with `tag` in the language in effect.
    QString hintFor(int tag) const { return LoadText(tag + HintNumberOffset); }

    /// btnStart's caption for a run state (see `startButtonTextNumber`), in the language in effect.
    template <typename State> QString startButtonCaption(State state) const
    {
        return LoadText(startButtonTextNumber(state));
    }
    /// lblBpmWpm's caption: the speed unit in round brackets, "(BpM)" or "(WpM)" in German.
    QString speedUnitCaption(bool speedInWpm) const;
    /// The captions of the tabs of a tab strip with `tag`, in tab order, in the language in effect.
    QStringList tabCaptions(int tag = TabStripTag, int count = TabCount) const;

    /// Whether the table holds a text with exactly this number (no offset added).
    bool contains(int number) const { return m_texts.contains(number); }
    /// Every number that has a text, ascending.
    QList<int> numbers() const;
    bool isEmpty() const { return m_texts.isEmpty(); }

private:
    QHash<int, QString> m_texts;
    quint16 m_languageOffset = DefaultLanguageOffset;
};

/// The outcome of reading a text table.
struct TextTableParse
{
    TextResources table; ///< empty unless `ok()`
    QString error;       ///< empty on success, else what is wrong, for a developer
    int errorLine = 0;   ///< 1-based line of the error; 0 when the whole input is at fault

    bool ok() const { return error.isEmpty(); }
};

} // namespace piltrane
