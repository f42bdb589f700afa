#include "NameCompleter.h"

#include "browser/PlayerList.h"

namespace tvm {

NameCompleter::NameCompleter(QAbstractItemModel *names, QObject *parent) : QCompleter(names, parent)
{
    // The names' precomputed keys, searched for the folded text: each key is made once, as
    // its name joins the list, so a keystroke costs one look through a few thousand keys.
    setCompletionRole(PlayerListModel::SearchKeyRole);
    setFilterMode(Qt::MatchContains);
    // The keys and the query are folded already. Kept case-sensitive, so that a cell's own
    // look-up of a typed name (which follows the completer's case rule) does not turn "kim"
    // into a listed "Kim" as the coach leaves the cell.
    setCaseSensitivity(Qt::CaseSensitive);
    setCompletionMode(QCompleter::PopupCompletion);
}

QStringList NameCompleter::splitPath(const QString &path) const { return {completionQuery(path)}; }

QString NameCompleter::pathFromIndex(const QModelIndex &index) const
{
    // The name as stored: an offer may show more ("12 · José Núñez") than the cell takes.
    return index.data(Qt::EditRole).toString();
}

}  // namespace tvm
