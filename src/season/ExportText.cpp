/*
 * Turns the bytes stored in a roster into UTF-8 text and CSV fields. A single table, built on
 * first use and only read afterwards, gives each byte's UTF-8 and whether it forces quotes;
 * appendUtf8 and writeCsvField both work from it. One appendCsvField takes text already in UTF-8,
 * the other takes stored bytes and leaves the writing to writeCsvField, and both must produce the
 * same field. RosterTexts::of gathers the texts that a roster's rows share.
 */
#include "ExportText.h"

#include "SeasonRosters.h"

#include "teamdata/DayNumber.h"
#include "teamdata/RosterRecord.h"

#include <algorithm>
#include <cstring>

namespace tvm {

namespace {

// Each stored byte's UTF-8, as the code page decodes it (ASCII stands for itself), and
// whether a field holding it must be quoted.
struct Utf8Table
{
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<unsigned char, 256> length{};
    std::array<bool, 256> quoted{};

    Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const auto at = static_cast<std::size_t>(b);
            const char c = static_cast<char>(b);
            const QByteArray u = b < 0x80 ? QByteArray(1, c) : codepage::decode(&c, 1).toUtf8();
            length[at] = static_cast<unsigned char>(std::min<qsizetype>(u.size(), 4));
            for (qsizetype i = 0; i < length[at]; ++i) {
                bytes[at][static_cast<std::size_t>(i)] = u.at(i);
                quoted[at] = quoted[at] || needsQuotes(u.at(i));
            }
        }
    }
    // strchr also finds the terminating NUL of kQuotedCharacters, so without the second test a
    // zero byte would count as a character to quote.
    static bool needsQuotes(char c) { return std::strchr(kQuotedCharacters, c) != nullptr && c != '\0'; }
};

const Utf8Table &utf8Table()
{
    static const Utf8Table table;
    return table;
}

}  // namespace

void appendUtf8(std::string &out, const char *bytes, std::size_t n)
{
    const Utf8Table &t = utf8Table();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.append(t.bytes[b].data(), t.length[b]);
    }
}

std::string utf8Of(const char *bytes, std::size_t n)
{
    std::string out;
    appendUtf8(out, bytes, n);
    return out;
}

bool startsFormula(char first) { return std::strchr(kFormulaStarts, first) != nullptr && first != '\0'; }

void appendCsvField(std::string &out, const std::string &utf8)
{
    // The apostrophe goes inside the quotes, directly before the text: =a,b becomes "'=a,b" with
    // its quotes.
    const bool guarded = !utf8.empty() && startsFormula(utf8.front());
    if (utf8.find_first_of(kQuotedCharacters) == std::string::npos) {
        if (guarded)
            out.push_back('\'');
        out += utf8;
        return;
    }
    out.push_back('"');
    if (guarded)
        out.push_back('\'');
    for (const char c : utf8) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

char *writeCsvField(char *out, const char *bytes, std::size_t n)
{
    const Utf8Table &t = utf8Table();
    bool ascii = true;
    bool quoted = false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        ascii = ascii && b < 0x80;
        quoted = quoted || t.quoted[b];
    }
    const bool guarded = n > 0 && startsFormula(bytes[0]);  // the code page keeps ASCII as it is
    // ASCII that needs no quotes is its own UTF-8, so it is copied whole; the loop below handles
    // the rest.
    if (ascii && !quoted) {
        if (guarded)
            *out++ = '\'';
        std::memcpy(out, bytes, n);
        return out + n;
    }
    if (quoted)
        *out++ = '"';
    if (guarded)
        *out++ = '\'';
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        for (std::size_t k = 0; k < t.length[b]; ++k) {
            const char c = t.bytes[b][k];
            if (quoted && c == '"')
                *out++ = '"';
            *out++ = c;
        }
    }
    if (quoted)
        *out++ = '"';
    return out;
}

void appendCsvField(std::string &out, const char *bytes, std::size_t n)
{
    // An offset rather than a pointer, because resize may move the buffer. Five stored bytes get
    // 43 bytes of room, and the second resize cuts the string back to the end that writeCsvField
    // returns.
    const std::size_t at = out.size();
    out.resize(at + csvFieldBound(n));
    out.resize(static_cast<std::size_t>(writeCsvField(out.data() + at, bytes, n) - out.data()));
}

RosterTexts RosterTexts::of(const RosterRecord &record)
{
    RosterTexts t;
    appendUtf8(t.roster, record.rosterName);
    appendUtf8(t.opponent, record.opponent);
    // A day of 0 or less leaves the date empty.
    if (const std::int32_t day = storedDay(record); day > 0)
        t.date = dateFromDayNumber(day).toString(Qt::ISODate).toStdString();
    appendUtf8(t.score, record.matchScore);
    appendUtf8(t.winLoss, record.winLoss);
    // Games count from 1, the array from 0.
    for (int game = 1; game <= kSeasonGames; ++game)
        appendUtf8(t.gameScore[static_cast<std::size_t>(game - 1)], record.gameScore(game));
    return t;
}

}  // namespace tvm
