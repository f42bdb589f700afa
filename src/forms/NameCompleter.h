#pragma once

#include <QCompleter>

namespace tvm {

// Completes a name from a PlayerListModel whatever its case and accents, at the start of any
// of its words: "ol", "OLI" and "brown" all offer "Olivia Brown", "mia" offers "Mía
// Hernández". So the coach finds the listed spelling instead of typing a variant of it, and a
// name picked from the list goes in as the list spells it.
class NameCompleter final : public QCompleter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NameCompleter)
public:
    NameCompleter(QAbstractItemModel *names, QObject *parent);

    QStringList splitPath(const QString &path) const override;
    QString pathFromIndex(const QModelIndex &index) const override;
};

}  // namespace tvm
