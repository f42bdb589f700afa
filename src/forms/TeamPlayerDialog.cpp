#include "TeamPlayerDialog.h"

#include "LayoutTable.h"

#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tvm {

bool editTeamPlayer(QWidget *owner, TeamPlayer &player, const TeamRoster &others, bool adding)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("teamPlayerDialog"));
    dialog.setWindowTitle(adding ? QObject::tr("Add Player") : QObject::tr("Edit Player"));
    dialog.setWindowFlags(boxWindowFlags);
    dialog.setFont(layoutFont(Face::Window, 8));

    const auto entry = [&](const char *name, const QString &text, int maxLength) {
        auto *edit = new QLineEdit(text, &dialog);
        edit->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        return edit;
    };
    // Room for a grid name's 20 characters and one more, so that a longer paste is refused in
    // words rather than cut without a sign.
    QLineEdit *fullName = entry("fullName", player.fullName, kFullNameLength * 2);
    QLineEdit *gridName = entry("gridName", player.gridName, kGridNameLength + 10);
    QLineEdit *number = entry("number", player.number, 3);
    number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), number));
    const int charWidth = QFontMetrics(dialog.font()).averageCharWidth();
    number->setMaximumWidth(charWidth * 8);
    QLineEdit *positions = entry("positions", player.positions, 40);
    positions->setPlaceholderText(QObject::tr("e.g. S, OH"));
    QLineEdit *grade = entry("grade", player.grade, 20);
    auto *active = new QCheckBox(QObject::tr("A&ctive (on this season's team)"), &dialog);
    active->setObjectName(QStringLiteral("active"));
    active->setChecked(player.active);
    fullName->setMinimumWidth(charWidth * 45);

    auto *note = new QLabel(QObject::tr("The grid's cells show the grid name: at most 20 characters of "
                                        "Western European letters. The full name may be in any script."),
                            &dialog);
    note->setWordWrap(true);
    auto *message = new QLabel(&dialog);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    setFixedTextColour(message, redColour);

    auto *form = new QFormLayout;
    form->addRow(QObject::tr("&Full name:"), fullName);
    form->addRow(QObject::tr("&Grid name:"), gridName);
    form->addRow(QObject::tr("&Number:"), number);
    form->addRow(QObject::tr("&Positions:"), positions);
    form->addRow(QObject::tr("Class or g&rade:"), grade);
    form->addRow(QString(), active);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("okButton"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(message);
    layout->addWidget(buttons);

    // The grid name is the proposal until the coach types one: a proposal they changed stays.
    QString proposed = proposedGridName(player.fullName);
    bool ownGridName = !player.gridName.isEmpty() && player.gridName != proposed;
    QObject::connect(gridName, &QLineEdit::textEdited, &dialog, [&] { ownGridName = true; });
    QObject::connect(fullName, &QLineEdit::textChanged, &dialog, [&](const QString &text) {
        proposed = proposedGridName(text);
        if (!ownGridName)
            gridName->setText(proposed);
    });
    for (QLineEdit *edit : {fullName, gridName, number})
        QObject::connect(edit, &QLineEdit::textChanged, message, &QLabel::clear);

    TeamPlayer typed;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        TeamPlayer p;
        p.fullName = fullName->text();
        p.gridName = gridName->text();
        p.number = number->text();
        p.positions = positions->text();
        p.grade = grade->text();
        p.active = active->isChecked();
        p = tidiedPlayer(p);
        if (p.fullName == p.gridName)
            p.fullName.clear();  // a full name that says no more than the grid name is none
        if (const QString refusal = playerRefusal(p, others); !refusal.isEmpty()) {
            message->setText(refusal);
            QWidget *at = refusal.contains(QLatin1String("umber")) ? static_cast<QWidget *>(number)
                                                                   : gridName;
            at->setFocus();
            return;
        }
        typed = p;
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    ok->setDefault(true);
    fullName->setFocus();
    dialog.adjustSize();
    centreOverParent(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    player = typed;
    return true;
}

}  // namespace tvm
