#include "PlayerNumberDelegate.h"

#include "browser/PlayerList.h"

namespace tvm {

void PlayerNumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString number = index.data(PlayerListModel::NumberRole).toString();
    if (number.isEmpty())
        return;
    // One-digit numbers take a figure space before them, so that the names after them line up.
    option->text = (number.size() < 2 ? QStringLiteral("\u2007") : QString()) + number + QStringLiteral("  ")
                   + option->text;
}

}  // namespace tvm
