// The team roster's numbers and full names in the running program: the grid cells complete
// "12 · José Núñez" by number and by full name and store the grid name, names not on the team
// roster are offered as they are, and the player list shows the numbers.
#include "support_app.h"

#include "browser/PlayerList.h"
#include "browser/PlayerOffers.h"
#include "core/ErrorState.h"
#include "printing/RosterPage.h"
#include "report/PageImage.h"
#include "report/ReportEngine.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace tvm;
using namespace tvm::test;

namespace {

bool writeRoster(const QString &path, const TeamRoster &players)
{
    ErrorState error;
    auto buffer = std::make_unique<RosterRecord>();
    TeamFile file(error, *buffer);
    file.setName(path);
    if (!file.open())
        return false;
    const bool written = writeTeamRoster(file, players).ok();
    file.close();
    return written;
}

// What the completion offers for the text typed into a cell: (shown, stored) pairs.
QStringList offers(QComboBox *cell, const QString &typed)
{
    cell->lineEdit()->clear();
    QTest::keyClicks(cell->lineEdit(), typed);
    QCompleter *c = cell->completer();
    QStringList out;
    for (int i = 0; i < c->completionCount(); ++i) {
        c->setCurrentRow(i);
        out << c->completionModel()->index(i, 0).data(PlayerOffers::OfferTextRole).toString()
                   + QStringLiteral(" -> ") + c->currentCompletion();
    }
    return out;
}

// The roster sheets Reports > Print Match Roster hands to the preview, drawn.
void printSheets(Session &s, std::vector<QImage> &pages)
{
    pages.clear();
    s.app->setReportPreview([&pages](const QStringList &files) {
        for (const QString &f : files) {
            PageImage page;
            if (!ReportEngine::loadPage(f, page))
                continue;
            QImage image(850, 1100, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            ReportEngine::drawPage(painter, page, QRectF(image.rect()));
            pages.push_back(image);
        }
        return false;
    });
    s.trigger("printRosterSheets");
    QTRY_VERIFY(!pages.empty());
}

}  // namespace

class TestTeamRosterNames final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completionByNumberAndFullName();
    void fullNamesInPlayingTime();
    void rosterSheetsWithTheOption();
};

void TestTeamRosterNames::completionByNumberAndFullName()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));  // Ann and Bea play
    // Ann is on the team roster with a full name; José is on it but in no roster yet.
    QVERIFY(writeRoster(
        file,
        {TeamPlayer{QStringLiteral("Ann"), QStringLiteral("Ann Lee"), QStringLiteral("7"), {}, {}, true},
         TeamPlayer{QStringLiteral("Jose Nunez"),
                    QStringLiteral("José Núñez"),
                    QStringLiteral("12"),
                    {},
                    {},
                    true}}));
    s.start();

    auto *players = s.window().findChild<QListView *>(QStringLiteral("playerListView"));
    QVERIFY(players);
    QCOMPARE(players->model()->rowCount(), 2);  // the player list keeps the rosters' names
    QCOMPARE(players->model()->index(0, 0).data().toString(), QStringLiteral("Ann"));
    QCOMPARE(players->model()->index(0, 0).data(PlayerListModel::NumberRole).toString(), QStringLiteral("7"));
    QCOMPARE(players->model()->index(1, 0).data(PlayerListModel::NumberRole).toString(), QString());

    QStringList byNumber;
    QStringList byFullName;
    QStringList byWord;
    QStringList notOnTheRoster;
    s.modals.expect(QStringLiteral("Add Roster"), [&](QWidget *form) {
        auto *cell = form->findChild<QComboBox *>(QStringLiteral("cell33"));
        QVERIFY(cell && cell->completer());
        byNumber = offers(cell, QStringLiteral("12"));
        byFullName = offers(cell, QStringLiteral("jose"));
        byWord = offers(cell, QStringLiteral("lee"));
        notOnTheRoster = offers(cell, QStringLiteral("b"));
        // Picked from the list, the offer puts the grid name in the cell: the pick as the
        // completion list makes it (the offscreen platform gives its keys no focus to follow).
        offers(cell, QStringLiteral("12"));
        QCompleter *c = cell->completer();
        QCOMPARE(c->completionCount(), 1);
        c->setCurrentRow(0);
        const QModelIndex picked = c->currentIndex();
        const QString completion = c->pathFromIndex(picked);
        Q_EMIT c->activated(picked);
        Q_EMIT c->activated(completion);
        QCOMPARE(cell->lineEdit()->text(), QStringLiteral("Jose Nunez"));
        fillRosterForm(form, {QStringLiteral("Charlie"), QStringLiteral("Lions"), QStringLiteral("6/2/24"),
                              QStringLiteral("3-2"), QStringLiteral("Win"), QString()});
        clickButton(form, QStringLiteral("saveButton"));
    });
    s.trigger("rosterNew");
    QTRY_VERIFY(s.modals.done());
    QCOMPARE(byNumber, QStringList{QStringLiteral("12 · José Núñez -> Jose Nunez")});
    QCOMPARE(byFullName, QStringList{QStringLiteral("12 · José Núñez -> Jose Nunez")});
    QCOMPARE(byWord, QStringList{QStringLiteral("7 · Ann Lee -> Ann")});
    QCOMPARE(notOnTheRoster, QStringList{QStringLiteral("Bea -> Bea")});

    const std::vector<Stored> live = liveRosters(file);
    QCOMPARE(live.size(), std::size_t(3));
    QCOMPARE(live.back().record.cell(3, 3).get(), QStringLiteral("Jose Nunez"));
    // Now in a roster, José joins the player list with his number.
    QCOMPARE(players->model()->rowCount(), 3);
    QCOMPARE(players->model()->index(2, 0).data().toString(), QStringLiteral("Jose Nunez"));
    QCOMPARE(players->model()->index(2, 0).data(PlayerListModel::NumberRole).toString(),
             QStringLiteral("12"));
}

void TestTeamRosterNames::fullNamesInPlayingTime()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));  // Ann and Bea play
    QVERIFY(writeRoster(
        file,
        {TeamPlayer{QStringLiteral("Ann"), QStringLiteral("Анна Ли"), QStringLiteral("00"), {}, {}, true}}));
    s.start();
    QStringList titles;
    QStringList rows;
    s.modals.expect(QStringLiteral("Playing Time"), [&](QWidget *window) {
        auto *table = window->findChild<QTableView *>(QStringLiteral("playerTable"));
        QVERIFY(table);
        const QAbstractItemModel *m = table->model();
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << m->index(r, 0).data().toString() + QLatin1Char('|') + m->index(r, 15).data().toString()
                        + QLatin1Char('|') + m->index(r, 16).data().toString();
        clickButton(window, QStringLiteral("closeButton"));
    });
    s.trigger("reportPlayingTime");
    QTRY_VERIFY(s.modals.done());
    // The counts' columns as they were, then the team roster's.
    QCOMPARE(titles.size(), 17);
    QCOMPARE(titles.first(), QStringLiteral("Player"));
    QCOMPARE(titles.at(14), QStringLiteral("Captain"));
    QCOMPARE(titles.mid(15), (QStringList{QStringLiteral("Number"), QStringLiteral("Full Name")}));
    rows.sort();
    QCOMPARE(rows, (QStringList{QStringLiteral("Ann|00|Анна Ли"), QStringLiteral("Bea||")}));
}

void TestTeamRosterNames::rosterSheetsWithTheOption()
{
    // The sheet of Bea's roster (the one the list selects) from a file without a team roster.
    std::vector<QImage> plain;
    {
        Session s;
        QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), twoRosters()));
        s.start();
        printSheets(s, plain);
    }
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    QVERIFY(writeRoster(
        file,
        {TeamPlayer{
            QStringLiteral("Bea"), QStringLiteral("Beatriz Souza"), QStringLiteral("12"), {}, {}, true}}));
    s.start();
    QAction *option = s.action("sheetTeamRosterNames");
    QVERIFY(option && option->isCheckable());
    QVERIFY(!option->isChecked());  // off unless asked for
    std::vector<QImage> off;
    printSheets(s, off);
    QCOMPARE(off.size(), std::size_t(1));
    QCOMPARE(plain.size(), std::size_t(1));
    QVERIFY(off.front() == plain.front());  // with the option off the team roster changes nothing
    option->setChecked(true);
    std::vector<QImage> on;
    printSheets(s, on);
    QCOMPARE(on.size(), std::size_t(1));
    QVERIFY(on.front() != off.front());

    // What the cells say then: the number and the full name, the game scores as they were.
    RosterSheet sheet;
    sheet.cell[1][0] = QStringLiteral("Bea");
    sheet.cell[2][0] = QStringLiteral("Cy");
    sheet.cell[14][0] = QStringLiteral("Bea");  // a game score that reads like a name
    showTeamRosterNames(
        sheet,
        {TeamPlayer{
            QStringLiteral("Bea"), QStringLiteral("Beatriz Souza"), QStringLiteral("12"), {}, {}, true}});
    QCOMPARE(sheet.cell[1][0], QStringLiteral("12 Beatriz Souza"));
    QCOMPARE(sheet.cell[2][0], QStringLiteral("Cy"));
    QCOMPARE(sheet.cell[14][0], QStringLiteral("Bea"));
}

TVM_GUI_TEST_MAIN(TestTeamRosterNames, 1600, 1000)
#include "tst_teamrosternames.moc"
