#pragma once

#include <QSpinBox>

namespace tvm {

// A whole-number spin box of the preview and its dialogs: it takes any number of up to
// `digits` digits while typing and, when the entry ends, pulls a value outside its range
// back to the nearest limit (0 becomes the minimum, too large becomes the maximum).
// Values are taken when the entry ends, not at each keystroke.
class ReportPreviewSpinBox final : public QSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreviewSpinBox)

public:
    ReportPreviewSpinBox(int digits, QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_digits;
};

}  // namespace tvm
