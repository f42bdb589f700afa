#include "ReportPreview.h"

#include "ReportPreviewWindow.h"

#include "core/SystemUi.h"
#include "teamdata/Globals.h"

namespace tvm {

void REPORTPREVIEW(Globals &g, const QStringList &PRINTPREVIEWQUEUE)
{
    g.GLOBALRESPONSE = 2;
    if (PRINTPREVIEWQUEUE.isEmpty())
        return;   // nothing to show, so nothing to print
    ReportPreviewWindow window(PRINTPREVIEWQUEUE, g.ui.parentWindow());
    window.exec();
    g.GLOBALRESPONSE = window.printChosen() ? 1 : 2;
}

}  // namespace tvm
