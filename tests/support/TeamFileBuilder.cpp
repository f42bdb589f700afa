#include "TeamFileBuilder.h"

#include "core/SqliteHandles.h"
#include "teamdata/DayNumber.h"
#include "teamdata/TeamFile.h"

#include <QFile>

#include <utility>

namespace tvm_test {

tvm::RosterRecord rosterRecord(const RosterContents &roster)
{
    tvm::RosterRecord r;
    r.clear();
    r.rosterName.set(roster.name);
    r.opponent.set(roster.opponent);
    r.date.set(roster.date);
    r.matchScore.set(roster.score);
    r.winLoss.set(roster.winLoss);
    r.deleted = roster.deleted;
    for (int i = 0; i < roster.players.size() && i < kGridCells; ++i)
        r.cell(i % kGridRows + 1, i / kGridRows + 1).set(roster.players[i]);
    for (int game = 1; game <= roster.gameScores.size() && game <= 5; ++game)
        r.gameScore(game).set(roster.gameScores[game - 1]);
    r.createdDate.set(roster.createdDate);
    r.createdTime.set(roster.createdTime);
    r.changedDate.set(roster.changedDate);
    r.changedTime.set(roster.changedTime);
    tvm::composeKeys(r);
    return r;
}

QString storedDate(const QDate &date) { return QString::number(tvm::dayNumber(date)); }

QString storedDate(const QString &typed)
{
    return typed.isEmpty() ? QString() : QString::number(tvm::parseDateD1(typed).value_or(0));
}

QStringList strs(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

std::vector<RosterContents> varsityAndJv()
{
    return {
        {QStringLiteral("Varsity"),
         QStringLiteral("Eagles"),
         QStringLiteral("80000"),
         QStringLiteral("3-1"),
         {}},
        {QStringLiteral("JV"), QStringLiteral("Bears"), QStringLiteral("80001"), QStringLiteral("0-3"), {}}};
}

TeamFileBuilder::TeamFileBuilder(QString path) : m_path(std::move(path)) {}

TeamFileBuilder &TeamFileBuilder::withoutHeader()
{
    m_header = false;
    return *this;
}

TeamFileBuilder &TeamFileBuilder::stampInOrder(std::int32_t firstDay, std::int32_t firstTime)
{
    m_stamp = true;
    m_firstDay = firstDay;
    m_firstTime = firstTime;
    m_stamped = 0;
    return *this;
}

TeamFileBuilder &TeamFileBuilder::add(const RosterContents &roster)
{
    if (!m_stamp)
        return addRecord(rosterRecord(roster));
    RosterContents stamped = roster;
    stamped.createdDate = stamped.changedDate = m_firstDay + m_stamped;
    stamped.createdTime = stamped.changedTime = m_firstTime + m_stamped;
    ++m_stamped;
    return addRecord(rosterRecord(stamped));
}

TeamFileBuilder &TeamFileBuilder::add(const std::vector<RosterContents> &rosters)
{
    for (const RosterContents &r : rosters)
        add(r);
    return *this;
}

TeamFileBuilder &TeamFileBuilder::addRecord(const tvm::RosterRecord &record)
{
    m_records.push_back(record);
    return *this;
}

TeamFileBuilder &TeamFileBuilder::addBlank(int count)
{
    tvm::RosterRecord blank;
    blank.clear();
    m_records.insert(m_records.end(), static_cast<std::size_t>(count), blank);
    return *this;
}

bool TeamFileBuilder::write()
{
    m_positions.clear();
    tvm::ErrorState error;
    tvm::RosterRecord buffer;
    buffer.clear();
    tvm::TeamFile file(error, buffer);
    file.setName(m_path);
    auto failed = [&](const char *step) {
        m_error = QStringLiteral("%1 %2: %3").arg(QLatin1String(step), m_path, error.text);
        qWarning("cannot write the team file: %s", qPrintable(m_error));
        return false;
    };
    if (!file.create())
        return failed("create");
    if (!file.open())
        return failed("open");
    {
        // One transaction for the whole file: a commit per record syncs the file each time.
        tvm::Transaction transaction(file, 10000);
        if (!transaction.begun())
            return failed("begin");
        if (m_header && !tvm::writeHeaderRecord(file, buffer))
            return failed("header");
        for (const tvm::RosterRecord &record : m_records) {
            buffer = record;
            if (!file.add())
                return failed("add");
            m_positions.push_back(file.position());
        }
        if (!transaction.commit())
            return failed("commit");
    }
    file.close();
    return true;
}

bool writeTeamFile(const QString &path, const std::vector<RosterContents> &rosters)
{
    return TeamFileBuilder(path).add(rosters).write();
}

QList<int> tableLeafPages(const QString &path)
{
    QList<int> pages;
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    tvm::sqlite::Db db(raw);
    sqlite3_stmt *rawStmt = nullptr;
    sqlite3_prepare_v2(
        db.get(), "SELECT pageno FROM dbstat WHERE name = 'ORVANDE' AND pagetype = 'leaf' ORDER BY pageno",
        -1, &rawStmt, nullptr);
    tvm::sqlite::Stmt s(rawStmt);
    while (s && sqlite3_step(s.get()) == SQLITE_ROW)
        pages.append(sqlite3_column_int(s.get(), 0));
    return pages;
}

bool zeroPage(const QString &path, int page)
{
    int pageSize = 0;
    {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        tvm::sqlite::Db db(raw);
        sqlite3_stmt *rawStmt = nullptr;
        sqlite3_prepare_v2(db.get(), "PRAGMA page_size", -1, &rawStmt, nullptr);
        tvm::sqlite::Stmt s(rawStmt);
        if (s && sqlite3_step(s.get()) == SQLITE_ROW)
            pageSize = sqlite3_column_int(s.get(), 0);
    }
    if (page < 1 || pageSize <= 0)
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(qint64(page - 1) * pageSize)
           && file.write(QByteArray(pageSize, '\0')) == pageSize;
}

}  // namespace tvm_test
