// The program entry: the application object, the fonts, the system UI, the globals, and
// the main procedure.
#include "DisplayOrvande.h"
#include "SignalExit.h"

#include "ui/Fonts.h"
#include "ui/QtSystemUi.h"
#include "report/PageFolder.h"
#include "teamdata/Globals.h"

#include <tvm/Version.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavimar"));
    QApplication::setApplicationVersion(QStringLiteral(TVM_VERSION_STRING));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tavimar.Tavimar"));
    // The main procedure ends the run itself, after Exit or the main window's close.
    QApplication::setQuitOnLastWindowClosed(false);
    tvm::installFontSubstitutions();

    tvm::QtSystemUi ui;
    tvm::Globals g(ui);
    tvm::SignalExit signalExit(g);   // SIGTERM, SIGINT and SIGHUP end the run as Exit does
    (void)tvm::PageFolder::removeStale();   // page images of runs that crashed or were killed
    return tvm::DISPLAYORVANDE(g);
}
