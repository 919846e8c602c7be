/*
 * Tests LanguageService. Windows it has subscribed get their tagged texts on applyToWindows and
 * their hints switched by setHintsShown. A window it never subscribed changes only through
 * applyTo, and a subscribed window destroyed before a switch is skipped without a crash. Texts are
 * compared with what a fresh TextResources gives for the same id and language.
 */
#include "gui/shell/LanguageService.h"

#include "gui/shell/WindowTexts.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace piltrane;

// The language every window shares: subscribed windows take the texts and the hints, a window shown once takes
// them once, and a window that is gone is left out.
class TestLanguageService : public QObject
{
    Q_OBJECT

private slots:
    void subscribersTakeTheLanguage();
    void subscribersTakeTheHints();
};

namespace {

// A window with one label showing text `tag`.
std::unique_ptr<QWidget> windowWithLabel(QLabel*& label)
{
    auto window = std::make_unique<QWidget>();
    label = new QLabel(window.get());
    // The tag property carries the text id; here the settings-not-saved message.
    label->setProperty("tag", SettingsNotSavedText);
    return window;
}

// Reference text for id in language, from a fresh built-in resource set so the service's own state
// cannot affect it.
QString textIn(Language language, int id)
{
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(language);
    return texts.LoadText(id);
}

} // namespace

void TestLanguageService::subscribersTakeTheLanguage()
{
    LanguageService language;
    QLabel* first = nullptr;
    QLabel* gone = nullptr;
    QLabel* once = nullptr;
    const auto firstWindow = windowWithLabel(first);
    auto goneWindow = windowWithLabel(gone);
    const auto onceWindow = windowWithLabel(once);
    language.subscribe(firstWindow.get());
    language.subscribe(goneWindow.get());
    // Destroyed after subscribing; applyToWindows below must skip it.
    goneWindow.reset();

    language.setLanguage(Language::English);
    QVERIFY(language.englishActive());
    language.applyToWindows();
    QCOMPARE(first->text(), textIn(Language::English, SettingsNotSavedText));
    // once was never subscribed, so applyToWindows leaves it empty.
    QVERIFY(once->text().isEmpty());

    language.setLanguage(Language::German);
    QVERIFY(!language.englishActive());
    language.applyToWindows();
    QCOMPARE(first->text(), textIn(Language::German, SettingsNotSavedText));
    // Guards against both languages sharing the text, which would make the switch unobservable.
    QVERIFY(first->text() != textIn(Language::English, SettingsNotSavedText));
    language.applyTo(onceWindow.get());
    QCOMPARE(once->text(), textIn(Language::German, SettingsNotSavedText));
}

void TestLanguageService::subscribersTakeTheHints()
{
    LanguageService language;
    QLabel* subscribed = nullptr;
    QLabel* other = nullptr;
    const auto window = windowWithLabel(subscribed);
    const auto otherWindow = windowWithLabel(other);
    language.subscribe(window.get());
    // setHint takes the current hint setting, which starts as shown.
    setHint(subscribed, QStringLiteral("a hint"), language.hintsShown());
    setHint(other, QStringLiteral("another hint"), language.hintsShown());
    QVERIFY(language.hintsShown());
    QCOMPARE(subscribed->toolTip(), QStringLiteral("a hint"));

    language.setHintsShown(false);
    // Hiding clears the tooltip but keeps the hint, still readable through hint, for when hints
    // return.
    QVERIFY(subscribed->toolTip().isEmpty());
    QCOMPARE(hint(subscribed), QStringLiteral("a hint"));
    // other was never subscribed, so its tooltip stays.
    QCOMPARE(other->toolTip(), QStringLiteral("another hint"));

    language.setHintsShown(true);
    QCOMPARE(subscribed->toolTip(), QStringLiteral("a hint"));
}

QTEST_MAIN(TestLanguageService)
#include "tst_languageservice.moc"
