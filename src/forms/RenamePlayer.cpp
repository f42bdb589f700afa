#include "RenamePlayer.h"

#include "EntryValidator.h"
#include "LayoutTable.h"

#include "browser/MatchList.h"
#include "core/SystemUi.h"
#include "teamdata/FixedText.h"
#include "teamdata/PlayerNames.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"
#include "ui/Fonts.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <type_traits>

namespace tvm {

namespace {

// A player's name is what a cell of the position grid holds.
constexpr int kNameWidth = static_cast<int>(
    std::remove_all_extents_t<decltype(RosterRecord::positionGrid)>::width);

QString quoted(const QString &name)
{
    return QStringLiteral("\u201c") + withoutTrailingBlanks(name) + QStringLiteral("\u201d");
}

QString rostersAndCells(const MatchList::PlayerCount &count)
{
    const QString rosters = count.rosters == 1 ? QObject::tr("1 roster")
                                               : QObject::tr("%1 rosters").arg(count.rosters);
    const QString cells = count.cells == 1 ? QObject::tr("1 cell") : QObject::tr("%1 cells").arg(count.cells);
    return rosters + QStringLiteral(" (") + cells + QLatin1Char(')');
}

}  // namespace

QString askNewPlayerName(SystemUi &ui, const QString &player)
{
    QDialog dialog(ownerWindow(ui));
    dialog.setObjectName(QStringLiteral("renamePlayer"));
    dialog.setWindowTitle(QObject::tr("Rename or Merge Player"));
    dialog.setWindowFlags(boxWindowFlags);
    dialog.setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(dialog.font());

    const QFont bold = layoutFont(Face::Window, 8, true);
    layout.add(textControl(&dialog, QObject::tr("Player:"), bold), 8, 9);
    QLabel *current = textControl(&dialog, withoutTrailingBlanks(player), layoutFont(Face::Window, 9, true),
                                  navyColour);
    current->setObjectName(QStringLiteral("currentName"));
    current->setTextFormat(Qt::PlainText);
    layout.add(current, 60, 8);

    QLabel *prompt = textControl(&dialog, QObject::tr("&New name:"), bold);
    layout.add(prompt, 8, 25);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("newName"));
    edit->setMaxLength(kNameWidth);
    auto *validator = new EntryValidator(EntryValidator::Kind::Text, edit);
    validator->setStoredIn(QObject::tr("a player name"));
    edit->setText(withoutTrailingBlanks(player));
    edit->selectAll();
    prompt->setBuddy(edit);
    layout.add(edit, 60, 23, 120, 12);

    layout.add(textControl(&dialog, QObject::tr("Every roster naming the player takes the new name;"),
                           dialog.font()),
               8, 41);
    layout.add(textControl(&dialog, QObject::tr("a name already in the list merges the two players."),
                           dialog.font()),
               8, 50);
    QLabel *message = textControl(&dialog, QString(), dialog.font(), redColour);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText);
    layout.add(message, 8, 62, 180, 9);

    // OK takes the name only once it is checked: the layout's button, its own handler.
    QPushButton *ok = okCancelButtons(dialog, layout, {96, 76}, {142, 76}, {40, 14}, {40, 14});
    QObject::disconnect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout.place();
    dialog.setFixedSize(layout.size(190, 98));
    centreOverParent(dialog);

    const auto refuse = [&](const QString &why) {
        message->setText(why);
        ui.beep();
        edit->setFocus(Qt::OtherFocusReason);
    };
    validator->follow(edit, refuse, [message] { message->clear(); });
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        const QString name = edit->text();
        if (isBlankText(name))
            refuse(QObject::tr("Type the player's new name"));
        else if (sameText(name, player))
            refuse(QObject::tr("That is the player's name already"));
        else
            dialog.accept();
    });
    ok->setDefault(true);
    edit->setFocus(Qt::OtherFocusReason);

    // Escape, the window's close box and Cancel all leave the name as it is.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return withoutTrailingBlanks(edit->text());
}

QString renameOrMergePlayer(SystemUi &ui, const TeamFile &file, const PlayerNames &playerNames,
                            MatchList &list, const QString &player)
{
    if (isBlankText(player) || !file.isOpen())
        return player;
    const QString caption = QObject::tr("Rename or Merge Player");
    QString newName = askNewPlayerName(ui, player);
    if (newName.isEmpty())
        return player;
    MatchList::PlayerCount count;
    if (!list.countPlayer(player, count))
        return player;  // reported
    if (count.rosters == 0) {
        ui.message(QObject::tr("No roster of this team file names %1, so there is nothing to rename.")
                       .arg(quoted(player)),
                   caption, SystemUi::Icon::Information, SystemUi::Ok, SystemUi::Ok);
        return player;
    }
    const bool merge = playerNames.find(trimmedRaw(newName)) >= 0;
    const QString question =
        merge ? QObject::tr(
                    "Merge %1 into %2? %3 will name %2 instead; afterwards the two cannot be told apart.")
                    .arg(quoted(player), quoted(newName), rostersAndCells(count))
              : QObject::tr("Rename %1 to %2 in %3?")
                    .arg(quoted(player), quoted(newName), rostersAndCells(count));
    if (ui.message(question, caption, SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
        != SystemUi::Yes)
        return player;
    if (!list.renamePlayer(player, newName))
        return player;  // reported; the file is as it was
    return newName;
}

}  // namespace tvm
