#include "ExportOutput.h"
#include "ExportText.h"
#include "RosterExport.h"
#include "SeasonRecord.h"

#include <string>

namespace tvm {

bool countSeasonRecord(const QString &teamFile, const RosterSelection &selection, SeasonRecord &record,
                       int &rosters, QString &why)
{
    SeasonRecordCounter counter;
    if (!readSelectedRosters(
            teamFile, selection, [&](const RosterRecord &r) { counter.add(r); }, why))
        return false;
    record = counter.result();
    rosters = counter.rosters();
    return true;
}

bool exportSeasonRecordCsv(const QString &teamFile, const RosterSelection &selection, const QString &out,
                           ExportCounts &counts, QString &why)
{
    counts = {};
    SeasonRecord record;
    int rosters = 0;
    // The file is read whole first: a team file that does not read leaves nothing beside OUT.
    if (!countSeasonRecord(teamFile, selection, record, rosters, why))
        return false;
    std::string text;
    for (const char *column : seasonRecordColumns()) {
        if (!text.empty())
            text.push_back(',');
        text += column;
    }
    text += "\r\n";
    for (const SeasonRecordRow &row : seasonRecordRows(record)) {
        text += row.table;
        text.push_back(',');
        appendCsvField(text, row.name.toStdString());
        if (row.line) {
            for (const int n : seasonRecordCounts(*row.line)) {
                text.push_back(',');
                text += std::to_string(n);
            }
        } else {
            text.append(seasonRecordColumns().size() - 2, ',');
        }
        text += "\r\n";
        ++counts.rows;
    }
    counts.rosters = rosters;
    ExportOutput file(out);
    return file.open(why) && file.write(text.data(), text.size(), why) && file.commit(why);
}

}  // namespace tvm
