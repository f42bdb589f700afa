/*
 * Brings the players of a list file into a team file's roster and answers with text and an exit
 * code. The list is read and its columns are settled first, then the grid names are collected, and
 * only then is the team file opened for the import itself, so an unusable list is refused early.
 * The plan is complete before a write, and the write, the printed rows and the totals all come
 * from it. Each refusal passes through one lambda, and output is filled only after the last step
 * that can fail.
 */
#include "CommandLineImport.h"

#include "CommandLine.h"

#include "core/ErrorState.h"
#include "season/PlayerImport.h"
#include "season/SeasonRosters.h"
#include "teamdata/FixedText.h"
#include "teamdata/ReportFailure.h"
#include "teamdata/TeamFile.h"

#include <QFileInfo>

#include <memory>
#include <set>

namespace tvm {

namespace {

constexpr int kFailed = 1;

// One row of the plan as the command line prints it.
QString planLine(const ImportRow &row)
{
    // A row without a shown name still gets its line, so the output matches the list row for row.
    const QString name = row.player.shownName().isEmpty() ? QStringLiteral("(no name)")
                                                          : row.player.shownName();
    QString verb;
    switch (row.action) {
    case ImportRow::Action::Add:
        verb = QStringLiteral("add");
        break;
    case ImportRow::Action::Change:
        verb = QStringLiteral("change");
        break;
    case ImportRow::Action::Skip:
        verb = QStringLiteral("skip");
        break;
    }
    return QStringLiteral("line %1: %2 %3").arg(row.line).arg(verb, name)
           + (row.note.isEmpty() ? QString() : QStringLiteral(" (") + row.note + QLatin1Char(')'))
           + QLatin1Char('\n');
}

}  // namespace

int runCommandLineImport(const CommandLine &line, QString &output, QString &error)
{
    // Sets the text and hands back the code, so a failing step can end with a single return.
    const auto fail = [&error](const QString &why) {
        error = QStringLiteral("tavimar: ") + why + QLatin1Char('\n');
        return kFailed;
    };
    const QString listName = QFileInfo(line.importFile).fileName();
    PlayerListFile list;
    QString why;
    if (!readPlayerList(line.importFile, list, why))
        return fail(why);
    const ImportColumns columns = guessColumns(list.header);
    // Here arg works on the literal alone; a "%1" in the file name stays as it is.
    if (!columns.hasName())
        return fail(
            listName
            + QStringLiteral(": no column holds the names (the header reads \u201C%1\u201D); name one "
                             "Name, or First Name and Last Name")
                  .arg(list.header.join(QStringLiteral(", "))));

    // The names the rosters' cells hold, which players new to the team roster keep as grid names.
    std::set<QString> named;
    if (!readLiveRosters(
            line.teamFile,
            [&named](const RosterRecord &record) {
                for (const auto &row : record.positionGrid)
                    for (const Text<20> &cell : row)
                        if (!cell.isBlank())
                            named.insert(cell.get());
            },
            why))
        return fail(why);
    // The set has dropped repeated names and sorted the rest.
    QStringList rosterNames;
    for (const QString &name : named)
        rosterNames << name;

    // The file reports its failures in state. State and buffer are declared before the file, so
    // they outlive it.
    ErrorState state;
    auto buffer = std::make_unique<RosterRecord>();
    TeamFile file(state, *buffer);
    file.setName(line.teamFile);
    // Opened as the program opens it: while the program has the file open, it is refused here.
    if (!file.open(line.dryRun ? (OpenMode::ReadOnly | OpenMode::DenyNone) : OpenMode::Default))
        return fail(line.teamFile + QStringLiteral(": ") + describeError(state));
    TeamRoster roster;
    if (!readTeamRoster(file, roster)) {
        // The text is made before the close, while state still holds this failure.
        why = line.teamFile + QStringLiteral(": ") + describeError(state);
        file.close();
        return fail(why);
    }
    const ImportPlan plan = planImport(list, columns, roster, rosterNames);
    // A plan that only skips rows writes nothing and still returns 0.
    if (!line.dryRun && plan.added + plan.changed > 0 && !writeTeamRoster(file, plan.roster)) {
        why = line.teamFile + QStringLiteral(": the team roster was not written: ") + describeError(state);
        file.close();
        return fail(why);
    }
    file.close();

    for (const ImportRow &row : plan.rows)
        output += planLine(row);
    const QString teamName = QFileInfo(line.teamFile).fileName();
    const QString of = QStringLiteral(" of %1 players of %2").arg(plan.rows.size()).arg(listName);
    if (line.dryRun)
        output += QStringLiteral("Would add %1, change %2 and skip %3")
                      .arg(plan.added)
                      .arg(plan.changed)
                      .arg(plan.skipped)
                  + of + QStringLiteral(" in ") + teamName
                  + QStringLiteral("; nothing was written (--dry-run)\n");
    else
        output += QStringLiteral("Added %1, changed %2 and skipped %3")
                      .arg(plan.added)
                      .arg(plan.changed)
                      .arg(plan.skipped)
                  + of + QStringLiteral(" in ") + teamName + QLatin1Char('\n');
    return 0;
}

}  // namespace tvm
