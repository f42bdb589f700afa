#include "TeamFileInput.h"

#include "app/ListNoticesBoxes.h"
#include "browser/MatchList.h"
#include "core/SqliteDefense.h"
#include "core/SqliteHandles.h"
#include "core/SystemUi.h"
#include "support/HeadlessView.h"
#include "support/TeamState.h"
#include "teamdata/ReportFailure.h"
#include "teamdata/Rescue.h"
#include "teamdata/TeamFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tvm_fuzz {

namespace {

// The coach as the run plays them: every box answered as the run's Answers say, and what it
// said kept. No file dialog is ever answered, no printer chosen, no help or web page opened.
class AnsweringUi final : public tvm::SystemUi
{
public:
    AnsweringUi(Answers answers, QStringList &boxes) : m_answers(answers), m_boxes(boxes) {}

    int message(const QString &text, const QString & /*caption*/, Icon /*icon*/, int buttons,
                int defaultButton) override
    {
        m_boxes.append(text);
        if (m_answers == Answers::No && (buttons & No) != 0)
            return No;
        return defaultButton;
    }
    void halt(const QString &text) override
    {
        m_boxes.append(text);
        throw tvm::HaltRequested{text};
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString openFileName(const QString &, const QString &, const QString &) override { return QString(); }
    bool choosePrinter(QPrinter &) override { return false; }
    void showHelp(const QString &) override {}
    bool openUrl(const QUrl &) override { return false; }
    void beep() override {}

private:
    Answers m_answers;
    QStringList &m_boxes;
};

void removeWithJournal(const QString &path)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path);
}

// Why the rescued file is not a sound team file holding the header and `saved` records, read
// through the file layer from its first record to its last; empty when it is one.
QString rescuedFileProblem(const QString &target, int saved)
{
    tvm::ErrorState error;
    tvm::RosterRecord buffer{};
    tvm::TeamFile file(error, buffer);
    file.setName(target);
    if (!file.open())
        return QStringLiteral("it does not open: ") + tvm::describeError(error);
    const std::int64_t expected = static_cast<std::int64_t>(saved) + 1;
    if (file.records() != expected) {
        file.close();
        return QStringLiteral("it holds %1 records, the rescue saved %2 and the header")
            .arg(file.records())
            .arg(saved);
    }
    QString problem;
    std::int64_t read = 0;
    if (!file.set()) {
        problem = QStringLiteral("its scan does not start: ") + tvm::describeError(error);
    } else {
        // The file is our own making, so its scan is trusted no further than the records it holds.
        for (std::int64_t i = 0; i <= expected && problem.isEmpty(); ++i) {
            const tvm::FileResult r = file.next();
            if (r.endOfFile())
                break;
            if (!r)
                problem = QStringLiteral("record %1 does not read: ").arg(read + 1)
                          + tvm::describeError(error);
            else
                ++read;
        }
        if (problem.isEmpty() && read != expected)
            problem = QStringLiteral("its scan gives %1 records of %2").arg(read).arg(expected);
    }
    file.close();
    return problem;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray encoded(const QString &text) { return text.toUtf8().toPercentEncoding(" "); }
QString decoded(const QByteArray &text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }

}  // namespace

Rosters readRosters(const QString &path)
{
    Rosters out;
    // immutable: no lock taken and no journal looked at, the file read as it lies.
    const QByteArray uri = "file:" + QFile::encodeName(path).toPercentEncoding("/") + "?immutable=1";
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                       nullptr);
    tvm::sqlite::Db db(raw);
    sqlite3_stmt *rawStmt = nullptr;
    if (opened != SQLITE_OK || !tvm::sqlite::makeInert(db.get())
        || sqlite3_prepare_v2(db.get(), "SELECT POSITION, RECORD FROM ORVANDE NOT INDEXED", -1, &rawStmt,
                              nullptr)
               != SQLITE_OK) {
        out.error = QString::fromUtf8(sqlite3_errmsg(db.get()));
        return out;
    }
    tvm::sqlite::Stmt s(rawStmt);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const auto *blob = static_cast<const char *>(sqlite3_column_blob(s.get(), 1));
        const QByteArray record(blob, sqlite3_column_bytes(s.get(), 1));
        // Live as the load sees it: the record's own deleted flag, not the key column's copy.
        if (record.isEmpty() || record[0] != 0) {
            ++out.deleted;
            continue;
        }
        out.live.emplace_back(sqlite3_column_int64(s.get(), 0), record);
    }
    out.whole = rc == SQLITE_DONE;
    if (!out.whole)
        out.error = QString::fromUtf8(sqlite3_errmsg(db.get()));
    return out;
}

QString rosterDifference(const Rosters &before, const Rosters &after)
{
    const auto missingFrom = [](const Rosters &a, const Rosters &b) {
        QStringList out;
        for (const auto &r : a.live) {
            if (std::find(b.live.begin(), b.live.end(), r) == b.live.end())
                out.append(QString::number(r.first));
        }
        return out.join(QLatin1Char(' '));
    };
    return QStringLiteral("%1 live before, %2 after; gone: [%3], new or changed: [%4]")
        .arg(before.live.size())
        .arg(after.live.size())
        .arg(missingFrom(before, after), missingFrom(after, before));
}

InputRun runTeamFile(const QString &path, const QString &scratch, Answers answers)
{
    InputRun run;
    const QByteArray bytesBefore = contents(path);
    const Rosters before = readRosters(path);
    AnsweringUi ui(answers, run.boxes);
    {
        tvm_test::TeamState g{ui};
        tvm_test::HeadlessView view;
        tvm::ListNoticesBoxes notices{ui};
        tvm::MatchList list{g.teamFile, g.playerNames, view, notices};
        // A purge takes the day's backup first: it goes into the scratch folder, never the user's.
        list.backups() = tvm::Backups(scratch + QStringLiteral("/backups"));
        try {
            list.files().setCurrentPath(path);
            list.loadTeamFile();
            run.opened = g.teamFile.isOpen();
            if (run.opened) {
                // Each order as "List By:" changes to it, ending in the order a load lists in.
                for (const tvm::ListOrder order :
                     {tvm::ListOrder::Opponent, tvm::ListOrder::Date, tvm::ListOrder::RosterName})
                    list.orderChange(order);
            }
        } catch (const tvm::HaltRequested &) {
            run.halted = true;
        }
        for (const tvm::ListEntry &entry : list.activeTable())
            run.listed.push_back(entry.recordPosition);
        g.teamFile.close();
    }
    run.changed = contents(path) != bytesBefore;
    if (run.changed) {
        const Rosters after = readRosters(path);
        if (after.live != before.live)
            run.rostersChanged = rosterDifference(before, after);
    }

    const QString target = scratch + QStringLiteral("/rescued.tvm");
    removeWithJournal(target);
    const tvm::RescueResult rescued = tvm::rescueRosters(path, target);
    run.rescued = rescued.ok;
    run.rescuedSaved = rescued.saved;
    run.rescuedUnreadable = rescued.unreadable;
    run.rescueError = rescued.error;
    if (rescued.ok)
        run.rescuedProblem = rescuedFileProblem(target, rescued.saved);
    removeWithJournal(target);
    return run;
}

InputRun runTeamFileBytes(const QString &scratch, const std::uint8_t *data, std::size_t size, Answers answers)
{
    const QString path = scratch + QStringLiteral("/team.tvm");
    removeWithJournal(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size))
               != static_cast<qint64>(size)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();  // the harness cannot run at all: no finding of the program's
    }
    file.close();
    InputRun run = runTeamFile(path, scratch, answers);
    removeWithJournal(path);
    return run;
}

QString brokenRule(const InputRun &run)
{
    for (const QString &box : run.boxes) {
        if (box.trimmed().isEmpty())
            return QStringLiteral("a box was shown without a text");
    }
    if (!run.opened && run.boxes.isEmpty())
        return QStringLiteral("the file was not opened and no box said why");
    if (!run.rostersChanged.isEmpty())
        return QStringLiteral("what the load wrote changed the live rosters: ") + run.rostersChanged;
    if (!run.rescued && run.rescueError.trimmed().isEmpty())
        return QStringLiteral("the rescue made nothing and did not say why");
    if (run.rescued && !run.rescuedProblem.isEmpty())
        return QStringLiteral("the rescued file is not a sound team file: ") + run.rescuedProblem;
    return QString();
}

QByteArray report(const InputRun &run)
{
    QByteArray out;
    out += "opened " + QByteArray::number(run.opened ? 1 : 0) + '\n';
    out += "halted " + QByteArray::number(run.halted ? 1 : 0) + '\n';
    out += "listed";
    for (const std::int64_t position : run.listed)
        out += ' ' + QByteArray::number(position);
    out += '\n';
    for (const QString &box : run.boxes)
        out += "box " + encoded(box) + '\n';
    out += "rescued " + QByteArray::number(run.rescued ? 1 : 0) + '\n';
    out += "saved " + QByteArray::number(run.rescuedSaved) + '\n';
    out += "unreadable " + QByteArray::number(run.rescuedUnreadable) + '\n';
    out += "rescueError " + encoded(run.rescueError) + '\n';
    out += "rescuedProblem " + encoded(run.rescuedProblem) + '\n';
    out += "changed " + QByteArray::number(run.changed ? 1 : 0) + '\n';
    out += "rostersChanged " + encoded(run.rostersChanged) + '\n';
    out += "end\n";
    return out;
}

InputRun parseReport(const QByteArray &text)
{
    InputRun run;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "opened")
            run.opened = value == "1";
        else if (key == "halted")
            run.halted = value == "1";
        else if (key == "listed") {
            for (const QByteArray &p : value.split(' '))
                if (!p.isEmpty())
                    run.listed.push_back(p.toLongLong());
        } else if (key == "box")
            run.boxes.append(decoded(value));
        else if (key == "rescued")
            run.rescued = value == "1";
        else if (key == "saved")
            run.rescuedSaved = value.toInt();
        else if (key == "unreadable")
            run.rescuedUnreadable = value.toInt();
        else if (key == "rescueError")
            run.rescueError = decoded(value);
        else if (key == "rescuedProblem")
            run.rescuedProblem = decoded(value);
        else if (key == "changed")
            run.changed = value == "1";
        else if (key == "rostersChanged")
            run.rostersChanged = decoded(value);
    }
    return run;
}

int runInputProcess(const QString &path, const QString &scratch, Answers answers)
{
    QDir().mkpath(scratch);
    const QByteArray out = report(runTeamFile(path, scratch, answers));
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);
    return 0;
}

QStringList inputProcessArguments(const QString &path, const QString &scratch, Answers answers)
{
    return {QStringLiteral("--run-input"), path, scratch,
            answers == Answers::No ? QStringLiteral("no") : QStringLiteral("defaults")};
}

int runInputFromArguments(int argc, char **argv)
{
    if (argc != 5 || std::strcmp(argv[1], "--run-input") != 0)
        return -1;
    const Answers answers = std::strcmp(argv[4], "no") == 0 ? Answers::No : Answers::Defaults;
    return runInputProcess(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), answers);
}

}  // namespace tvm_fuzz
