/*
 * Joins two sources into one list for completion: the rows of the names model, passed through with
 * their row numbers, and after them the team roster's players whose grid names the table lacks.
 * Changes in the names model are forwarded as they happen, and after each one refreshExtras()
 * works out the second part again. The lookup by grid name also lets a listed name show its team
 * roster text and key.
 */
#include "PlayerOffers.h"

#include "PlayerList.h"

#include "teamdata/FixedText.h"
#include "teamdata/PlayerNames.h"

#include <algorithm>

namespace tvm {

PlayerOffers::PlayerOffers(QAbstractItemModel &names, const NameTable &table, QObject *parent)
    : QAbstractListModel(parent)
    , m_names(names)
    , m_table(table)
{
    // The player list's rows are this model's first rows, one for one.
    connect(&m_names, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    // The forwarded insertion has to be closed first, because refreshExtras() may open row changes
    // of its own. A name just listed then leaves the extras.
    connect(&m_names, &QAbstractItemModel::rowsInserted, this, [this] {
        endInsertRows();
        refreshExtras();
    });
    connect(&m_names, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(&m_names, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        refreshExtras();
    });
    connect(&m_names, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&m_names, &QAbstractItemModel::modelReset, this, [this] {
        // Emptied within the reset, so that views come out of it with the names alone;
        // refreshExtras() then adds the extras as an ordinary insertion.
        m_extras.clear();
        endResetModel();
        refreshExtras();
    });
}

QString PlayerOffers::offerText(const TeamPlayer &player)
{
    return player.number.isEmpty() ? player.shownName()
                                   : player.number + QStringLiteral(" \u00B7 ") + player.shownName();
}

void PlayerOffers::setTeamRoster(const TeamRoster &players)
{
    beginResetModel();
    m_byGridName.clear();
    m_order.clear();
    m_extras.clear();
    for (const TeamPlayer &p : players) {
        // Found by the number's start (the query's marker before it) and by any word of either name.
        QString key = p.number.isEmpty() ? QString() : completionQuery(p.number);
        // Each part brings its own marker: number 12 with grid name "Nunez" gives marker, "12",
        // marker, "nunez", so typing either "12" or "nu" finds the player.
        key += wordSearchKey(p.gridName);
        if (!p.fullName.isEmpty())
            key += wordSearchKey(p.fullName);
        m_byGridName.insert(p.gridName, Offer{p.gridName, offerText(p), key});
        m_order.push_back(p.gridName);
    }
    endResetModel();
    refreshExtras();
}

int PlayerOffers::nameRows() const { return m_names.rowCount(); }

void PlayerOffers::refreshExtras()
{
    std::vector<Offer> extras;
    // The table is searched by code page bytes, hence the encoding. A player it already holds is
    // offered through the name's own row instead.
    for (const QString &gridName : m_order)
        if (m_table.find(codepage::encode(gridName)) < 0)
            extras.push_back(m_byGridName.value(gridName));
    // Grid names are enough to compare, since texts and keys change only in setTeamRoster(), which
    // empties m_extras beforehand.
    const bool same = extras.size() == m_extras.size()
                      && std::equal(extras.begin(), extras.end(), m_extras.begin(),
                                    [](const Offer &a, const Offer &b) { return a.gridName == b.gridName; });
    if (same)
        return;
    const int first = nameRows();
    if (!m_extras.empty()) {
        // The extras follow the names directly: with 40 names and 3 extras, rows 40 to 42 go.
        beginRemoveRows({}, first, first + static_cast<int>(m_extras.size()) - 1);
        m_extras.clear();
        endRemoveRows();
    }
    if (!extras.empty()) {
        beginInsertRows({}, first, first + static_cast<int>(extras.size()) - 1);
        // Filled between the begin and end calls, because rowCount() counts m_extras.
        m_extras = std::move(extras);
        endInsertRows();
    }
}

int PlayerOffers::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nameRows() + static_cast<int>(m_extras.size());
}

QVariant PlayerOffers::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Offer *offer = nullptr;
    QString name;
    if (index.row() < nameRows()) {
        name = m_names.index(index.row(), 0).data(Qt::EditRole).toString();
        // A listed name that is not on the team roster leaves offer null, and its search key is
        // taken from the names model right here; the switch below can therefore use offer->key
        // without a test.
        const auto found = m_byGridName.constFind(name);
        if (found != m_byGridName.cend())
            offer = &*found;
        else if (role == PlayerListModel::SearchKeyRole)
            return m_names.index(index.row(), 0).data(role);
    } else {
        offer = &m_extras[static_cast<std::size_t>(index.row() - nameRows())];
        name = offer->gridName;
    }
    switch (role) {
    case OfferTextRole:
        return offer ? offer->text : name;
    case Qt::DisplayRole:
    case Qt::EditRole:
        return name;
    case PlayerListModel::SearchKeyRole:
        return offer->key;
    default:
        return {};
    }
}

}  // namespace tvm
