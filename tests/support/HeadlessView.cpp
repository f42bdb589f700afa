/*
 * Keeps the tabs as a plain string list, where tab t is entry t - 1.
 */
#include "HeadlessView.h"

#include <QtTest>

namespace tvm_test {

void HeadlessView::removeTab(int t)
{
    // QVERIFY2 returns on failure, so the list stays untouched. Tab 1 cannot be removed.
    QVERIFY2(t > 1 && t <= tabs.size(), "removing a tab that does not exist");
    tabs.removeAt(t - 1);
    if (tab > tabs.size())
        tab = static_cast<int>(tabs.size());
}

void HeadlessView::setTabText(int t, const QString &text)
{
    QVERIFY2(t >= 1 && t <= tabs.size(), "naming a tab that does not exist");
    tabs[t - 1] = text;
}

QString HeadlessView::tabText(int t) const { return t >= 1 && t <= tabs.size() ? tabs[t - 1] : QString(); }

void HeadlessView::selectTab(int t)
{
    if (t >= 1 && t <= tabs.size())
        tab = t;
}

}  // namespace tvm_test
