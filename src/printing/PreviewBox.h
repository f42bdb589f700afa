#pragma once

#include "ui/DialogUnits.h"
#include "ui/Fonts.h"

#include <QDialog>
#include <QString>

namespace tvm::previewBoxes {

// The preview's small boxes (Jump to a Report Page, Change the Report Display): a title bar
// without buttons, the window face at 10 points and a fixed size in dialog units.
inline constexpr Qt::WindowFlags kPreviewBoxFlags = Qt::Dialog | Qt::CustomizeWindowHint
                                                    | Qt::WindowTitleHint;

// Names, titles and sizes window; returns the units its controls are placed in.
inline DialogUnits setUpPreviewBox(QDialog &window, const QString &name, const QString &title, int width,
                                   int height)
{
    window.setObjectName(name);
    window.setWindowTitle(title);
    window.setFont(layoutFont(Face::Window, 10));
    const DialogUnits du(window.font());
    window.setFixedSize(du.x(width), du.y(height));
    return du;
}

}  // namespace tvm::previewBoxes
