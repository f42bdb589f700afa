#pragma once

#include <QString>
#include <QValidator>

namespace tvm {

// Refuses keystrokes an entry cannot store: any character Windows-1252 has no byte for, for a
// text entry any control character and, for a date entry, anything but digits and slashes.
// The reason for the last refusal is kept so the window can tell the coach what went wrong.
class EntryValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntryValidator)
public:
    enum class Kind { Text, Date };

    explicit EntryValidator(Kind kind, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    // The reason of the last refusal, then forgets it; empty when the validator refused nothing.
    QString takeRefusal();

    static QString dateHint();

private:
    Kind m_kind;
    mutable QString m_refusal;
};

}  // namespace tvm
