#include "RosterExport.h"

#include "ExportOutput.h"
#include "ExportText.h"
#include "PlayingTime.h"
#include "SeasonRecord.h"
#include "TeamRosterExport.h"
#include "WorkbookWriter.h"

#include "teamdata/DayNumber.h"
#include "teamdata/RosterRecord.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tvm {

namespace {

// A piece of the output as it is made: one block of memory, written through a pointer.
class Piece
{
public:
    std::size_t size() const { return m_size; }
    const char *data() const { return m_data.get(); }
    void clear() { m_size = 0; }
    // A place with room for n more bytes; written() takes the end of what went there.
    char *room(std::size_t n)
    {
        if (m_size + n > m_capacity) {
            const std::size_t capacity = std::max(m_size + n, 2 * m_capacity);
            auto data = std::make_unique_for_overwrite<char[]>(capacity);
            if (m_size > 0)
                std::memcpy(data.get(), m_data.get(), m_size);
            m_data = std::move(data);
            m_capacity = capacity;
        }
        return m_data.get() + m_size;
    }
    void written(const char *end) { m_size = static_cast<std::size_t>(end - m_data.get()); }
    void append(std::string_view text)
    {
        char *at = room(text.size());
        std::memcpy(at, text.data(), text.size());
        written(at + text.size());
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Writes the CSV text to the export's output: the text is made in pieces of about a megabyte,
// and a thread of its own writes each piece while the next one is made (on a new file, with
// the system asked to put it on disk at once, so that the flush of the commit finds little
// left to do). The output is opened only once there is something to write, so that a team
// file that does not open leaves no trace beside OUT.
class CsvOutput
{
public:
    explicit CsvOutput(const QString &out) : m_output(out)
    {
        (void)m_buffer.room(kPiece
                            + kPiece / 8);  // NOLINT(bugprone-unused-return-value): made ready, not written
    }
    ~CsvOutput() { finishWriting(); }  // an uncommitted new file is removed with m_output
    CsvOutput(const CsvOutput &) = delete;
    CsvOutput &operator=(const CsvOutput &) = delete;

    bool isOpen() const { return m_writer.joinable(); }
    bool open(QString &why)
    {
        if (!m_output.open(why))
            return false;
        m_writer = std::thread([this] { writePieces(); });
        return true;
    }
    Piece &buffer() { return m_buffer; }
    // Hands the buffer to the writer once it is large (always: whatever it holds); false when
    // the output refused a piece.
    bool spill(QString &why, bool always = false)
    {
        if (!always && m_buffer.size() < kPiece)
            return true;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_queued || m_failed; });
        if (m_failed) {
            why = m_why;
            return false;
        }
        m_queued = true;
        std::swap(m_buffer, m_next);  // the writer's last piece comes back empty for the next one
        m_buffer.clear();
        m_changed.notify_all();
        return true;
    }
    bool commit(QString &why)
    {
        if (!isOpen() && !open(why))
            return false;
        if (!spill(why, true))
            return false;
        finishWriting();
        if (m_failed) {
            why = m_why;
            return false;
        }
        return m_output.commit(why);
    }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    // The writer's loop: each queued piece in turn, until finishWriting() or a failure.
    void writePieces()
    {
        Piece piece;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_queued || m_finished; });
                if (!m_queued)
                    return;
                std::swap(piece, m_next);
                m_queued = false;
                m_changed.notify_all();
            }
            QString why;
            if (!m_output.write(piece.data(), piece.size(), why)) {
                const std::lock_guard lock(m_mutex);
                m_failed = true;
                m_why = why;
                m_changed.notify_all();
                return;
            }
            m_output.startWriteback(m_written, piece.size());
            m_written += piece.size();
            piece.clear();
        }
    }
    // Lets the writer write what is queued and waits for it to end.
    void finishWriting()
    {
        if (!m_writer.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
            m_changed.notify_all();
        }
        m_writer.join();
    }

    ExportOutput m_output;
    Piece m_buffer;  // the piece being made
    // Shared with the writer, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Piece m_next;  // the piece handed on
    bool m_queued = false;
    bool m_finished = false;
    bool m_failed = false;
    QString m_why;
    // The writer's own.
    std::size_t m_written = 0;
    std::thread m_writer;
};

void appendHeader(Piece &out, const char *const *columns, std::size_t n)
{
    std::string header;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            header.push_back(',');
        header += columns[i];
    }
    header += "\r\n";
    out.append(header);
}

// The five roster columns of a lineup row, each followed by its comma.
std::string rosterPrefix(const RosterTexts &t)
{
    std::string prefix;
    for (const std::string *field : {&t.roster, &t.opponent, &t.date, &t.score, &t.winLoss}) {
        appendCsvField(prefix, *field);
        prefix.push_back(',');
    }
    return prefix;
}

}  // namespace

ExportFormat exportFormatOf(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? ExportFormat::Xlsx
                                                                          : ExportFormat::Csv;
}

bool exportLineupsCsv(const QString &teamFile, const RosterSelection &selection, const QString &out,
                      ExportCounts &counts, QString &why)
{
    counts = {};
    CsvOutput csv(out);
    Piece &buf = csv.buffer();
    appendHeader(buf, kLineupColumns.data(), kLineupColumns.size());
    bool writing = true;
    std::array<std::string, kSeasonGames> gamePrefix;
    // "Libero,1," and the like, in the order of kPositionRows.
    std::array<std::string, kPositionRows.size()> positionFields;
    std::size_t longestPosition = 0;
    for (std::size_t i = 0; i < kPositionRows.size(); ++i) {
        positionFields[i] = std::string(kPositionRows[i].label) + ',' + char('0' + kPositionRows[i].slot)
                            + ',';
        longestPosition = std::max(longestPosition, positionFields[i].size());
    }
    const bool read = readSelectedRosters(
        teamFile, selection,
        [&](const RosterRecord &record) {
            writing = writing && (csv.isOpen() || csv.open(why));
            if (!writing)
                return;
            ++counts.rosters;
            const RosterTexts t = RosterTexts::of(record);
            const std::string prefix = rosterPrefix(t);
            std::size_t longestGame = 0;
            for (int game = 1; game <= kSeasonGames; ++game) {
                std::string &gameFields = gamePrefix[static_cast<std::size_t>(game - 1)];
                gameFields = prefix;
                gameFields.push_back(static_cast<char>('0' + game));
                gameFields.push_back(',');
                appendCsvField(gameFields, t.gameScore[static_cast<std::size_t>(game - 1)]);
                gameFields.push_back(',');
                longestGame = std::max(longestGame, gameFields.size());
            }
            // Every row of the roster at once, straight into the piece: room for the longest
            // row each cell of the form could make (a roster has no more rows than cells).
            constexpr std::size_t cells = kSeasonGames * kPositionRows.size();
            char *at = buf.room(cells * (longestGame + longestPosition + csvFieldBound(Text<20>::width) + 2));
            const auto put = [&at](std::string_view text) { at = std::copy(text.begin(), text.end(), at); };
            forEachLineupRow(record, [&](int game, const PositionRow *pos, const char *bytes, std::size_t n) {
                if (game == 0) {
                    put(prefix);
                    put(",,,,");  // no game, score, position, slot or player
                } else {
                    put(gamePrefix[static_cast<std::size_t>(game - 1)]);
                    if (pos) {
                        put(positionFields[static_cast<std::size_t>(pos - kPositionRows.data())]);
                        at = writeCsvField(at, bytes, n);
                    } else {
                        put(",,");  // a game's score without its players
                    }
                }
                put("\r\n");
                ++counts.rows;
            });
            buf.written(at);
            writing = csv.spill(why);
        },
        why);
    if (!read || !writing)
        return false;  // a new file is removed with csv
    return csv.commit(why);
}

bool exportPlayingTimeCsv(const QString &teamFile, const RosterSelection &selection, const QString &out,
                          ExportCounts &counts, QString &why)
{
    counts = {};
    PlayingTimeCounter counter;
    TeamRoster players;
    if (!readSelectedRosters(
            teamFile, selection, [&](const RosterRecord &r) { counter.add(r); }, why)
        || !readTeamRosterAt(teamFile, players, why))
        return false;
    const TeamRosterLookUp roster(players);
    CsvOutput csv(out);
    std::string buf;
    for (const QString &column : playingTimeColumns()) {
        if (!buf.empty())
            buf.push_back(',');
        buf += column.toStdString();
    }
    for (const char *column : kPlayingTimeRosterColumns)
        buf += std::string(",") + column;
    buf += "\r\n";
    for (const PlayerTime &p : counter.result()) {
        appendCsvField(buf, p.raw.constData(), static_cast<std::size_t>(p.raw.size()));
        for (const int n : playingTimeCounts(p)) {
            buf.push_back(',');
            buf += std::to_string(n);
        }
        const TeamPlayer *player = roster.find(p.name);
        buf.push_back(',');
        appendCsvField(buf, player ? player->number.toStdString() : std::string());
        buf.push_back(',');
        appendCsvField(buf, player ? player->fullName.toStdString() : std::string());
        buf += "\r\n";
        ++counts.rows;
    }
    counts.rosters = counter.rosters();
    csv.buffer().append(buf);
    return csv.commit(why);
}

namespace {

// The spreadsheet library reports its failures on standard error as well as in its result (any call
// that runs out of memory, the close that cannot write); the result is told in our words, so
// its own lines are kept off the terminal while a workbook is made: standard error points to
// /dev/null meanwhile. What another thread prints then is lost too, so the workbook is made
// with the team file already read. Should the redirection not be made, the library's lines
// show and nothing else changes.
class QuietStandardError
{
public:
    QuietStandardError()
    {
        const int errorBefore = errno;
        (void)std::fflush(stderr);
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int null = m_saved >= 0 ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
        if (null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
            if (m_saved >= 0)
                (void)::close(m_saved);
            m_saved = -1;
        }
        if (null >= 0)
            (void)::close(null);
        errno = errorBefore;
    }
    ~QuietStandardError()
    {
        if (m_saved < 0)
            return;
        const int errorBefore = errno;  // the library's reason is read after this
        (void)std::fflush(stderr);
        while (::dup2(m_saved, STDERR_FILENO) < 0 && errno == EINTR) {
        }
        (void)::close(m_saved);
        errno = errorBefore;
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved = -1;
};

// The workbook is written by the workbook writer (a module, WorkbookWriter.h) to a file it
// opens by name: the export's new file (renamed over OUT, or for standard output, a FIFO or a
// device written through, once the writer has closed it whole). The writer's own scratch files
// go to the temporary folder.
using Sheet = WorkbookWriter::Sheet;

class Workbook
{
public:
    explicit Workbook(const QString &out) : m_out(out), m_output(out) {}

    bool open(QString &why)
    {
        // The temporary folder is "" where TMPDIR names none, and a scratch file must not
        // land in the root folder then.
        const QString temp = QDir::tempPath();
        if (temp.isEmpty()) {
            why = ExportOutput::shownName(m_out) + QStringLiteral(": the temporary folder ")
                  + qEnvironmentVariable("TMPDIR") + QStringLiteral(" does not exist");
            return false;
        }
        m_tempFolder = QFile::encodeName(temp);
        // Without the writer nothing is made, not even the new file beside OUT.
        QString missing;
        m_book = newWorkbookWriter(missing);
        if (!m_book) {
            why = ExportOutput::shownName(m_out) + QStringLiteral(": ") + missing;
            return false;
        }
        if (!m_output.open(why))
            return false;
        m_quiet.emplace();
        if (!m_book->begin(QFile::encodeName(m_output.newFile()).constData(), m_tempFolder.constData())) {
            m_book.reset();
            m_quiet.reset();
            why = ExportOutput::shownName(m_out) + QStringLiteral(": not enough memory for the workbook");
            return false;
        }
        return true;
    }
    // A sheet with its bold, frozen header row and the columns' widths.
    Sheet *sheet(const char *name, const std::vector<std::string> &header, const std::vector<double> &widths)
    {
        return m_book->sheet(name, header, widths);
    }
    void text(Sheet *s, SheetRow row, SheetColumn col, const std::string &value)
    {
        if (!value.empty())
            m_book->text(s, row, col, value);
    }
    void number(Sheet *s, SheetRow row, SheetColumn col, double value) { m_book->number(s, row, col, value); }
    // A match date as a date cell, so that a spreadsheet sorts and counts by it. Spreadsheets
    // count days from 1900 and disagree about its first two months: a date before March 1900
    // (only a damaged file holds one) is written as its text, as is one past 9999.
    void date(Sheet *s, SheetRow row, SheetColumn col, const QDate &day, const std::string &text)
    {
        if (!day.isValid())
            return;
        if (day < QDate(1900, 3, 1) || day.year() > 9999) {
            this->text(s, row, col, text);
            return;
        }
        m_book->date(s, row, col, day.year(), day.month(), day.day());
    }
    bool failed() const { return m_book->failure() != WorkbookWriter::Failure::None; }

    bool close(QString &why)
    {
        int error = 0;
        const WorkbookWriter::Failure failure = m_book->close(error);
        m_quiet.reset();
        if (failure != WorkbookWriter::Failure::None) {
            why = failureText(failure, error);
            return false;
        }
        return m_output.commit(why);
    }

private:
    // The writer's failure in our words; error is the errno it left, 0 when none applies.
    QString failureText(WorkbookWriter::Failure failure, int error) const
    {
        const QString name = ExportOutput::shownName(m_out) + QStringLiteral(": ");
        switch (failure) {
        case WorkbookWriter::Failure::Memory:
            return name + QStringLiteral("not enough memory for the workbook");
        case WorkbookWriter::Failure::Writing:
            // Made in the temporary folder first when OUT is not a file.
            return name
                   + (m_output.kind() == ExportOutput::Kind::File
                          ? QString()
                          : QStringLiteral("the temporary folder ") + QFile::decodeName(m_tempFolder)
                                + QStringLiteral(": "))
                   + (error != 0 ? qt_error_string(error)
                                 : QStringLiteral("the workbook could not be written"));
        case WorkbookWriter::Failure::Scratch:
            return name + QStringLiteral("the workbook's scratch files cannot be made in ")
                   + QFile::decodeName(m_tempFolder)
                   + (error != 0 ? QStringLiteral(": ") + qt_error_string(error) : QString());
        case WorkbookWriter::Failure::None:
        case WorkbookWriter::Failure::Other:
            break;
        }
        return name + QStringLiteral("the workbook could not be made (")
               + QString::fromStdString(m_book->failureText()) + QLatin1Char(')');
    }

    QString m_out;
    ExportOutput m_output;
    QByteArray m_tempFolder;                    // the writer's scratch files
    std::optional<QuietStandardError> m_quiet;  // from the workbook's start to its close
    // Closed before the output is committed or, after a failure, gone before it, quietly.
    std::unique_ptr<WorkbookWriter> m_book;
};

}  // namespace

bool exportWorkbook(const QString &teamFile, const RosterSelection &selection, const QString &out,
                    ExportCounts &counts, QString &why)
{
    counts = {};
    // The file is read before the workbook is begun: a team file that does not read leaves
    // no trace beside the target.
    std::vector<RosterRecord> rosters;
    TeamRoster players;
    if (!readSelectedRosters(
            teamFile, selection, [&](const RosterRecord &r) { rosters.push_back(r); }, why)
        || !readTeamRosterAt(teamFile, players, why))
        return false;
    const TeamRosterLookUp roster(players);
    const TeamRoster &team = players;

    Workbook book(out);
    if (!book.open(why))
        return false;
    Sheet *summary = book.sheet(
        "Rosters",
        {"roster", "opponent", "date", "score", "win_loss", "game_1", "game_2", "game_3", "game_4", "game_5"},
        {24, 28, 12, 10, 10, 10, 10, 10, 10, 10});
    std::vector<std::string> lineupHeader(kLineupColumns.begin(), kLineupColumns.end());
    Sheet *lineups = book.sheet("Lineups", lineupHeader, {24, 28, 12, 10, 10, 6, 10, 12, 5, 22});
    std::vector<std::string> timeHeader;
    std::vector<double> timeWidths;
    for (const QString &c : playingTimeColumns()) {
        timeHeader.push_back(c.toStdString());
        timeWidths.push_back(timeHeader.size() == 1 ? 22 : 11);
    }
    for (const char *c : kPlayingTimeRosterColumns) {
        timeHeader.emplace_back(c);
        timeWidths.push_back(timeHeader.back() == "number" ? 8 : 30);
    }
    Sheet *times = book.sheet("Playing Time", timeHeader, timeWidths);
    const std::vector<std::string> recordHeader(seasonRecordColumns().begin(), seasonRecordColumns().end());
    std::vector<double> recordWidths(recordHeader.size(), 11);
    recordWidths[1] = 28;
    Sheet *seasonSheet = book.sheet("Season Record", recordHeader, recordWidths);
    Sheet *teamSheet = book.sheet(
        "Team Roster", std::vector<std::string>(kTeamRosterColumns.begin(), kTeamRosterColumns.end()),
        {8, 30, 22, 14, 10, 8});
    if (book.failed())
        return book.close(why);

    PlayingTimeCounter counter;
    SeasonRecordCounter season;
    SheetRow summaryRow = 1;
    SheetRow lineupRow = 1;
    std::string player;
    for (const RosterRecord &record : rosters) {
        counter.add(record);
        season.add(record);
        const RosterTexts t = RosterTexts::of(record);
        const std::int32_t day = storedDay(record);
        const QDate date = day > 0 ? dateFromDayNumber(day) : QDate();
        // The roster's five columns; the date (column 2) as a date cell.
        const std::array<const std::string *, 5> head{&t.roster, &t.opponent, nullptr, &t.score, &t.winLoss};
        const auto writeHead = [&](Sheet *sheet, SheetRow row) {
            for (std::size_t c = 0; c < head.size(); ++c) {
                if (head[c])
                    book.text(sheet, row, static_cast<SheetColumn>(c), *head[c]);
            }
            book.date(sheet, row, 2, date, t.date);
        };
        writeHead(summary, summaryRow);
        for (SheetColumn g = 0; g < kSeasonGames; ++g)
            book.text(summary, summaryRow, static_cast<SheetColumn>(5 + g), t.gameScore[g]);
        ++summaryRow;
        forEachLineupRow(record, [&](int game, const PositionRow *pos, const char *bytes, std::size_t n) {
            writeHead(lineups, lineupRow);
            if (game > 0) {
                book.number(lineups, lineupRow, 5, game);
                book.text(lineups, lineupRow, 6, t.gameScore[static_cast<std::size_t>(game - 1)]);
            }
            if (pos) {
                book.text(lineups, lineupRow, 7, pos->label);
                book.number(lineups, lineupRow, 8, pos->slot);
                player.clear();
                appendUtf8(player, bytes, n);
                book.text(lineups, lineupRow, 9, player);
            }
            ++lineupRow;
        });
    }
    SheetRow timeRow = 1;
    for (const PlayerTime &p : counter.result()) {
        book.text(times, timeRow, 0, utf8Of(p.raw.constData(), static_cast<std::size_t>(p.raw.size())));
        SheetColumn c = 1;
        for (const int n : playingTimeCounts(p))
            book.number(times, timeRow, c++, n);
        // The number a text ("00" is no 0), empty cells for a player the team roster lacks.
        if (const TeamPlayer *player = roster.find(p.name)) {
            book.text(times, timeRow, c, player->number.toStdString());
            book.text(times, timeRow, c + 1, player->fullName.toStdString());
        }
        ++timeRow;
    }
    SheetRow recordRow = 1;
    const SeasonRecord record = season.result();
    for (const SeasonRecordRow &row : seasonRecordRows(record)) {
        book.text(seasonSheet, recordRow, 0, row.table);
        book.text(seasonSheet, recordRow, 1, row.name.toStdString());
        if (row.line) {
            SheetColumn c = 2;
            for (const int n : seasonRecordCounts(*row.line))
                book.number(seasonSheet, recordRow, c++, n);
        }
        ++recordRow;
    }
    // The team roster's number stays text: "00" is not "0".
    SheetRow teamRow = 1;
    for (const TeamPlayer &p : team) {
        const std::array<QString, 6> cells = {
            p.number,    p.shownName(), p.gridName,
            p.positions, p.grade,       p.active ? QStringLiteral("yes") : QStringLiteral("no")};
        for (std::size_t c = 0; c < cells.size(); ++c)
            book.text(teamSheet, teamRow, static_cast<SheetColumn>(c), cells[c].toStdString());
        ++teamRow;
    }
    counts.rosters = static_cast<int>(rosters.size());
    counts.rows = static_cast<int>(lineupRow - 1);
    return book.close(why);
}

bool exportRosters(ExportFormat format, const QString &teamFile, const RosterSelection &selection,
                   const QString &out, ExportCounts &counts, QString &why)
{
    return format == ExportFormat::Xlsx ? exportWorkbook(teamFile, selection, out, counts, why)
                                        : exportLineupsCsv(teamFile, selection, out, counts, why);
}

}  // namespace tvm
