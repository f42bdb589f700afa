#include "support_browser.h"

#include "teamdata/TeamFile.h"

#include <QtTest>

#include <sqlite3.h>

#include <cstring>

namespace tvm_test {

tvm::TeamRecord makeRecord(const Roster &r)
{
    tvm::TeamRecord rec;
    rec.clear();
    rec.COURSE.set(r.name);
    rec.CUST1.set(r.opponent);
    rec.DATE.set(r.date);
    rec.SCORE.set(r.score);
    rec.TEES.set(r.tees);
    rec.DELETED = r.deleted;
    for (int i = 0; i < r.players.size(); ++i)
        rec.cell(i + 1, 1).set(r.players[i]);
    tvm::BUILDKEYS(rec);
    return rec;
}

void writeTeamFile(const QString &path, const std::vector<Roster> &rosters, bool withHeader)
{
    tvm::ErrorState error;
    tvm::TeamRecord buffer;
    tvm::TeamFile file(error, buffer);
    file.setName(path);
    QVERIFY2(file.create(), qPrintable(error.text));
    QVERIFY2(file.open(), qPrintable(error.text));
    if (withHeader)
        QVERIFY2(tvm::writeHeaderRecord(file, buffer), qPrintable(error.text));
    for (const Roster &r : rosters) {
        buffer = makeRecord(r);
        QVERIFY2(file.add(), qPrintable(error.text));
    }
    file.close();
}

std::vector<StoredRecord> readTeamFile(const QString &path)
{
    std::vector<StoredRecord> out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT POSITION, RECORD FROM ORVANDE ORDER BY POSITION", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        StoredRecord r{sqlite3_column_int64(s, 0), {}};
        if (sqlite3_column_bytes(s, 1) == static_cast<int>(sizeof(tvm::TeamRecord)))
            std::memcpy(&r.record, sqlite3_column_blob(s, 1), sizeof(tvm::TeamRecord));
        out.push_back(r);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

bool execSql(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QStringList strs(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

QStringList names(const std::vector<tvm::ListEntry> &table)
{
    QStringList out;
    for (const auto &e : table)
        out.append(e.COURSE.get());
    return out;
}

QStringList opponents(const std::vector<tvm::ListEntry> &table)
{
    QStringList out;
    for (const auto &e : table)
        out.append(e.CUST1.get());
    return out;
}

void Fixture::load(const QString &path)
{
    g.ORVANDE.close();
    g.RSKFILE = path;
    list.OPENORVANDE();
}

void Fixture::deliverTabChange()
{
    QVERIFY(view.postedTabChanges > 0);
    --view.postedTabChanges;
    list.tabChange();
}

QStringList Fixture::captions() const
{
    QStringList out;
    for (const auto &m : ui.messages)
        out.append(m.caption);
    return out;
}

}  // namespace tvm_test
