#include "Dialogs.h"

#include "LayoutTable.h"

#include "core/SystemUi.h"
#include "ui/Fonts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace tvm {

void noRostersNotice(SystemUi &ui)
{
    QDialog dialog(ownerWindow(ui));
    dialog.setWindowTitle(QObject::tr("No Rosters to Edit Screen"));
    dialog.setWindowFlags(boxWindowFlags);
    dialog.setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(dialog.font());

    layout.add(textControl(&dialog, QObject::tr("There are no Rosters to Edit or Delete."),
                           layoutFont(Face::Window, 11, true)),
               10, 9);
    runOkBox(dialog, layout, QObject::tr("OK"), QStringLiteral("okButton"), QRectF(78, 32, 35, 14),
             QSizeF(198, 56));
}

}  // namespace tvm
