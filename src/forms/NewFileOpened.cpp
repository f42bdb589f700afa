#include "Dialogs.h"

#include "LayoutTable.h"

#include "core/SystemUi.h"
#include "ui/Fonts.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace tvm {

namespace {

struct Line
{
    double y;
    const char *text;
};
// The notice's lines at x 12, as the coach reads them; the default file name is fixed text
// since the notice only follows the creation of that file.
constexpr Line kLines[] = {
    {27, "A New Team File was opened using the name"},
    {37, "'team1.tvm'.   "},
    {57, "If you would like to rename this file, use the File"},
    {67, "Menu command 'Save Team File As..' and give"},
    {77, "the file a different name."},
    {97, "If you would like to open an existing file, use the"},
    {107, "File Menu command 'Open Team File'."},
    {127, "When you open this program in the future, it will"},
    {137, "automatically open the last Team file you used."},
};

}  // namespace

void newFileNotice(SystemUi &ui)
{
    QDialog dialog(ownerWindow(ui));
    dialog.setWindowTitle(QObject::tr("New File Opened"));
    dialog.setWindowIcon(QIcon(QStringLiteral(":/images/ghole.ico")));
    dialog.setWindowFlags(boxWindowFlags);
    dialog.setFont(layoutFont(Face::Window, 8, true));
    LayoutTable layout(dialog.font());

    layout.add(
        textControl(&dialog, QObject::tr("First Time User"), layoutFont(Face::Heading, 14, true), redColour),
        60, 8);
    for (const Line &line : kLines)
        layout.add(textControl(&dialog, QString::fromLatin1(line.text), dialog.font()), 12, line.y);

    runOkBox(dialog, layout, QObject::tr("&OK"), QStringLiteral("OK"), QRectF(80, 157, 40, 14),
             QSizeF(202, 180));
}

}  // namespace tvm
