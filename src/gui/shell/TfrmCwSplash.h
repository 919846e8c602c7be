#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;

namespace Ui {
class TfrmCwSplash;
}

namespace piltrane {

class TextResources;

/// Numbers of the splash screen's texts (German; English 10000 higher).
inline constexpr int SplashHelpLinkText = 9880;
inline constexpr int SplashHelpLinkHintText = 9881;
inline constexpr int AboutDetailsText = 9882; ///< %1: the version, %2: where the help page is

/// The splash screen's title: "Piltrane " followed by the first three characters of `version`
/// ("2.0.0" gives "Piltrane 2.0").
QString splashCaption(const QString& version);

/// The splash screen, shown at start-up and as the About box: the program's name and version, its picture and
/// a link to the program's help pages, on top of every other window.
///
/// It may close once Timer1 has stopped, which happens when its show time has run out, when the learner clicks
/// it (except on the link, which opens the help) or presses any key, when it loses the activation and it is not
/// the first loss of activation of any splash screen in this program run, or when a practice run starts
/// (endSplashScreens). It hides itself then, whatever its owner is busy with; its owner shows it, waits with
/// waitUntilMayClose(), closes and deletes it.
///
/// UI thread only.
class TfrmCwSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultShowTime{5000};

    /// Timer1 starts running at once with `showTime` as its interval.
    explicit TfrmCwSplash(QWidget* parent = nullptr, std::chrono::milliseconds showTime = DefaultShowTime);
    ~TfrmCwSplash() override;

    /// The close query: true exactly when Timer1 has stopped. A close request is refused until then.
    bool FormCloseQuery() const { return !m_timer1.isActive(); }

    /// Processes events until the close query agrees (at once when it already does).
    void waitUntilMayClose();

    /// Opens the help pages; the link runs it. Unset: nothing.
    std::function<void()> showHelp;
    /// Shows the link's caption and hint in the language of `texts` (until then, English).
    void applyTexts(const TextResources& texts);
    /// Makes this splash screen the About box: it also tells the version, the licence and where the help pages
    /// are (`helpPage`), in the language of `texts`.
    void showAboutDetails(const TextResources& texts, const QString& helpPage);

    /// Set while a splash screen has been created and its timer has not yet stopped.
    static bool SplashShowing() { return s_splashShowing; }

    /// The count of splash-screen deactivations shared by all splash screens; 0 at program start.
    static int deactivationCount() { return s_deactivationCount; }
    static void setDeactivationCount(int count) { s_deactivationCount = count; }

public slots:
    /// Ends the show time: clears SplashShowing and stops Timer1, so the splash screen may close.
    void Timer1Timer();

signals:
    /// Timer1 has stopped: the close query agrees from now on.
    void closeAllowed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void FormDeactivate();
    void Label4Click();
    void placeAboutDetails();

    std::unique_ptr<Ui::TfrmCwSplash> m_ui;
    QTimer m_timer1;
    /// The About box's lines over the foot of the picture; null on the start-up splash screen.
    QLabel* m_aboutDetails = nullptr;

    static bool s_splashShowing;
    static int s_deactivationCount;
};

/// The About box: a new splash screen in front of `parent` that also tells the version, the licence and where
/// the help pages are, in the language of `texts`; its link runs `showHelp`. Returns once it has closed and has
/// been deleted.
void showAboutBox(QWidget* parent, const TextResources& texts, std::function<void()> showHelp,
                  std::chrono::milliseconds showTime = TfrmCwSplash::DefaultShowTime);
/// The same in English, without a link target.
void showAboutBox(QWidget* parent = nullptr, std::chrono::milliseconds showTime = TfrmCwSplash::DefaultShowTime);

/// Ends the show time of every splash screen that is showing, the About box included: a practice run starts,
/// and nothing may cover the window while it sends.
void endSplashScreens();

} // namespace piltrane
