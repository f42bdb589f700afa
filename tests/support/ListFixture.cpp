#include "support/ListFixture.h"

#include "app/FileChoicesBoxes.h"

#include <QtTest>

namespace tvm_test {

void Fixture::load(const QString &path)
{
    g.teamFile.close();
    list.files().setCurrentPath(path);
    list.loadTeamFile();
}

void Fixture::deliverTabChange()
{
    QVERIFY(view.postedTabChanges > 0);
    --view.postedTabChanges;
    list.tabChange();
}

QStringList Fixture::captions() const
{
    QStringList out;
    for (const auto &m : ui.messages)
        out.append(m.caption);
    return out;
}

void fileNew(Fixture &f)
{
    tvm::FileChoicesBoxes choices(f.ui);
    f.list.files().fileNew(choices);
}

void fileOpen(Fixture &f)
{
    tvm::FileChoicesBoxes choices(f.ui);
    f.list.files().fileOpen(choices);
}

void fileSaveAs(Fixture &f)
{
    tvm::FileChoicesBoxes choices(f.ui);
    f.list.files().fileSaveAs(choices);
}

}  // namespace tvm_test
