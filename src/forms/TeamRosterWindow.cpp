/*
 * Runs the modal window in which players are listed, added, edited and removed. The players list
 * local to showTeamRoster() is the working copy, while the model holds a sorted copy for display.
 * A change builds a new list and hands it to store(), and only a successful write puts it into
 * players and on screen. show() then refills the table, the clash line and the unlisted names, and
 * ends with enable(). The lambdas work on locals by reference, which holds because dialog.exec()
 * does not return before the window closes.
 */
#include "TeamRosterWindow.h"

#include "LayoutTable.h"
#include "TeamPlayerDialog.h"

#include "browser/MatchList.h"
#include "core/SystemUi.h"
#include "teamdata/PlayerNames.h"
#include "teamdata/ReportFailure.h"
#include "teamdata/TeamFile.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace tvm {

namespace {

// The values are the model's column indexes, so their order here is the order on screen. Columns
// has to stay last: it then equals the number of columns before it, 6.
enum Column {
    NumberColumn,
    FullNameColumn,
    GridNameColumn,
    PositionsColumn,
    GradeColumn,
    ActiveColumn,
    Columns
};

// Serves as the window title and as the caption of the message boxes raised from this window.
const QString kCaption = QStringLiteral("Team Roster");

// The team roster in the order shown, with the numbers that two active players wear.
class TeamRosterModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the whole content under a model reset. The view loses its current row and selection
    // by this, so the caller has to select a row again, as show() does.
    void setPlayers(const TeamRoster &players, TeamRosterOrder order)
    {
        beginResetModel();
        // Sorting comes first because the loop below hands activeWearers() an index into the
        // sorted list.
        m_players = sortedTeamRoster(players, order);
        m_clashes.clear();
        // A shared number enters the set once, however many active players wear it. An inactive
        // player never enters a number.
        for (qsizetype i = 0; i < qsizetype(m_players.size()); ++i)
            if (activeWearers(m_players, m_players[std::size_t(i)].number, i) > 0
                && m_players[std::size_t(i)].active)
                m_clashes.insert(m_players[std::size_t(i)].number);
        endResetModel();
    }
    // The row is not checked, so it must lie between 0 and rowCount() - 1. The reference points
    // into m_players and dies with the next setPlayers().
    const TeamPlayer &player(int row) const { return m_players[std::size_t(row)]; }
    // Gives the first row whose grid name matches exactly, case included, or -1 when there is
    // none.
    int rowOf(const QString &gridName) const
    {
        for (int row = 0; row < rowCount({}); ++row)
            if (player(row).gridName == gridName)
                return row;
        return -1;
    }
    QStringList clashes() const
    {
        // A QSet has no defined order of iteration, so the numbers are put in the order of
        // numberOrder() before they are shown.
        QStringList numbers(m_clashes.begin(), m_clashes.end());
        std::sort(numbers.begin(), numbers.end(),
                  [](const QString &a, const QString &b) { return numberOrder(a) < numberOrder(b); });
        return numbers;
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // Views also ask for the children of a cell. A flat table must answer 0 there, or its
        // cells would seem to hold rows of their own.
        return parent.isValid() ? 0 : static_cast<int>(m_players.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : Columns; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Nothing is returned for the other roles, so the bold font set on the header stays in
        // force; a font given here would override it.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case NumberColumn:
            return QObject::tr("No.");
        case FullNameColumn:
            return QObject::tr("Full Name");
        case GridNameColumn:
            return QObject::tr("Grid Name");
        case PositionsColumn:
            return QObject::tr("Positions");
        case GradeColumn:
            return QObject::tr("Grade");
        case ActiveColumn:
            return QObject::tr("Active");
        default:
            return {};
        }
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards player(), which does not check its row. A column out of range needs no test,
        // since it ends in the default branch.
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        const TeamPlayer &p = player(index.row());
        // The player's own active flag is tested as well as the set. With two active players and
        // one inactive player all wearing 12, the set holds "12" but only the two active rows are
        // flagged.
        const bool clash = index.column() == NumberColumn && p.active && m_clashes.contains(p.number);
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case NumberColumn:
                return p.number;
            case FullNameColumn:
                return p.shownName();
            case GridNameColumn:
                return p.gridName;
            case PositionsColumn:
                return p.positions;
            case GradeColumn:
                return p.grade;
            case ActiveColumn:
                return p.active ? QObject::tr("Yes") : QObject::tr("No");
            default:
                return {};
            }
        case Qt::DecorationRole:
            if (clash)
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            return {};
        // The red goes through readableColour() together with the palette's Base colour, which is
        // what item views paint behind their text.
        case Qt::ForegroundRole:
            if (clash)
                return readableColour(redColour, QApplication::palette().color(QPalette::Base));
            return {};
        // The same sentence serves as tooltip and accessible description, so that a screen reader
        // can tell what the icon and the red show.
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            if (clash)
                return QObject::tr("Number %1 is worn by more than one active player").arg(p.number);
            return {};
        default:
            return {};
        }
    }

private:
    // A sorted copy, separate from the window's own list; it changes only through setPlayers().
    TeamRoster m_players;
    // Rebuilt from m_players in setPlayers(), so the two always belong to the same list.
    QSet<QString> m_clashes;
};

// The table of players: Delete removes the current player and Insert adds one, as lists of
// things do.
class TeamRosterTable final : public QTableView
{
public:
    using QTableView::QTableView;
    // Both handlers may be left empty; the key then goes to QTableView like any other.
    std::function<void()> onDelete;
    std::function<void()> onInsert;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only the plain key counts: Shift+Delete, for one, goes on to the base class. Returning
        // without calling the base leaves the event accepted, so the dialog does not see it too.
        if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Delete && onDelete) {
            onDelete();
            return;
        }
        if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Insert && onInsert) {
            onInsert();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// The buddy gives the label's mnemonic its effect: Alt with the letter marked by & in the text
// moves the focus to that control.
QLabel *labelFor(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Blocks until the window is closed. print and exportCsv may be called several times meanwhile,
// each time with the roster in the order then chosen, and both must hold a callable because they
// are called without a test.
void showTeamRoster(SystemUi &ui, TeamFile &file, MatchList &list, const PlayerNames &playerNames,
                    const TeamRosterAction &print, const TeamRosterAction &exportCsv)
{
    TeamRoster players;
    // A failed read ends here, before any window exists. Otherwise the list would look empty, and
    // the first Add would write that nearly empty list back.
    if (!readTeamRoster(file, players)) {
        reportFailure(ui, file.error(), kCaption);
        return;
    }

    QDialog dialog(ownerWindow(ui));
    dialog.setObjectName(QStringLiteral("teamRosterWindow"));
    dialog.setWindowTitle(kCaption);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The font is set before anything is measured, since the widths and heights below are taken
    // from it.
    dialog.setFont(layoutFont(Face::Window, 8));
    const QFont bold = layoutFont(Face::Window, 8, true);
    const int charWidth = QFontMetrics(dialog.font()).averageCharWidth();

    auto *order = new QComboBox(&dialog);
    order->setObjectName(QStringLiteral("sortOrder"));
    // currentOrder() goes by position, with index 1 meaning by name, so a change to this list has
    // to be made there too. Filling the box triggers no redraw, as its signal is connected only
    // further down.
    order->addItems({QObject::tr("By number"), QObject::tr("By name")});

    auto *model = new TeamRosterModel(&dialog);
    auto *table = new TeamRosterTable(&dialog);
    table->setObjectName(QStringLiteral("playerTable"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With key navigation on, Tab would step from cell to cell and not leave the table for the
    // next control.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(dialog.font()).height() + 4);
    table->horizontalHeader()->setFont(bold);
    table->horizontalHeader()->setStretchLastSection(false);
    table->setMinimumSize(charWidth * 100, QFontMetrics(dialog.font()).height() * 16);
    auto *clashes = new QLabel(&dialog);
    clashes->setObjectName(QStringLiteral("numberClashes"));
    // Player numbers are free text, and plain format keeps any markup in them from being
    // interpreted.
    clashes->setTextFormat(Qt::PlainText);
    clashes->setWordWrap(true);
    setFixedTextColour(clashes, redColour);

    auto *unlisted = new QListWidget(&dialog);
    unlisted->setObjectName(QStringLiteral("unlistedNames"));
    unlisted->setMinimumWidth(charWidth * 26);

    // Push buttons in a QDialog are auto-default unless told otherwise. The table passes Enter on
    // to the dialog after activating a row, so a default button would be pressed in addition to
    // the row being opened.
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, &dialog);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = button("addButton", QObject::tr("&Add\u2026"));
    QPushButton *edit = button("editButton", QObject::tr("&Edit\u2026"));
    QPushButton *remove = button("removeButton", QObject::tr("&Remove"));
    QPushButton *addToRoster = button("addToRoster", QObject::tr("Add to roster"));
    addToRoster->setText(QObject::tr("Add &to roster"));
    QPushButton *printButton = button("printButton", QObject::tr("&Print\u2026"));
    QPushButton *exportButton = button("exportButton", QObject::tr("E&xport CSV\u2026"));
    QPushButton *close = button("closeButton", QObject::tr("&Close"));

    auto *top = new QHBoxLayout;
    QLabel *orderLabel = labelFor(&dialog, QObject::tr("&Sort:"), order);
    orderLabel->setFont(bold);
    top->addWidget(orderLabel);
    top->addWidget(order);
    top->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    QLabel *tableLabel = labelFor(&dialog, QObject::tr("P&layers:"), table);
    tableLabel->setFont(bold);
    left->addWidget(tableLabel);
    left->addWidget(table, 1);
    left->addWidget(clashes);
    auto *right = new QVBoxLayout;
    QLabel *unlistedLabel = labelFor(&dialog, QObject::tr("In the rosters, &not on the team roster:"),
                                     unlisted);
    unlistedLabel->setFont(bold);
    unlistedLabel->setWordWrap(true);
    right->addWidget(unlistedLabel);
    right->addWidget(unlisted, 1);
    right->addWidget(addToRoster);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left, 3);
    lists->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, edit, remove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton *b : {printButton, exportButton, close})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    // Each pair starts with the widget that ended the one before, which makes one chain. Left to
    // the order of creation, Tab would reach the unlisted names before Add.
    QWidget::setTabOrder(order, table);
    QWidget::setTabOrder(table, add);
    QWidget::setTabOrder(add, edit);
    QWidget::setTabOrder(edit, remove);
    QWidget::setTabOrder(remove, unlisted);
    QWidget::setTabOrder(unlisted, addToRoster);
    QWidget::setTabOrder(addToRoster, printButton);
    QWidget::setTabOrder(printButton, exportButton);
    QWidget::setTabOrder(exportButton, close);

    const auto currentOrder = [&] {
        return order->currentIndex() == 1 ? TeamRosterOrder::Name : TeamRosterOrder::Number;
    };
    // The pointer leads into the model's list and is valid only until the next show(). Callers
    // copy what they need beyond that. Null means that no row is current.
    const auto selected = [&]() -> const TeamPlayer * {
        const QModelIndex current = table->currentIndex();
        return current.isValid() ? &model->player(current.row()) : nullptr;
    };
    // Has to run after every change of the current row, the current unlisted name or players,
    // since the buttons do not follow these by themselves.
    const auto enable = [&] {
        edit->setEnabled(selected() != nullptr);
        remove->setEnabled(selected() != nullptr);
        addToRoster->setEnabled(unlisted->currentItem() != nullptr);
        printButton->setEnabled(!players.empty());
        exportButton->setEnabled(!players.empty());
    };
    // Shows the list again, the row of gridName current (none: the row that was).
    const auto show = [&](const QString &gridName) {
        // Read before setPlayers(), whose reset clears the current index. It is -1 when no row is
        // current.
        const int wasRow = table->currentIndex().row();
        model->setPlayers(players, currentOrder());
        table->resizeColumnsToContents();
        // The full name takes the room the other columns leave.
        table->horizontalHeader()->setSectionResizeMode(FullNameColumn, QHeaderView::Stretch);
        // After a removal the same position is kept. If the last of five rows goes, min(4, 3)
        // selects the new last row; if the only row goes, min(0, -1) gives -1 and nothing is
        // selected. A grid name that is not found gives -1 too.
        const int row = gridName.isEmpty() ? std::min(wasRow, model->rowCount({}) - 1)
                                           : model->rowOf(gridName);
        if (row >= 0)
            table->selectRow(row);
        const QStringList numbers = model->clashes();
        clashes->setText(
            numbers.isEmpty() ? QString()
            : numbers.size() == 1
                ? QObject::tr("Number %1 is worn by more than one active player.").arg(numbers.front())
                : QObject::tr("Numbers %1 are each worn by more than one active player.")
                      .arg(numbers.join(QStringLiteral(", "))));
        // Names are compared exactly, so one that differs only in case from a player's grid name
        // still appears as unlisted.
        QSet<QString> listed;
        for (const TeamPlayer &p : players)
            listed.insert(p.gridName);
        unlisted->clear();
        for (qsizetype i = 0; i < playerNames.size(); ++i)
            if (const QString name = playerNames.name(i); !listed.contains(name))
                unlisted->addItem(name);
        enable();
    };
    // Writes the changed list; a write that fails is told and changes nothing here either.
    const auto store = [&](TeamRoster next, const QString &current) {
        // The write comes first. Until it succeeds, players and the table keep the old list, and
        // on failure next is simply dropped.
        if (!list.storeTeamRoster(next)) {
            ui.message(QObject::tr("The team roster could not be saved: %1. Nothing was changed.")
                           .arg(describeError(file.error())),
                       kCaption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
            return;
        }
        players = std::move(next);
        show(current);
    };
    // Serves two purposes: the list an edited player is checked against, so that he does not clash
    // with himself, and the list that remains after a removal.
    const auto others = [&](const QString &gridName) {
        TeamRoster rest;
        for (const TeamPlayer &p : players)
            if (p.gridName != gridName)
                rest.push_back(p);
        return rest;
    };
    // The grid name is empty for a new player and filled in for one picked from the unlisted
    // names. The whole roster is passed for checking, since no entry in it is the player's own.
    const auto addPlayer = [&](const QString &gridName) {
        TeamPlayer p;
        p.gridName = gridName;
        if (!editTeamPlayer(&dialog, p, players, true))
            return;
        TeamRoster next = players;
        next.push_back(p);
        store(std::move(next), p.gridName);
    };
    const auto editPlayer = [&] {
        const TeamPlayer *chosen = selected();
        if (chosen == nullptr)
            return;
        // The grid name is the key of an entry and may itself be edited, so the old one is kept.
        // When "A" becomes "B", others() leaves out "A", the loop replaces the entry "A", and
        // store() makes the row of "B" current.
        const QString was = chosen->gridName;
        TeamPlayer p = *chosen;
        if (!editTeamPlayer(&dialog, p, others(was), false))
            return;
        // A copy is changed rather than players, so a failed write leaves nothing to undo.
        TeamRoster next = players;
        for (TeamPlayer &q : next)
            if (q.gridName == was)
                q = p;
        store(std::move(next), p.gridName);
    };
    const auto removePlayer = [&] {
        const TeamPlayer *chosen = selected();
        if (chosen == nullptr)
            return;
        const QString gridName = chosen->gridName;
        // No is the default button, so pressing Enter at once removes nothing.
        if (ui.message(
                QObject::tr("Remove %1 from the team roster?\n\nThe rosters keep the name \u201c%2\u201d in "
                            "their grids; only the number, full name, positions and grade go.")
                    .arg(chosen->shownName(), gridName),
                kCaption, SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
            != SystemUi::Yes)
            return;
        // The empty name tells show() to keep the row position, which makes the player after the
        // removed one current.
        store(others(gridName), QString());
    };

    // The conditional expression yields a copy of the grid name, which outlives the model reset in
    // show(). The same player thus stays current at his new row.
    QObject::connect(order, &QComboBox::currentIndexChanged, &dialog, [&] {
        const TeamPlayer *chosen = selected();
        show(chosen ? chosen->gridName : QString());
    });
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] { addPlayer(QString()); });
    QObject::connect(edit, &QPushButton::clicked, &dialog, editPlayer);
    QObject::connect(table, &QAbstractItemView::activated, &dialog, editPlayer);
    QObject::connect(remove, &QPushButton::clicked, &dialog, removePlayer);
    QObject::connect(addToRoster, &QPushButton::clicked, &dialog, [&] {
        if (const QListWidgetItem *item = unlisted->currentItem())
            addPlayer(item->text());
    });
    // text() returns a copy, and it has to: a successful add clears this list, which deletes item
    // while addPlayer() is still running.
    QObject::connect(unlisted, &QListWidget::itemActivated, &dialog,
                     [&](const QListWidgetItem *item) { addPlayer(item->text()); });
    QObject::connect(unlisted, &QListWidget::currentItemChanged, &dialog, enable);
    QObject::connect(printButton, &QPushButton::clicked, &dialog,
                     [&] { print(sortedTeamRoster(players, currentOrder())); });
    QObject::connect(exportButton, &QPushButton::clicked, &dialog,
                     [&] { exportCsv(sortedTeamRoster(players, currentOrder())); });
    // Rejecting discards nothing, since each change was written when it was made.
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);

    // F1 opens the help at this window's topic.
    auto *helpKey = new QAction(&dialog);
    helpKey->setShortcut(QKeySequence::HelpContents);
    QObject::connect(helpKey, &QAction::triggered, &dialog,
                     [&] { ui.showHelp(QStringLiteral("~teamroster")); });
    dialog.addAction(helpKey);

    // The keys run the same steps as the buttons, so Delete asks for confirmation too and does
    // nothing when no row is current.
    table->onDelete = removePlayer;
    table->onInsert = [&] { addPlayer(QString()); };

    // No row is current yet, so show() selects none and the first row is selected separately.
    show(QString());
    if (model->rowCount({}) > 0)
        table->selectRow(0);
    // The selection model exists only once the table has its model. The row selected above came
    // before this connection, hence the enable() that follows.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentChanged, &dialog, enable);
    enable();
    (players.empty() ? static_cast<QWidget *>(add) : table)->setFocus();
    // The size is settled before centring, since the position depends on it.
    dialog.adjustSize();
    centreOverParent(dialog);
    dialog.exec();
}

}  // namespace tvm
