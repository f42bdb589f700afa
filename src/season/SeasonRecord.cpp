/*
 * Boils rosters down to a season's win-loss record and lays that record out as texts and table
 * rows. A roster's result is settled once, when it is added; result() then sorts a copy of the
 * counted matches by date and derives totals, groupings, streak and last five from that one list.
 * The counter itself stays as it was, so more rosters can be added and result() called again. The
 * table rows point into the finished record instead of copying its lines.
 */
#include "SeasonRecord.h"

#include "PlayingTime.h"
#include "SeasonRosters.h"

#include "teamdata/DayNumber.h"
#include "teamdata/RosterRecord.h"

#include <QDate>

#include <algorithm>
#include <map>

namespace tvm {

CountedMatch countMatch(const RosterRecord &record)
{
    CountedMatch m;
    m.rawRoster = record.rosterName.raw();
    m.rawOpponent = record.opponent.raw();
    m.rosterName = record.rosterName.get();
    m.opponent = record.opponent.get();
    m.matchScore = record.matchScore.get();
    m.winLoss = record.winLoss.get();
    m.day = storedDay(record);

    // Tally of the games won by each side. A level game adds its points but no game: 25-20, 20-25
    // and 15-10 give 2-1 in games and 60-55 in points.
    Score fromGames;
    bool anyGame = false;
    for (int game = 1; game <= kSeasonGames; ++game) {
        const auto score = scoreOf(record.gameScore(game).get());
        if (!score)
            continue;
        anyGame = true;
        m.pointsFor += score->ours;
        m.pointsAgainst += score->theirs;
        if (score->ours > score->theirs)
            ++fromGames.ours;
        else if (score->ours < score->theirs)
            ++fromGames.theirs;
    }
    // A match score of 0-0 says nothing: the game scores speak then.
    auto fromMatch = scoreOf(m.matchScore);
    // Has to be set before the reset below, or a readable 0-0 would be flagged as unreadable.
    m.unreadScore = !fromMatch && !m.matchScore.trimmed().isEmpty();
    if (fromMatch && fromMatch->ours + fromMatch->theirs == 0)
        fromMatch.reset();
    // One source supplies both numbers; the two are never mixed. The points still come from the
    // game scores alone, so a "3-1" with two game scores typed counts four games but the points of
    // just two.
    const Score games = fromMatch ? *fromMatch : fromGames;
    m.gamesWon = games.ours;
    m.gamesLost = games.theirs;
    m.scoresSay = fromMatch || anyGame ? resultOf(games) : MatchResult::None;

    // A typed result decides the match but leaves games and points alone: "Loss" beside "3-1"
    // counts as a loss with three games won, and scoresSay keeps the Win so that disagrees() can
    // report it.
    if (const MatchResult entered = readResult(m.winLoss); entered != MatchResult::None) {
        m.result = entered;
        m.source = ResultSource::Entered;
    } else if (m.scoresSay != MatchResult::None) {
        m.result = m.scoresSay;
        m.source = fromMatch ? ResultSource::MatchScore : ResultSource::GameScores;
    }
    return m;
}

// Each match raises exactly one of wins, losses, ties and noResult, so these four add up to
// matches. Games and points are added even when the match has no result.
void RecordLine::add(const CountedMatch &match)
{
    ++matches;
    switch (match.result) {
    case MatchResult::Win:
        ++wins;
        break;
    case MatchResult::Loss:
        ++losses;
        break;
    case MatchResult::Tie:
        ++ties;
        break;
    case MatchResult::None:
        ++noResult;
        break;
    }
    gamesWon += match.gamesWon;
    gamesLost += match.gamesLost;
    pointsFor += match.pointsFor;
    pointsAgainst += match.pointsAgainst;
}

// Matches without a result don't show here: five wins, two losses and one of those read "5-2".
QString RecordLine::winLossText() const
{
    QString text = QStringLiteral("%1-%2").arg(wins).arg(losses);
    if (ties > 0)
        text += QStringLiteral("-%1").arg(ties);
    return text;
}

int SeasonRecord::disagreeing() const
{
    return static_cast<int>(
        std::count_if(matches.begin(), matches.end(), [](const CountedMatch &m) { return m.disagrees(); }));
}

QString resultLetter(MatchResult result)
{
    switch (result) {
    case MatchResult::Win:
        return QStringLiteral("W");
    case MatchResult::Loss:
        return QStringLiteral("L");
    case MatchResult::Tie:
        return QStringLiteral("T");
    case MatchResult::None:
        break;
    }
    return {};
}

QString shownName(const QString &name) { return name.isEmpty() ? QStringLiteral("(none)") : name; }

QString monthTitle(const QString &month)
{
    // A day is added because QDate parses whole dates only. An empty month becomes "-01", which is
    // invalid and so takes the "No date" path.
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid())
        return QStringLiteral("No date");
    // Fixed English names keep the title the same under every locale. QDate counts months from 1,
    // hence the - 1 below.
    static const char *const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    return QString::fromLatin1(kMonths[first.month() - 1]) + QLatin1Char(' ') + QString::number(first.year());
}

QString resultHow(const CountedMatch &match)
{
    QString how = QStringLiteral("no result");
    switch (match.source) {
    case ResultSource::Entered:
        how = match.disagrees() ? QStringLiteral("as typed; the scores say ") + resultLetter(match.scoresSay)
                                : QStringLiteral("as typed");
        break;
    case ResultSource::MatchScore:
        how = QStringLiteral("from the match score");
        break;
    case ResultSource::GameScores:
        how = QStringLiteral("from the game scores");
        break;
    case ResultSource::None:
        break;
    }
    // Added whatever the source is, since an unreadable match score can stand beside a typed
    // result, readable game scores or nothing at all.
    if (match.unreadScore)
        how += QStringLiteral("; the match score \"%1\" is no score").arg(match.matchScore);
    return how;
}

QString streakText(const SeasonRecord &record)
{
    return record.streakLength > 0 ? resultLetter(record.streak) + QString::number(record.streakLength)
                                   : QString();
}

QString lastFiveText(const SeasonRecord &record)
{
    QStringList letters;
    for (const MatchResult r : record.lastFive)
        letters << resultLetter(r);
    return letters.join(QLatin1Char(' '));
}

namespace {

// Lines by stored bytes, in character-code order.
std::vector<RecordLine> linesByName(const std::vector<CountedMatch> &matches, QByteArray CountedMatch::*raw,
                                    QString CountedMatch::*name)
{
    // Keyed by the stored bytes, not the decoded text, so names with different bytes keep separate
    // lines even if they look alike. The map's order is also the order of the returned lines.
    std::map<QByteArray, RecordLine> lines;
    for (const CountedMatch &m : matches) {
        RecordLine &line = lines[m.*raw];
        // A line the lookup has just created holds no match yet, so the first match gives it its
        // name. This must come before add(), which raises the count.
        if (line.matches == 0) {
            line.raw = m.*raw;
            line.name = m.*name;
        }
        line.add(m);
    }
    std::vector<RecordLine> out;
    out.reserve(lines.size());
    for (auto &[key, line] : lines)
        out.push_back(std::move(line));
    return out;
}

QString monthOf(std::int32_t day)
{
    return day > 0 ? dateFromDayNumber(day).toString(QStringLiteral("yyyy-MM")) : QString();
}

}  // namespace

SeasonRecord SeasonRecordCounter::result() const
{
    SeasonRecord out;
    out.matches = m_matches;
    // Undated matches have no place in time: last, in the file's order.
    std::stable_sort(out.matches.begin(), out.matches.end(),
                     [](const CountedMatch &a, const CountedMatch &b) {
                         // Day 0 would otherwise sort ahead of every real date. When just one of
                         // the two is undated, a goes first if that one is b.
                         if ((a.day == 0) != (b.day == 0))
                             return b.day == 0;
                         return a.day < b.day;
                     });
    for (const CountedMatch &m : out.matches)
        out.overall.add(m);
    out.overall.name = QStringLiteral("ALL");
    out.byRoster = linesByName(out.matches, &CountedMatch::rawRoster, &CountedMatch::rosterName);
    out.byOpponent = linesByName(out.matches, &CountedMatch::rawOpponent, &CountedMatch::opponent);

    // Months in time order (yyyy-MM sorts so), no date last.
    std::map<QString, RecordLine> months;
    RecordLine undated;
    for (const CountedMatch &m : out.matches) {
        // Undated matches are kept out of the map because their empty key would sort first there,
        // while their line belongs at the end.
        RecordLine &line = m.day > 0 ? months[monthOf(m.day)] : undated;
        line.add(m);
    }
    for (auto &[month, line] : months) {
        line.name = month;
        out.byMonth.push_back(std::move(line));
    }
    if (undated.matches > 0)
        out.byMonth.push_back(std::move(undated));

    // Relies on the date order set above. Undated matches and those without a result are left out,
    // so they neither extend nor break a streak: W, W, no result, W gives W3.
    std::vector<MatchResult> timeline;
    for (const CountedMatch &m : out.matches) {
        if (m.day > 0 && m.result != MatchResult::None)
            timeline.push_back(m.result);
    }
    if (!timeline.empty()) {
        out.streak = timeline.back();
        // Walks back from the newest result to the first different one: L, W, W stops at the L
        // with a length of 2.
        for (auto it = timeline.rbegin(); it != timeline.rend() && *it == out.streak; ++it)
            ++out.streakLength;
    }
    // The minimum keeps the start inside the list: with three results all three are taken, with
    // none lastFive stays empty.
    out.lastFive.assign(timeline.end() - std::min<std::ptrdiff_t>(5, std::ssize(timeline)), timeline.end());
    return out;
}

const std::vector<const char *> &seasonRecordColumns()
{
    // The nine names after "table" and "name" must keep the order of seasonRecordCounts(), or
    // counts land under the wrong heading.
    static const std::vector<const char *> columns{"table",      "name",       "matches",       "wins",
                                                   "losses",     "ties",       "no_result",     "games_won",
                                                   "games_lost", "points_for", "points_against"};
    return columns;
}

std::vector<SeasonRecordRow> seasonRecordRows(const SeasonRecord &record)
{
    // The rows hold pointers to the record's lines, so the record must outlive them and its line
    // vectors must not change meanwhile. Every match is counted once in each of the four tables,
    // so summing a whole column counts it four times.
    std::vector<SeasonRecordRow> rows;
    rows.push_back({"overall", record.overall.name, &record.overall});
    for (const RecordLine &l : record.byRoster)
        rows.push_back({"roster", l.name, &l});
    for (const RecordLine &l : record.byOpponent)
        rows.push_back({"opponent", l.name, &l});
    for (const RecordLine &l : record.byMonth)
        rows.push_back({"month", l.name.isEmpty() ? QStringLiteral("no date") : l.name, &l});
    // No line stands behind this row and the next; check for null before asking for counts.
    rows.push_back({"streak", streakText(record), nullptr});
    rows.push_back({"last_five", lastFiveText(record), nullptr});
    return rows;
}

std::vector<int> seasonRecordCounts(const RecordLine &line)
{
    return {line.matches,  line.wins,      line.losses,    line.ties,         line.noResult,
            line.gamesWon, line.gamesLost, line.pointsFor, line.pointsAgainst};
}

}  // namespace tvm
