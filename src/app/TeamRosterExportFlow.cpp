/*
 * Runs the export as a chain of early returns: a cancelled dialog or a declined replacement ends
 * it silently, a refusal or failed write ends it with a message.
 */
#include "TeamRosterExportFlow.h"

#include "core/SystemUi.h"
#include "season/TeamRosterExport.h"

#include <QDir>
#include <QFileInfo>

namespace tvm {

void exportTeamRoster(SystemUi &ui, const QString &teamFile, const TeamRoster &players)
{
    const QString caption = QStringLiteral("Export Team Roster");
    QString chosen = ui.saveFileName(caption, QStringLiteral("Team Roster.csv"),
                                     QStringLiteral("CSV (UTF-8)|*.csv"));
    if (chosen.isEmpty())
        return;
    // Comes before the checks so that they test the name really written: "roster" becomes
    // "roster.csv", "roster.txt" stays.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".csv");
    const QFileInfo target(chosen);
    // Canonical paths resolve symbolic links and "..", so another spelling of the open file is
    // caught too. They are empty for missing files, which would compare equal without the exists()
    // test.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(teamFile).canonicalFilePath()) {
        ui.message(QStringLiteral("This is the team file that is open now. To export the team roster, choose "
                                  "another name."),
                   caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return;
    }
    if (target.exists()
        && ui.message(chosen + QStringLiteral(" already exists. Replace it?"), caption,
                      SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
               != SystemUi::Yes)
        return;
    QString why;
    if (!writeTeamRosterCsv(players, chosen, why)) {
        ui.message(QStringLiteral("The team roster could not be exported: ") + why + QLatin1Char('.'),
                   caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return;
    }
    // The path is filled in last, so a "%1" within it is not taken for a placeholder.
    ui.message(QStringLiteral("Wrote the team roster of %1 players to %2")
                   .arg(players.size())
                   .arg(QDir::toNativeSeparators(target.absoluteFilePath())),
               caption, SystemUi::Icon::Information, SystemUi::Ok, SystemUi::Ok);
}

}  // namespace tvm
