#pragma once

#include "season/SeasonRosters.h"

#include <QString>

#include <functional>

class QComboBox;
class QDialog;
class QFont;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace tvm {

class MatchList;

// The choice of rosters the counting windows (Playing Time, the Season Record) count over, at
// the top of each: a roster name or ALL (the list's tab chosen at first), a From and a To date,
// and a message beside them for what was counted or why nothing could be.
class RosterChoice
{
public:
    RosterChoice(QDialog &dialog, const MatchList &list);

    QComboBox *rosters() const { return m_rosters; }
    QLineEdit *from() const { return m_from; }
    QLineEdit *to() const { return m_to; }
    // The row of labels, fields and message, the labels in bold.
    QHBoxLayout *row(const QFont &bold) const;
    // The message beside the fields: red for a refusal, else navy.
    void say(const QString &text, bool refusal) const;
    // The rosters the fields choose; false, with the message saying why, when a date is none.
    bool selection(RosterSelection &out) const;
    // What the counts cover, as the printed pages name it ("Rosters: ALL    From: open …").
    QString counted(const QString &howMany) const;
    // recount runs whenever the choice changes; a character a date refuses is told of.
    void onChange(const std::function<void()> &recount) const;

private:
    QDialog &m_dialog;
    QComboBox *m_rosters;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLabel *m_message;
};

}  // namespace tvm
