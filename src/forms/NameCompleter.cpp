#include "NameCompleter.h"

#include "browser/PlayerList.h"
#include "browser/PlayerOffers.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace tvm {

namespace {

// Shows an offer's own text ("12 · José Núñez") where the model has one, and marks the row the
// keys are on, as the completion list's own drawing does.
class OfferDelegate final : public QStyledItemDelegate
{
public:
    explicit OfferDelegate(QAbstractItemView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shown = option;
        if (m_view->currentIndex() == index)
            shown.state |= QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, shown, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const QVariant text = index.data(PlayerOffers::OfferTextRole); text.isValid())
            option->text = text.toString();
    }

private:
    QAbstractItemView *m_view;
};

}  // namespace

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
    popup()->setItemDelegate(new OfferDelegate(popup()));
}

QStringList NameCompleter::splitPath(const QString &path) const { return {completionQuery(path)}; }

QString NameCompleter::pathFromIndex(const QModelIndex &index) const
{
    // The name as stored: an offer may show more ("12 · José Núñez") than the cell takes.
    return index.data(Qt::EditRole).toString();
}

}  // namespace tvm
