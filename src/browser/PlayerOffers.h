#pragma once

#include "teamdata/TeamRoster.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <vector>

namespace tvm {

class NameTable;

// What the grid cells' completion offers: every name of the player list, as the list holds it,
// then the players of the team roster that no roster names yet. A player on the team roster
// shows as "12 · José Núñez" (number, middle dot, full name) and is found by the start of the
// number or of any word of the full or grid name. DisplayRole and EditRole are the grid name,
// which a cell stores and its drop-down list finds; OfferTextRole is what the completion shows.
// Follows the player list row by row, so a name added while a form is open is offered at once.
class PlayerOffers final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerOffers)
public:
    // names: the PlayerListModel over table (its SearchKeyRole is the names' own key).
    PlayerOffers(QAbstractItemModel &names, const NameTable &table, QObject *parent = nullptr);

    static constexpr int OfferTextRole = Qt::UserRole + 3;

    void setTeamRoster(const TeamRoster &players);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The text an offer shows: "12 · José Núñez", the shown name alone without a number.
    static QString offerText(const TeamPlayer &player);

private:
    struct Offer
    {
        QString gridName;
        QString text;
        QString key;
    };
    int nameRows() const;
    void refreshExtras();

    QAbstractItemModel &m_names;
    const NameTable &m_table;
    QHash<QString, Offer> m_byGridName;  // the team roster's players
    std::vector<QString> m_order;        // their grid names in the team roster's order
    std::vector<Offer> m_extras;         // the players no roster names, after the names
};

}  // namespace tvm
