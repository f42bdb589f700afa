/*
 * Runs a command-line tool to its end and returns what it printed.
 */
#include "PdfTools.h"

#include <QProcess>
#include <QStandardPaths>

namespace tvm_test {

QString popplerTool(const QString &tool, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return {};
    QProcess p;
    p.start(tool, arguments);
    // A tool that cannot start or runs past 30 seconds also ends here, as waitForFinished()
    // returns false.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace tvm_test
