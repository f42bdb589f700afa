#include "RosterExport.h"

#include "ExportText.h"
#include "PlayingTime.h"

#include "core/KeyedFile.h"
#include "teamdata/TeamRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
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

// Writes a new file through QSaveFile: the target is replaced only by commit(), so a failure
// on the way leaves the old file (or none) in place. The text is made in pieces of about a
// megabyte; a thread of its own writes each piece while the next one is made, and has the
// system start putting it on disk at once, so that the flush to disk the commit waits for
// finds little left to do.
class CsvOutput
{
public:
    explicit CsvOutput(const QString &path) : m_file(path) {}
    ~CsvOutput() { finishWriting(); }  // an uncommitted save file is discarded with m_file
    CsvOutput(const CsvOutput &) = delete;
    CsvOutput &operator=(const CsvOutput &) = delete;

    bool open(QString &why)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            why = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
            return false;
        }
        (void)m_buffer.room(kPiece
                            + kPiece / 8);  // NOLINT(bugprone-unused-return-value): made ready, not written
        m_writer = std::thread([this] { writePieces(); });
        return true;
    }
    Piece &buffer() { return m_buffer; }
    // Hands the buffer to the writer once it is large (always: whatever it holds); false when
    // the file refused a piece.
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
        if (!spill(why, true))
            return false;
        finishWriting();
        if (m_failed) {
            why = m_why;
            return false;
        }
        if (!m_file.commit()) {
            why = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
            return false;
        }
        return true;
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
            if (!writePiece(piece)) {
                const std::lock_guard lock(m_mutex);
                m_failed = true;
                m_why = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
                m_changed.notify_all();
                return;
            }
            piece.clear();
        }
    }
    bool writePiece(const Piece &piece)
    {
        const auto n = static_cast<qint64>(piece.size());
        if (n == 0)
            return true;
        if (m_file.write(piece.data(), n) != n)
            return false;
#ifdef __linux__
        // Only a head start for the disk: should the system refuse it, the commit's flush
        // still puts everything there, so the refusal just ends the asking.
        if (m_startWriteback && ::sync_file_range(m_file.handle(), m_written, n, SYNC_FILE_RANGE_WRITE) != 0)
            m_startWriteback = false;
#endif
        m_written += n;
        return true;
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

    QSaveFile m_file;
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
    qint64 m_written = 0;
    bool m_startWriteback = true;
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

// The file a new file under out replaces: a symbolic link keeps pointing where it did.
QString targetOf(const QString &out) { return replacedFile(QFileInfo(out).absoluteFilePath()); }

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
    CsvOutput csv(targetOf(out));
    if (!csv.open(why))
        return false;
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
        [&](const TeamRecord &record) {
            if (!writing)
                return;
            ++counts.rosters;
            const RosterTexts t = RosterTexts::of(record);
            const std::string prefix = rosterPrefix(t);
            std::size_t longestGame = 0;
            for (int game = 1; game <= kSeasonGames; ++game) {
                std::string &g = gamePrefix[static_cast<std::size_t>(game - 1)];
                g = prefix;
                g.push_back(static_cast<char>('0' + game));
                g.push_back(',');
                appendCsvField(g, t.gameScore[static_cast<std::size_t>(game - 1)]);
                g.push_back(',');
                longestGame = std::max(longestGame, g.size());
            }
            // Every row of the roster at once, straight into the piece: room for the longest
            // row each named cell could make.
            constexpr std::size_t cells = kSeasonGames * kPositionRows.size();
            char *at = buf.room(cells * (longestGame + longestPosition + csvFieldBound(Text<20>::width) + 2));
            forEachNamedCell(record, [&](int game, const PositionRow &pos, const char *bytes, std::size_t n) {
                const std::string &g = gamePrefix[static_cast<std::size_t>(game - 1)];
                at = std::copy(g.begin(), g.end(), at);
                const std::string &f = positionFields[static_cast<std::size_t>(&pos - kPositionRows.data())];
                at = std::copy(f.begin(), f.end(), at);
                at = writeCsvField(at, bytes, n);
                *at++ = '\r';
                *at++ = '\n';
                ++counts.rows;
            });
            buf.written(at);
            writing = csv.spill(why);
        },
        why);
    if (!read || !writing)
        return false;  // the save file is cancelled with csv
    return csv.commit(why);
}

bool exportPlayingTimeCsv(const QString &teamFile, const RosterSelection &selection, const QString &out,
                          ExportCounts &counts, QString &why)
{
    counts = {};
    PlayingTimeCounter counter;
    if (!readSelectedRosters(
            teamFile, selection, [&](const TeamRecord &r) { counter.add(r); }, why))
        return false;
    CsvOutput csv(targetOf(out));
    if (!csv.open(why))
        return false;
    std::string buf;
    for (const QString &column : playingTimeColumns()) {
        if (!buf.empty())
            buf.push_back(',');
        buf += column.toStdString();
    }
    buf += "\r\n";
    for (const PlayerTime &p : counter.result()) {
        appendCsvField(buf, p.raw.constData(), static_cast<std::size_t>(p.raw.size()));
        for (const int n : playingTimeCounts(p)) {
            buf.push_back(',');
            buf += std::to_string(n);
        }
        buf += "\r\n";
        ++counts.rows;
    }
    counts.rosters = counter.rosters();
    csv.buffer().append(buf);
    return csv.commit(why);
}

namespace {

// The workbook is written by libxlsxwriter to a file of its own naming; it goes to a fresh
// name beside the target and is renamed over it only once the library has closed it whole.
class Workbook
{
public:
    explicit Workbook(const QString &target) : m_target(target) {}
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);  // only after a failure: the half-made file goes below
        if (!m_temp.isEmpty())
            QFile::remove(m_temp);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool open(QString &why)
    {
        // A name of our own in the target's folder, so the rename stays on one file system;
        // the library writes it over, and it has the permissions any new file gets.
        m_temp = m_target + QStringLiteral(".%1.new").arg(QCoreApplication::applicationPid());
        QFile::remove(m_temp);
        // Made here first, so an unwritable folder is told in our words before any work.
        QFile made(m_temp);
        if (!made.open(QIODevice::WriteOnly)) {
            why = m_target + QStringLiteral(": ") + made.errorString();
            m_temp.clear();
            return false;
        }
        made.close();
        m_book = workbook_new(QFile::encodeName(m_temp).constData());
        if (!m_book) {
            why = m_target + QStringLiteral(": the workbook could not be started");
            return false;
        }
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        return true;
    }
    // A sheet with its bold, frozen header row and the columns' widths.
    lxw_worksheet *sheet(const char *name, const std::vector<std::string> &header,
                         const std::vector<double> &widths)
    {
        lxw_worksheet *s = workbook_add_worksheet(m_book, name);
        if (!s) {
            m_error = LXW_ERROR_MEMORY_MALLOC_FAILED;
            return nullptr;
        }
        for (std::size_t c = 0; c < header.size(); ++c) {
            check(worksheet_write_string(s, 0, static_cast<lxw_col_t>(c), header[c].c_str(), m_bold));
            check(worksheet_set_column(s, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c],
                                       nullptr));
        }
        worksheet_freeze_panes(s, 1, 0);
        return s;
    }
    void text(lxw_worksheet *s, lxw_row_t row, lxw_col_t col, const std::string &value)
    {
        if (!value.empty())
            check(worksheet_write_string(s, row, col, value.c_str(), nullptr));
    }
    void number(lxw_worksheet *s, lxw_row_t row, lxw_col_t col, double value)
    {
        check(worksheet_write_number(s, row, col, value, nullptr));
    }
    bool failed() const { return m_error != LXW_NO_ERROR; }

    bool close(QString &why)
    {
        const lxw_error closed = workbook_close(m_book);
        m_book = nullptr;
        if (m_error == LXW_NO_ERROR)
            m_error = closed;
        if (m_error != LXW_NO_ERROR) {
            why = m_target + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(m_error));
            return false;
        }
        QFile written(m_temp);
        if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0) {
            why = m_target + QStringLiteral(": ") + written.errorString();
            return false;
        }
        written.close();
        if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData())
            != 0) {
            why = m_target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_temp.clear();
        return true;
    }

private:
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
    }

    QString m_target;
    QString m_temp;
    lxw_workbook *m_book = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
};

}  // namespace

bool exportWorkbook(const QString &teamFile, const RosterSelection &selection, const QString &out,
                    ExportCounts &counts, QString &why)
{
    counts = {};
    // The file is read before the workbook is begun: a team file that does not read leaves
    // no trace beside the target.
    std::vector<TeamRecord> rosters;
    if (!readSelectedRosters(
            teamFile, selection, [&](const TeamRecord &r) { rosters.push_back(r); }, why))
        return false;

    Workbook book(targetOf(out));
    if (!book.open(why))
        return false;
    lxw_worksheet *summary = book.sheet(
        "Rosters",
        {"roster", "opponent", "date", "score", "win_loss", "game_1", "game_2", "game_3", "game_4", "game_5"},
        {24, 28, 12, 10, 10, 10, 10, 10, 10, 10});
    std::vector<std::string> lineupHeader(kLineupColumns.begin(), kLineupColumns.end());
    lxw_worksheet *lineups = book.sheet("Lineups", lineupHeader, {24, 28, 12, 10, 10, 6, 10, 12, 5, 22});
    std::vector<std::string> timeHeader;
    std::vector<double> timeWidths;
    for (const QString &c : playingTimeColumns()) {
        timeHeader.push_back(c.toStdString());
        timeWidths.push_back(timeHeader.size() == 1 ? 22 : 11);
    }
    lxw_worksheet *times = book.sheet("Playing Time", timeHeader, timeWidths);
    if (book.failed())
        return book.close(why);

    PlayingTimeCounter counter;
    lxw_row_t summaryRow = 1;
    lxw_row_t lineupRow = 1;
    std::string player;
    for (const TeamRecord &record : rosters) {
        counter.add(record);
        const RosterTexts t = RosterTexts::of(record);
        const std::array<const std::string *, 5> head{&t.roster, &t.opponent, &t.date, &t.score, &t.winLoss};
        for (std::size_t c = 0; c < head.size(); ++c)
            book.text(summary, summaryRow, static_cast<lxw_col_t>(c), *head[c]);
        for (lxw_col_t g = 0; g < kSeasonGames; ++g)
            book.text(summary, summaryRow, static_cast<lxw_col_t>(5 + g), t.gameScore[g]);
        ++summaryRow;
        forEachNamedCell(record, [&](int game, const PositionRow &pos, const char *bytes, std::size_t n) {
            for (std::size_t c = 0; c < head.size(); ++c)
                book.text(lineups, lineupRow, static_cast<lxw_col_t>(c), *head[c]);
            book.number(lineups, lineupRow, 5, game);
            book.text(lineups, lineupRow, 6, t.gameScore[static_cast<std::size_t>(game - 1)]);
            book.text(lineups, lineupRow, 7, pos.label);
            book.number(lineups, lineupRow, 8, pos.slot);
            player.clear();
            appendUtf8(player, bytes, n);
            book.text(lineups, lineupRow, 9, player);
            ++lineupRow;
        });
    }
    lxw_row_t timeRow = 1;
    for (const PlayerTime &p : counter.result()) {
        book.text(times, timeRow, 0, utf8Of(p.raw.constData(), static_cast<std::size_t>(p.raw.size())));
        lxw_col_t c = 1;
        for (const int n : playingTimeCounts(p))
            book.number(times, timeRow, c++, n);
        ++timeRow;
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
