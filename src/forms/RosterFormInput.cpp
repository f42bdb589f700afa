// The roster form as the coach types: focus moves checked and stored field by field, the
// keys and the close box, the discard question, Save.
#include "RosterFormWindow.h"

#include "EntryValidator.h"
#include "LayoutTable.h"
#include "ScreenFit.h"

#include "browser/PlayerList.h"
#include "core/SystemUi.h"
#include "teamdata/RosterRecord.h"
#include "ui/Fonts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace tvm {

namespace {

// Ctrl+S and Ctrl+Enter (either Enter key) save the roster, wherever the focus is.
bool isSaveKey(const QKeyEvent *ke)
{
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    return ke->matches(QKeySequence::Save)
           || (enter && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

}  // namespace

bool RosterForm::eventFilter(QObject *watched, QEvent *event)
{
    // An open list (a cell's drop-down or completion list) takes the keys; the save keys are
    // the form's all the same.
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView *>(watched)
        && isSaveKey(static_cast<QKeyEvent *>(event))) {
        saveByKey();
        return true;
    }
    // The lists of the cells: an Escape they see is theirs, whichever way it then goes.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && qobject_cast<QAbstractItemView *>(watched)) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->matches(QKeySequence::Cancel)) {
            // The override comes first; the press, when the list keeps it, ends the matter.
            m_listEscape = event->type() == QEvent::ShortcutOverride;
            m_listEscapeTime = ke->timestamp();
        }
    }
    // A list opening or closing under the control a hint is about moves the hint out of its way.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && m_hintFor
        && qobject_cast<QAbstractItemView *>(watched))
        placeHint();
    if (event->type() == QEvent::Wheel) {
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (combo && !combo->hasFocus() && !(combo->lineEdit() && combo->lineEdit()->hasFocus())) {
            event->ignore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RosterForm::keyPressEvent(QKeyEvent *event)
{
    if (isSaveKey(event)) {
        saveByKey();
        return;
    }
    if (event->matches(QKeySequence::Cancel)) {
        // Escape while a list is open over the form (a cell's drop-down or completion list)
        // only closes that list, also when the list let the key press through.
        const bool closedAList = std::exchange(m_listEscape, false) && event->timestamp() == m_listEscapeTime;
        if (closedAList || QApplication::activePopupWidget())
            return;
        if (discardAllowed())
            reject();
        return;
    }
    // Enter presses the button that has the focus, as Space does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *button = qobject_cast<QToolButton *>(focusWidget()); button && button->window() == this) {
            button->animateClick();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void RosterForm::saveByKey()
{
    // The list goes first, as a click on Save would close it.
    for (int i = 0; i < 2 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    m_save->click();
}

void RosterForm::closeEvent(QCloseEvent *event)
{
    if (isVisible() && !discardAllowed()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool RosterForm::changed() const
{
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [](const auto &b) { return b->edit->text() != b->opened; });
}

bool RosterForm::discardAllowed()
{
    if (!changed())
        return true;
    // The question moves the focus to the box and back: that is no move within the form, so
    // nothing is stored or merged on the way and the focus comes back where it was.
    QPointer<QWidget> focus = focusWidget();
    m_asking = true;
    const int answer = m_ui.message(tr("Discard the changes to this roster?"), windowTitle(),
                                    SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No);
    m_asking = false;
    if (answer == SystemUi::Yes)
        return true;
    if (focus) {
        if (QApplication::focusWidget() != focus)
            m_returnTo = focus;
        focus->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

RosterForm::Binding *RosterForm::bindingOf(QWidget *w) const
{
    for (; w && w != this; w = w->parentWidget()) {
        for (const auto &b : m_bindings) {
            if (b->control == w)
                return b.get();
        }
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void RosterForm::onFocusChanged(QWidget *old, QWidget *now)
{
    if (m_asking)
        return;
    if (const QPointer<QWidget> back = std::exchange(m_returnTo, nullptr);
        back && now == back && !(old && old->window() == this))
        return;
    const bool arrivesHere = now && now->window() == this;
    Binding *left = old && old->window() == this ? bindingOf(old) : nullptr;
    Binding *arrived = arrivesHere ? bindingOf(now) : nullptr;
    // A cell and its own line edit are one control: a move between them is no move.
    QWidget *from = left ? left->control : old;
    QWidget *to = arrived ? arrived->control : now;
    if (from == to)
        return;
    // The hint about one control goes once the coach works elsewhere.
    if (arrivesHere && m_hintFor && to != m_hintFor)
        clearHint();
    if (left && !storeControl(*left)) {
        // The date entry holds text that is not a date: it keeps the focus. Save and Cancel
        // say so themselves (Save refuses, Cancel leaves without storing it).
        if (arrivesHere && now != m_save && now != m_cancel) {
            refuseDate();
            QTimer::singleShot(0, m_date, [date = m_date] {
                date->setFocus(Qt::OtherFocusReason);
                date->selectAll();
            });
        }
    }
    if (left) {
        // A game score left may decide the match: its blank match score and win/loss fill in.
        if (left->kind == Kind::Score)
            fillFromGames(true);
        updateMarks();
    }
    if (arrived && !arrived->mark.isEmpty() && !m_message->isVisible())
        showMark(*arrived);
    if (arrivesHere && !(arrived && arrived->kind == Kind::Score))
        mergeNames();
}

bool RosterForm::storeControl(Binding &b)
{
    if (!b.dirty)
        return true;
    if (b.kind == Kind::Score)
        normaliseScore(b);
    if (!b.store(b.edit->text()))
        return b.kind != Kind::Date;
    b.dirty = false;
    if (b.kind == Kind::Date) {
        // Show the stored date back in the picture's own form.
        m_loading = true;
        b.edit->setText(b.load());
        m_loading = false;
    }
    return true;
}

bool RosterForm::storeAll()
{
    bool ok = true;
    for (const auto &b : m_bindings)
        ok = storeControl(*b) && ok;
    return ok;
}

void RosterForm::refuse(const QString &why, QWidget *about, bool lasting)
{
    m_hintLasts = lasting;
    m_message->setText(why);
    m_message->adjustSize();
    m_hintFor = about;
    placeHint();
    m_message->raise();
    m_message->show();
    scrollIntoView(*m_message, LayoutTable(font()).units().x(2));
    m_ui.beep();
}

void RosterForm::placeHint()
{
    QWidget *about = m_hintFor;
    if (!about)
        return;
    // Under the control, its left edge on the control's, moved left where the window ends.
    const QRect field = about->geometry();
    const int room = m_message->parentWidget()->width() - m_message->width()
                     - LayoutTable(font()).units().x(5);
    int y = field.bottom() + 1;
    // A list open under the control (its completion or drop-down list) would hide the hint:
    // it goes over the control then, where there is room.
    const Binding *b = bindingOf(about);
    const auto *combo = qobject_cast<const QComboBox *>(about);
    const bool listOpen = (b && b->edit->completer() && b->edit->completer()->popup()->isVisible())
                          || (combo && combo->view()->isVisible());
    if (listOpen && field.top() > m_message->height())
        y = field.top() - m_message->height() - 1;
    m_message->move(std::max(0, std::min(field.x(), room)), y);
}

void RosterForm::refuseDate() { refuse(EntryValidator::dateHint(), m_date); }

void RosterForm::clearHint()
{
    m_message->clear();
    m_message->hide();
    m_hintFor = nullptr;
    m_hintLasts = false;
}

void RosterForm::save()
{
    if (m_saving)
        return;
    if (!storeAll()) {
        refuseDate();
        m_date->setFocus(Qt::OtherFocusReason);
        m_date->selectAll();
        return;
    }
    mergeNames();
    if (m_storeRoster) {
        // A save the file refuses keeps the form open with what was typed, to try again or to
        // give up with Cancel; the store may have loaded another file meanwhile, whose player
        // list emptied the cells' lists and with them their texts.
        m_saving = true;
        const bool stored = m_storeRoster();
        m_saving = false;
        if (!stored) {
            showBuffer();
            return;
        }
    }
    accept();
}

void RosterForm::showBuffer()
{
    m_loading = true;
    for (const auto &b : m_bindings) {
        const QString text = b->load();
        if (b->edit->text() == text)
            continue;
        if (auto *combo = qobject_cast<QComboBox *>(b->control))
            combo->setEditText(text);
        else
            b->edit->setText(text);
    }
    m_loading = false;
}

void RosterForm::done(int result)
{
    disconnect(m_focusWatch);
    // Whatever way the form is left, the buffer holds what was typed; a date entry holding
    // text that is not a date stores nothing.
    if (result != Accepted)
        storeAll();
    QDialog::done(result);
}

void RosterForm::mergeNames() { m_added.merge(m_notices, m_error, m_playerNames, m_opponentNames, m_record); }

}  // namespace tvm
