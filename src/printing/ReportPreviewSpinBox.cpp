#include "ReportPreviewSpinBox.h"

#include <algorithm>

namespace tvm {

ReportPreviewSpinBox::ReportPreviewSpinBox(int digits, QWidget *parent) : QSpinBox(parent), m_digits(digits)
{
    setKeyboardTracking(false);
    setAccelerated(false);
}

QValidator::State ReportPreviewSpinBox::validate(QString &input, int &) const
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return QValidator::Intermediate;
    if (text.size() > m_digits)
        return QValidator::Invalid;
    for (QChar c : text) {
        if (!c.isDigit())
            return QValidator::Invalid;
    }
    const int value = text.toInt();
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void ReportPreviewSpinBox::fixup(QString &input) const
{
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    if (!ok)
        return;  // nothing usable typed: the box keeps its last value
    input = QString::number(std::clamp(value, minimum(), maximum()));
}

}  // namespace tvm
