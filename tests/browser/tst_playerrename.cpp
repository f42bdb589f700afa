// Renaming or merging a player across the team file: which cells change, what the counts say,
// what is refused, and how the player list and the current roster follow.

#include "support_browser.h"

#include "browser/PlayerList.h"
#include "teamdata/TeamRoster.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvm;
using namespace tvm_test;

namespace {

// The names in a roster's grid, game 1's rows first, as RosterContents lists them.
QStringList grid(const RosterRecord &r)
{
    QStringList out;
    for (int game = 1; game <= kGridGames; ++game)
        for (int row = 1; row <= kGridRows; ++row)
            out << r.cell(row, game).get();
    while (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

QStringList withCell(QStringList players, int row, int game, const QString &name)
{
    const int i = gridIndex(row, game);
    while (players.size() <= i)
        players << QString();
    players[i] = name;
    return players;
}

struct RenameFixture
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("team1.tvm"));
    Fixture f;
    std::vector<RosterContents> rosters;

    RenameFixture()
    {
        const QString slip = QStringLiteral("Emma Smtih");
        QStringList first = withCell({slip, QStringLiteral("Ann")}, 14, 1, slip);  // Libero and captain
        first = withCell(first, 3, 5, QStringLiteral("Emma Smtih   "));  // trailing blanks: the same name
        QStringList second = withCell({QStringLiteral("Emma Smith")}, 13, 7, slip);  // a cell no form shows
        second = withCell(second, 2, 2, QStringLiteral("emma smtih"));  // another name: case kept
        rosters = {
            {QStringLiteral("Varsity"),
             QStringLiteral("Owls"),
             QStringLiteral("80001"),
             QStringLiteral("3-1"),
             {},
             0,
             first},
            {QStringLiteral("JV"),
             QStringLiteral("Hawks"),
             QStringLiteral("80002"),
             QStringLiteral("1-3"),
             {},
             0,
             second},
            {QStringLiteral("Old"), QStringLiteral("Gone"), QStringLiteral("80003"), {}, {}, 0, {slip}},
            {QStringLiteral("Beach"),
             QStringLiteral("Sand"),
             QStringLiteral("80004"),
             {},
             {},
             0,
             {QStringLiteral("Bo")}},
        };
        f.list.backups() = Backups(dir.filePath(QStringLiteral("backups")));
        if (!writeTeamFile(file, rosters))
            qFatal("team file not written");
        f.load(file);
        // Listed by name: Beach, JV, Old, Varsity. Old is deleted (and stays in the file until
        // the next load), then Varsity is the roster shown.
        select(3);
        if (!f.list.markCurrentDeleted())
            qFatal("roster not deleted");
        select(3);
    }
    void select(int row)
    {
        f.view.row = row;
        f.list.selectionChanged();
    }
    std::vector<StoredRecord> stored() const { return readTeamFile(file); }
};

}  // namespace

class TestPlayerRename final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renameAndMergeAcrossRosters();
    void countsWhatTheRenameChanges();
    void refusesNamesTheFileCannotHold_data();
    void refusesNamesTheFileCannotHold();
    void nameInNoRosterChangesNothing();
    void teamRosterFollowsRenameAndMerge();
};

void TestPlayerRename::renameAndMergeAcrossRosters()
{
    RenameFixture t;
    Fixture &f = t.f;
    const std::vector<StoredRecord> before = t.stored();
    // The roster shown is the one the rename changes: its fetched copy must follow.
    const qint64 shown = f.list.currentPointer();
    QCOMPARE(f.g.record.rosterName.get(), QStringLiteral("Varsity"));
    QVERIFY(grid(f.g.record).contains(QStringLiteral("Emma Smtih")));
    // The delete above made today's copy; without it the rename makes one first.
    for (const QString &copy : f.list.backups().copiesOf(t.file))
        QVERIFY(QFile::remove(copy));
    const std::vector<ListEntry> entries = f.list.allEntries();

    MatchList::PlayerCount done;
    QVERIFY(f.list.renamePlayer(QStringLiteral("Emma Smtih"), QStringLiteral("Emma Smith"), &done));
    QCOMPARE(done.rosters, 2);
    QCOMPARE(done.cells, 4);
    QVERIFY(f.ui.messages.empty());

    const std::vector<StoredRecord> after = t.stored();
    QCOMPARE(after.size(), before.size());  // rewritten in place, nothing added
    const QString merged = QStringLiteral("Emma Smith");
    QStringList first = withCell({merged, QStringLiteral("Ann")}, 14, 1, merged);
    first = withCell(first, 3, 5, merged);
    QStringList second = withCell({merged}, 13, 7, merged);
    second = withCell(second, 2, 2, QStringLiteral("emma smtih"));
    QCOMPARE(grid(after[1].record), first);
    QCOMPARE(grid(after[2].record), second);
    // The deleted roster and the roster without the player stay byte for byte.
    QVERIFY(std::memcmp(&after[3].record, &before[3].record, sizeof(RosterRecord)) == 0);
    QVERIFY(std::memcmp(&after[4].record, &before[4].record, sizeof(RosterRecord)) == 0);
    // Only the names changed: stamps, keys and the other fields as they were.
    RosterRecord renamed = after[1].record;
    std::memcpy(renamed.positionGrid, before[1].record.positionGrid, sizeof renamed.positionGrid);
    QVERIFY(std::memcmp(&renamed, &before[1].record, sizeof(RosterRecord)) == 0);

    // The player list as a load would show it; the lists and the current roster follow.
    QCOMPARE(listed(f.g.playerNames), (strs({"Ann", "Bo", "Emma Smith", "emma smtih"})));
    QCOMPARE(f.list.allEntries().size(), entries.size());
    QCOMPARE(names(f.list.allEntries()), names(entries));
    QCOMPARE(f.list.currentPointer(), shown);
    QVERIFY(!grid(f.g.record).contains(QStringLiteral("Emma Smtih")));
    QVERIFY(std::memcmp(&f.list.currentRecord(), &f.g.record, sizeof(RosterRecord)) == 0);
    QCOMPARE(f.g.teamFile.position(), shown);
    const QStringList copies = f.list.backups().copiesOf(t.file);
    QCOMPARE(copies.size(), 1);
    // ... of the file as it was before the rename.
    const std::vector<StoredRecord> copied = readTeamFile(copies.front());
    QCOMPARE(copied.size(), before.size());
    QVERIFY(std::memcmp(&copied[1].record, &before[1].record, sizeof(RosterRecord)) == 0);

    f.load(t.file);
    QCOMPARE(listed(f.g.playerNames), (strs({"Ann", "Bo", "Emma Smith", "emma smtih"})));
}

void TestPlayerRename::countsWhatTheRenameChanges()
{
    RenameFixture t;
    Fixture &f = t.f;
    const qint64 shown = f.list.currentPointer();
    const RosterRecord current = f.g.record;
    MatchList::PlayerCount count;
    QVERIFY(f.list.countPlayer(QStringLiteral("Emma Smtih  "), count));
    QCOMPARE(count.rosters, 2);
    QCOMPARE(count.cells, 4);
    // Counting reads every roster; the current one is current again afterwards.
    QCOMPARE(f.g.teamFile.position(), shown);
    QVERIFY(std::memcmp(&current, &f.g.record, sizeof(RosterRecord)) == 0);
    QVERIFY(f.list.countPlayer(QStringLiteral("Bo"), count));
    QCOMPARE(count.rosters, 1);
    QCOMPARE(count.cells, 1);
    QVERIFY(f.list.countPlayer(QStringLiteral("Nobody"), count));
    QCOMPARE(count.rosters, 0);
    QCOMPARE(count.cells, 0);
    QVERIFY(f.ui.messages.empty());
}

void TestPlayerRename::refusesNamesTheFileCannotHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blank") << QStringLiteral("   ");
    QTest::newRow("empty") << QString();
    QTest::newRow("21 characters") << QStringLiteral("Emmanuelle Smithsonia");
    QTest::newRow("outside the code page") << QStringLiteral("Ωmega");
}

void TestPlayerRename::refusesNamesTheFileCannotHold()
{
    QFETCH(QString, name);
    RenameFixture t;
    const std::vector<StoredRecord> before = t.stored();
    const QStringList players = listed(t.f.g.playerNames);
    QVERIFY(!t.f.list.renamePlayer(QStringLiteral("Emma Smtih"), name));
    const std::vector<StoredRecord> after = t.stored();
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        QVERIFY(std::memcmp(&after[i].record, &before[i].record, sizeof(RosterRecord)) == 0);
    QCOMPARE(listed(t.f.g.playerNames), players);
    QVERIFY(t.f.ui.messages.empty());
}

void TestPlayerRename::nameInNoRosterChangesNothing()
{
    RenameFixture t;
    const std::vector<StoredRecord> before = t.stored();
    MatchList::PlayerCount done{9, 9};
    QVERIFY(t.f.list.renamePlayer(QStringLiteral("Nobody"), QStringLiteral("Somebody"), &done));
    QCOMPARE(done.rosters, 0);
    QCOMPARE(done.cells, 0);
    const std::vector<StoredRecord> after = t.stored();
    for (std::size_t i = 0; i < after.size(); ++i)
        QVERIFY(std::memcmp(&after[i].record, &before[i].record, sizeof(RosterRecord)) == 0);
    QVERIFY(!listed(t.f.g.playerNames).contains(QStringLiteral("Somebody")));
}

void TestPlayerRename::teamRosterFollowsRenameAndMerge()
{
    RenameFixture t;
    Fixture &f = t.f;
    const auto player = [](const char *grid, const char *number, const QString &full = {}) {
        TeamPlayer p;
        p.gridName = QString::fromLatin1(grid);
        p.number = QString::fromLatin1(number);
        p.fullName = full;
        return p;
    };
    const QString fullName = QStringLiteral("Emma Smith-Łukasz");
    QVERIFY(writeTeamRoster(f.g.teamFile, {player("Emma Smtih", "9", fullName), player("Bo", "")}));

    // A rename carries the number and the full name to the new grid name.
    QVERIFY(f.list.renamePlayer(QStringLiteral("Emma Smtih"), QStringLiteral("Emma Smith")));
    TeamRoster read;
    QVERIFY(readTeamRoster(f.g.teamFile, read));
    QCOMPARE(read, (TeamRoster{player("Emma Smith", "9", fullName), player("Bo", "")}));

    // A merge into a player of the team roster keeps that one, filled from the other; both
    // go in the rosters' one transaction.
    QVERIFY(f.list.renamePlayer(QStringLiteral("Emma Smith"), QStringLiteral("Bo")));
    QVERIFY(readTeamRoster(f.g.teamFile, read));
    QCOMPARE(read, (TeamRoster{player("Bo", "9", fullName)}));
    for (const StoredRecord &r : t.stored())
        if (r.record.deleted == 0)
            QVERIFY(!grid(r.record).contains(QStringLiteral("Emma Smith")));
}

QTEST_GUILESS_MAIN(TestPlayerRename)
#include "tst_playerrename.moc"
