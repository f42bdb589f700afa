// The match list model over real team files: the three orders, the load, the tabs, the
// order change's purge, and adding, saving and cancelling rosters.

#include "support_browser.h"

#include "support/GeneratedRosters.h"
#include "support/PageDamage.h"

#include "browser/MatchTableModel.h"
#include "core/Settings.h"
#include "teamdata/DayNumber.h"
#include "teamdata/TeamFile.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

Q_DECLARE_METATYPE(tvm_test::RosterContents)

using namespace tvm;
using namespace tvm_test;

namespace {

QStringList scores(const std::vector<ListEntry> &table)
{
    QStringList out;
    for (const auto &e : table)
        out.append(e.matchScore.get());
    return out;
}

std::vector<std::int64_t> pointers(const std::vector<ListEntry> &table)
{
    std::vector<std::int64_t> out;
    out.reserve(table.size());
    for (const auto &e : table)
        out.push_back(e.recordPosition);
    return out;
}

// Two rosters (first, second) agree in every sort field, so each order keeps them in the
// order they were added; the others check case, blank dates and the digit-string date order.
std::vector<RosterContents> orderRosters()
{
    return {
        {QStringLiteral("Team"),
         QStringLiteral("Zeta"),
         QStringLiteral("80000"),
         QStringLiteral("first"),
         {}},
        {QStringLiteral("alpha"), QStringLiteral("Acme"), QStringLiteral("79999"), QStringLiteral("c"), {}},
        {QStringLiteral("Team"),
         QStringLiteral("Zeta"),
         QStringLiteral("80000"),
         QStringLiteral("second"),
         {}},
        {QStringLiteral("Beta"), QStringLiteral("acme"), QString(), QStringLiteral("d"), {}},
        {QStringLiteral("Team"), QStringLiteral("Able"), QStringLiteral("100000"), QStringLiteral("e"), {}},
    };
}

int countDeleted(const std::vector<StoredRecord> &records, bool deleted)
{
    int n = 0;
    for (const auto &r : records)
        n += (r.record.deleted != 0) == deleted ? 1 : 0;
    return n;
}

// The result points into the vector passed in, so callers keep the outcome of readTeamFile() in a
// named variable for as long as they use it. Null means that no record has that position, which
// the purge tests take as proof of removal.
const StoredRecord *findRecord(const std::vector<StoredRecord> &records, std::int64_t position)
{
    for (const auto &r : records)
        if (r.position == position)
            return &r;
    return nullptr;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestMatchList : public QObject
{
    Q_OBJECT

private:
    // One directory serves all tests, so each test uses file names of its own. Data-driven tests
    // write the same name again for each row and start from the newly written content.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row. A load stores its
    // file name in the settings, so the ini file is removed to keep one test's state out of the
    // next. The result of the removal is ignored because the file need not exist.
    void init()
    {
        QFile::remove(settings::iniPath());
        QVERIFY(m_dir.isValid());
    }

    void orders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // Blank date first, then digit strings: "100000" sorts before "79999".
        QTest::newRow("by roster name") << 1 << strs({"d", "e", "first", "second", "c"});
        QTest::newRow("by opponent") << 2 << strs({"e", "c", "first", "second", "d"});
        QTest::newRow("by date") << 3 << strs({"d", "e", "c", "first", "second"});
    }
    void orders()
    {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        const QString file = path(QStringLiteral("orders.tvm"));
        QVERIFY(writeTeamFile(file, orderRosters()));

        // The load sorts in the order chosen before it...
        Fixture f;
        f.list.setOrder(static_cast<ListOrder>(order));
        f.load(file);
        QCOMPARE(scores(f.list.allEntries()), expected);
        // ...and an order change from any other order gives the same list.
        f.list.orderChange(static_cast<ListOrder>(order == 1 ? 3 : 1));
        f.list.orderChange(static_cast<ListOrder>(order));
        QCOMPARE(scores(f.list.allEntries()), expected);
        QCOMPARE(f.list.listFormat(), listFormat(static_cast<ListOrder>(order)));
        QCOMPARE(f.view.row, 1);
        QCOMPARE(f.list.currentPointer(), f.list.allEntries().front().recordPosition);
        QCOMPARE(f.g.record.matchScore.get(), expected.front());
        QVERIFY(f.ui.messages.empty());
    }

    // Many rosters from a small alphabet, so most sort fields tie: each order must equal a
    // plain stable sort of the physical order by trimmed byte comparison, and the player
    // list must hold exactly the distinct names of the grid.
    void ordersAgainstReference()
    {
        const char *const texts[] = {"", "A", "A\t", "Ab", "a", "B", "Zed", "A "};
        std::vector<RosterContents> rosters;
        std::uint32_t x = 12345;
        auto pick = [&x](std::uint32_t n) {
            x = x * 1103515245u + 12345u;
            return (x >> 16) % n;
        };
        QSet<QByteArray> players;
        for (int i = 0; i < 400; ++i) {
            RosterContents r;
            // Drawn date first, then opponent, then name: the order that gives this file.
            r.date = pick(4) == 0 ? QString() : QString::number(80000 + pick(5));
            r.opponent = QString::fromLatin1(texts[pick(8)]);
            r.name = QString::fromLatin1(texts[pick(8)]);
            r.score = QString::number(i);
            for (int k = 0; k < 3; ++k) {
                const QByteArray name = "P" + QByteArray::number(pick(40)) + (pick(2) ? "x" : "");
                r.players.append(QString::fromLatin1(name));
                players.insert(name);
            }
            rosters.push_back(r);
        }
        const QString file = path(QStringLiteral("reference.tvm"));
        QVERIFY(writeTeamFile(file, rosters));

        auto trimmed = [](const QString &s) {
            QByteArray b = s.toLatin1();
            while (b.endsWith(' '))
                b.chop(1);
            return b;
        };
        for (int order = 1; order <= 3; ++order) {
            std::vector<int> expected(rosters.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = static_cast<int>(i);
            auto fields = [&](int i) {
                const RosterContents &r = rosters[static_cast<std::size_t>(i)];
                const QByteArray n = trimmed(r.name), o = trimmed(r.opponent), d = trimmed(r.date);
                return order == 1   ? std::tuple(n, o, d)
                       : order == 2 ? std::tuple(o, n, d)
                                    : std::tuple(d, n, o);
            };
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int a, int b) { return fields(a) < fields(b); });
            QStringList expectedScores;
            for (int i : expected)
                expectedScores.append(rosters[static_cast<std::size_t>(i)].score);

            Fixture f;
            f.list.setOrder(static_cast<ListOrder>(order));
            f.load(file);
            QCOMPARE(scores(f.list.allEntries()), expectedScores);
            f.list.orderChange(static_cast<ListOrder>(order % 3 + 1));
            f.list.orderChange(static_cast<ListOrder>(order));
            QCOMPARE(scores(f.list.allEntries()), expectedScores);

            QList<QByteArray> names(players.begin(), players.end());
            std::sort(names.begin(), names.end());
            QCOMPARE(f.g.playerNames.size(), names.size());
            for (qsizetype i = 0; i < names.size(); ++i)
                QCOMPARE(f.g.playerNames.at(i), names[i]);
        }
    }

    // One tab per distinct name of a dated roster, the blank name too; a name met first on an
    // undated roster still gets its tab from a dated one later.
    void loadTabsEachDatedRosterName()
    {
        const QString file = path(QStringLiteral("tabnames.tvm"));
        const QString day = QStringLiteral("80000");
        std::vector<RosterContents> rosters{
            {QStringLiteral("B"), {}, day},       {QStringLiteral("A"), {}, day},
            {QStringLiteral("A   "), {}, day},    {QString(), {}, day},
            {QStringLiteral("C"), {}, QString()}, {QString(), {}, day},
            {QStringLiteral("C"), {}, day},       {QStringLiteral("b"), {}, day},
        };
        QVERIFY(writeTeamFile(file, rosters));
        Fixture f;
        f.load(file);
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.view.tabs, (strs({"ALL", "", "A", "B", "C", "b"})));
        QCOMPARE(f.list.rosterNames().size(), std::size_t(5));
        QCOMPARE(f.list.allEntries().size(), rosters.size());
    }

    void loadReadsLiveRostersAndPurges()
    {
        const QString file = path(QStringLiteral("load.tvm"));
        std::vector<RosterContents> rosters{
            {QStringLiteral("Varsity"),
             QStringLiteral("Eagles"),
             QStringLiteral("80100"),
             QStringLiteral("3-1"),
             QStringLiteral("Win"),
             0,
             {QStringLiteral("Ann")}},
            {QStringLiteral("Gone"),
             QStringLiteral("Owls"),
             QStringLiteral("80101"),
             QStringLiteral("0-3"),
             {},
             1,
             {QStringLiteral("Ghost")}},
            {QStringLiteral("Undated"),
             QStringLiteral("Hawks"),
             QString(),
             QStringLiteral("2-3"),
             {},
             0,
             {QStringLiteral("Bea")}},
            {QStringLiteral("Gone"),
             QStringLiteral("Owls"),
             QStringLiteral("80102"),
             QStringLiteral("1-3"),
             {},
             1,
             {}},
            {QStringLiteral("JV"),
             QStringLiteral("Bears"),
             QStringLiteral("80103"),
             QStringLiteral("3-0"),
             {},
             0,
             {QStringLiteral("Cy")}},
            {QStringLiteral("Gone"),
             QStringLiteral("Owls"),
             QStringLiteral("80104"),
             QStringLiteral("2-3"),
             {},
             1,
             {}},
        };
        QVERIFY(writeTeamFile(file, rosters));
        const auto before = readTeamFile(file);
        QCOMPARE(before.size(), std::size_t(7));

        Fixture f;
        f.view.tabs = QStringList{QStringLiteral("ALL"), QStringLiteral("old"), QStringLiteral("tabs")};
        f.load(file);

        QVERIFY(f.ui.messages.empty());
        QVERIFY(f.g.teamFile.isOpen());
        QCOMPARE(f.view.title, MatchList::titleText() + QStringLiteral(" (") + file + QStringLiteral(")"));
        QCOMPARE(MatchList::titleText().size(), 40);
        QVERIFY(MatchList::titleText().startsWith(QStringLiteral("'Tavimar' ")));
        QCOMPARE(settings::readCurrentFile(), file);

        QCOMPARE(names(f.list.allEntries()), (strs({"JV", "Undated", "Varsity"})));
        // The undated roster is listed but gets no tab; the old tabs are gone.
        QCOMPARE(f.view.tabs, (strs({"ALL", "JV", "Varsity"})));
        QCOMPARE(f.list.rosterNames().size(), std::size_t(2));
        QCOMPARE(f.view.tab, 1);
        QCOMPARE(f.list.currentText(), QStringLiteral("ALL"));
        QVERIFY(f.list.activeIsAll());
        QCOMPARE(f.view.row, 1);
        QCOMPARE(f.g.record.rosterName.get(), QStringLiteral("JV"));
        QCOMPARE(std::memcmp(&f.list.currentRecord(), &f.g.record, sizeof(RosterRecord)), 0);

        // Deleted records left the file; the header stayed first.
        const auto after = readTeamFile(file);
        QCOMPARE(after.size(), std::size_t(4));
        QCOMPARE(countDeleted(after, true), 0);
        QCOMPARE(after.front().position, before.front().position);
        QVERIFY(after.front().record.rosterName.isBlank());

        // Players of live rosters only.
        QCOMPARE(f.g.playerNames.size(), 3);
        QCOMPARE(f.g.playerNames.find("Ghost"), -1);
        QVERIFY(f.g.playerNames.find("Bea") >= 0);
    }

    // The load takes the first record in physical order for the header, whatever it holds. In a
    // file written without a header the first roster is therefore passed over, and only the second
    // gets a row and a tab.
    void firstPhysicalRecordIsNeverListed()
    {
        const QString file = path(QStringLiteral("noheader.tvm"));
        QVERIFY(TeamFileBuilder(file)
                    .withoutHeader()
                    .add({{QStringLiteral("First"),
                           QStringLiteral("A"),
                           QStringLiteral("80000"),
                           QStringLiteral("1"),
                           {},
                           1,
                           {}},
                          {QStringLiteral("Second"),
                           QStringLiteral("B"),
                           QStringLiteral("80001"),
                           QStringLiteral("2"),
                           {}}})
                    .write());
        Fixture f;
        f.load(file);
        QCOMPARE(names(f.list.allEntries()), strs({"Second"}));
        QCOMPARE(f.view.tabs, (strs({"ALL", "Second"})));
        // Passed over, not purged, although its deleted flag is set.
        QCOMPARE(readTeamFile(file).size(), std::size_t(2));
    }

    void emptyFileLoads()
    {
        const QString file = path(QStringLiteral("empty.tvm"));
        QVERIFY(writeTeamFile(file, {}));
        Fixture f;
        f.load(file);
        QVERIFY(f.list.allEntries().empty());
        QCOMPARE(f.view.tabs, strs({"ALL"}));
        QCOMPARE(f.view.row, 0);
        QCOMPARE(f.g.playerNames.size(), 0);
        QVERIFY(f.ui.messages.empty());
    }

    void loadFailurePostsNewTeamFile()
    {
        const QString missing = path(QStringLiteral("missing.tvm"));
        const QString file = path(QStringLiteral("one.tvm"));
        QVERIFY(writeTeamFile(
            file,
            {{QStringLiteral("Varsity"), {}, QStringLiteral("80000"), {}, {}, 0, {QStringLiteral("Ann")}}}));
        Fixture f;
        f.load(file);
        f.load(missing);
        QCOMPARE(f.view.postedNewTeamFiles, 1);
        QVERIFY(f.view.title.endsWith(QStringLiteral("(") + missing + QStringLiteral(")")));
        QCOMPARE(f.view.tabs, strs({"ALL"}));
        QCOMPARE(f.g.playerNames.size(), 0);
        QCOMPARE(settings::readCurrentFile(), file);  // only a successful load is remembered
        // The coach is told why, and nothing of the other file stays on show.
        QCOMPARE(f.captions(), strs({"Team File Not Opened"}));
        QVERIFY(f.list.allEntries().empty());
    }

    // One flipped byte in a cell of the roster table can give it a position at or below one
    // before it. The load then read the same rosters again and again, its lists growing until
    // the system ended the program. It ends at once, lists every other roster by its own
    // position, tells of the damaged one, and writes nothing, not even the purge.
    void loadOfATableOutOfOrderEnds_data()
    {
        QTest::addColumn<std::int64_t>("position");  // what the cell's position becomes; -1: see below
        QTest::addColumn<bool>("wrongLength");       // its record made one byte long first
        QTest::newRow("position 0") << std::int64_t{0} << false;
        QTest::newRow("position 0, record of the wrong length") << std::int64_t{0} << true;
        QTest::newRow("below the one before, record of the wrong length") << std::int64_t{100} << true;
        // The high bit of the position's first byte cleared: 150 (0x81 0x16) reads as 1, and
        // 0x16 is taken for the length of the record's header, which then reads as no record.
        QTest::newRow("one bit of a two-byte position") << std::int64_t{-1} << false;
    }

    void loadOfATableOutOfOrderEnds()
    {
        QFETCH(std::int64_t, position);
        QFETCH(bool, wrongLength);
        const QString file = path(QStringLiteral("order.tvm"));
        // 160 rosters after the header, so that the last ones' positions take two bytes, and a
        // deleted one that a load of a sound file would purge.
        std::vector<RosterContents> rosters;
        QStringList expected;
        for (int i = 1; i <= 160; ++i) {
            const QString name = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
            rosters.push_back(
                {name, QStringLiteral("Owls"), QString::number(80000 + i), QStringLiteral("3-1"), {}});
            if (i != 149)
                expected << name;
        }
        rosters.push_back({QStringLiteral("Gone"), {}, QStringLiteral("80000"), {}, {}, 1, {}});
        QVERIFY(writeTeamFile(file, rosters));
        // Roster 149 is at position 150, the 150th cell of the table.
        if (wrongLength)
            QVERIFY(execSql(file, "PRAGMA ignore_check_constraints = 1; "
                                  "UPDATE ORVANDE SET RECORD = x'00' WHERE POSITION = 150"));
        const std::vector<TableCell> cells = tableCells(file, "ORVANDE");
        QCOMPARE(cells.size(), std::size_t{162});
        const TableCell cell = cells[149];
        QCOMPARE(cell.rowid, std::int64_t{150});
        QCOMPARE(cell.rowidWidth, 2);
        if (position >= 0) {
            QVERIFY(setCellRowid(file, cell, position));
        } else {
            QFile io(file);
            char first = 0;
            QVERIFY(io.open(QIODevice::ReadWrite) && io.seek(cell.rowidAt) && io.getChar(&first));
            QVERIFY(io.seek(cell.rowidAt) && io.putChar(static_cast<char>(first & 0x7F)));
        }
        const QByteArray before = contents(file);

        Fixture f;
        QElapsedTimer took;
        took.start();
        {
            const Deadline deadline(10);
            f.load(file);
        }
        QVERIFY2(took.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(took.elapsed())));

        QStringList listed = names(f.list.allEntries());
        listed.sort();
        QCOMPARE(listed, expected);
        QSet<std::int64_t> positions;
        for (const ListEntry &e : f.list.allEntries()) {
            QVERIFY(e.recordPosition > 1);  // never the header's, never 0
            positions.insert(e.recordPosition);
        }
        QCOMPARE(positions.size(), expected.size());
        QCOMPARE(f.captions(), strs({"Damaged Team File"}));
        QVERIFY2(f.ui.messages.front().text.startsWith(QStringLiteral("1 roster in ") + file
                                                       + QStringLiteral(" could not be read")),
                 qPrintable(f.ui.messages.front().text));
        QVERIFY(contents(file) == before);
    }

    // Files that read cleanly, or nearly, while their structure is damaged where a removal
    // harms a live roster (two records sharing pages, a page listed twice): the purge of their
    // deleted records once lost or changed rosters. The load now tells of the damage and the
    // file stays exactly as it was.
    void purgeWaitsForASoundStructure_data()
    {
        QTest::addColumn<QString>("input");
        for (const char *name :
             {"purge-changes-live-roster-0b5b7e22", "purge-changes-live-roster-af4581ea",
              "purge-removes-live-roster-5779b970", "purge-removes-live-roster-d060ea7a",
              "purge-removes-live-rosters-03feba9a", "purge-removes-live-rosters-4e8e2ff5"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void purgeWaitsForASoundStructure()
    {
        QFETCH(QString, input);
        const QString file = path(input + QStringLiteral(".tvm"));
        QVERIFY(QFile::copy(QStringLiteral(TVM_FUZZ_REGRESSIONS_DIR "/") + input, file));
        const QByteArray before = contents(file);
        Fixture f;
        f.load(file);
        QVERIFY(contents(file) == before);
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
        QVERIFY2(f.captions().contains(QStringLiteral("Damaged Team File")),
                 qPrintable(f.captions().join(u',')));
    }

    // The settings name a file for the next start only once its load has ended: while it is
    // read they name the file before it, or, where it was the remembered one, none. The same
    // bytes loaded again in the same run stay named: their load has ended once already.
    void fileIsRememberedOnceItsLoadEnds()
    {
        const QString first = path(QStringLiteral("first.tvm"));
        const QString second = path(QStringLiteral("second.tvm"));
        QVERIFY(writeTeamFile(first, varsityAndJv()));
        QVERIFY(writeTeamFile(second, varsityAndJv()));
        Fixture f;
        QStringList whileLoading;
        f.list.setLoadProgress([&](std::int64_t done, std::int64_t) {
            if (done == 0)
                whileLoading << settings::readCurrentFile();
        });
        f.load(first);
        f.load(second);
        f.load(second);
        QFile changed(second);
        QVERIFY(changed.open(QIODevice::ReadWrite));
        QVERIFY(changed.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                    QFileDevice::FileModificationTime));
        changed.close();
        f.load(second);
        QCOMPARE(whileLoading, (QStringList{QString(), first, second, QString()}));
        QCOMPARE(settings::readCurrentFile(), second);
    }

    // New Match Roster: the placeholder row, then cancelled, then saved under a new name
    // that sorts before the selected tab.
    void addCancelAndSaveOnNameTab()
    {
        const QString file = path(QStringLiteral("add.tvm"));
        QVERIFY(writeTeamFile(
            file,
            {{QStringLiteral("M"), QStringLiteral("x"), QStringLiteral("80000"), QStringLiteral("1"), {}},
             {QStringLiteral("C"), QStringLiteral("y"), QStringLiteral("80001"), QStringLiteral("2"), {}},
             {QStringLiteral("M"), QStringLiteral("z"), QStringLiteral("80002"), QStringLiteral("3"), {}}}));
        Fixture f;
        f.load(file);
        QCOMPARE(f.view.tabs, (strs({"ALL", "C", "M"})));
        f.view.tab = 3;
        f.list.tabChange();
        QCOMPARE(f.list.currentText(), QStringLiteral("M"));
        QCOMPARE(f.list.currentTab(), 19);
        QCOMPARE(opponents(f.list.tabEntries()), (strs({"x", "z"})));
        const auto allBefore = pointers(f.list.allEntries());
        const auto fileBefore = readTeamFile(file);

        // Cancelled: file and lists as before.
        f.g.record.clear();
        QVERIFY(f.list.addPlaceholder());
        const std::int64_t placeholder = f.list.pendingAdd();
        QVERIFY(placeholder != 0);
        QCOMPARE(f.list.tabEntries().size(), std::size_t(3));
        QCOMPARE(f.list.tabEntries().back().recordPosition, placeholder);
        QVERIFY(f.list.tabEntries().back().rosterName.isBlank());
        QCOMPARE(f.view.row, 3);
        QCOMPARE(f.list.currentPointer(), placeholder);
        const auto withPlaceholder = readTeamFile(file);
        const StoredRecord *stored = findRecord(withPlaceholder, placeholder);
        QVERIFY(stored);
        QCOMPARE(stored->record.deleted, std::uint8_t(1));
        QCOMPARE(stored->record.changedDate.get(), stored->record.createdDate.get());
        QCOMPARE(stored->record.changedTime.get(), stored->record.createdTime.get());
        QVERIFY(f.list.deletePlaceholder());
        QCOMPARE(f.list.pendingAdd(), std::int64_t(0));
        QCOMPARE(readTeamFile(file).size(), fileBefore.size());
        QCOMPARE(pointers(f.list.allEntries()), allBefore);
        QCOMPARE(opponents(f.list.tabEntries()), (strs({"x", "z"})));
        QCOMPARE(f.view.tabs, (strs({"ALL", "C", "M"})));

        // Saved with the new name "A": a tab before "M", and "M" stays selected.
        f.g.record.clear();
        QVERIFY(f.list.addPlaceholder());
        const std::int64_t pending = f.list.pendingAdd();
        f.g.record.rosterName.set(QStringLiteral("A"));
        f.g.record.matchScore.set(QStringLiteral("3-1"));
        f.g.record.opponent.set(QStringLiteral("Hawks"));
        QVERIFY(f.list.saveEdited());
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.view.tabs, (strs({"ALL", "A", "C", "M"})));
        QCOMPARE(f.view.tab, 4);
        QCOMPARE(f.list.currentTab(), 20);
        QCOMPARE(f.list.currentText(), QStringLiteral("M"));
        QCOMPARE(opponents(f.list.tabEntries()), (strs({"x", "z"})));
        QCOMPARE(names(f.list.allEntries()), (strs({"A", "C", "M", "M"})));
        QCOMPARE(f.view.postedTabChanges, 0);

        const auto records = readTeamFile(file);
        const StoredRecord *superseded = findRecord(records, pending);
        QVERIFY(superseded);
        QCOMPARE(superseded->record.deleted, std::uint8_t(1));
        const StoredRecord *saved = findRecord(records, f.list.currentPointer());
        QVERIFY(saved);
        QCOMPARE(saved->record.deleted, std::uint8_t(0));
        QCOMPARE(saved->record.nameScoreKey.get(), QStringLiteral("A - 3-1"));
        QCOMPARE(saved->record.scoreNameKey.get(), QStringLiteral("3-1 - A"));
        QCOMPARE(saved->record.createdDate.get(), superseded->record.createdDate.get());
        QCOMPARE(f.list.allEntries().front().recordPosition, f.list.currentPointer());
    }

    void sortedInsertKeepsAddOrder()
    {
        const QString file = path(QStringLiteral("equal.tvm"));
        QVERIFY(writeTeamFile(file, orderRosters()));
        Fixture f;
        f.load(file);
        f.g.record.clear();
        QVERIFY(f.list.addPlaceholder());
        f.g.record.rosterName.set(QStringLiteral("Team"));
        f.g.record.opponent.set(QStringLiteral("Zeta"));
        f.g.record.date.set(QStringLiteral("80000"));
        f.g.record.matchScore.set(QStringLiteral("third"));
        QVERIFY(f.list.saveEdited());
        QCOMPARE(scores(f.list.allEntries()), (strs({"d", "e", "first", "second", "third", "c"})));
        f.list.sortAllEntries();
        QCOMPARE(scores(f.list.allEntries()), (strs({"d", "e", "first", "second", "third", "c"})));
    }

    void twoSavesLeaveTwoSupersededVersions()
    {
        const QString file = path(QStringLiteral("edit.tvm"));
        QVERIFY(writeTeamFile(file, varsityAndJv()));
        Fixture f;
        f.load(file);
        f.view.row = 2;  // Varsity
        f.list.fetchSelected();
        QCOMPARE(f.g.record.rosterName.get(), QStringLiteral("Varsity"));
        const std::int32_t created = f.g.record.createdTime.get();

        f.g.record.matchScore.set(QStringLiteral("3-2"));
        QVERIFY(f.list.saveEdited());
        f.list.fetchSelected();
        QCOMPARE(f.g.record.matchScore.get(), QStringLiteral("3-2"));
        f.g.record.matchScore.set(QStringLiteral("3-0"));
        QVERIFY(f.list.saveEdited());
        QVERIFY(f.ui.messages.empty());

        QCOMPARE(f.list.allEntries().size(), std::size_t(2));
        QCOMPARE(f.list.allEntries()[1].matchScore.get(), QStringLiteral("3-0"));
        QCOMPARE(f.list.allEntries()[1].recordPosition, f.list.currentPointer());
        auto records = readTeamFile(file);
        int versions = 0;
        for (const auto &r : records) {
            if (r.record.rosterName.get() == QStringLiteral("Varsity")) {
                ++versions;
                QCOMPARE(r.record.createdTime.get(), created);
                QCOMPARE(r.record.deleted != 0, r.position != f.list.currentPointer());
            }
        }
        QCOMPARE(versions, 3);

        f.load(file);
        records = readTeamFile(file);
        QCOMPARE(records.size(), std::size_t(3));
        QCOMPARE(countDeleted(records, true), 0);
    }

    // When the old version cannot be rewritten the save is undone and reported; the edited
    // roster stays in the buffer and a second try succeeds once the fault is gone.
    void saveFailureLeavesEverythingAsItWas()
    {
        const QString file = path(QStringLiteral("fault.tvm"));
        QVERIFY(writeTeamFile(file, varsityAndJv()));
        Fixture f;
        f.load(file);
        f.view.row = 1;  // JV
        f.list.fetchSelected();
        const std::int64_t jv = f.list.currentPointer();
        f.g.record.matchScore.set(QStringLiteral("1-3"));
        const RosterRecord edited = f.g.record;
        const auto listBefore = pointers(f.list.allEntries());

        // Another connection removes the record behind the list's back.
        QVERIFY(execSql(file, "DELETE FROM ORVANDE WHERE POSITION = " + QByteArray::number(jv)));
        const auto fileBefore = readTeamFile(file);
        QVERIFY(!f.list.saveEdited());
        QCOMPARE(f.captions(), strs({"Can't Add Saved Record"}));
        QVERIFY(f.ui.messages.front().text.startsWith(QStringLiteral("          ")));
        QCOMPARE(std::memcmp(&f.g.record, &edited, sizeof(RosterRecord)), 0);
        QCOMPARE(pointers(f.list.allEntries()), listBefore);
        QVERIFY(!f.g.teamFile.inTransaction());
        const auto fileAfter = readTeamFile(file);
        QCOMPARE(fileAfter.size(), fileBefore.size());
        QCOMPARE(countDeleted(fileAfter, true), 0);

        // A write lock held elsewhere: the save is refused, and goes through once it is freed.
        f.ui.messages.clear();
        f.view.row = 2;  // Varsity
        f.list.fetchSelected();
        f.g.record.matchScore.set(QStringLiteral("3-2"));
        const RosterRecord varsity = f.g.record;
        {
            sqlite3 *other = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            QVERIFY(!f.list.saveEdited());
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        QCOMPARE(f.captions(), strs({"Can't Add Saved Record"}));
        QCOMPARE(std::memcmp(&f.g.record, &varsity, sizeof(RosterRecord)), 0);
        QCOMPARE(pointers(f.list.allEntries()), listBefore);
        QVERIFY(f.list.saveEdited());
        QCOMPARE(f.captions(), strs({"Can't Add Saved Record"}));
        const auto savedFile = readTeamFile(file);
        const StoredRecord *saved = findRecord(savedFile, f.list.currentPointer());
        QVERIFY(saved);
        QCOMPARE(saved->record.matchScore.get(), QStringLiteral("3-2"));
        QCOMPARE(saved->record.deleted, std::uint8_t(0));
    }

    // A listed roster that the file can no longer give: the box keeps its caption and the
    // error's description, and names the roster by what the list shows of it.
    void unreadableRosterIsNamed_data()
    {
        QTest::addColumn<RosterContents>("roster");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("name, opponent and date")
            << RosterContents{QStringLiteral("JV"),
                              QStringLiteral("Bears"),
                              QStringLiteral("80001"),
                              QStringLiteral("0-3"),
                              {}}
            << QStringList{QStringLiteral("The roster JV against Bears on ")
                           + formatStoredDateD01(QStringLiteral("80001"))};
        QTest::newRow("nothing but its place")
            << RosterContents{QString(), QString(), QString(), QStringLiteral("0-3"), {}}
            << QStringList{QStringLiteral("The selected roster (record ")};
    }
    void unreadableRosterIsNamed()
    {
        QFETCH(RosterContents, roster);
        QFETCH(QStringList, named);
        const QString file = path(QStringLiteral("unreadable.tvm"));
        QVERIFY(writeTeamFile(file, {roster, varsityAndJv().front()}));
        Fixture f;
        f.load(file);
        QVERIFY(f.loadedCleanly());
        QCOMPARE(names(f.list.allEntries()).size(), 2);
        const std::int64_t position = f.list.allEntries().front().recordPosition;
        // Cut short behind the list's back, once the list has read it whole.
        QVERIFY(execSql(file, "PRAGMA ignore_check_constraints = 1; UPDATE ORVANDE SET RECORD = "
                              "substr(RECORD, 1, 1000) WHERE POSITION = "
                                  + QByteArray::number(position)));
        f.view.row = 2;
        f.list.fetchSelected();
        QVERIFY(f.ui.messages.empty());
        f.view.row = 1;
        f.list.fetchSelected();
        QCOMPARE(f.captions(), strs({"Can't Select Match"}));
        const QString text = f.ui.messages.front().text;
        QVERIFY2(
            text.startsWith(QStringLiteral("          ") + ErrorState::standardText(Error::DamagedRecord)),
            qPrintable(text));
        for (const QString &part :
             named + QStringList{QStringLiteral("record %1 of %2").arg(position).arg(file)})
            QVERIFY2(text.contains(part), qPrintable(text));
    }

    // A load that meets a missing key (the reload after printing, say) asks about the rebuild
    // with nothing of the rosters listed before on show.
    void rebuildQuestionComesOverAnEmptyList()
    {
        const QString file = path(QStringLiteral("keys.tvm"));
        std::vector<RosterContents> rosters = varsityAndJv();
        rosters[0].players = QStringList{QStringLiteral("Ann")};
        QVERIFY(writeTeamFile(file, rosters));
        Fixture f;
        f.load(file);
        QCOMPARE(f.view.tabs.size(), 3);
        QCOMPARE(f.g.playerNames.size(), 1);
        QVERIFY(execSql(file, "DROP INDEX DATEKEYKEY"));
        std::size_t rowsBehind = 99;
        QStringList tabsBehind;
        qsizetype playersBehind = 99;
        f.ui.whileShown = [&](const ScriptedSystemUi::Message &m) {
            if (m.caption != QLatin1String("Invalid Key"))
                return;
            rowsBehind = f.list.activeTable().size();
            tabsBehind = f.view.tabs;
            playersBehind = f.g.playerNames.size();
        };
        f.load(file);  // the question answered with its default, Yes
        QCOMPARE(f.captions(), strs({"Invalid Key"}));
        QCOMPARE(rowsBehind, std::size_t(0));
        QCOMPARE(tabsBehind, strs({"ALL"}));
        QCOMPARE(playersBehind, qsizetype(0));
        QCOMPARE(names(f.list.allEntries()), (strs({"JV", "Varsity"})));
    }

    void tabWithoutRostersGoesWhenSelected()
    {
        const QString file = path(QStringLiteral("tabs.tvm"));
        QVERIFY(writeTeamFile(
            file,
            {{QStringLiteral("X"), QStringLiteral("a"), QStringLiteral("80000"), QStringLiteral("1"), {}},
             {QStringLiteral("Y"), QStringLiteral("b"), QStringLiteral("80001"), QStringLiteral("2"), {}},
             {QStringLiteral("Z"), QStringLiteral("c"), QStringLiteral("80002"), QStringLiteral("3"), {}}}));
        Fixture f;
        f.load(file);
        // The only X roster is renamed to Y under "ALL": the X tab stays for now.
        f.view.row = 1;
        f.list.fetchSelected();
        f.g.record.rosterName.set(QStringLiteral("Y"));
        QVERIFY(f.list.saveEdited());
        QCOMPARE(f.view.tabs, (strs({"ALL", "X", "Y", "Z"})));

        f.view.tab = 2;
        f.list.tabChange();
        QCOMPARE(f.view.tabs, (strs({"ALL", "Y", "Z"})));
        QCOMPARE(f.view.tab, 1);
        QCOMPARE(f.list.rosterNames().size(), std::size_t(2));
        f.deliverTabChange();
        QCOMPARE(f.list.currentText(), QStringLiteral("ALL"));
        QVERIFY(f.list.activeIsAll());
        QCOMPARE(f.view.row, 1);
        QVERIFY(f.ui.messages.empty());

        // Deleting the only roster of the selected tab: the tab goes and "ALL" comes back.
        f.view.tab = 3;  // Z
        f.list.tabChange();
        QCOMPARE(f.list.currentText(), QStringLiteral("Z"));
        QCOMPARE(f.list.tabEntries().size(), std::size_t(1));
        QVERIFY(f.list.markCurrentDeleted());
        f.list.fetchSelected();
        QCOMPARE(f.view.tabs, (strs({"ALL", "Y"})));
        QCOMPARE(f.view.tab, 1);
        f.deliverTabChange();
        QVERIFY(f.list.activeIsAll());
        QCOMPARE(names(f.list.allEntries()), (strs({"Y", "Y"})));
        QCOMPARE(f.view.postedTabChanges, 0);
    }

    void orderChangePurge_data()
    {
        QTest::addColumn<int>("field");  // what the otherwise blank roster holds
        QTest::addColumn<bool>("purged");
        QTest::newRow("nothing typed") << 0 << true;
        QTest::newRow("opponent") << 1 << false;
        QTest::newRow("date") << 2 << false;
        QTest::newRow("win/loss") << 3 << false;
        QTest::newRow("captain, game 5") << 4 << false;
        QTest::newRow("libero, game 1") << 5 << false;
        QTest::newRow("score of game 3") << 6 << false;
    }
    void orderChangePurge()
    {
        QFETCH(int, field);
        QFETCH(bool, purged);
        const QString file = path(QStringLiteral("purge.tvm"));
        QVERIFY(writeTeamFile(file, {{QStringLiteral("Varsity"),
                                      QStringLiteral("a"),
                                      QStringLiteral("80000"),
                                      QStringLiteral("1"),
                                      {}},
                                     {QStringLiteral("Old"),
                                      QStringLiteral("b"),
                                      QStringLiteral("80001"),
                                      QStringLiteral("2"),
                                      {}}}));
        Fixture f;
        f.load(file);
        // A roster saved with a blank name and score.
        f.g.record.clear();
        QVERIFY(f.list.addPlaceholder());
        switch (field) {
        case 1:
            f.g.record.opponent.set(QStringLiteral("Hawks"));
            break;
        case 2:
            f.g.record.date.set(QStringLiteral("80010"));
            break;
        case 3:
            f.g.record.winLoss.set(QStringLiteral("Win"));
            break;
        case 4:
            f.g.record.cell(14, 5).set(QStringLiteral("Cap"));
            break;
        case 5:
            f.g.record.cell(1, 1).set(QStringLiteral("Lib"));
            break;
        case 6:
            f.g.record.gameScore(3).set(QStringLiteral("25-20"));
            break;
        default:
            break;
        }
        QVERIFY(f.list.saveEdited());
        const std::int64_t blank = f.list.currentPointer();
        // And one deleted roster, purged in every case.
        f.view.row = static_cast<int>(f.list.allEntries().size());
        f.list.fetchSelected();
        QCOMPARE(f.g.record.rosterName.get(), QStringLiteral("Varsity"));
        QVERIFY(f.list.markCurrentDeleted());

        f.list.orderChange(ListOrder::Opponent);
        const auto records = readTeamFile(file);
        QCOMPARE(countDeleted(records, true), 0);
        QCOMPARE(findRecord(records, blank) == nullptr, purged);
        QCOMPARE(f.list.allEntries().size(), std::size_t(purged ? 1 : 2));
        QVERIFY(names(f.list.allEntries()).contains(QStringLiteral("Old")));
        QVERIFY(!names(f.list.allEntries()).contains(QStringLiteral("Varsity")));
        QVERIFY(f.list.currentSortKey().isBlank());
        // The tabs are not rebuilt by an order change.
        QCOMPARE(f.view.tabs, (strs({"ALL", "Old", "Varsity"})));
    }

    // After saves, a delete, a placeholder still pending and a blank roster, the order change
    // lists what a fresh load of the file it leaves lists, ties in physical order included.
    void orderChangeAfterEditsMatchesAFreshLoad()
    {
        const QString file = path(QStringLiteral("edits.tvm"));
        QVERIFY(writeTeamFile(file, orderRosters()));
        Fixture f;
        f.load(file);
        // "first" saved again moves behind its twin "second" in physical order.
        f.view.row = 2;  // by roster name: Beta, Team/Able, Team/Zeta first, ...
        f.list.selectionChanged();
        QCOMPARE(f.g.record.matchScore.get(), QStringLiteral("e"));
        f.view.row = 3;
        f.list.selectionChanged();
        QCOMPARE(f.g.record.matchScore.get(), QStringLiteral("first"));
        QVERIFY(f.list.saveEdited());
        // A roster saved with nothing typed, then "c" deleted.
        f.g.record.clear();
        QVERIFY(f.list.addPlaceholder());
        QVERIFY(f.list.saveEdited());
        const std::int64_t blank = f.list.currentPointer();
        f.view.row = static_cast<int>(f.list.allEntries().size());
        f.list.fetchSelected();
        QCOMPARE(f.g.record.matchScore.get(), QStringLiteral("c"));
        QVERIFY(f.list.markCurrentDeleted());
        // And a placeholder listed on "ALL" whose form never saved.
        f.g.record.clear();
        QVERIFY(f.list.addPlaceholder());
        const std::int64_t placeholder = f.list.pendingAdd();

        for (int order : {3, 2, 1}) {
            f.list.orderChange(static_cast<ListOrder>(order));
            const auto records = readTeamFile(file);
            QCOMPARE(countDeleted(records, true), 0);
            QVERIFY(findRecord(records, blank) == nullptr);
            QVERIFY(findRecord(records, placeholder) == nullptr);
            f.g.teamFile.close();  // the file is held by one list at a time
            {
                Fixture fresh;
                fresh.list.setOrder(static_cast<ListOrder>(order));
                fresh.load(file);
                QCOMPARE(pointers(f.list.allEntries()), pointers(fresh.list.allEntries()));
                QCOMPARE(scores(f.list.allEntries()), scores(fresh.list.allEntries()));
                QCOMPARE(f.list.currentPointer(), fresh.list.currentPointer());
                fresh.g.teamFile.close();
            }
            QVERIFY(f.g.teamFile.open());
        }
        QCOMPARE(scores(f.list.allEntries()), (strs({"d", "e", "second", "first"})));
        QVERIFY(f.ui.messages.empty());
    }

    void orderChangeOnNameTab()
    {
        const QString file = path(QStringLiteral("ordertab.tvm"));
        QVERIFY(writeTeamFile(
            file,
            {{QStringLiteral("M"), QStringLiteral("b"), QStringLiteral("80002"), QStringLiteral("1"), {}},
             {QStringLiteral("C"), QStringLiteral("z"), QStringLiteral("80001"), QStringLiteral("2"), {}},
             {QStringLiteral("M"), QStringLiteral("a"), QStringLiteral("80003"), QStringLiteral("3"), {}}}));
        Fixture f;
        f.load(file);
        f.view.tab = 3;
        f.list.tabChange();
        QCOMPARE(opponents(f.list.tabEntries()), (strs({"a", "b"})));
        f.list.orderChange(ListOrder::Date);
        QVERIFY(!f.list.activeIsAll());
        QCOMPARE(f.list.currentText(), QStringLiteral("M"));
        QCOMPARE(opponents(f.list.tabEntries()), (strs({"b", "a"})));
        QCOMPARE(f.g.record.opponent.get(), QStringLiteral("b"));
        QCOMPARE(f.list.listFormat(), listFormat(ListOrder::Date));
    }

    // The re-find step: date order selects the first row, the others leave the selection.
    void selectCurrentEntry()
    {
        const QString file = path(QStringLiteral("refind.tvm"));
        QVERIFY(writeTeamFile(file, orderRosters()));
        Fixture f;
        f.load(file);
        f.view.row = 3;
        f.list.selectionChanged();
        QVERIFY(f.list.newSortKey().isBlank());
        f.list.selectCurrentEntry();
        QCOMPARE(f.view.row, 3);
        f.list.orderChange(ListOrder::Date);
        f.view.row = 4;
        f.list.selectCurrentEntry();
        QCOMPARE(f.view.row, 1);
    }

    // A file written elsewhere whose stored key texts are blank or name another roster: the
    // list composes the keys from what its rows show, so after a save the selection stays on
    // the saved roster instead of moving to the first row whose stored key matched, and the
    // key fields read as name and score.
    void storedKeysOfAnotherFileAreNotRead()
    {
        const QString file = path(QStringLiteral("foreignkeys.tvm"));
        TeamFileBuilder builder(file);
        for (const char *name : {"A", "B", "C"}) {
            RosterRecord r = rosterRecord({QString::fromLatin1(name), QStringLiteral("Lions"),
                                           QStringLiteral("80000"), QStringLiteral("3-1"),
                                           QStringLiteral("Win")});
            r.nameScoreKey.clear();
            r.scoreNameKey.setRaw("3-1 - A");
            builder.addRecord(r);
        }
        QVERIFY(builder.write());
        Fixture f;
        f.load(file);
        QVERIFY(f.loadedCleanly());
        const std::vector<ListEntry> &all = f.list.allEntries();
        QCOMPARE(all[2].nameScoreKey().get(), QStringLiteral("C - 3-1"));
        QCOMPARE(all[2].scoreNameKey().get(), QStringLiteral("3-1 - C"));
        for (const ListOrder order : {ListOrder::RosterName, ListOrder::Opponent}) {
            f.list.orderChange(order);
            f.view.row = 3;
            f.list.fetchSelected();
            QCOMPARE(f.g.record.rosterName.get(), QStringLiteral("C"));
            f.g.record.winLoss.set(QStringLiteral("Won"));
            QVERIFY(f.list.saveEdited());
            QCOMPARE(f.view.row, 3);
            QCOMPARE(f.list.allEntries()[2].winLoss.get(), QStringLiteral("Won"));
        }
        QVERIFY(f.ui.messages.empty());
    }

    // The item model follows every change of the list without breaking its invariants.
    void tableModelFollowsTheList()
    {
        const QString file = path(QStringLiteral("model.tvm"));
        QVERIFY(writeTeamFile(file, orderRosters()));
        Fixture f;
        MatchTableModel model(f.list);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.load(file);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Beta"));
        QCOMPARE(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QString());
        QCOMPARE(f.view.tabs, (strs({"ALL", "Team", "alpha"})));
        f.view.tab = 2;  // Team
        f.list.tabChange();
        QCOMPARE(model.rowCount(), 3);
        f.g.record.clear();
        QVERIFY(f.list.addPlaceholder());
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(f.list.deletePlaceholder());
        QCOMPARE(model.rowCount(), 3);
        f.list.orderChange(ListOrder::Date);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Date"));
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(),
                 formatStoredDateD01(QStringLiteral("100000")));
        QCOMPARE(f.view.row, 1);
    }

    // The load tells its hook how far it has come: 0 first, then every step, rising, to the
    // number of rosters the file holds once the pass is over. Meanwhile (the hook repaints the
    // windows) the list is empty and whole: the file before is gone from it, and its model is
    // not in the middle of a reset. The rosters come in once read and sorted.
    void loadReportsItsProgress()
    {
        const QString before = path(QStringLiteral("before.tvm"));
        QVERIFY(writeGeneratedTeamFile(before, 30, 3u));
        const QString file = path(QStringLiteral("progress.tvm"));
        // Two full steps and a remainder of 100, so the total does not fall on a step. The hook
        // must then be called four times: at zero, after each of the two steps, and at the end.
        const int rosters = 2 * static_cast<int>(MatchList::kProgressStep) + 100;
        QVERIFY(writeGeneratedTeamFile(file, rosters, 7u));
        Fixture f;
        MatchTableModel model(f.list);
        bool inReset = false;
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&inReset] { inReset = true; });
        connect(&model, &QAbstractItemModel::modelReset, this, [&inReset] { inReset = false; });
        // Loaded before the hook is set, so that its progress is not recorded. Its 30 rows make
        // sure that rows left over during the next load would be seen.
        f.load(before);
        QCOMPARE(model.rowCount(), 30);
        std::vector<std::pair<std::int64_t, std::int64_t>> told;
        // Starts at -1 so that a hook that was never called cannot pass for an empty list. The
        // hook keeps the highest row count and remembers any reset it met, and the test judges
        // both after the load.
        int rowsWhileReading = -1;
        bool resetWhileReading = false;
        f.list.setLoadProgress([&](std::int64_t done, std::int64_t total) {
            told.emplace_back(done, total);
            rowsWhileReading = std::max(rowsWhileReading, model.rowCount());
            resetWhileReading = resetWhileReading || inReset;
        });
        f.load(file);
        QVERIFY(f.ui.messages.empty());
        const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
            {0, rosters},
            {MatchList::kProgressStep, rosters},
            {2 * MatchList::kProgressStep, rosters},
            {rosters, rosters}};
        QCOMPARE(told, expected);
        QCOMPARE(rowsWhileReading, 0);
        QVERIFY(!resetWhileReading);
        QVERIFY(!inReset);
        QCOMPARE(model.rowCount(), rosters);
    }
};

// Provides a main() with a QCoreApplication, so the tests run without a display. The moc file
// included below is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestMatchList)
#include "tst_matchlist.moc"
