#pragma once

// Team files for tests and benchmarks, written through the program's own file layer: one
// roster type for what a stored roster holds, and one builder that writes a whole file in a
// single transaction.

#include "teamdata/RosterRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tvm_test {

// What one stored roster holds. Texts are kept as typed; what is left empty stays blank (or
// zero) in the record.
struct RosterContents
{
    QString name{};  // the roster name
    QString opponent{};
    QString date{};   // a day number's digits (storedDate()), empty for none
    QString score{};  // the match score
    QString winLoss{};
    std::uint8_t deleted = 0;  // the deleted flag
    // The player grid game by game: game 1's rows 1..15, then game 2's, and so on. A shorter
    // list leaves the rest of the grid blank; an empty text leaves its cell blank.
    QStringList players{};
    QStringList gameScores{};      // the scores of games 1..5
    std::int32_t createdDate = 0;  // the creation and last-save stamps
    std::int32_t createdTime = 0;
    std::int32_t changedDate = 0;
    std::int32_t changedTime = 0;
};

inline constexpr int kGridRows = 15;
inline constexpr int kGridGames = 9;
inline constexpr int kGridCells = kGridRows * kGridGames;
// The index in RosterContents::players of the cell at row (1..15) of game (1..9).
constexpr int gridIndex(int row, int game) { return (game - 1) * kGridRows + row - 1; }

// The record of a roster, as a save leaves it: the fields set, the keys composed.
tvm::RosterRecord rosterRecord(const RosterContents &roster);

// The stored date text of a date, and of a date typed as the roster form takes it ("3/5/24"); empty for
// a text that is no date.
QString storedDate(const QDate &date);
QString storedDate(const QString &typed);

// A list of texts from plain literals.
QStringList strs(std::initializer_list<const char *> texts);

// Two rosters, "Varsity" against the Eagles and "JV" against the Bears, on consecutive days.
std::vector<RosterContents> varsityAndJv();

// A team file on disk. The records are added in the order given, all of them in one
// transaction, after the header record (unless withoutHeader()); write() creates the file
// anew and leaves it closed.
class TeamFileBuilder
{
public:
    explicit TeamFileBuilder(QString path);

    TeamFileBuilder &withoutHeader();
    // Rosters added from here on get created and changed stamps of their own in the order
    // they are added: day firstDay + n at time firstTime + n for the n-th roster. Stamps a
    // roster brings itself are replaced.
    TeamFileBuilder &stampInOrder(std::int32_t firstDay, std::int32_t firstTime);
    TeamFileBuilder &add(const RosterContents &roster);
    TeamFileBuilder &add(const std::vector<RosterContents> &rosters);
    // A record stored byte for byte as given.
    TeamFileBuilder &addRecord(const tvm::RosterRecord &record);
    // count records with every text blank and every number zero.
    TeamFileBuilder &addBlank(int count);

    // False when the file could not be written; error() says why (and a warning in the log).
    [[nodiscard]] bool write();
    QString error() const { return m_error; }
    // The positions of the records added (the header left out), in the order added.
    const std::vector<std::int64_t> &positions() const { return m_positions; }

private:
    QString m_path;
    bool m_header = true;
    bool m_stamp = false;
    std::int32_t m_firstDay = 0;
    std::int32_t m_firstTime = 0;
    int m_stamped = 0;
    std::vector<tvm::RosterRecord> m_records;
    std::vector<std::int64_t> m_positions;
    QString m_error;
};

// A team file of the header record and the rosters, in that order.
[[nodiscard]] bool writeTeamFile(const QString &path, const std::vector<RosterContents> &rosters);

// Damage for the tests of damaged files: the page numbers of the roster table's leaf pages in
// file order, and one page of the file overwritten with zeros.
QList<int> tableLeafPages(const QString &path);
[[nodiscard]] bool zeroPage(const QString &path, int page);

}  // namespace tvm_test
