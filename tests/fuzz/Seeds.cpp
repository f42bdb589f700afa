#include "Seeds.h"

#include "core/SqliteDefense.h"
#include "core/SqliteHandles.h"
#include "support/GeneratedRosters.h"
#include "support/TeamFileBuilder.h"

#include <QDir>
#include <QFile>

namespace tvm_fuzz {

bool writeSeedFile(const QString &path, int live, int deleted)
{
    QFile::remove(path);
    std::vector<tvm_test::RosterContents> rosters = tvm_test::generatedRosters(live + deleted, 7);
    // The deleted ones spread over the file, each the superseded version of the roster after
    // it, as an edit leaves them.
    const int every = deleted > 0 ? std::max(1, (live + deleted) / deleted) : 0;
    int flagged = 0;
    for (std::size_t i = 0; i < rosters.size() && flagged < deleted; ++i) {
        if (static_cast<int>(i) % every != 0)
            continue;
        rosters[i].deleted = 1;
        if (i + 1 < rosters.size())
            rosters[i].name = rosters[i + 1].name;
        ++flagged;
    }
    return tvm_test::TeamFileBuilder(path).add(rosters).write();
}

bool writeWithPageSize(const QString &source, const QString &target, int pageSize)
{
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return false;
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READWRITE,
                                   nullptr);
    tvm::sqlite::Db db(raw);
    if (rc != SQLITE_OK || !tvm::sqlite::makeInert(db.get()))
        return false;
    const QByteArray sql = "PRAGMA page_size = " + QByteArray::number(pageSize) + "; VACUUM;";
    return sqlite3_exec(db.get(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QStringList writeSeedCorpus(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    struct Seed
    {
        const char *name;
        int live;
        int deleted;
    };
    const Seed seeds[] = {
        {"empty.tvm", 0, 0}, {"deleted-only.tvm", 0, 2}, {"one.tvm", 1, 1}, {"fifty.tvm", 50, 10}};
    QStringList written;
    for (const Seed &seed : seeds) {
        const QString path = dir.filePath(QString::fromLatin1(seed.name));
        if (!writeSeedFile(path, seed.live, seed.deleted))
            return {};
        written.append(path);
    }
    // The same files at 1 KB pages: a file of few bytes where most bytes are structure (page
    // headers, cell pointers, overflow chains), which is where a mutation finds faults.
    for (const Seed &seed : seeds) {
        const QString name = QString::fromLatin1(seed.name);
        const QString small = dir.filePath(
            QString(name).replace(QStringLiteral(".tvm"), QStringLiteral("-1k-pages.tvm")));
        if (!writeWithPageSize(dir.filePath(name), small, 1024))
            return {};
        written.append(small);
    }
    return written;
}

}  // namespace tvm_fuzz
