#include "EntryValidator.h"

#include "teamdata/FixedText.h"

#include <utility>

namespace tvm {

EntryValidator::EntryValidator(Kind kind, QObject *parent)
    : QValidator(parent)
    , m_kind(kind)
{
}

QValidator::State EntryValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (!codepage::canEncode(c)) {
            // Name the whole character, also one written as a surrogate pair.
            const qsizetype n = c.isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
            m_refusal = tr("The character \u201c%1\u201d cannot be stored in a team file")
                            .arg(input.mid(i, n));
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

QString EntryValidator::takeRefusal()
{
    return std::exchange(m_refusal, QString());
}

QString EntryValidator::dateHint()
{
    return tr("Enter a date as m/d/yy");
}

}  // namespace tvm
