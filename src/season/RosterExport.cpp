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

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvm {

namespace {

// Writes a new file through QSaveFile in large pieces: the target is replaced only by
// commit(), so a failure on the way leaves the old file (or none) in place.
class CsvOutput
{
public:
    explicit CsvOutput(const QString &path) : m_file(path) {}

    bool open(QString &why)
    {
        if (m_file.open(QIODevice::WriteOnly))
            return true;
        why = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
        return false;
    }
    std::string &buffer() { return m_buffer; }
    // Hands the buffer on once it is large; false when the file refused it.
    bool spill(QString &why, bool always = false)
    {
        if (m_failed)
            return false;
        if (!always && m_buffer.size() < (1u << 20))
            return true;
        if (m_file.write(m_buffer.data(), static_cast<qint64>(m_buffer.size()))
            != static_cast<qint64>(m_buffer.size())) {
            why = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
            m_failed = true;
            m_file.cancelWriting();
            return false;
        }
        m_buffer.clear();
        return true;
    }
    bool commit(QString &why)
    {
        if (!spill(why, true))
            return false;
        if (!m_file.commit()) {
            why = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
            return false;
        }
        return true;
    }

private:
    QSaveFile m_file;
    std::string m_buffer;
    bool m_failed = false;
};

void appendHeader(std::string &out, const char *const *columns, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            out.push_back(',');
        out += columns[i];
    }
    out += "\r\n";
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
    std::string &buf = csv.buffer();
    appendHeader(buf, kLineupColumns.data(), kLineupColumns.size());
    bool writing = true;
    std::array<std::string, kSeasonGames> gamePrefix;
    // "Libero,1," and the like, in the order of kPositionRows.
    std::array<std::string, kPositionRows.size()> positionFields;
    for (std::size_t i = 0; i < kPositionRows.size(); ++i)
        positionFields[i] = std::string(kPositionRows[i].label) + ',' + char('0' + kPositionRows[i].slot)
                            + ',';
    std::unordered_map<std::string, std::string> players;  // stored bytes -> CSV field and line end
    std::string key;
    std::string player;
    const bool read = readSelectedRosters(
        teamFile, selection,
        [&](const TeamRecord &record) {
            if (!writing)
                return;
            ++counts.rosters;
            const RosterTexts t = RosterTexts::of(record);
            const std::string prefix = rosterPrefix(t);
            for (int game = 1; game <= kSeasonGames; ++game) {
                std::string &g = gamePrefix[static_cast<std::size_t>(game - 1)];
                g = prefix;
                g.push_back(static_cast<char>('0' + game));
                g.push_back(',');
                appendCsvField(g, t.gameScore[static_cast<std::size_t>(game - 1)]);
                g.push_back(',');
            }
            forEachNamedCell(record, [&](int game, const PositionRow &pos, const char *bytes, std::size_t n) {
                buf += gamePrefix[static_cast<std::size_t>(game - 1)];
                buf += positionFields[static_cast<std::size_t>(&pos - kPositionRows.data())];
                // A season names a few hundred players thousands of times: each is converted once.
                key.assign(bytes, n);
                auto [it, added] = players.try_emplace(key);
                if (added) {
                    player.clear();
                    appendUtf8(player, bytes, n);
                    appendCsvField(it->second, player);
                    it->second += "\r\n";
                }
                buf += it->second;
                ++counts.rows;
            });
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
    std::string &buf = csv.buffer();
    for (const QString &column : playingTimeColumns()) {
        if (!buf.empty())
            buf.push_back(',');
        buf += column.toStdString();
    }
    buf += "\r\n";
    for (const PlayerTime &p : counter.result()) {
        appendCsvField(buf, utf8Of(p.raw.constData(), static_cast<std::size_t>(p.raw.size())));
        for (const int n : playingTimeCounts(p)) {
            buf.push_back(',');
            buf += std::to_string(n);
        }
        buf += "\r\n";
        ++counts.rows;
    }
    counts.rosters = counter.rosters();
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
