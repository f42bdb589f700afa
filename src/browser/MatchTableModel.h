#pragma once

#include "MatchList.h"

#include <QAbstractTableModel>

#include <vector>

namespace tvm {

// One column of a list format such as "85L(1)~Roster~@s35@#1#": width in dialog units,
// alignment, indent, header, display picture and the table field it shows.
struct ListColumn
{
    int width = 0;  // dialog units
    Qt::Alignment alignment = Qt::AlignLeft;
    int indent = 0;  // "(1)": indented by 1
    QString header;
    QString picture;  // e.g. "@s35", "@d01"
    int field = 0;    // ListEntry field number
};

// Parses a list format string into its columns; malformed text yields no further columns.
std::vector<ListColumn> parseListFormat(const QString &format);
// The text a column shows for an entry: @sN cuts to N characters, @d01 shows the stored
// day number as mm/dd/yy (blank for a blank date).
QString columnText(const ListEntry &entry, const ListColumn &column);

// The item model of the match list: the active table of a MatchList, columns from the current
// order's format. Resets whenever the list says the active table or its order changed.
class MatchTableModel final : public QAbstractTableModel, private MatchListObserver
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatchTableModel)
public:
    // headerData(section, Horizontal, role) also answers these roles.
    static constexpr int WidthRole = Qt::UserRole + 1;   // column width in dialog units
    static constexpr int IndentRole = Qt::UserRole + 2;  // indent in dialog units
    // data(index, MarksRole) of the first column: the roster's RosterMarkKind bits, which the
    // view shows as a marker; the row's tool tip says what they are.
    static constexpr int MarksRole = Qt::UserRole + 3;

    explicit MatchTableModel(MatchList &list, QObject *parent = nullptr);
    ~MatchTableModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<ListColumn> &columns() const { return m_columns; }

private:
    void aboutToReset() override;
    void reset() override;

    MatchList &m_list;
    std::vector<ListColumn> m_columns;
};

}  // namespace tvm
