#pragma once

#include <QString>

class QWidget;

namespace tvm {

// The program's help viewer over the help document in the resources (":/help/tvm.html").
// topic: empty = contents, "?" = keyword search with an empty keyword, "~id" = the topic
// whose anchor is id (e.g. "~quiladd"). Shown non-modally and reused between calls.
void showHelpViewer(QWidget *parent, const QString &topic);

}  // namespace tvm
