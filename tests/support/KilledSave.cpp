#include "KilledSave.h"

#include "core/HotJournal.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvm_test {

bool crashMidSave(const QString &path, const QByteArray &statements)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        sqlite3 *db = nullptr;
        const bool done = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                          && sqlite3_exec(
                                 db, QByteArray("PRAGMA cache_size = 1; BEGIN; " + statements).constData(),
                                 nullptr, nullptr, nullptr)
                                 == SQLITE_OK;
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0
           && QFileInfo(tvm::journal::journalOf(path)).size() > 0;
}

QByteArray superJournalRecord(const QString &superJournal, quint32 pageSize)
{
    QByteArray record;
    const QByteArray name = QFile::encodeName(superJournal);
    const auto be32 = [&](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            record.append(char((v >> shift) & 0xFF));
    };
    be32(0x40000000 / pageSize + 1);  // the lock page's number marks the record
    record += name;
    be32(quint32(name.size()));
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(static_cast<unsigned char>(c));
    be32(sum);
    record += QByteArray::fromHex("d9d505f920a163d7");
    return record;
}

}  // namespace tvm_test
