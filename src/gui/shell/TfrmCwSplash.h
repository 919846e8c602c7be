#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace Ui {
class TfrmCwSplash;
}

namespace piltrane {

/// The address of the program's web page: the splash screen shows it and opens it when it is clicked.
inline constexpr char HomepageAddress[] = "https://piltrane.example.org/";

/// The splash screen's title: "Piltrane " followed by the first three characters of `version`
/// ("2.0.0" gives "Piltrane 2.0").
QString splashCaption(const QString& version);

/// The splash screen, shown at start-up and as the About box: the program's name and version, its picture and
/// the address of its web page, on top of every other window.
///
/// It may close once Timer1 has stopped, which happens when its show time has run out, when the learner clicks
/// it (except on the address, which opens the web page) or presses any key, or when it loses the activation
/// and it is not the first loss of activation of any splash screen in this program run. Its owner shows it,
/// waits with waitUntilMayClose(), closes and deletes it.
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

    std::unique_ptr<Ui::TfrmCwSplash> m_ui;
    QTimer m_timer1;

    static bool s_splashShowing;
    static int s_deactivationCount;
};

/// The About box: a new splash screen in front of `parent`; returns once it has closed and has been deleted.
void showAboutBox(QWidget* parent = nullptr, std::chrono::milliseconds showTime = TfrmCwSplash::DefaultShowTime);

} // namespace piltrane
