#pragma once

#include <QString>

#include <functional>

namespace tvm {

class MatchList;
struct SeasonRecord;
class SystemUi;
class TeamFile;

// Reports > Season Record: the win-loss over the rosters the coach chooses (one roster name or
// all, a range of match days), counted from the team file on disk. The window
// ("seasonRecordWindow") is modal and closes with Escape or Close. Controls by objectName:
// "rosterChoice", "fromDate", "toDate" and "message" as in Playing Time; "overall" (the
// win-loss), "streak", "lastFive", "notes" (the rosters counted from their scores, without a
// result, or whose win/loss the scores contradict); the sheet "recordTabs" with the tables
// "rosterTable", "opponentTable", "monthTable" and "matchTable" (every match counted, by date,
// with its result and where it comes from); "printButton" (printReport gets what the counts
// cover, as the printed pages name it, and the record) and "closeButton".
using PrintSeasonRecord = std::function<void(const QString &selection, const SeasonRecord &record)>;
void showSeasonRecord(SystemUi &ui, const TeamFile &file, MatchList &list,
                      const PrintSeasonRecord &printReport);

}  // namespace tvm
