#include "Dialogs.h"

#include "LayoutTable.h"

#include "core/SystemUi.h"
#include "ui/Fonts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace tvm {

bool deleteWarning(SystemUi &ui)
{
    QDialog dialog(ownerWindow(ui));
    dialog.setWindowTitle(QObject::tr("Delete Check"));
    dialog.setWindowFlags(boxWindowFlags);
    dialog.setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(dialog.font());

    const QFont big = layoutFont(Face::Window, 11, true);
    layout.add(textControl(&dialog, QObject::tr("Are you sure you want to delete"), big), 20, 12);
    layout.add(textControl(&dialog, QObject::tr("this game?"), big), 67, 28);
    QPushButton *ok = okCancelButtons(dialog, layout, {41, 55}, {109, 55}, {35, 14}, {36, 14});
    layout.place();
    dialog.setFixedSize(layout.size(185, 78));
    centreOverParent(dialog);

    ok->setDefault(true);
    ok->setFocus(Qt::OtherFocusReason);

    // Escape, the keyboard's window-close command and Cancel all reject.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tvm
