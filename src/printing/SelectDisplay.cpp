/*
 * Shows a small modal dialog with two spin boxes that edit the caller's two page counts directly.
 * Each box starts from a clamped copy of its variable and writes back on every change, so there is
 * no separate step that applies the values. The final clamp covers a variable that its box never
 * wrote to.
 */
#include "SelectDisplay.h"

#include "PreviewBox.h"
#include "ReportPreviewSpinBox.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace tvm::previewBoxes {

namespace {

// A group's children are placed in the dialog's units, relative to the group.
ReportPreviewSpinBox *gridBox(QDialog &window, const DialogUnits &du, QGroupBox *outer, const QString &title,
                              const QString &name, double groupX, double boxX, long &value)
{
    auto *group = new QGroupBox(title, outer);
    // Callers pass positions measured from the dialog, while a child is placed within its parent,
    // so the outer group's origin (3, 2) is taken off. For "Across", 7 - 3 = 4.
    group->setGeometry(du.rect(groupX - 3, 10 - 2, 62, 32));
    auto *box = new ReportPreviewSpinBox(2, group);
    box->setObjectName(name);
    box->setGeometry(du.rect(boxX - groupX, 22 - 10, 50, 12));
    box->setRange(1, 10);
    box->setSingleStep(1);
    // Set before the signal is connected, so showing a clamped value does not change the caller's
    // variable: a value of 25 shows as 10 but stays 25 for now.
    box->setValue(static_cast<int>(std::clamp(value, 1L, 10L)));
    // The box writes straight into the caller's variable.
    QObject::connect(box, &QSpinBox::valueChanged, &window, [&value](int v) { value = v; });
    return box;
}

}  // namespace

void changeReportDisplay(long &pagesAcrossInput, long &pagesDownInput, QWidget *parent)
{
    QDialog window(parent, kPreviewBoxFlags);
    const DialogUnits du = setUpPreviewBox(window, QStringLiteral("changeReportDisplay"),
                                           QStringLiteral("Change the Report Display"), 141, 64);

    auto *pagesDisplayed = new QGroupBox(QStringLiteral("Pages Displayed"), &window);
    pagesDisplayed->setObjectName(QStringLiteral("pagesDisplayed"));
    pagesDisplayed->setGeometry(du.rect(3, 2, 135, 43));

    auto *across = gridBox(window, du, pagesDisplayed, QStringLiteral("Across"),
                           QStringLiteral("pagesAcrossInput"), 7, 13, pagesAcrossInput);
    auto *down = gridBox(window, du, pagesDisplayed, QStringLiteral("Down"), QStringLiteral("pagesDownInput"),
                         72, 79, pagesDownInput);

    auto *okButton = new QPushButton(QStringLiteral("OK"), &window);
    okButton->setObjectName(QStringLiteral("OK"));
    okButton->setGeometry(du.rect(98, 47, 40, 14));
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, &window, &QDialog::accept);

    across->setFocus();
    across->selectAll();
    // The result is not looked at: closing the dialog without OK keeps the changes too, as they
    // are already in the caller's variables.
    window.exec();
    // Take what is still being typed in either box, whichever way the dialog ended.
    across->interpretText();
    down->interpretText();
    // Needed when a box was left alone: a starting value of 0 showed as 1 without a change signal,
    // and only becomes 1 here.
    pagesAcrossInput = std::clamp(pagesAcrossInput, 1L, 10L);
    pagesDownInput = std::clamp(pagesDownInput, 1L, 10L);
}

}  // namespace tvm::previewBoxes
