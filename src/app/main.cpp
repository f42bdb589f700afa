// The program entry: the command line, the application object, the fonts, the system UI,
// the UI service, and the main procedure (which holds the team file).
#include "CommandLine.h"
#include "CommandLineExport.h"
#include "CommandLineImport.h"
#include "Program.h"

#include "report/PageFolder.h"
#include "ui/Fonts.h"
#include "ui/QtSystemUi.h"

#include <tvm/Version.h>

#include <QApplication>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

void print(const QString &output, const QString &error)
{
    std::fputs(output.toLocal8Bit().constData(), stdout);
    std::fputs(error.toLocal8Bit().constData(), stderr);
}

void print(const tvm::CommandLine &line) { print(line.output, line.error); }

// An export runs without a window and without a display: the page fonts and the PDF
// writer need the GUI application, on the offscreen platform.
int exportWithoutWindow(int argc, char *argv[], const tvm::CommandLine &line)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tavimar"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TVM_VERSION_STRING));
    tvm::installFontSubstitutions();
    QString output;
    QString error;
    const int code = tvm::runCommandLineExport(line, output, error);
    print(output, error);
    return code;
}

}  // namespace

int main(int argc, char *argv[])
{
    // --help, --version and a line not understood need no display, so they are answered
    // before the application exists; a line with Qt's own options (-style, -platform, ...)
    // waits for the application, which takes those out first.
    const tvm::CommandLine early = tvm::parseCommandLine(argumentsOf(argc, argv));
    if (!early.run && !early.forQt) {
        print(early);
        return early.exitCode;
    }
    if (early.run && early.exportKind != tvm::CommandLine::Export::None)
        return exportWithoutWindow(argc, argv, early);
    if (early.run && !early.importFile.isEmpty()) {
        const QCoreApplication app(argc, argv);
        QString output;
        QString error;
        const int code = tvm::runCommandLineImport(early, output, error);
        print(output, error);
        return code;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavimar"));
    QApplication::setApplicationVersion(QStringLiteral(TVM_VERSION_STRING));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tavimar.Tavimar"));
    const tvm::CommandLine line = tvm::parseCommandLine(QCoreApplication::arguments());
    if (!line.run) {
        print(line);
        return line.exitCode;
    }
    // The main procedure ends the run itself, after Exit or the main window's close.
    QApplication::setQuitOnLastWindowClosed(false);
    tvm::installFontSubstitutions();

    tvm::QtSystemUi ui;
    (void)tvm::PageFolder::removeStale();  // page images of runs that crashed or were killed
    return tvm::runProgram(ui, line.teamFile);
}
