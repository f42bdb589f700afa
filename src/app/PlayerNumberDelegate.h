#pragma once

#include <QStyledItemDelegate>

namespace tvm {

// Draws a name of the main window's player list after its jersey number ("12  Kim Lee"), when
// the team roster gives the player one; the list's own text stays the name alone.
class PlayerNumberDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerNumberDelegate)
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

}  // namespace tvm
