#include "EntryValidator.h"

#include "teamdata/FixedText.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include <utility>

namespace tvm {
namespace {

// C0 controls, DEL and the C1 controls; the code page's own 0x80–0x9F are printable and
// decode to other characters, so only a character of that value itself is a control.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

}  // namespace

EntryValidator::EntryValidator(Kind kind, QObject *parent)
    : QValidator(parent)
    , m_kind(kind)
    , m_storedIn(tr("a team file"))
{
}

QValidator::State EntryValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // A control character would be written into the file as it is: a pasted line break
        // makes a title of several lines. Checked first, as naming an invisible character
        // tells the coach nothing.
        if (m_kind == Kind::Text && isControl(c)) {
            m_refusal = tr("Line breaks, tabs and control characters cannot be stored");
            return Invalid;
        }
        if (!codepage::canEncode(c)) {
            // Name the whole character, also one written as a surrogate pair.
            const qsizetype n = c.isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
            m_refusal =
                tr("The character \u201c%1\u201d cannot be stored in %2").arg(input.mid(i, n), m_storedIn);
            return Invalid;
        }
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (m_kind == Kind::Date && !digit && c != QLatin1Char('/')) {
            m_refusal = dateHint();
            return Invalid;
        }
    }
    return Acceptable;
}

QString EntryValidator::takeRefusal() { return std::exchange(m_refusal, QString()); }

QString EntryValidator::dateHint() { return tr("Enter a date as m/d/yy"); }

void EntryValidator::follow(QLineEdit *edit, std::function<void(const QString &)> refused,
                            std::function<void()> changed)
{
    if (edit->validator() != this)
        edit->setValidator(this);
    m_shown = edit->text();
    edit->installEventFilter(this);
    // The line edit cuts an insert to its maximum length and says so before the text changes;
    // whether anything went in tells a cut paste from a keystroke at the limit.
    connect(edit, &QLineEdit::inputRejected, this, [this, edit, refused] {
        QString why = takeRefusal();
        m_refusedACharacter = !why.isEmpty();
        if (why.isEmpty()) {
            if (edit->text() != m_shown) {
                m_cut = m_dropping ? Cut::Dropped : Cut::Pasted;
                return;
            }
            why = tr("At most %1 characters fit here").arg(edit->maxLength());
        }
        // A cut insert that then held a character the entry refuses went in not at all.
        m_cut = Cut::None;
        refused(why);
    });
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit, refused = std::move(refused), changed = std::move(changed)](const QString &text) {
                const Cut cut = std::exchange(m_cut, Cut::None);
                // A paste over a selection can give back the same text; that is no change, and
                // the hint about it stays.
                if (text != m_shown) {
                    m_shown = text;
                    changed();
                }
                if (cut == Cut::Dropped)
                    refused(tr("Dropped text was cut to %1 characters").arg(edit->maxLength()));
                else if (cut == Cut::Pasted)
                    refused(tr("Pasted text was cut to %1 characters").arg(edit->maxLength()));
            });
}

bool EntryValidator::eventFilter(QObject *watched, QEvent *event)
{
    // A drop the line edit takes is handed to it here, inside the flag, so that a cut it makes
    // is called a drop's. Any other drop goes its usual way.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const QMimeData *data = event->type() == QEvent::Drop ? static_cast<QDropEvent *>(event)->mimeData()
                                                          : nullptr;
    if (!data || !data->hasText() || m_dropping || !edit || edit->isReadOnly())
        return QValidator::eventFilter(watched, event);
    m_dropping = true;
    QCoreApplication::sendEvent(edit, event);
    m_dropping = false;
    return true;
}

}  // namespace tvm
