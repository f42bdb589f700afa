#pragma once

#include "teamdata/FixedText.h"

#include <QString>
#include <QValidator>

#include <cstddef>
#include <functional>

class QLineEdit;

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
    // What a character refused is said not to fit in ("a player name"); "a team file" unless set.
    void setStoredIn(const QString &what) { m_storedIn = what; }
    // Whether the refusal last told through follow() was of a character (one the entry cannot
    // hold, not one past its length): that hint stays while the coach types on, since the
    // entry shows no trace of the character it left out.
    bool refusedACharacter() const { return m_refusedACharacter; }

    // Puts the validator on edit and follows what the coach does there. refused(why) comes for
    // every keystroke the entry refuses, a character it cannot store or one past its maximum
    // length, and for pasted or dropped text that went in cut to that length; changed() for
    // every other change of the text. A cut's hint comes after the change it makes, so a
    // window that clears its hint on changed() still shows it.
    void follow(QLineEdit *edit, std::function<void(const QString &)> refused, std::function<void()> changed);

    static QString dateHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Cut { None, Pasted, Dropped };

    Kind m_kind;
    QString m_storedIn;
    mutable QString m_refusal;
    bool m_refusedACharacter = false;
    QString m_shown;          // the entry's text as of its last change
    Cut m_cut = Cut::None;    // an insert went in cut; its text change is still to come
    bool m_dropping = false;  // the entry is taking a drop
};

// The most characters an entry for a text field of the record may hold: the box's own length,
// but never more than the field's width (every character the entries take is one byte of the
// code page). A longer entry would show text the field cannot keep.
template <std::size_t N>
constexpr int entryLength(const Text<N> & /*field*/, int boxLength = static_cast<int>(N))
{
    return boxLength < static_cast<int>(N) ? boxLength : static_cast<int>(N);
}

}  // namespace tvm
