#pragma once

// The roster form's window, private to the forms: RosterForm.cpp builds it, and
// RosterFormInput.cpp follows what the coach types, checks it and stores it.

#include "browser/PlayerList.h"
#include "teamdata/FixedText.h"
#include "teamdata/ScoringRules.h"

#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tvm {

struct ErrorState;
struct RosterRecord;
class EntryValidator;
class ListNotices;
class SystemUi;

class RosterForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterForm)
public:
    RosterForm(SystemUi &ui, ListNotices &notices, const ErrorState &error, RosterRecord &record,
               PlayerNames &playerNames, PlayerListModel &players, NameTable &opponents, const QString &title,
               QAbstractItemModel *cellOffers = nullptr);
    ~RosterForm() override;

    void done(int result) override;
    // The names the form has added to the player list and the past opponents so far.
    AddedNames takeAddedNames() { return std::move(m_added); }
    // Save stores the roster through save before the form closes (see newRosterForm).
    void setSave(std::function<bool()> save) { m_storeRoster = std::move(save); }
    // The rules the marks follow; the marks are shown at once.
    void setRules(const ScoringRules &rules);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Kind { Text, Date, Cell, Score };
    // One entry or cell bound to its field of the record buffer.
    struct Binding
    {
        QWidget *control;
        QLineEdit *edit;  // the entry, or the cell's own line edit
        Kind kind;
        std::function<QString()> load;               // the field as the control shows it
        std::function<bool(const QString &)> store;  // false: the text is refused
        bool dirty = false;                          // changed since the field was last written
        QString opened;                              // the text shown when the form opened
        QString tip;                                 // its own tool tip, shown when it has no mark
        QString mark;                                // why it is marked; empty: it is not
        QString filled;                              // what the form last filled in, when it did
    };

    template <std::size_t N>
    QLineEdit *entry(const char *name, Text<N> &field, int boxLength, const QFont &font, bool navy,
                     Kind kind = Kind::Text);
    QComboBox *cell(int row, int game, PlayerListModel &players);
    QCompleter *completer(QAbstractItemModel *names, QWidget *owner);
    QToolButton *button(const char *name, const QString &caption, const QString &tip, const QString &icon);
    void bind(std::unique_ptr<Binding> b, EntryValidator *validator);

    void onFocusChanged(QWidget *old, QWidget *now);
    Binding *bindingOf(QWidget *w) const;
    bool storeControl(Binding &b);
    bool storeAll();
    void refuse(const QString &why, QWidget *about, bool lasting = false);
    void refuseDate();
    void placeHint();
    void clearHint();
    void save();
    void saveByKey();
    void showBuffer();  // every control shows its field of the record again
    void mergeNames();
    // The marks (RosterFormMarks.cpp).
    Binding *bindingNamed(const QString &name) const;
    void updateMarks();
    void setMark(Binding &b, const QString &why);
    void showMark(Binding &b);  // the hint under a marked control the focus arrives in
    void normaliseScore(Binding &b);
    void fillFromGames(bool onlyFormsOwn);
    void setByForm(Binding &b, const QString &text);
    bool changed() const;
    bool discardAllowed();

    SystemUi &m_ui;
    ListNotices &m_notices;     // told of a name the lists refused ...
    const ErrorState &m_error;  // ... with this
    RosterRecord &m_record;     // the roster the form edits
    PlayerNames &m_playerNames;
    NameTable &m_opponentNames;   // the past opponents ...
    PlayerListModel m_opponents;  // ... offered in the Opponent entry
    QAbstractItemModel *m_cellOffers =
        nullptr;  // what the grid cells complete from, when not the player list
    AddedNames m_added;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    QLineEdit *m_date = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_cancel = nullptr;
    QToolButton *m_fill = nullptr;
    QLabel *m_message = nullptr;
    QPointer<QWidget> m_hintFor;  // the control the shown hint is about
    bool m_hintLasts = false;     // the hint stays while the coach types on in that control
    bool m_loading = false;       // the form itself is setting a control's text
    bool m_asking = false;        // the discard question is up
    // A cell's drop-down list closes on the Escape's shortcut check, before the key press
    // itself is delivered, and the press then comes to the form: this remembers that Escape.
    bool m_listEscape = false;
    quint64 m_listEscapeTime = 0;
    QPointer<QWidget> m_returnTo;  // where the focus comes back after the question
    QMetaObject::Connection m_focusWatch;
    ScoringRules m_rules;
    std::function<bool()> m_storeRoster;  // Save's store while the form is open; empty: none
    bool m_saving = false;                // Save's store is under way
};

}  // namespace tvm
