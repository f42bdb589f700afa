/*
 * Shows a modal dialog whose two spin boxes edit the caller's page grid in place. gridBox() builds
 * one titled box and ties it to one of the caller's variables, so a change lands there at once and
 * no step copies results back on OK. Closing the dialog any other way therefore keeps the edits
 * too.
 */
#include "SelectDisplay.h"

#include "PreviewBox.h"
#include "ReportPreviewSpinBox.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace tvm::PREVIEW {

namespace {

// A group's children are placed in the dialog's units, relative to the group.
ReportPreviewSpinBox *gridBox(QDialog &window, const DialogUnits &du, QGroupBox *outer, const QString &title,
                              const QString &name, double groupX, double boxX, long &value)
{
    auto *group = new QGroupBox(title, outer);
    // The positions are given relative to the dialog; taking off GROUP1's origin (3, 2) makes them
    // relative to that group, so Across at 7 lands at 4. Moving GROUP1 means changing these
    // offsets.
    group->setGeometry(du.rect(groupX - 3, 10 - 2, 62, 32));
    auto *box = new ReportPreviewSpinBox(2, group);
    box->setObjectName(name);
    box->setGeometry(du.rect(boxX - groupX, 22 - 10, 50, 12));
    box->setRange(1, 10);
    box->setSingleStep(1);
    // Set before the signal is connected, so a starting value of 0 shows as 1 while the caller's
    // variable still holds 0.
    box->setValue(static_cast<int>(std::clamp(value, 1L, 10L)));
    // The box writes straight into the caller's variable.
    QObject::connect(box, &QSpinBox::valueChanged, &window, [&value](int v) { value = v; });
    return box;
}

}  // namespace

void SELECTDISPLAY(long &INPUT_PAGESACROSS, long &INPUT_PAGESDOWN, QWidget *parent)
{
    QDialog window(parent, kPreviewBoxFlags);
    const DialogUnits du = setUpPreviewBox(window, QStringLiteral("SELECTDISPLAY"),
                                           QStringLiteral("Change the Report Display"), 141, 64);

    auto *GROUP1 = new QGroupBox(QStringLiteral("Pages Displayed"), &window);
    GROUP1->setObjectName(QStringLiteral("GROUP1"));
    GROUP1->setGeometry(du.rect(3, 2, 135, 43));

    auto *across = gridBox(window, du, GROUP1, QStringLiteral("Across"), QStringLiteral("INPUT_PAGESACROSS"),
                           7, 13, INPUT_PAGESACROSS);
    auto *down = gridBox(window, du, GROUP1, QStringLiteral("Down"), QStringLiteral("INPUT_PAGESDOWN"), 72,
                         79, INPUT_PAGESDOWN);

    auto *OK = new QPushButton(QStringLiteral("OK"), &window);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(du.rect(98, 47, 40, 14));
    OK->setDefault(true);
    QObject::connect(OK, &QPushButton::clicked, &window, &QDialog::accept);

    across->setFocus();
    across->selectAll();
    window.exec();
    // Take what is still being typed in either box, whichever way the dialog ended.
    across->interpretText();
    down->interpretText();
    // A starting value out of range that the user never changed sent no signal; it is brought into
    // range here.
    INPUT_PAGESACROSS = std::clamp(INPUT_PAGESACROSS, 1L, 10L);
    INPUT_PAGESDOWN = std::clamp(INPUT_PAGESDOWN, 1L, 10L);
}

}  // namespace tvm::PREVIEW
