// What the list makes of a team file, as digests to compare between two builds: the rows of
// every order and every name tab, the tabs, the player list, the current roster, and the
// same again after a save, a delete and an added blank roster that the next order change
// purges. Each line is "section count digest"; the first rows of each table are printed in
// full when --rows is given.
//
//   tvm_dump_lists FILE [--rows]            a copy of FILE is used: the file is not changed
//   tvm_dump_lists --generate N SEED OUT    writes N generated rosters to OUT

#include "browser/MatchList.h"
#include "support/GeneratedRosters.h"
#include "support/ListFixture.h"
#include "support/TeamState.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tvm;

namespace {

using Browser = tvm_test::Fixture;

bool showRows = false;

// An entry's fields with its key texts as the list composes them. The list keeps no money,
// number, putts or key type any more; they print as the zeros it held for every file that
// leaves them unset (as all the program writes do), so digests compare with earlier builds.
QByteArray entryBytes(const ListEntry &e)
{
    QByteArray b = QByteArray::number(static_cast<qlonglong>(e.recordPosition));
    for (const QByteArray &t : {e.rosterName.raw(), e.matchScore.raw(), e.date.raw(), e.winLoss.raw(),
                                e.opponent.raw(), e.nameScoreKey().raw(), e.scoreNameKey().raw()})
        b += '|' + t;
    b += "|0|0|0|0";
    return b;
}

void table(const char *section, const std::vector<ListEntry> &rows)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const ListEntry &e : rows)
        h.addData(QByteArray(entryBytes(e) + '\n'));
    std::printf("%s %zu %s\n", section, rows.size(), h.result().toHex().constData());
    for (std::size_t i = 0; showRows && i < rows.size() && i < 5; ++i)
        std::printf("  %s\n", entryBytes(rows[i]).constData());
}

// A record's digest without the stamps a save sets from the clock.
QByteArray recordDigest(RosterRecord r)
{
    for (Long *stamp : {&r.createdDate, &r.createdTime, &r.changedDate, &r.changedTime})
        stamp->set(0);
    return QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(r.bytes()), sizeof r),
                                    QCryptographicHash::Sha1)
        .toHex();
}

void state(const char *stage, Browser &b)
{
    std::printf("== %s\n", stage);
    table("all", b.list.allEntries());
    table("active", b.list.activeTable());
    QCryptographicHash tabs(QCryptographicHash::Sha1);
    for (const QString &t : b.view.tabs)
        tabs.addData(QByteArray(t.toUtf8() + '\n'));
    std::printf("tabs %lld %s selected %d row %d\n", static_cast<long long>(b.view.tabs.size()),
                tabs.result().toHex().constData(), b.view.tab, b.view.row);
    QCryptographicHash players(QCryptographicHash::Sha1);
    for (qsizetype i = 0; i < b.g.playerNames.size(); ++i)
        players.addData(QByteArray(b.g.playerNames.at(i) + '\n'));
    std::printf("players %lld %s\n", static_cast<long long>(b.g.playerNames.size()),
                players.result().toHex().constData());
    std::printf("current %lld file %lld glf %s record %s text '%s' tab %d messages %zu\n",
                static_cast<long long>(b.list.currentPointer()),
                static_cast<long long>(b.g.teamFile.position()), recordDigest(b.g.record).constData(),
                recordDigest(b.list.currentRecord()).constData(), qPrintable(b.list.currentText()),
                b.list.currentTab(), b.ui.messages.size());
}

void everyTab(Browser &b, const char *stage)
{
    for (int tab = 2; tab <= static_cast<int>(b.view.tabs.size()); ++tab) {
        b.view.tab = tab;
        b.list.tabChange();
        const QByteArray name = QByteArray(stage) + " tab " + b.view.tabs[tab - 1].toUtf8();
        table(name.constData(), b.list.tabEntries());
    }
    b.view.tab = 1;
    b.list.tabChange();
}

int dump(const QString &original)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.tvm"));
    if (!QFile::copy(original, file))
        return 1;
    Browser b;
    b.list.backups() = Backups(dir.filePath(QStringLiteral("backups")));
    b.load(file);
    state("load", b);
    everyTab(b, "load");
    for (int order : {2, 3, 1}) {
        b.list.orderChange(static_cast<ListOrder>(order));
        state(order == 2 ? "opponent" : order == 3 ? "date" : "name", b);
    }
    // On a name tab, in date order.
    if (b.view.tabs.size() >= 3) {
        b.view.tab = 3;
        b.list.tabChange();
        b.list.orderChange(ListOrder::Date);
        state("tab 3 by date", b);
        b.view.tab = 1;
        b.list.tabChange();
        b.list.orderChange(ListOrder::RosterName);
    }
    // A roster edited and saved, another deleted.
    if (b.list.allEntries().size() >= 3) {
        b.view.row = 2;
        b.list.selectionChanged();
        b.g.record.matchScore.set(QStringLiteral("3-2"));
        b.g.record.opponent.set(QStringLiteral("Zebras"));
        b.g.record.cell(3, 2).set(QStringLiteral("New Player"));
        const bool saved = b.list.saveEdited();
        std::printf("saved %d\n", saved ? 1 : 0);
        state("saved", b);
        b.view.row = 3;
        b.list.selectionChanged();
        const bool deleted = b.list.markCurrentDeleted();
        std::printf("deleted %d\n", deleted ? 1 : 0);
        state("deleted", b);
    }
    // A blank roster added and saved blank, then an order change that purges it.
    b.g.record.clear();
    if (b.list.addPlaceholder()) {
        std::printf("blank saved %d\n", b.list.saveEdited() ? 1 : 0);
    }
    state("blank added", b);
    b.list.orderChange(ListOrder::Opponent);
    state("purged", b);
    everyTab(b, "purged");
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--generate"))
        return tvm_test::writeGeneratedTeamFile(args[4], args[2].toInt(), args[3].toUInt()) ? 0 : 1;
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tvm_dump_lists FILE [--rows] | --generate N SEED OUT\n");
        return 2;
    }
    showRows = args.size() > 2 && args[2] == QLatin1String("--rows");
    return dump(args[1]);
}
