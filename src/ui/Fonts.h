#pragma once

#include <QFont>
#include <QString>

namespace tvm {

// The program's layouts name Windows fonts; map them to the installed Liberation fonts.
// Call once after the QApplication exists.
void installFontSubstitutions();

// The faces the layouts name: the window face of every dialog, list and entry, the heading
// face of titles and banners, and the report title's display face.
enum class Face { Window, Heading, Display };

// The family a face is named by in the layouts (mapped by installFontSubstitutions()).
QString faceFamily(Face face);

// A font by the layouts' own terms: face, point size, bold, italic. Made at each use, so it
// follows the substitutions and the font database of the moment.
QFont layoutFont(Face face, double pointSize, bool bold = false, bool italic = false);

}  // namespace tvm
