#include "gui/shell/TfrmCwSplash.h"
#include "gui/shell/AccessibleTexts.h"
#include "gui/shell/MeaningColours.h"

#include "ui_TfrmCwSplash.h"

#include "core/text/TextResources.h"
#include "gui/shell/HelpPages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

// Q_INIT_RESOURCE must run outside any namespace; calling it also keeps the picture in the static library.
static void initSplashResources()
{
    Q_INIT_RESOURCE(splash);
}

namespace piltrane {

bool TfrmCwSplash::s_splashShowing = false;
int TfrmCwSplash::s_deactivationCount = 0;

namespace {

QFont serifFont(int pixelSize)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QString splashCaption(const QString& version)
{
    return QStringLiteral("Piltrane ") + version.left(3);
}

TfrmCwSplash::TfrmCwSplash(QWidget* parent, std::chrono::milliseconds showTime)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::TfrmCwSplash>()), m_timer1(this)
{
    initSplashResources();
    m_ui->setupUi(this);
    setFixedSize(314, 310);

    // A window without a frame needs its own edge: a one-pixel line around the bevelled panel.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Shadow);
    m_ui->Panel1->setAutoFillBackground(true);
    m_ui->Panel1->setBackgroundRole(QPalette::Highlight);
    m_ui->Panel2->setAutoFillBackground(true);
    m_ui->Panel2->setBackgroundRole(QPalette::Window);

    QFont titleFont = serifFont(32);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_ui->Label1->setFont(titleFont);
    m_ui->Label1->setForegroundRole(QPalette::HighlightedText);
    m_ui->Label1->setText(splashCaption(QStringLiteral(PILTRANE_VERSION)));

    // The picture appears once the window is active; it keeps its place in the layout while hidden.
    m_ui->Image2->setPixmap(QPixmap(QStringLiteral(":/splash/splash.png")));
    QSizePolicy imagePolicy = m_ui->Image2->sizePolicy();
    imagePolicy.setRetainSizeWhenHidden(true);
    m_ui->Image2->setSizePolicy(imagePolicy);
    m_ui->Image2->hide();

    QFont linkFont = serifFont(21);
    linkFont.setUnderline(true);
    m_ui->Label4->setFont(linkFont);
    keepMeaningColour(m_ui->Label4, [](const MeaningColours& colours) { return colours.link; });
    applyTexts(TextResources::builtIn());

    for (QWidget* clickable :
         {static_cast<QWidget*>(m_ui->Panel1), static_cast<QWidget*>(m_ui->Image2), static_cast<QWidget*>(m_ui->Label1),
          static_cast<QWidget*>(m_ui->Panel2), static_cast<QWidget*>(m_ui->Label4)})
        clickable->installEventFilter(this);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(showTime);
    connect(&m_timer1, &QTimer::timeout, this, &TfrmCwSplash::Timer1Timer);
    m_timer1.start();
    s_splashShowing = true;
}

TfrmCwSplash::~TfrmCwSplash()
{
    if (m_timer1.isActive())
        s_splashShowing = false;
}

void TfrmCwSplash::waitUntilMayClose()
{
    if (FormCloseQuery())
        return;
    QEventLoop loop;
    connect(this, &TfrmCwSplash::closeAllowed, &loop, &QEventLoop::quit);
    // A splash screen with a parent goes when the parent goes; the wait must not outlive it.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void TfrmCwSplash::applyTexts(const TextResources& texts)
{
    m_ui->Label4->setText(texts.LoadText(SplashHelpLinkText));
    m_ui->Label4->setToolTip(texts.LoadText(SplashHelpLinkHintText));
    m_ui->Label4->setAccessibleName(texts.LoadText(SplashHelpLinkHintText));
    applyAccessibleTexts(this, texts);
}

void TfrmCwSplash::showAboutDetails(const TextResources& texts, const QString& helpPage)
{
    if (!m_aboutDetails) {
        m_aboutDetails = new QLabel(m_ui->Panel1);
        m_aboutDetails->setObjectName(QStringLiteral("lblAbout"));
        m_aboutDetails->setWordWrap(true);
        m_aboutDetails->setAlignment(Qt::AlignCenter);
        m_aboutDetails->setAutoFillBackground(true);
        m_aboutDetails->setBackgroundRole(QPalette::Window);
        m_aboutDetails->setForegroundRole(QPalette::WindowText);
        QFont font({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(11);
        m_aboutDetails->setFont(font);
        // A click on it closes the About box like a click anywhere else.
        m_aboutDetails->installEventFilter(this);
    }
    // A long path may break after any separator rather than run off the picture.
    QString shownPage = QDir::toNativeSeparators(helpPage);
    shownPage.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    m_aboutDetails->setText(texts.LoadText(AboutDetailsText).arg(QStringLiteral(PILTRANE_VERSION), shownPage));
    if (isVisible())
        placeAboutDetails();
}

void TfrmCwSplash::placeAboutDetails()
{
    if (!m_aboutDetails)
        return;
    // Over the foot of the picture, right above the link's strip.
    const QRect picture = m_ui->Image2->geometry();
    const int height = m_aboutDetails->heightForWidth(picture.width()) + 4;
    m_aboutDetails->setGeometry(picture.left(), picture.bottom() + 1 - height, picture.width(), height);
    m_aboutDetails->raise();
    m_aboutDetails->show();
}

void TfrmCwSplash::Timer1Timer()
{
    s_splashShowing = false;
    m_timer1.stop();
    // Gone from the screen at once, even while its owner is held up by other work (a run, a dialog).
    hide();
    emit closeAllowed();
}

bool TfrmCwSplash::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(event);
}

bool TfrmCwSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_ui->Label4)
            Label4Click();
        else
            Timer1Timer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCwSplash::keyPressEvent(QKeyEvent* event)
{
    // Any key at all, modifiers included, ends the show time.
    Timer1Timer();
    event->accept();
}

void TfrmCwSplash::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmCwSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The layout has placed the picture by now.
    placeAboutDetails();
    if (!event->spontaneous() && screen() != nullptr)
        move(screen()->availableGeometry().center() - rect().center());
}

void TfrmCwSplash::FormActivate()
{
    m_ui->Image2->show();
}

void TfrmCwSplash::FormDeactivate()
{
    // The very first deactivation in a program run comes from the main window appearing over the start-up
    // splash screen; it is ignored. Every later one closes the splash screen that is showing.
    ++s_deactivationCount;
    if (s_deactivationCount >= 2) {
        s_deactivationCount = 1;
        Timer1Timer();
    }
}

void TfrmCwSplash::Label4Click()
{
    if (showHelp)
        showHelp();
}

void showAboutBox(QWidget* parent, std::chrono::milliseconds showTime)
{
    showAboutBox(parent, TextResources::builtIn(), {}, showTime);
}

void showAboutBox(QWidget* parent, const TextResources& texts, std::function<void()> showHelp,
                  std::chrono::milliseconds showTime)
{
    // The splash screen may lose its parent while it waits (the main window can be closed meanwhile).
    QPointer<TfrmCwSplash> splash = new TfrmCwSplash(parent, showTime);
    splash->showHelp = std::move(showHelp);
    splash->applyTexts(texts);
    // The page the About box names is written now, so that it is there to be found.
    const bool english = texts.EnglishActive();
    const QString page = writeHelpFile(english, helpFolder());
    splash->showAboutDetails(texts, page.isEmpty() ? helpFilePath(english) : page);
    splash->show();
    splash->raise();
    splash->activateWindow();
    splash->setFocus();
    splash->waitUntilMayClose();
    if (splash) {
        splash->close();
        delete splash;
    }
}

void endSplashScreens()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<TfrmCwSplash*>(window); splash && !splash->FormCloseQuery())
            splash->Timer1Timer();
    }
}

} // namespace piltrane
