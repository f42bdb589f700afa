#include "ReportFailure.h"

#include "core/ErrorState.h"
#include "core/SystemUi.h"

namespace tvm {

// The description of the last error; a driver error also names SQLite's own message and code,
// a file refused for objects of its own names them.
QString describeError(const ErrorState &error)
{
    // SQLite and the file layer both call this "Access Denied", which tells the coach nothing.
    if (error.cause == ErrorCause::MovedWhileOpen)
        return QStringLiteral("File Moved, Renamed or Deleted While Open");
    QString description = error.text.isEmpty() ? ErrorState::standardText(error.code) : error.text;
    if (error.cause == ErrorCause::ForeignObjects && !error.detail.isEmpty())
        description += QStringLiteral(" (database objects that Tavimar does not make: ") + error.detail
                       + QLatin1Char(')');
    if (error.code == Error::FileSystem && !error.driverText.isEmpty()) {
        description += QStringLiteral(": ") + error.driverText;
        if (!error.driverCode.isEmpty())
            description += QStringLiteral(" (") + error.driverCode + QLatin1Char(')');
    }
    return description;
}

void reportFailure(SystemUi &ui, const ErrorState &error, const QString &caption)
{
    if (!error.failed())
        return;
    ui.message(QStringLiteral("          ") + describeError(error), caption, SystemUi::Icon::Exclamation,
               SystemUi::Ok, SystemUi::Ok);
}

}  // namespace tvm
