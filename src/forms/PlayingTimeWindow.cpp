#include "PlayingTimeWindow.h"

#include "EntryValidator.h"
#include "LayoutTable.h"
#include "RenamePlayer.h"

#include "browser/MatchList.h"
#include "core/SystemUi.h"
#include "printing/PlayingTimeReport.h"
#include "report/PageCanvas.h"
#include "season/PlayingTime.h"
#include "season/SeasonRosters.h"
#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"
#include "teamdata/Globals.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace tvm {

namespace {

constexpr int kGamesColumn = 2;

class PlayingTimeModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setPlayers(std::vector<PlayerTime> players)
    {
        beginResetModel();
        m_players = std::move(players);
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
        return parent.isValid() ? 0 : kPlayingTimeColumns;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
            return {};
        if (role == Qt::TextAlignmentRole)
            return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        const auto row = static_cast<std::size_t>(index.row());
        if (index.column() == 0)
            return m_players[row].name;
        return m_counts[row][static_cast<std::size_t>(index.column() - 1)];
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return playingTimeColumnTitle(section);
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
        const double line = QFontMetricsF(font()).height();
        setMinimumHeight(
            static_cast<int>(std::ceil(line * (4 + 1.5 * static_cast<double>(m_players.size())))));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PainterCanvas canvas(painter);
        paintPlayingTimeChart(canvas, font(), QRectF(rect()), m_players);
    }

private:
    std::vector<PlayerTime> m_players;
};

QLabel *labelFor(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

void showPlayingTime(Globals &g, MatchList &list)
{
    QDialog dialog(ownerWindow(g.ui));
    dialog.setObjectName(QStringLiteral("PLAYINGTIME"));
    dialog.setWindowTitle(QObject::tr("Playing Time"));
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setFont(layoutFont(Face::Window, 8));
    const QFont bold = layoutFont(Face::Window, 8, true);

    auto *rosters = new QComboBox(&dialog);
    rosters->setObjectName(QStringLiteral("ROSTERNAME"));
    rosters->addItem(QStringLiteral("ALL"));
    for (const CourseEntry &course : list.courses())
        rosters->addItem(withoutTrailingBlanks(course.COURSE.get()));
    if (!list.activeIsAll())
        rosters->setCurrentIndex(std::max(0, rosters->findText(list.currentText())));

    const auto dateEntry = [&](const char *name) {
        auto *edit = new QLineEdit(&dialog);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(10);
        edit->setPlaceholderText(QStringLiteral("M/D/YYYY"));
        edit->setValidator(new EntryValidator(EntryValidator::Kind::Date, edit));
        edit->setMaximumWidth(QFontMetrics(dialog.font()).horizontalAdvance(QStringLiteral("00/00/00000")) * 3
                              / 2);
        return edit;
    };
    QLineEdit *from = dateEntry("FROMDATE");
    QLineEdit *to = dateEntry("TODATE");
    auto *message = new QLabel(&dialog);
    message->setObjectName(QStringLiteral("MESSAGE"));
    message->setTextFormat(Qt::PlainText);

    auto *model = new PlayingTimeModel(&dialog);
    auto *proxy = new PlayingTimeProxy(&dialog);
    proxy->setSourceModel(model);
    auto *table = new QTableView(&dialog);
    table->setObjectName(QStringLiteral("PLAYERTABLE"));
    table->setModel(proxy);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(dialog.font()).height() + 4);
    table->horizontalHeader()->setFont(bold);
    table->setSortingEnabled(true);
    table->sortByColumn(kGamesColumn, Qt::DescendingOrder);

    auto *chart = new ChartWidget;
    chart->setObjectName(QStringLiteral("PLAYERCHART"));
    chart->setMinimumWidth(QFontMetrics(dialog.font()).averageCharWidth() * 50);
    auto *chartArea = new QScrollArea(&dialog);
    chartArea->setWidget(chart);
    chartArea->setWidgetResizable(true);
    chartArea->setFocusPolicy(Qt::NoFocus);
    chartArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *rename = new QPushButton(QObject::tr("&Rename or Merge Player\u2026"), &dialog);
    rename->setObjectName(QStringLiteral("RENAMEPLAYER"));
    auto *print = new QPushButton(QObject::tr("&Print\u2026"), &dialog);
    print->setObjectName(QStringLiteral("PRINTBUTTON"));
    auto *close = new QPushButton(QObject::tr("&Close"), &dialog);
    close->setObjectName(QStringLiteral("CLOSEBUTTON"));
    for (QPushButton *button : {rename, print, close})
        button->setAutoDefault(false);

    auto *choice = new QHBoxLayout;
    QLabel *rostersLabel = labelFor(&dialog, QObject::tr("R&osters:"), rosters);
    QLabel *fromLabel = labelFor(&dialog, QObject::tr("&From:"), from);
    QLabel *toLabel = labelFor(&dialog, QObject::tr("&To:"), to);
    for (QLabel *label : {rostersLabel, fromLabel, toLabel})
        label->setFont(bold);
    choice->addWidget(rostersLabel);
    choice->addWidget(rosters);
    choice->addSpacing(QFontMetrics(dialog.font()).averageCharWidth() * 2);
    choice->addWidget(fromLabel);
    choice->addWidget(from);
    choice->addWidget(toLabel);
    choice->addWidget(to);
    choice->addSpacing(QFontMetrics(dialog.font()).averageCharWidth() * 2);
    choice->addWidget(message, 1);
    auto *figures = new QHBoxLayout;
    figures->addWidget(table, 3);
    figures->addWidget(chartArea, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(rename);
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(choice);
    layout->addLayout(figures, 1);
    layout->addLayout(buttons);
    QWidget::setTabOrder(rosters, from);
    QWidget::setTabOrder(from, to);
    QWidget::setTabOrder(to, table);
    QWidget::setTabOrder(table, rename);
    QWidget::setTabOrder(rename, print);
    QWidget::setTabOrder(print, close);

    const auto say = [&](const QString &text, bool refusal) {
        message->setText(text);
        setFixedTextColour(message, refusal ? redColour : navyColour);
    };
    const auto selectedName = [&]() -> QString {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : model->player(proxy->mapToSource(rows.first()).row()).name;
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
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, rename,
                     [&] { rename->setEnabled(!selectedName().isEmpty()); });

    // A date entry's day, 0 for an empty one; false when its text is no date.
    const auto dayOf = [&](QLineEdit *edit, const QString &which, std::int32_t &day) {
        day = 0;
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            return true;
        const auto parsed = parseDateD1(text);
        if (!parsed) {
            say(QObject::tr("The %1 date is no date: type it as M/D/YYYY").arg(which), true);
            return false;
        }
        day = *parsed;
        return true;
    };
    // What the counts cover, as the printed pages name it: the choice the counts were made of.
    QString counted;
    const auto recount = [&] {
        const QString keep = selectedName();
        RosterSelection selection{rosters->currentIndex() <= 0 ? QString() : rosters->currentText(), 0, 0};
        if (!dayOf(from, QObject::tr("From"), selection.fromDay)
            || !dayOf(to, QObject::tr("To"), selection.toDay)) {
            g.ui.beep();
            return;
        }
        PlayingTimeCounter counter;
        QString why;
        if (!readSelectedRosters(
                g.ORVANDE.name(), selection, [&](const TeamRecord &record) { counter.add(record); }, why)) {
            model->setPlayers({});
            say(QObject::tr("The team file could not be read: %1").arg(why), true);
            return;
        }
        const auto dateText = [](QLineEdit *edit) {
            const QString text = edit->text().trimmed();
            return text.isEmpty() ? QObject::tr("open") : text;
        };
        const QString howMany = counter.rosters() == 1
                                    ? QObject::tr("1 roster counted")
                                    : QObject::tr("%1 rosters counted").arg(counter.rosters());
        counted = QObject::tr("Rosters: %1    From: %2    To: %3    %4")
                      .arg(rosters->currentText(), dateText(from), dateText(to), howMany);
        model->setPlayers(counter.result());
        table->resizeColumnsToContents();
        say(howMany, false);
        select(keep);
    };
    QObject::connect(rosters, &QComboBox::currentIndexChanged, &dialog, recount);
    for (QLineEdit *edit : {from, to}) {
        QObject::connect(edit, &QLineEdit::editingFinished, &dialog, recount);
        QObject::connect(edit, &QLineEdit::inputRejected, &dialog, [&, edit] {
            auto *validator = edit->findChild<EntryValidator *>();
            const QString why = validator != nullptr ? validator->takeRefusal() : QString();
            say(why.isEmpty() ? EntryValidator::dateHint() : why, true);
        });
    }
    QObject::connect(rename, &QPushButton::clicked, &dialog, [&] {
        const QString player = selectedName();
        if (player.isEmpty())
            return;
        const QString now = renameOrMergePlayer(g, list, player);
        recount();
        select(now);
        table->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        printPlayingTime(g, counted, shownPlayers());
        print->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);

    recount();
    if (proxy->rowCount() > 0)
        table->selectRow(0);
    const QFontMetrics metrics(dialog.font());
    QSize size(metrics.averageCharWidth() * 200, metrics.height() * 40);
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size);
    centreOverParent(dialog);
    rosters->setFocus(Qt::OtherFocusReason);
    dialog.exec();
}

}  // namespace tvm
