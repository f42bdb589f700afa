#pragma once

#include <QFont>
#include <QString>

namespace tvm {

// The program's layouts name Windows fonts; map them to the installed Liberation fonts.
// Call once after the QApplication exists.
void installFontSubstitutions();

// A font by the layouts' own terms: family, point size, bold, italic.
QFont layoutFont(const QString &family, double pointSize, bool bold = false, bool italic = false);

}  // namespace tvm
