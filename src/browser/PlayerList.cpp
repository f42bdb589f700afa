/*
 * Merges a roster record's player names and opponent into name tables, takes back the names a form
 * added but its saved record lacks, and presents such a table as an item model. The table tells
 * PlayerListModel of each change in two observer calls, before and after it, which the model turns
 * into Qt's begin and end calls while keeping m_keys at one search key per row. Names and typed
 * text go through the same folding, so a plain substring test is enough to match them.
 */
#include "PlayerList.h"

#include "ListNotices.h"

#include "teamdata/RosterRecord.h"

#include <utility>

namespace tvm {

void addQueuedPlayer(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames)
{
    playerNames.insertBuffer();
    notices.failed(ListNotices::Failure::AddMatch, error);  // tells nothing unless the table refused the name
}

void mergePlayerNames(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames,
                      const RosterRecord &record, std::vector<QByteArray> *added)
{
    PlayerNames &q = playerNames;
    // Column by column, all 15 rows and all 9 columns. Most names are already listed, so
    // look each one up in place first and only go through the buffer for a new name.
    for (int column = 1; column <= 9; ++column) {
        for (int row = 1; row <= 15; ++row) {
            const Text<20> &cell = record.cell(row, column);
            const std::size_t n = trimmedLength(cell.c, Text<20>::width);
            if (n == 0)
                continue;
            // Wraps the cell's bytes without copying them, so name must not outlive record; what
            // goes into added below is a real copy.
            const QByteArray name = QByteArray::fromRawData(cell.c, static_cast<qsizetype>(n));
            if (q.find(name) >= 0)
                continue;
            q.buffer = cell;
            addQueuedPlayer(notices, error, q);
            // Looked up a second time because the table may have refused the name: withdraw() must
            // later remove only names that really got in.
            if (added && q.find(name) >= 0)
                added->emplace_back(cell.c, static_cast<qsizetype>(n));
        }
    }
    // The buffer ends up holding the last cell, row 15 of column 9, whether or not any name was
    // new.
    q.buffer = record.cell(15, 9);
}

void mergeOpponent(ListNotices &notices, const ErrorState &error, NameTable &opponents,
                   const RosterRecord &record, std::vector<QByteArray> *added)
{
    const bool inserted = opponents.insert(record.opponent.c, Text<40>::width);
    notices.failed(ListNotices::Failure::AddMatch, error);
    // An opponent listed before this call is not remembered, so withdraw() leaves it in place.
    if (added && inserted)
        added->push_back(record.opponent.raw());
}

void AddedNames::merge(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames,
                       NameTable &opponents, const RosterRecord &record)
{
    mergePlayerNames(notices, error, playerNames, record, &m_players);
    mergeOpponent(notices, error, opponents, record, &m_opponents);
}

void AddedNames::withdraw(PlayerNames &playerNames, NameTable &opponents, const RosterRecord *saved)
{
    // With no saved record nothing is held, so every remembered name goes. If "Jon" was merged,
    // then corrected to "John" and saved, "Jon" is removed and "John" stays.
    const auto holds = [saved](const QByteArray &name) {
        if (!saved)
            return false;
        for (const auto &row : saved->positionGrid)
            for (const Text<20> &cell : row)
                if (equalsTrimmed(cell, name))
                    return true;
        return false;
    };
    // The exchange empties the member as the loop takes its names, so a second withdraw() finds
    // nothing to remove.
    for (const QByteArray &name : std::exchange(m_players, {}))
        if (!holds(name))
            (void)playerNames.remove(name);
    for (const QByteArray &name : std::exchange(m_opponents, {}))
        if (!(saved && equalsTrimmed(saved->opponent, name)))
            (void)opponents.remove(name);
}

namespace {

// Marks where a word of a name begins in its search key, and the start of the query.
constexpr QChar kWordStart(u'\x01');

// The letters of the code page that no accent makes: the way they are typed without one.
QString plainLetter(QChar c)
{
    // Capital and small forms are both listed because this runs before any case folding; only the
    // default branch folds case.
    switch (c.unicode()) {
    case u'\u00DF':  // sharp s
        return QStringLiteral("ss");
    case u'\u00C6':
    case u'\u00E6':
        return QStringLiteral("ae");
    case u'\u0152':
    case u'\u0153':
        return QStringLiteral("oe");
    case u'\u00D8':
    case u'\u00F8':
        return QStringLiteral("o");
    case u'\u00D0':
    case u'\u00F0':
        return QStringLiteral("d");
    case u'\u00DE':
    case u'\u00FE':
        return QStringLiteral("th");
    default:
        return QString(c.toCaseFolded());
    }
}

QString searchKey(const QString &name)
{
    const QString folded = foldedName(name);
    QString key;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        // The first character starts a word whatever it is; later on, a letter or digit does so
        // only after a character that is neither.
        const bool wordStart = i == 0
                               || (folded.at(i).isLetterOrNumber() && !folded.at(i - 1).isLetterOrNumber());
        // Each word adds the whole rest of the name, not just itself: "jose nunez" gives marker,
        // "jose nunez", marker, "nunez". A query may therefore run on across a blank, as "jose nu"
        // does.
        if (wordStart)
            key += kWordStart + QStringView(folded).mid(i);
    }
    return key;
}

}  // namespace

QString foldedName(const QString &name)
{
    // Compatibility decomposition parts a letter from its accents (and a ligature into its
    // letters); the accents, marks of their own, are then left out.
    const QString parts = name.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(parts.size());
    bool blank = false;
    for (const QChar c : parts) {
        if (c.isMark())
            continue;
        if (c.isSpace()) {
            // A blank is written only after some text and only once per run. One trailing blank
            // survives, so typing "mia " finds just the names where another word follows "mia".
            if (!blank && !out.isEmpty())
                out += QLatin1Char(' ');
            blank = true;
            continue;
        }
        blank = false;
        out += plainLetter(c);
    }
    return out;
}

// The leading marker ties the match to a word start: "nu" finds "Jose Nunez", while "un" does not.
QString completionQuery(const QString &typed) { return kWordStart + foldedName(typed); }

QString wordSearchKey(const QString &name) { return searchKey(name); }

PlayerListModel::PlayerListModel(NameTable &queue, QObject *parent)
    : QAbstractListModel(parent)
    , m_queue(queue)
{
    m_keys.reserve(static_cast<std::size_t>(m_queue.size()));
    for (qsizetype i = 0; i < m_queue.size(); ++i)
        m_keys.push_back(searchKey(m_queue.name(i)));
    // Registered once the keys are complete, since the observer calls below only adjust m_keys and
    // rely on it matching the table row for row.
    m_queue.setObserver(this);
}

// The table holds a plain pointer to this model, so it must outlive the model and be told to let
// go of it here.
PlayerListModel::~PlayerListModel() { m_queue.setObserver(nullptr); }

int PlayerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_queue.size());
}

QVariant PlayerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_queue.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_queue.name(index.row());
    if (role == SearchKeyRole)
        return m_keys[static_cast<std::size_t>(index.row())];
    // A name without a number is not in the hash, and value() then gives an empty string.
    if (role == NumberRole)
        return m_numbers.value(m_queue.name(index.row()));
    return {};
}

void PlayerListModel::setTeamNumbers(const TeamRoster &players)
{
    m_numbers.clear();
    for (const TeamPlayer &p : players)
        if (!p.number.isEmpty())
            m_numbers.insert(p.gridName, p.number);
    // Only the numbers changed, so views keep their rows; an empty list is skipped because it has
    // no first or last index to report.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {NumberRole});
}

void PlayerListModel::aboutToInsert(qsizetype index)
{
    // Kept because inserted() is not told the row. Qt must hear of the insertion while rowCount(),
    // which reads the table directly, still gives the old count.
    m_changing = index;
    beginInsertRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
}

void PlayerListModel::inserted()
{
    // The key goes in before endInsertRows(), as views may ask for the new row's SearchKeyRole
    // during that call.
    m_keys.insert(m_keys.begin() + m_changing, searchKey(m_queue.name(m_changing)));
    endInsertRows();
}

void PlayerListModel::aboutToRemove(qsizetype index)
{
    m_changing = index;
    beginRemoveRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
}

void PlayerListModel::removed()
{
    // Erased before endRemoveRows(), so the rows after the removed one already find their own keys
    // when views read them.
    m_keys.erase(m_keys.begin() + m_changing);
    endRemoveRows();
}
void PlayerListModel::aboutToReset() { beginResetModel(); }

void PlayerListModel::reset()
{
    // Nothing of the old rows can be reused after a reset, so every key is made anew before views
    // are let back in.
    m_keys.clear();
    for (qsizetype i = 0; i < m_queue.size(); ++i)
        m_keys.push_back(searchKey(m_queue.name(i)));
    endResetModel();
}

}  // namespace tvm
