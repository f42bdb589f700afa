#include "PlayerList.h"

#include "teamdata/CheckError.h"
#include "teamdata/Globals.h"

#include <utility>

namespace tvm {

namespace {
const QString kCantAddMatch = QStringLiteral("Can't Add Match");
}  // namespace

void INSERTPLAYERQUEUEPROC(Globals &g)
{
    g.PLAYERQUEUE.insertBuffer();
    CHECKERROR(g, kCantAddMatch);  // shows nothing unless the table refused the name
}

void mergePlayerNames(Globals &g, const TeamRecord &record, std::vector<QByteArray> *added)
{
    PlayerQueue &q = g.PLAYERQUEUE;
    // Column by column, all 15 rows and all 9 columns. Most names are already listed, so
    // look each one up in place first and only go through the buffer for a new name.
    for (int column = 1; column <= 9; ++column) {
        for (int row = 1; row <= 15; ++row) {
            const Text<20> &cell = record.cell(row, column);
            const std::size_t n = trimmedLength(cell.c, Text<20>::width);
            if (n == 0)
                continue;
            const QByteArray name = QByteArray::fromRawData(cell.c, static_cast<qsizetype>(n));
            if (q.find(name) >= 0)
                continue;
            q.PLAYER = cell;
            INSERTPLAYERQUEUEPROC(g);
            if (added && q.find(name) >= 0)
                added->emplace_back(cell.c, static_cast<qsizetype>(n));
        }
    }
    q.PLAYER = record.cell(15, 9);
}

void BUILDPLAYERQUEUE(Globals &g) { mergePlayerNames(g, g.GLF); }

void mergeOpponent(Globals &g, const TeamRecord &record, std::vector<QByteArray> *added)
{
    const bool inserted = g.opponents.insert(record.CUST1.c, Text<40>::width);
    CHECKERROR(g, kCantAddMatch);
    if (added && inserted)
        added->push_back(record.CUST1.raw());
}

void AddedNames::merge(Globals &g, const TeamRecord &record)
{
    mergePlayerNames(g, record, &m_players);
    mergeOpponent(g, record, &m_opponents);
}

void AddedNames::withdraw(Globals &g, const TeamRecord *saved)
{
    const auto holds = [saved](const QByteArray &name) {
        if (!saved)
            return false;
        for (const auto &row : saved->P)
            for (const Text<20> &cell : row)
                if (equalsTrimmed(cell, name))
                    return true;
        return false;
    };
    for (const QByteArray &name : std::exchange(m_players, {}))
        if (!holds(name))
            (void)g.PLAYERQUEUE.remove(name);
    for (const QByteArray &name : std::exchange(m_opponents, {}))
        if (!(saved && equalsTrimmed(saved->CUST1, name)))
            (void)g.opponents.remove(name);
}

PlayerListModel::PlayerListModel(NameTable &queue, QObject *parent)
    : QAbstractListModel(parent)
    , m_queue(queue)
{
    m_queue.setObserver(this);
}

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
    return {};
}

void PlayerListModel::aboutToInsert(qsizetype index)
{
    beginInsertRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
}

void PlayerListModel::inserted() { endInsertRows(); }

void PlayerListModel::aboutToRemove(qsizetype index)
{
    beginRemoveRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
}

void PlayerListModel::removed() { endRemoveRows(); }
void PlayerListModel::aboutToReset() { beginResetModel(); }
void PlayerListModel::reset() { endResetModel(); }

}  // namespace tvm
