#include "CheckError.h"

#include "Globals.h"

#include "platform/ErrorState.h"
#include "platform/SystemUi.h"

namespace tvm {

namespace {

// The description of the last error; a driver error also names SQLite's own message and code.
QString describe(const ErrorState &error)
{
    QString description = error.text.isEmpty() ? ErrorState::standardText(error.code) : error.text;
    if (error.code == Error::FileSystem && !error.driverText.isEmpty()) {
        description += QStringLiteral(": ") + error.driverText;
        if (!error.driverCode.isEmpty())
            description += QStringLiteral(" (") + error.driverCode + QLatin1Char(')');
    }
    return description;
}

}  // namespace

void CHECKERROR(SystemUi &ui, const ErrorState &error, const QString &caption)
{
    if (!error.failed())
        return;
    ui.message(QStringLiteral("          ") + describe(error), caption, SystemUi::Icon::Exclamation,
               SystemUi::Ok, SystemUi::Ok);
}

void CHECKERROR(Globals &g, const QString &caption)
{
    CHECKERROR(g.ui, g.error, caption);
}

}  // namespace tvm
