#pragma once

#include "ScoreReading.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tvm {

struct RosterRecord;

// Where a match's counted result comes from.
enum class ResultSource {
    Entered,     // the win/loss the coach typed, which always wins: forfeits and shortened matches exist
    MatchScore,  // no win/loss readable: the match score's ("3-1" a win)
    GameScores,  // neither: the games the game scores give
    None,        // nothing gives one: the match is listed, but in no win-loss
};

// One roster as the season record counts it.
struct CountedMatch
{
    QByteArray rawRoster;  // the stored names' bytes, trailing blanks left out
    QByteArray rawOpponent;
    QString rosterName;
    QString opponent;
    QString matchScore;
    QString winLoss;
    std::int32_t day = 0;  // 0 without a date
    MatchResult result = MatchResult::None;
    ResultSource source = ResultSource::None;
    // What the match score gives, else the game scores; None when neither reads.
    MatchResult scoresSay = MatchResult::None;
    int gamesWon = 0;  // from the match score, else from the game scores
    int gamesLost = 0;
    int pointsFor = 0;  // the game scores added up
    int pointsAgainst = 0;
    bool unreadScore = false;  // a match score typed that reads as no score ("abc", "25-")

    // The win/loss typed and the scores give different results; the typed one is counted.
    bool disagrees() const
    {
        return source == ResultSource::Entered && scoresSay != MatchResult::None && scoresSay != result;
    }
};
CountedMatch countMatch(const RosterRecord &record);

// One line of a table of the record: the matches it covers and what they add up to.
struct RecordLine
{
    QString name;    // roster name, opponent or month ("2024-09", "" for no date)
    QByteArray raw;  // the stored bytes of a roster name or an opponent
    int matches = 0;
    int wins = 0;
    int losses = 0;
    int ties = 0;
    int noResult = 0;
    int gamesWon = 0;
    int gamesLost = 0;
    int pointsFor = 0;
    int pointsAgainst = 0;

    void add(const CountedMatch &match);
    // "12-4", "12-4-1" with ties.
    QString winLossText() const;
};

struct SeasonRecord
{
    RecordLine overall;
    std::vector<RecordLine> byRoster;    // roster names in character-code order
    std::vector<RecordLine> byOpponent;  // opponents likewise
    std::vector<RecordLine> byMonth;     // oldest month first, "" (no date) last
    // Every match counted: by date, the same day in the file's order, undated ones last.
    std::vector<CountedMatch> matches;
    // The run of equal results at the end of the dated matches with a result.
    MatchResult streak = MatchResult::None;
    int streakLength = 0;
    // Those matches' last five results, the oldest first.
    std::vector<MatchResult> lastFive;

    int disagreeing() const;  // matches whose typed win/loss the scores contradict
};

// A roster name or an opponent as the window and the page show it: "(none)" for a blank one.
QString shownName(const QString &name);
// "September 2024" for "2024-09", "No date" for "".
QString monthTitle(const QString &month);
// Where a match's result comes from, in the coach's words: "as typed", "from the match score",
// "from the game scores", "no result", "as typed; the scores say L", with "; the match score
// "abc" is no score" after it where that is so.
QString resultHow(const CountedMatch &match);

// "W", "L", "T", "" for no result.
QString resultLetter(MatchResult result);
// "W3", "" without a streak.
QString streakText(const SeasonRecord &record);
// "W W L W T", the oldest first.
QString lastFiveText(const SeasonRecord &record);

// Counts the record roster by roster; the caller chooses the rosters.
class SeasonRecordCounter
{
public:
    void add(const RosterRecord &record) { m_matches.push_back(countMatch(record)); }
    int rosters() const { return static_cast<int>(m_matches.size()); }
    SeasonRecord result() const;

private:
    std::vector<CountedMatch> m_matches;  // in the order added
};

// The season record's table, as the CSV file and the workbook's sheet hold it: one row per
// line (table "overall", "roster", "opponent", "month"; a month as yyyy-mm, "no date"), then
// "streak" and "last_five" with their text in the name column and no counts.
const std::vector<const char *> &seasonRecordColumns();
struct SeasonRecordRow
{
    const char *table;
    QString name;
    const RecordLine *line;  // null for the streak and the last five
};
std::vector<SeasonRecordRow> seasonRecordRows(const SeasonRecord &record);
// A line's counts in the order of seasonRecordColumns() after table and name.
std::vector<int> seasonRecordCounts(const RecordLine &line);

}  // namespace tvm
