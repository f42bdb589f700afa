/*
 * Asks for a page number in a small modal dialog and hands back a page that lies within the
 * report. The incoming page is first pulled into range, and that value stands as the answer unless
 * OK is pressed. The controls are placed with the units that setUpPreviewBox returns, so that call
 * comes before them.
 */
#include "JumpToPage.h"

#include "PreviewBox.h"
#include "ReportPreviewSpinBox.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tvm::previewBoxes {

long jumpToPage(long currentPage, long totalPages, QWidget *parent)
{
    // An empty report counts as one page, so the bounds of the clamp stay in order: page 9 of 0
    // becomes page 1 of 1.
    const long total = std::max(1L, totalPages);
    long page = std::clamp(currentPage, 1L, total);

    QDialog window(parent, kPreviewBoxFlags);
    const DialogUnits du = setUpPreviewBox(window, QStringLiteral("jumpToPage"),
                                           QStringLiteral("Jump to a Report Page"), 181, 26);

    auto *prompt = new QLabel(QStringLiteral("&Page:"), &window);
    prompt->setObjectName(QStringLiteral("pagePrompt"));
    prompt->move(du.x(5), du.y(8));

    auto *pageBox = new ReportPreviewSpinBox(5, &window);
    pageBox->setObjectName(QStringLiteral("pageBox"));
    pageBox->setGeometry(du.rect(30, 7, 50, 12));
    pageBox->setRange(1, static_cast<int>(std::min(total, 99999L)));
    pageBox->setSingleStep(1);
    // Set after the range, because a spin box pulls a value into the range it has at that moment.
    pageBox->setValue(static_cast<int>(page));
    pageBox->setStatusTip(QStringLiteral("Select a page of the report"));
    pageBox->setToolTip(pageBox->statusTip());
    prompt->setBuddy(pageBox);

    auto *okButton = new QPushButton(QStringLiteral("OK"), &window);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(du.rect(89, 7, 40, 12));
    okButton->setStatusTip(QStringLiteral("Jump to the selected page"));
    okButton->setDefault(true);

    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), &window);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(du.rect(134, 7, 40, 12));
    cancelButton->setStatusTip(QStringLiteral("Cancel this selection"));
    // Keeps OK the default button even while Cancel has the focus.
    cancelButton->setAutoDefault(false);

    QObject::connect(okButton, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, &window, &QDialog::reject);

    pageBox->setFocus();
    pageBox->selectAll();
    if (window.exec() == QDialog::Accepted) {
        // A number still being typed counts: the box takes it, pulled into range.
        pageBox->interpretText();
        page = std::clamp(static_cast<long>(pageBox->value()), 1L, total);
    }
    return page;
}

}  // namespace tvm::previewBoxes
