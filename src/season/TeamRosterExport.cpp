#include "TeamRosterExport.h"

#include "ExportOutput.h"
#include "ExportText.h"

#include "teamdata/ReportFailure.h"
#include "teamdata/TeamFile.h"

#include <memory>

namespace tvm {

bool readTeamRosterOf(const QString &teamFile, TeamRoster &players, QString &why)
{
    ErrorState error;
    auto buffer = std::make_unique<RosterRecord>();
    TeamFile file(error, *buffer);
    file.setName(teamFile);
    // Read only and sharing everything: no lock of ours, so a running program keeps its own.
    if (!file.open(OpenMode::ReadOnly | OpenMode::DenyNone) || !readTeamRoster(file, players)) {
        why = teamFile + QStringLiteral(": ") + describeError(error);
        file.close();
        return false;
    }
    file.close();
    return true;
}

std::string teamRosterCsv(const TeamRoster &players)
{
    std::string out;
    for (std::size_t c = 0; c < kTeamRosterColumns.size(); ++c) {
        if (c > 0)
            out += ',';
        out += kTeamRosterColumns[c];
    }
    out += "\r\n";
    for (const TeamPlayer &p : players) {
        const std::array<QString, 6> fields = {
            p.number,    p.shownName(), p.gridName,
            p.positions, p.grade,       p.active ? QStringLiteral("yes") : QStringLiteral("no"),
        };
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0)
                out += ',';
            appendCsvField(out, fields[c].toStdString());
        }
        out += "\r\n";
    }
    return out;
}

bool writeTeamRosterCsv(const TeamRoster &players, const QString &out, QString &why)
{
    const std::string csv = teamRosterCsv(players);
    ExportOutput output(out);
    return output.open(why) && output.write(csv.data(), csv.size(), why) && output.commit(why);
}

}  // namespace tvm
