// A run of the whole program made as main() makes it, which opens a window by itself and
// then waits in it to be ended by a signal:
//   tvm_signalhelper preview <team file>   prints the rosters of the highlighted roster's
//                                          date and stays in the report preview
//   tvm_signalhelper form <team file>      opens the highlighted roster in the roster form
//                                          and types into it, without saving
// It prints "ready" once the window is up, and exits with 3 should the run ever end by
// itself. The settings go wherever XDG_CONFIG_HOME says.
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/SignalExit.h"
#include "core/Settings.h"
#include "report/PageFolder.h"
#include "ui/Fonts.h"
#include "ui/QtSystemUi.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "preview") != 0 && std::strcmp(argv[1], "form") != 0)) {
        std::fprintf(stderr, "usage: tvm_signalhelper preview|form <team file>\n");
        return 2;
    }
    const bool preview = std::strcmp(argv[1], "preview") == 0;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tvm::installFontSubstitutions();
    if (!tvm::settings::writeCurrentFile(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(tvm::settings::iniPath()));
        return 2;
    }

    tvm::QtSystemUi ui;
    (void)tvm::PageFolder::removeStale();

    tvm::Program::Options options;
    options.splashTimeoutMs = 150;
    tvm::Program program(ui, options);
    tvm::SignalExit signalExit(program.teamFile());
    program.start();

    // The command goes through the event loop, as a menu choice does; the window it opens
    // runs its own loop, in which the timer below sees it.
    QTimer::singleShot(0, &program, [&program, preview] {
        QAction *command = program.window().findChild<QAction *>(preview ? QStringLiteral("printRosterSheets")
                                                                         : QStringLiteral("rosterEdit"));
        if (command != nullptr)
            command->trigger();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&watch, preview] {
        QWidget *w = QApplication::activeModalWidget();
        if (w == nullptr
            || w->objectName()
                   != (preview ? QStringLiteral("showReportPreview") : QStringLiteral("rosterForm")))
            return;
        if (!preview) {
            auto *opponent = w->findChild<QLineEdit *>(QStringLiteral("opponentEdit"));
            if (opponent == nullptr)
                return;
            opponent->setFocus();
            opponent->setText(QStringLiteral("Typed, never saved"));
        }
        watch.stop();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    watch.start(20);
    program.exec();
    return 3;
}
