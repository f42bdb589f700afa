#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace tvm {

class HelpWindow;

// The program's help viewer over the help document in the resources (":/help/tvm.html").
// topic: empty = contents, "?" = keyword search with an empty keyword, "~id" = the topic
// whose anchor is id (e.g. "~quiladd"). Shown non-modally and reused between calls: one per
// owner window, found again among its children; with no owner, the one `unowned` keeps.
void showHelpViewer(QWidget *parent, const QString &topic, QPointer<HelpWindow> &unowned);
// The same, for callers that never show help without an owner window.
void showHelpViewer(QWidget *parent, const QString &topic);

}  // namespace tvm
