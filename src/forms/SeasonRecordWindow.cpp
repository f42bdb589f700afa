#include "SeasonRecordWindow.h"

#include "LayoutTable.h"
#include "RosterChoice.h"

#include "browser/MatchList.h"
#include "core/SystemUi.h"
#include "season/RosterExport.h"
#include "season/SeasonRecord.h"
#include "season/SeasonRosters.h"
#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"
#include "teamdata/TeamFile.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tvm {

namespace {

// A cell that shows text and sorts by key (a number sorts as a number).
QStandardItem *cell(const QString &text, const QVariant &key, bool number)
{
    auto *item = new QStandardItem(text);
    item->setData(key, Qt::UserRole);
    item->setEditable(false);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

QStandardItem *numberCell(int n) { return cell(QString::number(n), n, true); }

QTableView *makeTable(QWidget *parent, const char *name, QStandardItemModel *model)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    model->setSortRole(Qt::UserRole);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(parent->font()).height() + 4);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSortIndicatorShown(false);
    return table;
}

// A table of lines: the name's column, then the counts.
void fillLines(QStandardItemModel *model, const QString &nameTitle, const std::vector<RecordLine> &lines,
               bool months)
{
    model->clear();
    model->setHorizontalHeaderLabels({nameTitle, QObject::tr("Matches"), QObject::tr("Won"),
                                      QObject::tr("Lost"), QObject::tr("Tied"), QObject::tr("No Result"),
                                      QObject::tr("Games Won"), QObject::tr("Games Lost"),
                                      QObject::tr("Points For"), QObject::tr("Points Against")});
    int order = 0;
    for (const RecordLine &l : lines) {
        // Names sort as the tabs order them (their stored bytes), months in time.
        const QString shown = months ? monthTitle(l.name) : shownName(l.name);
        QList<QStandardItem *> row{cell(shown, months ? QVariant(order++) : QVariant(l.raw), false)};
        for (const int n : seasonRecordCounts(l))
            row << numberCell(n);
        model->appendRow(row);
    }
}

void fillMatches(QStandardItemModel *model, const std::vector<CountedMatch> &matches)
{
    model->clear();
    model->setHorizontalHeaderLabels({QObject::tr("Date"), QObject::tr("Roster Name"),
                                      QObject::tr("Opponent"), QObject::tr("Score"), QObject::tr("Win/Loss"),
                                      QObject::tr("Result"), QObject::tr("Counted")});
    int order = 0;
    for (const CountedMatch &m : matches) {
        const QString date = m.day > 0 ? dateFromDayNumber(m.day).toString(QStringLiteral("M/d/yyyy"))
                                       : QString();
        const int at = order++;
        model->appendRow({cell(date, at, false), cell(m.rosterName, m.rawRoster, false),
                          cell(m.opponent, m.rawOpponent, false), cell(m.matchScore, m.matchScore, false),
                          cell(m.winLoss, m.winLoss, false),
                          cell(resultLetter(m.result), resultLetter(m.result), false),
                          cell(resultHow(m), resultHow(m), false)});
    }
}

// The notes under the record: what was counted other than as typed.
QString notesOf(const SeasonRecord &record)
{
    int fromScores = 0;
    int none = 0;
    for (const CountedMatch &m : record.matches) {
        fromScores += m.source == ResultSource::MatchScore || m.source == ResultSource::GameScores;
        none += m.source == ResultSource::None;
    }
    const int disagree = record.disagreeing();
    QStringList notes;
    const auto rosters = [](int n) {
        return n == 1 ? QObject::tr("1 roster") : QObject::tr("%1 rosters").arg(n);
    };
    if (disagree > 0)
        notes << QObject::tr("%1 with a win/loss that the scores contradict, counted as typed")
                     .arg(rosters(disagree));
    if (fromScores > 0)
        notes << QObject::tr("%1 without a win/loss, counted from the scores").arg(rosters(fromScores));
    if (none > 0)
        notes << QObject::tr("%1 with neither, counted as no result").arg(rosters(none));
    if (notes.isEmpty())
        return QObject::tr("Every result counted as typed.");
    return notes.join(QStringLiteral("; ")) + QObject::tr(" (see Matches).");
}

}  // namespace

void showSeasonRecord(SystemUi &ui, const TeamFile &file, MatchList &list,
                      const PrintSeasonRecord &printReport)
{
    QDialog dialog(ownerWindow(ui));
    dialog.setObjectName(QStringLiteral("seasonRecordWindow"));
    dialog.setWindowTitle(QObject::tr("Season Record"));
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setFont(layoutFont(Face::Window, 8));
    const QFont bold = layoutFont(Face::Window, 8, true);

    const RosterChoice choice(dialog, list);
    QComboBox *rosters = choice.rosters();

    const auto summaryLabel = [&](const char *name, int points) {
        auto *label = new QLabel(&dialog);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        label->setFont(layoutFont(Face::Window, points, true));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    QLabel *overall = summaryLabel("overall", 14);
    QLabel *streak = summaryLabel("streak", 10);
    QLabel *lastFive = summaryLabel("lastFive", 10);
    auto *notes = new QLabel(&dialog);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setTextFormat(Qt::PlainText);
    notes->setWordWrap(true);

    auto *rosterModel = new QStandardItemModel(&dialog);
    auto *opponentModel = new QStandardItemModel(&dialog);
    auto *monthModel = new QStandardItemModel(&dialog);
    auto *matchModel = new QStandardItemModel(&dialog);
    auto *tabs = new QTabWidget(&dialog);
    tabs->setObjectName(QStringLiteral("recordTabs"));
    QTableView *rosterTable = makeTable(tabs, "rosterTable", rosterModel);
    QTableView *opponentTable = makeTable(tabs, "opponentTable", opponentModel);
    QTableView *monthTable = makeTable(tabs, "monthTable", monthModel);
    QTableView *matchTable = makeTable(tabs, "matchTable", matchModel);
    tabs->addTab(rosterTable, QObject::tr("By &Roster Name"));
    tabs->addTab(opponentTable, QObject::tr("By Oppo&nent"));
    tabs->addTab(monthTable, QObject::tr("By &Month"));
    tabs->addTab(matchTable, QObject::tr("M&atches"));

    auto *print = new QPushButton(QObject::tr("&Print\u2026"), &dialog);
    print->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(QObject::tr("&Close"), &dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton *button : {print, close})
        button->setAutoDefault(false);

    auto *summary = new QHBoxLayout;
    summary->addWidget(overall);
    summary->addSpacing(QFontMetrics(dialog.font()).averageCharWidth() * 6);
    summary->addWidget(streak);
    summary->addSpacing(QFontMetrics(dialog.font()).averageCharWidth() * 6);
    summary->addWidget(lastFive);
    summary->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(choice.row(bold));
    layout->addLayout(summary);
    layout->addWidget(notes);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    QWidget::setTabOrder(rosters, choice.from());
    QWidget::setTabOrder(choice.from(), choice.to());
    QWidget::setTabOrder(choice.to(), tabs);
    QWidget::setTabOrder(tabs, print);
    QWidget::setTabOrder(print, close);

    const auto say = [&](const QString &text, bool refusal) { choice.say(text, refusal); };

    SeasonRecord record;
    QString counted;  // what the counts cover, as the printed pages name it
    const auto recount = [&] {
        RosterSelection selection;
        if (!choice.selection(selection)) {
            ui.beep();
            return;
        }
        if (selection.fromDay != 0 && selection.toDay != 0 && selection.fromDay > selection.toDay) {
            say(QObject::tr("The From date is after the To date"), true);
            ui.beep();
            return;
        }
        int howMany = 0;
        QString why;
        if (!countSeasonRecord(file.name(), selection, record, howMany, why)) {
            record = SeasonRecord{};
            say(QObject::tr("The team file could not be read: %1").arg(why), true);
        } else {
            const QString rostersText = howMany == 1 ? QObject::tr("1 roster counted")
                                                     : QObject::tr("%1 rosters counted").arg(howMany);
            counted = choice.counted(rostersText);
            say(rostersText, false);
        }
        const RecordLine &all = record.overall;
        overall->setText(
            QObject::tr("Overall %1").arg(all.winLossText())
            + (all.noResult > 0 ? QObject::tr("  (%1 no result)").arg(all.noResult) : QString()));
        const QString streakNow = streakText(record);
        streak->setText(QObject::tr("Streak: %1").arg(streakNow.isEmpty() ? QObject::tr("none") : streakNow));
        const QString five = lastFiveText(record);
        lastFive->setText(QObject::tr("Last five: %1").arg(five.isEmpty() ? QObject::tr("none") : five));
        lastFive->setToolTip(QObject::tr("The latest results of dated matches, the oldest first"));
        notes->setText(record.matches.empty() ? QString() : notesOf(record));
        fillLines(rosterModel, QObject::tr("Roster Name"), record.byRoster, false);
        fillLines(opponentModel, QObject::tr("Opponent"), record.byOpponent, false);
        fillLines(monthModel, QObject::tr("Month"), record.byMonth, true);
        fillMatches(matchModel, record.matches);
        for (QTableView *table : {rosterTable, opponentTable, monthTable, matchTable})
            table->resizeColumnsToContents();
        print->setEnabled(!record.matches.empty());
    };
    choice.onChange(recount);
    auto *helpKey = new QAction(&dialog);
    helpKey->setShortcut(QKeySequence::HelpContents);
    QObject::connect(helpKey, &QAction::triggered, &dialog,
                     [&] { ui.showHelp(QStringLiteral("~seasonrecord")); });
    dialog.addAction(helpKey);
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        printReport(counted, record);
        print->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);

    recount();
    const QFontMetrics metrics(dialog.font());
    QSize size(metrics.averageCharWidth() * 150, metrics.height() * 36);
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size);
    centreOverParent(dialog);
    rosters->setFocus(Qt::OtherFocusReason);
    dialog.exec();
}

}  // namespace tvm
