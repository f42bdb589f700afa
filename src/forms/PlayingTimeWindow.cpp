#include "PlayingTimeWindow.h"

#include "LayoutTable.h"
#include "RenamePlayer.h"
#include "RosterChoice.h"

#include "browser/MatchList.h"
#include "core/SystemUi.h"
#include "printing/PlayingTimeReport.h"
#include "report/PageCanvas.h"
#include "season/ExportText.h"
#include "season/PlayingTime.h"
#include "season/SeasonRosters.h"
#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"
#include "teamdata/TeamFile.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace tvm {

namespace {

constexpr int kGamesColumn = 2;
// After the counts, the team roster's number and full name of the player.
constexpr int kNumberColumn = kPlayingTimeColumns;
constexpr int kFullNameColumn = kPlayingTimeColumns + 1;
constexpr int kWindowColumns = kPlayingTimeColumns + 2;

QString columnTitle(int column)
{
    if (column == kNumberColumn)
        return QObject::tr("Number");
    if (column == kFullNameColumn)
        return QObject::tr("Full Name");
    return playingTimeColumnTitle(column);
}

std::pair<QString, QString> columnTitleLines(int column)
{
    if (column == kNumberColumn)
        return {QString(), columnTitle(column)};
    if (column == kFullNameColumn)
        return {QObject::tr("Full"), QObject::tr("Name")};
    return playingTimeTitleLines(column);
}

bool isTextColumn(int column) { return column == 0 || column >= kNumberColumn; }

class PlayingTimeModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setPlayers(std::vector<PlayerTime> players, const TeamRoster &teamRoster = {})
    {
        beginResetModel();
        m_players = std::move(players);
        m_teamRoster = TeamRosterLookUp(teamRoster);
        // The number and full-name columns only where the team roster holds a player counted:
        // a season kept without one shows the table as it always has, on a small screen too.
        m_rosterColumns = std::any_of(m_players.begin(), m_players.end(), [this](const PlayerTime &p) {
            return m_teamRoster.find(p.name) != nullptr;
        });
        m_counts.clear();
        for (const PlayerTime &p : m_players)
            m_counts.push_back(playingTimeCounts(p));
        endResetModel();
    }
    const PlayerTime &player(int row) const { return m_players[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_players.size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : (m_rosterColumns ? kWindowColumns : kPlayingTimeColumns);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
            return {};
        if (role == Qt::TextAlignmentRole)
            return isTextColumn(index.column()) ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        const auto row = static_cast<std::size_t>(index.row());
        if (index.column() == 0)
            return m_players[row].name;
        if (index.column() >= kNumberColumn) {
            const TeamPlayer *player = m_teamRoster.find(m_players[row].name);
            if (!player)
                return QString();
            return index.column() == kNumberColumn ? player->number : player->fullName;
        }
        return m_counts[row][static_cast<std::size_t>(index.column() - 1)];
    }

    // The titles on two lines, as printed, so that every column fits a small screen; the
    // tooltip gives the title on one.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const auto [upper, lower] = columnTitleLines(section);
            return upper.isEmpty() ? lower : upper + QLatin1Char('\n') + lower;
        }
        if (orientation == Qt::Horizontal && role == Qt::ToolTipRole)
            return columnTitle(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Names in character-code order of their stored bytes, as the player list orders them.
    bool lessByName(int left, int right) const
    {
        return m_players[static_cast<std::size_t>(left)].raw < m_players[static_cast<std::size_t>(right)].raw;
    }

private:
    std::vector<PlayerTime> m_players;
    std::vector<std::array<int, 14>> m_counts;
    TeamRosterLookUp m_teamRoster{TeamRoster{}};
    bool m_rosterColumns = false;
};

// Sorts by the counts as numbers and by the names as the player list does. Rows that tie
// keep the counter's order (most games first, then the name) whichever way the column runs.
class PlayingTimeProxy final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const auto *model = static_cast<const PlayingTimeModel *>(sourceModel());
        if (left.column() == 0)
            return model->lessByName(left.row(), right.row());
        if (left.column() == kNumberColumn)
            return numberOrder(left.data().toString()) < numberOrder(right.data().toString());
        if (left.column() == kFullNameColumn)
            return left.data().toString().localeAwareCompare(right.data().toString()) < 0;
        const int l = left.data().toInt();
        const int r = right.data().toInt();
        if (l != r)
            return l < r;
        return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
    }
};

class ChartWidget final : public QWidget
{
public:
    using QWidget::QWidget;

    // Tall enough for a readable bar per player; a scroll area shows the rest.
    void setPlayers(std::vector<PlayerTime> players)
    {
        m_players = std::move(players);
        fitHeight();
        update();
    }

protected:
    // The legend wraps onto more lines in a narrow chart.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fitHeight();
    }

    // In the colours of a list: the palette's text on its base, so that a dark scheme gives
    // a dark chart.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PainterCanvas canvas(painter);
        const ChartColours colours{palette().color(QPalette::Base), palette().color(QPalette::Text)};
        paintPlayingTimeChart(canvas, font(), QRectF(rect()), m_players, {}, colours);
    }

private:
    void fitHeight()
    {
        setMinimumHeight(static_cast<int>(
            std::ceil(playingTimeChartHeight(font(), width(), static_cast<int>(m_players.size())))));
    }

    std::vector<PlayerTime> m_players;
};

// A text cell as pasted into a spreadsheet: one that would start a formula gets an apostrophe
// before it, and a tab or line break inside it (which would split the cell) becomes a space.
QString pastedText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!text.isEmpty() && text.front().unicode() < 0x80
        && startsFormula(static_cast<char>(text.front().unicode())))
        out.prepend(QLatin1Char('\''));
    return out;
}

// The rows given of a table's model (view rows, in the order given) with the column titles
// above them: as tab-separated text and as an HTML table, so that a spreadsheet pastes them
// as cells.
QMimeData *copiedRows(const QAbstractItemModel &model, const QList<int> &rows)
{
    QString text;
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n<tr>");
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString title = columnTitle(c);
        text += (c > 0 ? QStringLiteral("\t") : QString()) + pastedText(title);
        html += QStringLiteral("<th>") + title.toHtmlEscaped() + QStringLiteral("</th>");
    }
    text += QLatin1Char('\n');
    html += QStringLiteral("</tr>\n");
    for (const int row : rows) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            const QVariant value = model.index(row, c).data();
            if (isTextColumn(c)) {
                // The name a text cell, whatever it looks like ("00" a number neither).
                text += (c > 0 ? QStringLiteral("\t") : QString()) + pastedText(value.toString());
                html += QStringLiteral("<td style=\"mso-number-format:'\\@'\">")
                        + value.toString().toHtmlEscaped() + QStringLiteral("</td>");
            } else {
                text += QLatin1Char('\t') + QString::number(value.toInt());
                html += QStringLiteral("<td>") + QString::number(value.toInt()) + QStringLiteral("</td>");
            }
        }
        text += QLatin1Char('\n');
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    auto *data = new QMimeData;
    data->setText(text);
    data->setHtml(html);
    return data;
}

// The table of players: Copy puts the selected rows on the clipboard whole, with the titles,
// in place of the current cell's text alone.
class PlayingTimeTable final : public QTableView
{
public:
    using QTableView::QTableView;

    // Every column as wide as its title's longer line or its widest value, and the sorted
    // one the room of its arrow besides, so that the whole table fits a screen 1024 pixels
    // wide without a horizontal scroll bar.
    void fitColumns()
    {
        QHeaderView *header = horizontalHeader();
        const QFontMetrics bold(header->font());
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int arrow = header->sizeHint().height() / 2 + 2 * margin;
        int total = 0;
        for (int column = 0; column < model()->columnCount(); ++column) {
            const auto [upper, lower] = columnTitleLines(column);
            int width = std::max(bold.horizontalAdvance(upper), bold.horizontalAdvance(lower)) + 2 * margin
                        + 2;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
                width += arrow;
            width = std::max(width, sizeHintForColumn(column));
            setColumnWidth(column, width);
            total += width;
        }
        m_fullWidth = total + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
        updateGeometry();
    }

    QSize sizeHint() const override { return {m_fullWidth, QTableView::sizeHint().height()}; }

    void copySelection() const
    {
        QList<int> rows;
        for (const QModelIndex &index : selectionModel()->selectedRows())
            rows.push_back(index.row());
        if (rows.isEmpty() && currentIndex().isValid())
            rows.push_back(currentIndex().row());
        if (rows.isEmpty())
            return;
        std::sort(rows.begin(), rows.end());
        QApplication::clipboard()->setMimeData(copiedRows(*model(), rows));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event == QKeySequence::Copy) {
            copySelection();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    int m_fullWidth = 0;
};

// Calls a function whenever the watched widget's size changes.
class OnResize final : public QObject
{
    Q_DISABLE_COPY_MOVE(OnResize)

public:
    OnResize(QWidget *watched, std::function<void()> call) : QObject(watched), m_call(std::move(call))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_call();
        return false;
    }

private:
    std::function<void()> m_call;
};

}  // namespace

void showPlayingTime(SystemUi &ui, const TeamFile &file, const PlayerNames &playerNames, MatchList &list,
                     const PrintPlayingTime &printReport)
{
    QDialog dialog(ownerWindow(ui));
    dialog.setObjectName(QStringLiteral("playingTimeWindow"));
    dialog.setWindowTitle(QObject::tr("Playing Time"));
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setFont(layoutFont(Face::Window, 8));
    const QFont bold = layoutFont(Face::Window, 8, true);

    const RosterChoice choice(dialog, list);
    QComboBox *rosters = choice.rosters();

    auto *model = new PlayingTimeModel(&dialog);
    auto *proxy = new PlayingTimeProxy(&dialog);
    proxy->setSourceModel(model);
    auto *table = new PlayingTimeTable(&dialog);
    table->setObjectName(QStringLiteral("playerTable"));
    table->setModel(proxy);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows at once (Ctrl+A, Shift and Ctrl with a click) for Copy; Rename takes the
    // current row.
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(dialog.font()).height() + 4);
    table->horizontalHeader()->setFont(bold);
    table->setSortingEnabled(true);
    table->sortByColumn(kGamesColumn, Qt::DescendingOrder);

    auto *chart = new ChartWidget;
    chart->setObjectName(QStringLiteral("playerChart"));
    chart->setMinimumWidth(QFontMetrics(dialog.font()).averageCharWidth() * 50);
    auto *chartArea = new QScrollArea(&dialog);
    chartArea->setWidget(chart);
    chartArea->setWidgetResizable(true);
    chartArea->setFocusPolicy(Qt::NoFocus);
    chartArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *rename = new QPushButton(QObject::tr("&Rename or Merge Player\u2026"), &dialog);
    rename->setObjectName(QStringLiteral("renamePlayer"));
    auto *print = new QPushButton(QObject::tr("&Print\u2026"), &dialog);
    print->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(QObject::tr("&Close"), &dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton *button : {rename, print, close})
        button->setAutoDefault(false);

    // The table at its full width beside the chart; where the window is too narrow for both
    // (a screen 1024 pixels wide), the chart goes below the table.
    auto *figures = new QBoxLayout(QBoxLayout::LeftToRight);
    figures->addWidget(table, 0);
    figures->addWidget(chartArea, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(rename);
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(choice.row(bold));
    layout->addLayout(figures, 1);
    layout->addLayout(buttons);
    QWidget::setTabOrder(rosters, choice.from());
    QWidget::setTabOrder(choice.from(), choice.to());
    QWidget::setTabOrder(choice.to(), table);
    QWidget::setTabOrder(table, rename);
    QWidget::setTabOrder(rename, print);
    QWidget::setTabOrder(print, close);

    const auto say = [&](const QString &text, bool refusal) { choice.say(text, refusal); };
    // The player of the current row, the one Rename or Merge Player and F2 act on.
    const auto selectedName = [&]() -> QString {
        const QModelIndex current = table->currentIndex();
        return current.isValid() ? model->player(proxy->mapToSource(current).row()).name : QString();
    };
    const auto select = [&](const QString &name) {
        for (int row = 0; row < proxy->rowCount(); ++row) {
            if (proxy->index(row, 0).data().toString() == name) {
                table->selectRow(row);
                return;
            }
        }
    };
    // The chart and the printed pages show the players in the table's order.
    const auto shownPlayers = [&] {
        std::vector<PlayerTime> shown;
        for (int row = 0; row < proxy->rowCount(); ++row)
            shown.push_back(model->player(proxy->mapToSource(proxy->index(row, 0)).row()));
        return shown;
    };
    const auto drawChart = [&] {
        chart->setPlayers(shownPlayers());
        rename->setEnabled(!selectedName().isEmpty());
        print->setEnabled(proxy->rowCount() > 0);
    };
    QObject::connect(proxy, &QAbstractItemModel::layoutChanged, chart, drawChart);
    QObject::connect(proxy, &QAbstractItemModel::modelReset, chart, drawChart);
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentChanged, rename,
                     [&] { rename->setEnabled(!selectedName().isEmpty()); });

    // What the counts cover, as the printed pages name it: the choice the counts were made of.
    QString counted;
    const auto recount = [&] {
        const QString keep = selectedName();
        RosterSelection selection;
        if (!choice.selection(selection)) {
            ui.beep();
            return;
        }
        PlayingTimeCounter counter;
        QString why;
        TeamRoster teamRoster;
        if (!readSelectedRosters(
                file.name(), selection, [&](const RosterRecord &record) { counter.add(record); }, why)
            || !readTeamRosterAt(file.name(), teamRoster, why)) {
            model->setPlayers({});
            say(QObject::tr("The team file could not be read: %1").arg(why), true);
            return;
        }
        const QString howMany = counter.rosters() == 1
                                    ? QObject::tr("1 roster counted")
                                    : QObject::tr("%1 rosters counted").arg(counter.rosters());
        counted = choice.counted(howMany);
        model->setPlayers(counter.result(), teamRoster);
        table->fitColumns();
        // Names in games without a score are left out: say so, or the counts would puzzle.
        const int unplayed = counter.unplayedGames();
        say(howMany
                + (unplayed == 0   ? QString()
                   : unplayed == 1 ? QObject::tr("; 1 game without a score left out")
                                   : QObject::tr("; %1 games without a score left out").arg(unplayed)),
            false);
        select(keep);
    };
    choice.onChange(recount);
    QObject::connect(rename, &QPushButton::clicked, &dialog, [&] {
        const QString player = selectedName();
        if (player.isEmpty())
            return;
        const QString now = renameOrMergePlayer(ui, file, playerNames, list, player);
        recount();
        select(now);
        table->setFocus(Qt::OtherFocusReason);
    });
    // In the table, as in the player list: F2 renames the player of the current row; the
    // context menu offers the same, Copy and Select All.
    auto *renameKey = new QAction(rename->text(), table);
    renameKey->setShortcut(QKeySequence(Qt::Key_F2));
    renameKey->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(renameKey, &QAction::triggered, rename, [rename] {
        if (rename->isEnabled())
            rename->click();
    });
    auto *copyKey = new QAction(QObject::tr("&Copy"), table);
    copyKey->setShortcut(QKeySequence::Copy);
    copyKey->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copyKey, &QAction::triggered, table, &PlayingTimeTable::copySelection);
    auto *selectAllKey = new QAction(QObject::tr("Select &All"), table);
    selectAllKey->setShortcut(QKeySequence::SelectAll);
    selectAllKey->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(selectAllKey, &QAction::triggered, table, &QTableView::selectAll);
    table->addActions({renameKey, copyKey, selectAllKey});
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // F1 opens the help at this window's topic.
    auto *helpKey = new QAction(&dialog);
    helpKey->setShortcut(QKeySequence::HelpContents);
    QObject::connect(helpKey, &QAction::triggered, &dialog,
                     [&] { ui.showHelp(QStringLiteral("~playingtime")); });
    dialog.addAction(helpKey);

    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        printReport(counted, shownPlayers());
        print->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);

    QObject::connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, table,
                     &PlayingTimeTable::fitColumns);

    recount();
    if (proxy->rowCount() > 0)
        table->selectRow(0);
    // The width the table and the chart need side by side.
    const auto sideBySide = [table, chartArea, chart, figures, layout] {
        const QMargins margins = layout->contentsMargins();
        return table->sizeHint().width() + figures->spacing() + chart->minimumWidth()
               + chartArea->verticalScrollBar()->sizeHint().width() + 2 * chartArea->frameWidth()
               + margins.left() + margins.right();
    };
    new OnResize(&dialog, [&dialog, figures, sideBySide] {
        const bool beside = dialog.width() >= sideBySide();
        figures->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        figures->setStretch(0, beside ? 0 : 1);
    });
    const QFontMetrics metrics(dialog.font());
    // Room for the chart to twice its least width beside the table, where the screen has it.
    QSize size(std::max(metrics.averageCharWidth() * 200, sideBySide() + chart->minimumWidth()),
               metrics.height() * 40);
    if (const QScreen *screen = dialog.screen()) {
        QSize room = screen->availableSize() * 9 / 10;
        if (sideBySide() > room.width()) {
            // The chart below the table, taller; the window as wide as the table needs, up to
            // the screen's width less the window's frame.
            const QMargins margins = layout->contentsMargins();
            size = QSize(std::max(room.width(), table->sizeHint().width() + margins.left() + margins.right()),
                         metrics.height() * 56);
            room.setWidth(screen->availableSize().width() - 24);
        }
        size = size.boundedTo(room);
    }
    dialog.resize(size);
    centreOverParent(dialog);
    rosters->setFocus(Qt::OtherFocusReason);
    dialog.exec();
}

}  // namespace tvm
