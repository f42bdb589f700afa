/*
 * Builds the controls that narrow a count to one roster name and a span of days, and reads them
 * back as a RosterSelection. The constructor makes them children of the caller's dialog, row lays
 * them out, and onChange ties their signals to the caller's recount. selection and counted read
 * the controls afresh at each call, so no second copy of the choice has to be kept in step.
 */
#include "RosterChoice.h"

#include "EntryValidator.h"
#include "LayoutTable.h"

#include "browser/MatchList.h"
#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"
#include "ui/ReadableColour.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tvm {

namespace {

QLineEdit *dateEntry(QDialog &dialog, const char *name)
{
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(10);
    edit->setPlaceholderText(QStringLiteral("M/D/YYYY"));
    edit->setValidator(new EntryValidator(EntryValidator::Kind::Date, edit));
    // The sample is one character longer than the entry's limit of 10, and the cap is one and a
    // half times its width: a sample of 66 pixels gives 99.
    edit->setMaximumWidth(QFontMetrics(dialog.font()).horizontalAdvance(QStringLiteral("00/00/00000")) * 3
                          / 2);
    return edit;
}

QLabel *labelFor(QWidget *parent, const QString &text, QWidget *buddy, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setFont(font);
    return label;
}

}  // namespace

RosterChoice::RosterChoice(QDialog &dialog, const MatchList &list)
    : m_dialog(dialog)
    , m_rosters(new QComboBox(&dialog))
    , m_from(dateEntry(dialog, "fromDate"))
    , m_to(dateEntry(dialog, "toDate"))
    , m_message(new QLabel(&dialog))
{
    m_rosters->setObjectName(QStringLiteral("rosterChoice"));
    // ALL must stay the first item, as selection takes index 0 to mean no particular roster.
    m_rosters->addItem(QStringLiteral("ALL"));
    for (const RosterNameEntry &entry : list.rosterNames())
        m_rosters->addItem(withoutTrailingBlanks(entry.rosterName.get()));
    // findText gives -1 for a name that is not in the box; max turns that into 0, so the choice
    // falls back to ALL instead of showing nothing.
    if (!list.activeIsAll())
        m_rosters->setCurrentIndex(std::max(0, m_rosters->findText(list.currentText())));
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
}

// The layout is returned without a parent, so the caller has to put it into one. Each call makes
// new labels around the same fields.
QHBoxLayout *RosterChoice::row(const QFont &bold) const
{
    const int gap = QFontMetrics(m_dialog.font()).averageCharWidth() * 2;
    auto *choice = new QHBoxLayout;
    choice->addWidget(labelFor(&m_dialog, QObject::tr("R&osters:"), m_rosters, bold));
    choice->addWidget(m_rosters);
    choice->addSpacing(gap);
    choice->addWidget(labelFor(&m_dialog, QObject::tr("&From:"), m_from, bold));
    choice->addWidget(m_from);
    choice->addWidget(labelFor(&m_dialog, QObject::tr("&To:"), m_to, bold));
    choice->addWidget(m_to);
    choice->addSpacing(gap);
    // The stretch gives the message the width the fields leave over.
    choice->addWidget(m_message, 1);
    return choice;
}

void RosterChoice::say(const QString &text, bool refusal) const
{
    m_message->setText(text);
    setFixedTextColour(m_message, refusal ? redColour : navyColour);
}

bool RosterChoice::selection(RosterSelection &out) const
{
    // ALL, or no current item, becomes an empty name. The test is on the index and not the text,
    // so a roster that is itself called ALL can still be picked by name.
    out = RosterSelection{m_rosters->currentIndex() <= 0 ? QString() : m_rosters->currentText(), 0, 0};
    // A date entry's day, 0 for an empty one; false when its text is no date.
    const auto dayOf = [&](QLineEdit *edit, const QString &which, std::int32_t &day) {
        day = 0;
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            return true;
        const auto parsed = parseDateD1(text);
        if (!parsed) {
            say(QObject::tr("The %1 date is no date: type it as M/D/YYYY").arg(which), true);
            return false;
        }
        day = *parsed;
        return true;
    };
    // The dates are read in order and the first bad one ends it, so the message is about From when
    // both are wrong. out is already partly filled by then and counts only when the result is
    // true.
    return dayOf(m_from, QObject::tr("From"), out.fromDay) && dayOf(m_to, QObject::tr("To"), out.toDay);
}

// An empty date reads "open"; any other appears as typed, without being parsed, so this relies on
// selection having accepted it.
QString RosterChoice::counted(const QString &howMany) const
{
    const auto dateText = [](QLineEdit *edit) {
        const QString text = edit->text().trimmed();
        return text.isEmpty() ? QObject::tr("open") : text;
    };
    return QObject::tr("Rosters: %1    From: %2    To: %3    %4")
        .arg(m_rosters->currentText(), dateText(m_from), dateText(m_to), howMany);
}

// The connections end with the dialog, but the handler for refused characters uses this object,
// which must therefore live as long as the date entries can send signals.
void RosterChoice::onChange(const std::function<void()> &recount) const
{
    QObject::connect(m_rosters, &QComboBox::currentIndexChanged, &m_dialog, recount);
    for (QLineEdit *edit : {m_from, m_to}) {
        // Recounting waits for Enter or the loss of focus, so a half-typed date does not set off a
        // count at each key.
        QObject::connect(edit, &QLineEdit::editingFinished, &m_dialog, recount);
        QObject::connect(edit, &QLineEdit::inputRejected, &m_dialog, [this, edit] {
            auto *validator = edit->findChild<EntryValidator *>();
            const QString why = validator != nullptr ? validator->takeRefusal() : QString();
            // Without a validator or a reason from it, the general hint on typing dates is shown,
            // so a refused character is still answered.
            say(why.isEmpty() ? EntryValidator::dateHint() : why, true);
        });
    }
}

}  // namespace tvm
