#include "PlayerList.h"

#include "teamdata/CheckError.h"
#include "teamdata/Globals.h"

namespace tvm {

namespace {
const QString kCantAddMatch = QStringLiteral("Can't Add Match");
}  // namespace

void INSERTPLAYERQUEUEPROC(Globals &g)
{
    g.PLAYERQUEUE.insertBuffer();
    CHECKERROR(g, kCantAddMatch);  // shows nothing unless the table refused the name
}

void mergePlayerNames(Globals &g, const TeamRecord &record)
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
            if (q.find(QByteArray::fromRawData(cell.c, static_cast<qsizetype>(n))) >= 0)
                continue;
            q.PLAYER = cell;
            INSERTPLAYERQUEUEPROC(g);
        }
    }
    q.PLAYER = record.cell(15, 9);
}

void BUILDPLAYERQUEUE(Globals &g) { mergePlayerNames(g, g.GLF); }

void mergeOpponent(Globals &g, const TeamRecord &record)
{
    g.opponents.insert(record.CUST1.c, Text<40>::width);
    CHECKERROR(g, kCantAddMatch);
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
void PlayerListModel::aboutToReset() { beginResetModel(); }
void PlayerListModel::reset() { endResetModel(); }

}  // namespace tvm
