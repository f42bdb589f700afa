#pragma once

#include <QAbstractListModel>

#include "teamdata/PlayerNames.h"
#include "teamdata/TeamRoster.h"

#include <QHash>

#include <QByteArray>
#include <QString>

#include <vector>

namespace tvm {

struct ErrorState;
struct RosterRecord;
class ListNotices;

// Adds the queued player name (playerNames.buffer) to the player list when new and not
// blank; a refused insertion is told to notices as a failure to add a match.
void addQueuedPlayer(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames);
// Adds all 135 names of the record (column by column) that are new to playerNames; the
// names it adds are appended to added, when given (trimmed bytes).
void mergePlayerNames(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames,
                      const RosterRecord &record, std::vector<QByteArray> *added = nullptr);
// Adds the record's opponent to opponents when new and not blank, at the same moments the
// player names are merged; a refused insertion is reported as for a player name.
void mergeOpponent(ListNotices &notices, const ErrorState &error, NameTable &opponents,
                   const RosterRecord &record, std::vector<QByteArray> *added = nullptr);

// The names one roster form has added to the player list and the past opponents. The lists
// hold every name of every saved roster, so a name new to them was named by that form's record
// alone: once the form is left, the names its roster does not keep go again, and a name typed
// in a cancelled form (or corrected before Save) is not offered as a player no roster has.
class AddedNames
{
public:
    // mergePlayerNames() and mergeOpponent() of the record, remembering what they added.
    void merge(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames, NameTable &opponents,
               const RosterRecord &record);
    // Takes the names added back out of the lists, but those the saved record holds (none
    // when nothing was saved), and forgets them.
    void withdraw(PlayerNames &playerNames, NameTable &opponents, const RosterRecord *saved);

private:
    std::vector<QByteArray> m_players;
    std::vector<QByteArray> m_opponents;
};

// A name as completion compares it: letters in small case without their accents ("Mía" and
// "MIA" are both "mia"), runs of blanks one blank, leading blanks gone.
QString foldedName(const QString &name);
// The text completion looks for, in a name's SearchKeyRole, when the coach has typed text.
QString completionQuery(const QString &typed);
// A name's SearchKeyRole: the name folded from the start of each of its words.
QString wordSearchKey(const QString &name);

// One item model over a name table. Over playerNames it is shared by the main window's player
// list and every grid cell of the roster form, so a name added is offered everywhere at once;
// over the past opponents it feeds the roster form's Opponent entry.
class PlayerListModel final : public QAbstractListModel, private NameTable::Observer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerListModel)
public:
    // The name folded from the start of each of its words, each part led by a marker that
    // completionQuery() puts before the typed text too: a name whose key contains the query
    // has a word that begins with what was typed. Made once per name, as it joins the table.
    static constexpr int SearchKeyRole = Qt::UserRole + 1;
    // The jersey number the team roster gives the name, "" for none (setTeamNumbers).
    static constexpr int NumberRole = Qt::UserRole + 2;

    explicit PlayerListModel(NameTable &queue, QObject *parent = nullptr);
    ~PlayerListModel() override;

    // The numbers of the team roster's players, by grid name, for NumberRole.
    void setTeamNumbers(const TeamRoster &players);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void aboutToInsert(qsizetype index) override;
    void inserted() override;
    void aboutToRemove(qsizetype index) override;
    void removed() override;
    void aboutToReset() override;
    void reset() override;

    NameTable &m_queue;
    std::vector<QString> m_keys;        // SearchKeyRole of each entry
    QHash<QString, QString> m_numbers;  // NumberRole by name
    qsizetype m_changing = 0;           // the row being inserted or removed
};

}  // namespace tvm
