#pragma once

#include "browser/BrowserView.h"

#include <QString>
#include <QStringList>

namespace tvm_test {

// The window as the model sees it: tabs as texts (tab 1 "ALL"), a selected row, and the
// posted events counted instead of queued.
class HeadlessView final : public tvm::BrowserView
{
public:
    QStringList tabs{QStringLiteral("ALL")};
    int tab = 1;
    int row = 0;
    QString title;
    int postedTabChanges = 0;
    int postedNewTeamFiles = 0;
    int listResets = 0;
    int redisplays = 0;

    int tabCount() const override { return static_cast<int>(tabs.size()); }
    void appendTab() override { tabs.append(QString()); }
    void removeTab(int t) override;
    void setTabText(int t, const QString &text) override;
    QString tabText(int t) const override;
    int selectedTab() const override { return tab; }
    void selectTab(int t) override;
    void postTabChange() override { ++postedTabChanges; }
    int selectedRow() const override { return row; }
    void selectRow(int r) override { row = r; }
    void listReset() override { ++listResets; }
    void redisplay() override { ++redisplays; }
    void setWindowTitleText(const QString &t) override { title = t; }
    void postNewTeamFile() override { ++postedNewTeamFiles; }
};

}  // namespace tvm_test
