#include "ExportText.h"

#include "SeasonRosters.h"

#include "teamdata/DayNumber.h"
#include "teamdata/TeamRecord.h"

namespace tvm {

namespace {

struct Utf8Table
{
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<unsigned char, 256> length{};

    Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QByteArray u = codepage::decode(&c, 1).toUtf8();
            length[static_cast<std::size_t>(b)] = static_cast<unsigned char>(u.size());
            for (qsizetype i = 0; i < u.size() && i < 4; ++i)
                bytes[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)] = u.at(i);
        }
    }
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
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else
            out.append(t.bytes[b].data(), t.length[b]);
    }
}

std::string utf8Of(const char *bytes, std::size_t n)
{
    std::string out;
    appendUtf8(out, bytes, n);
    return out;
}

void appendCsvField(std::string &out, const std::string &utf8)
{
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        out += utf8;
        return;
    }
    out.push_back('"');
    for (const char c : utf8) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

RosterTexts RosterTexts::of(const TeamRecord &record)
{
    RosterTexts t;
    appendUtf8(t.roster, record.COURSE);
    appendUtf8(t.opponent, record.CUST1);
    if (const std::int32_t day = storedDay(record); day > 0)
        t.date = dateFromDayNumber(day).toString(Qt::ISODate).toStdString();
    appendUtf8(t.score, record.SCORE);
    appendUtf8(t.winLoss, record.TEES);
    for (int game = 1; game <= kSeasonGames; ++game)
        appendUtf8(t.gameScore[static_cast<std::size_t>(game - 1)], record.gameScore(game));
    return t;
}

}  // namespace tvm
