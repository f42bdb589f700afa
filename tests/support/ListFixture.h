#pragma once

#include "app/ListNoticesBoxes.h"
#include "browser/MatchList.h"
#include "support/HeadlessView.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"

#include <QString>
#include <QStringList>

namespace tvm_test {

// The match list without a window: scripted UI, what the program holds of the team file, a
// headless view and the list model.
struct Fixture
{
    tvm::ScriptedSystemUi ui;
    TeamState g{ui};
    HeadlessView view;
    tvm::ListNoticesBoxes notices{ui};
    tvm::MatchList list{g.teamFile, g.playerNames, view, notices};

    // Loads path as the current team file.
    void load(const QString &path);
    // Whether the last load opened the file and reported nothing.
    bool loadedCleanly() const { return g.teamFile.isOpen() && ui.messages.empty(); }
    // Delivers one posted tab change, as the event loop would.
    void deliverTabChange();
    QStringList captions() const;
};

// The File menu's commands as the window runs them, with its dialogs and boxes.
void fileNew(Fixture &f);
void fileOpen(Fixture &f);
void fileSaveAs(Fixture &f);

}  // namespace tvm_test
