/*
 * Runs a modal box that picks a page, with a result that is in range however the box closes. The
 * starting page is clamped first and held as the answer; only OK replaces it with the spin box's
 * number. The widgets are children of the dialog on the stack, so they are destroyed with it,
 * after the number has been read.
 */
#include "JumpToPage.h"

#include "PreviewBox.h"
#include "ReportPreviewSpinBox.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tvm::PREVIEW {

long JUMPTOPAGE(long INPUT_CURRENTPAGE, long INPUT_TOTALPAGES, QWidget *parent)
{
    // A total below 1 counts as 1, because std::clamp needs a lower bound no greater than the
    // upper: page 3 of 0 becomes page 1.
    const long total = std::max(1L, INPUT_TOTALPAGES);
    long RETURNPAGE = std::clamp(INPUT_CURRENTPAGE, 1L, total);

    QDialog window(parent, kPreviewBoxFlags);
    const DialogUnits du = setUpPreviewBox(window, QStringLiteral("JUMPTOPAGE"),
                                           QStringLiteral("Jump to a Report Page"), 181, 26);

    auto *prompt = new QLabel(QStringLiteral("&Page:"), &window);
    prompt->setObjectName(QStringLiteral("JUMPPROMPT"));
    prompt->move(du.x(5), du.y(8));

    auto *JUMPPAGE = new ReportPreviewSpinBox(5, &window);
    JUMPPAGE->setObjectName(QStringLiteral("JUMPPAGE"));
    JUMPPAGE->setGeometry(du.rect(30, 7, 50, 12));
    // Capping before the cast keeps the value within int; in a longer report the box stops at
    // 99999.
    JUMPPAGE->setRange(1, static_cast<int>(std::min(total, 99999L)));
    JUMPPAGE->setSingleStep(1);
    JUMPPAGE->setValue(static_cast<int>(RETURNPAGE));
    JUMPPAGE->setStatusTip(QStringLiteral("Select a page of the report"));
    JUMPPAGE->setToolTip(JUMPPAGE->statusTip());
    prompt->setBuddy(JUMPPAGE);

    auto *OKBUTTON = new QPushButton(QStringLiteral("OK"), &window);
    OKBUTTON->setObjectName(QStringLiteral("OKBUTTON"));
    OKBUTTON->setGeometry(du.rect(89, 7, 40, 12));
    OKBUTTON->setStatusTip(QStringLiteral("Jump to the selected page"));
    OKBUTTON->setDefault(true);

    auto *CANCELBUTTON = new QPushButton(QStringLiteral("Cancel"), &window);
    CANCELBUTTON->setObjectName(QStringLiteral("CANCELBUTTON"));
    CANCELBUTTON->setGeometry(du.rect(134, 7, 40, 12));
    CANCELBUTTON->setStatusTip(QStringLiteral("Cancel this selection"));
    // Without auto-default, Cancel does not take over Enter from OK when it gets the focus.
    CANCELBUTTON->setAutoDefault(false);

    QObject::connect(OKBUTTON, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(CANCELBUTTON, &QPushButton::clicked, &window, &QDialog::reject);

    JUMPPAGE->setFocus();
    JUMPPAGE->selectAll();
    if (window.exec() == QDialog::Accepted) {
        // A number still being typed counts: the box takes it, pulled into range.
        JUMPPAGE->interpretText();
        RETURNPAGE = std::clamp(static_cast<long>(JUMPPAGE->value()), 1L, total);
    }
    return RETURNPAGE;
}

}  // namespace tvm::PREVIEW
