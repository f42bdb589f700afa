#include "Fonts.h"

#include <QFontDatabase>

namespace tvm {

QString faceFamily(Face face)
{
    switch (face) {
    case Face::Window:
        return QStringLiteral("MS Sans Serif");
    case Face::Heading:
        return QStringLiteral("Arial");
    case Face::Display:
        return QStringLiteral("Impact");
    }
    return QStringLiteral("Arial");
}

void installFontSubstitutions()
{
    QFont::insertSubstitution(faceFamily(Face::Window), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(faceFamily(Face::Heading), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(faceFamily(Face::Display), QStringLiteral("Liberation Sans Narrow"));
}

QFont layoutFont(Face face, double pointSize, bool bold, bool italic)
{
    QFont f(faceFamily(face));
    f.setPointSizeF(pointSize);
    // The display face has no regular weight of its own; its stand-in is drawn bold.
    f.setBold(bold || face == Face::Display);
    f.setItalic(italic);
    return f;
}

}  // namespace tvm
