#include "EntryValidator.h"

#include "teamdata/FixedText.h"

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

EntryValidator::EntryValidator(Kind kind, QObject *parent) : QValidator(parent), m_kind(kind) {}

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
                tr("The character \u201c%1\u201d cannot be stored in a team file").arg(input.mid(i, n));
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

}  // namespace tvm
