// The roster form's marks: what in the roster the coach types does not add up, shown on the
// controls as warnings, and the match score and win/loss the game scores give.
#include "RosterFormWindow.h"

#include "teamdata/RosterChecks.h"
#include "teamdata/RosterRecord.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace tvm {

namespace {

QString controlName(const RosterMark &m)
{
    switch (m.place) {
    case RosterMark::Place::GameScore:
        return QStringLiteral("gameScore%1").arg(m.game);
    case RosterMark::Place::MatchScore:
        return QStringLiteral("matchScoreEdit");
    case RosterMark::Place::WinLoss:
        return QStringLiteral("winLossEdit");
    case RosterMark::Place::Cell:
        return QStringLiteral("cell%1%2").arg(m.row).arg(m.game);
    }
    return {};
}

GameTexts gameTexts(const RosterRecord &record)
{
    GameTexts texts;
    for (int game = 1; game <= maxGames; ++game)
        texts[static_cast<std::size_t>(game - 1)] = record.gameScore(game).get();
    return texts;
}

}  // namespace

void RosterForm::setRules(const ScoringRules &rules)
{
    m_rules = rules;
    updateMarks();
}

RosterForm::Binding *RosterForm::bindingNamed(const QString &name) const
{
    for (const auto &b : m_bindings) {
        if (b->control->objectName() == name)
            return b.get();
    }
    return nullptr;
}

void RosterForm::setMark(Binding &b, const QString &why)
{
    if (b.mark == why)
        return;
    b.mark = why;
    const bool marked = !why.isEmpty();
    // The style sheet's rule for a marked entry (a cell and its line edit) takes effect once
    // it is polished again.
    for (QWidget *w : {b.control, static_cast<QWidget *>(b.edit)}) {
        w->setProperty("mark", marked);
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
    const QString tip = marked ? why : b.tip;
    b.control->setToolTip(tip);
    if (b.edit != b.control)
        b.edit->setToolTip(tip);
    b.edit->setAccessibleDescription(why);
}

void RosterForm::updateMarks()
{
    std::vector<QString> why(m_bindings.size());
    for (const RosterMark &m : rosterMarks(m_record, m_rules)) {
        const QString name = controlName(m);
        for (std::size_t i = 0; i < m_bindings.size(); ++i) {
            if (m_bindings[i]->control->objectName() != name)
                continue;
            // A control with more than one mark says each.
            why[i] = why[i].isEmpty() ? m.why : why[i] + QLatin1Char('\n') + m.why;
        }
    }
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        setMark(*m_bindings[i], why[i]);
    // The hint under the control the coach is in follows its mark.
    if (m_hintFor && !m_hintLasts) {
        if (Binding *b = bindingOf(m_hintFor); b && !b->mark.isEmpty() && m_message->text() != b->mark)
            showMark(*b);
    }
}

void RosterForm::showMark(Binding &b)
{
    if (b.mark.isEmpty())
        return;
    m_hintLasts = false;
    m_message->setText(b.mark);
    m_message->adjustSize();
    m_hintFor = b.control;
    placeHint();
    m_message->raise();
    m_message->show();
}

void RosterForm::normaliseScore(Binding &b)
{
    const ScoreReading r = readScore(b.edit->text());
    if (r.status != ScoreReading::Status::Read)
        return;
    const QString written = writeScore(r.score);
    if (written == b.edit->text())
        return;
    m_loading = true;
    b.edit->setText(written);
    m_loading = false;
}

void RosterForm::setByForm(Binding &b, const QString &text)
{
    b.filled = text;
    if (b.edit->text() == text)
        return;
    m_loading = true;
    b.edit->setText(text);
    m_loading = false;
    (void)b.store(text);
    b.dirty = false;
}

void RosterForm::fillFromGames(bool onlyFormsOwn)
{
    Binding *match = bindingNamed(QStringLiteral("matchScoreEdit"));
    Binding *winLoss = bindingNamed(QStringLiteral("winLossEdit"));
    if (!match || !winLoss)
        return;
    // What is typed in them counts, stored or not yet.
    (void)storeControl(*match);
    (void)storeControl(*winLoss);
    const MatchFromGames games = matchFromGames(m_rules, gameTexts(m_record));
    const std::optional<bool> result = matchResult(m_rules, games);
    // As the coach types, only a decided match fills in, and only a blank field or one that
    // holds what the form filled in before: what the coach typed stays.
    const auto mayFill = [onlyFormsOwn](const Binding &b) {
        const QString text = b.edit->text().trimmed();
        return !onlyFormsOwn || text.isEmpty() || (!b.filled.isEmpty() && text == b.filled);
    };
    if (onlyFormsOwn && !result)
        return;
    if (!onlyFormsOwn && games.scored == 0) {
        refuse(tr("No game has a score to fill from yet."), m_fill);
        return;
    }
    if (games.scored > 0 && mayFill(*match))
        setByForm(*match, writeScore(games.games));
    if (result && mayFill(*winLoss))
        setByForm(*winLoss, winLossText(*result));
    updateMarks();
}

}  // namespace tvm
