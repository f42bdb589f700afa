#pragma once

#include <QString>

namespace tvm {

// What the match list model asks of the main window: the sheet of tabs, the list's
// selection, the title, and events posted to the window's own queue. The model never
// touches a widget; the main window implements this, and tests and benchmarks may use
// a headless one. Tabs are 1-based: tab 1 is "ALL" (control 17), tab i + 2 is the tab of
// distinct roster name i (0-based; control 18 + i).
inline constexpr int kAllTab = 1;             // the "ALL" tab
inline constexpr int kFirstNameTab = 2;       // the tab of the first roster name
inline constexpr int kTabControlOffset = 16;  // tab k is the sheet's control 16 + k

class BrowserView
{
public:
    virtual ~BrowserView() = default;

    virtual int tabCount() const = 0;
    virtual void appendTab() = 0;         // a new tab at the end, shown, empty text
    virtual void removeTab(int tab) = 0;  // destroys that tab (the model removes the last)
    virtual void setTabText(int tab, const QString &text) = 0;
    virtual QString tabText(int tab) const = 0;
    virtual int selectedTab() const = 0;
    virtual void selectTab(int tab) = 0;  // selects without running the tab change
    virtual void postTabChange() = 0;     // queued: the tab change runs for the selected tab

    virtual int selectedRow() const = 0;  // 1-based, 0 = none
    virtual void selectRow(int row) = 0;  // 0 clears the selection
    virtual void listReset() = 0;         // active table, order or format changed: redraw all
    virtual void redisplay() = 0;         // redraw the current roster's controls

    virtual void setWindowTitleText(const QString &title) = 0;
    virtual void postNewTeamFile() = 0;  // queued: File > New Team File runs next
};

}  // namespace tvm
