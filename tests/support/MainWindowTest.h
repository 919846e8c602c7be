#pragma once

#include "RecordingOutput.h"

#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/mainwindow/TfrmCW.h"

#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace piltrane::test {

/// The interface language a test switches to.
enum class Tongue
{
    English,
    German,
};

/// What every test of the main window shares: the window and its engine on virtual time with a recording audio
/// output,
/// and a learner's way of finding its controls and switching pages. Test classes derive from it.
class MainWindowTest : public QObject
{
protected:
    /// The folder the window keeps its settings file in: a temporary one per test, so no test reads what
    /// another wrote and none writes beside the program.
    QString settingsFolder()
    {
        if (!m_otherSettingsFolder.isEmpty())
            return m_otherSettingsFolder;
        if (!m_settingsFolder)
            m_settingsFolder = std::make_unique<QTemporaryDir>();
        return m_settingsFolder->path();
    }

    /// Makes the next window keep its settings in `folder` rather than in a temporary folder.
    void useSettingsFolder(const QString& folder) { m_otherSettingsFolder = folder; }

    /// Creates and shows the window; `beforeShow` may set it up first. Call from init().
    void openWindow(const std::function<void(TfrmCW&)>& beforeShow = {})
    {
        SettingsStore::setSettingsFolder(settingsFolder());
        m_clock = std::make_unique<VirtualClock>();
        m_audio = std::make_unique<RecordingOutput>();
        m_engine = std::make_unique<TrainerEngine>(*m_clock, *m_audio);
        m_window = std::make_unique<TfrmCW>(*m_engine);
        if (beforeShow)
            beforeShow(*m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    /// Call from cleanup().
    void closeWindow()
    {
        m_window.reset();
        m_engine.reset();
        m_audio.reset();
        m_clock.reset();
        m_settingsFolder.reset();
        m_otherSettingsFolder.clear();
    }

    template <typename T = QWidget> T* control(const QString& name) const
    {
        T* found = m_window->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    void clickTab(int index)
    {
        auto* tabs = control<QTabBar>(QStringLiteral("tabTabSet"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    /// Switches the interface language as a learner does, on the Preferences page, and goes back to the Main page.
    void switchLanguage(Tongue tongue)
    {
        const QString button = tongue == Tongue::German ? QStringLiteral("rbtDeutsch") : QStringLiteral("rbtEnglisch");
        clickTab(4);
        auto* radio = control<QRadioButton>(button);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        QVERIFY(radio->isChecked());
        clickTab(0);
    }

    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<RecordingOutput> m_audio;
    std::unique_ptr<TrainerEngine> m_engine;
    std::unique_ptr<TfrmCW> m_window;
    std::unique_ptr<QTemporaryDir> m_settingsFolder;
    QString m_otherSettingsFolder;
};

} // namespace piltrane::test

Q_DECLARE_METATYPE(piltrane::test::Tongue)
