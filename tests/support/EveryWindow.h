#pragma once

#include "gui/audioexport/BandConditionsDialog.h"
#include "gui/copycheck/TfrmCopyCheck.h"
#include "gui/generate/GenerateDialog.h"
#include "gui/lessons/TfrmLessonEdit.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/shell/LanguageService.h"
#include "gui/shell/TfrmCwSplash.h"
#include "history/HistoryStore.h"

#include <QTabBar>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace piltrane::test {

/// Calls `visit` with every page of every notebook in `root` shown in turn (the other notebooks stay on their
/// page), first with the window as it is; `where` names the window and the page. A notebook is a tab bar, on
/// its own or in a tab widget: choosing a tab shows its page.
inline void forEveryPage(QWidget* root, const QString& window,
                         const std::function<void(QWidget* root, const QString& where)>& visit)
{
    visit(root, window);
    for (QTabBar* tabs : root->findChildren<QTabBar*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            visit(root, QStringLiteral("%1, page \"%2\"").arg(window, tabs->tabText(i)));
        }
        tabs->setCurrentIndex(shown);
    }
}

/// Opens every other window of the program beside `main` in its language (copy check, lesson builder, band
/// conditions, and with `dialogs` also the generate dialog and the splash screen) and calls `visit` with each,
/// the main window first. Each window is closed again before this returns.
inline void forEveryWindow(TfrmCW& main, bool dialogs,
                           const std::function<void(QWidget* window, const QString& name)>& visit)
{
    visit(&main, QStringLiteral("main window"));

    QTemporaryDir historyFolder;
    HistoryStore history(historyFolder.filePath(QStringLiteral("history.sqlite")));
    const std::unique_ptr<TfrmCopyCheck> copyCheck = createCopyCheck(main, history);
    copyCheck->retranslate();
    visit(copyCheck.get(), QStringLiteral("copy check"));

    const std::unique_ptr<TfrmLessonEdit> builder = createLessonBuilder(main);
    main.language().applyTo(builder.get());
    visit(builder.get(), QStringLiteral("lesson builder"));

    BandConditionsDialog band;
    main.language().applyTo(&band);
    visit(&band, QStringLiteral("band conditions"));

    if (!dialogs)
        return;
    GenerateDialog generate(main.texts(), &main);
    main.language().applyTo(&generate);
    visit(&generate, QStringLiteral("generate dialog"));

    TfrmCwSplash splash;
    splash.applyTexts(main.texts());
    visit(&splash, QStringLiteral("splash screen"));
}

} // namespace piltrane::test
