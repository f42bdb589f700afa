#include "TeamFile.h"

#include "DayNumber.h"

#include <QStringView>

namespace tvm {

namespace {

using Type = FileLayout::Column::Type;

template <std::size_t N>
QString textValue(const Text<N> &t)
{
    return t.get();
}

// One value per key column, in the order teamFileLayout() declares them.
void extractTeamColumns(const std::uint8_t *bytes, std::vector<QVariant> &out)
{
    TeamRecord r;
    std::memcpy(&r, bytes, sizeof r);
    out.clear();
    out.reserve(12);
    out.emplace_back(qlonglong(r.DELETED));
    out.emplace_back(qlonglong(r.CREATEDDATE.get()));
    out.emplace_back(qlonglong(r.CREATEDTIME.get()));
    out.emplace_back(textValue(r.COURSEKEY));
    out.emplace_back(textValue(r.SCOREKEY));
    out.emplace_back(textValue(r.DATE));
    out.emplace_back(qlonglong(r.SLOPE));
    out.emplace_back(textValue(r.COURSE));
    out.emplace_back(textValue(r.SCORE));
    out.emplace_back(static_cast<double>(r.COURSERATING.scaled()) / 10.0);
    out.emplace_back(qlonglong(r.PUTTS));
    out.emplace_back(qlonglong(r.MONEY.get()));
}

}  // namespace

FileLayout teamFileLayout()
{
    FileLayout l;
    l.table = "ORVANDE";
    l.recordSize = static_cast<int>(sizeof(TeamRecord));
    l.applicationId = 1414942001;   // 0x54564D31, "TVM1"
    l.userVersion = 1;
    l.columns = {
        {"DELETED", Type::Integer},   {"CREATEDDATE", Type::Integer}, {"CREATEDTIME", Type::Integer},
        {"COURSEKEY", Type::Text},    {"SCOREKEY", Type::Text},       {"DATE", Type::Text},
        {"SLOPE", Type::Integer},     {"COURSE", Type::Text},         {"SCORE", Type::Text},
        {"COURSERATING", Type::Real}, {"PUTTS", Type::Integer},       {"MONEY", Type::Integer},
    };
    l.keys = {
        {"CREATEDKEY", {"CREATEDDATE", "CREATEDTIME", "DELETED"}, false},
        {"DELETEKEY", {"DELETED"}, true},
        {"COURSEKEYKEY", {"COURSEKEY"}, true},
        {"SCOREKEYKEY", {"SCOREKEY"}, true},
        {"DATEKEYKEY", {"DATE"}, true},
        {"SLOPEKEY", {"SLOPE"}, true},
        {"COURSESHORTKEY", {"COURSE"}, true},
        {"SCORESHORTKEY", {"SCORE"}, true},
        {"COARSERATINGKEY", {"COURSERATING"}, true},
        {"PUTTSKEY", {"PUTTS"}, true},
        {"MONEYKEY", {"MONEY"}, true},
    };
    l.extract = extractTeamColumns;
    return l;
}

TeamFile::TeamFile(ErrorState &error, TeamRecord &buffer)
    : KeyedFile(teamFileLayout(), error, buffer.bytes())
{
}

void BUILDKEYS(TeamRecord &r)
{
    const QByteArray name = r.COURSE.raw();
    const QByteArray score = r.SCORE.raw();
    r.COURSEKEY.setRaw(name + " - " + score);
    r.SCOREKEY.setRaw(score + " - " + name);
}

namespace {

// Wide enough for a 20-digit score scaled by 1130 without overflow.
__extension__ typedef __int128 Wide;

// Reads a plain decimal number ("12", "-3", "7.25"): digits with at most one point and an
// optional sign. Gives the digits as an integer and the count of decimals.
bool plainNumber(const QByteArray &text, Wide &digits, int &decimals)
{
    const QByteArray t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    digits = 0;
    decimals = 0;
    bool point = false;
    int count = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            if (point)
                ++decimals;
            if (++count > 30)
                return false;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    if (negative)
        digits = -digits;
    return true;
}

}  // namespace

void computeHandicap(TeamRecord &r)
{
    Wide score = 0;
    int decimals = 0;
    const int slope = r.SLOPE;
    if (slope == 0 || !plainNumber(r.SCORE.raw(), score, decimals)) {
        r.HANDICAP.setScaled(0);
        return;
    }
    // score = score / 10^decimals, rating = rating / 10; result in tenths:
    // (score·10 − rating·10^decimals) · 1130 / (slope · 10^(decimals+1)).
    Wide pow10 = 1;
    for (int i = 0; i < decimals; ++i)
        pow10 *= 10;
    const Wide rating = r.COURSERATING.scaled();
    const Wide numerator = (score * 10 - rating * pow10) * 1130;
    const Wide denominator = static_cast<Wide>(slope) * pow10 * 10;
    const Wide magnitude = numerator < 0 ? -numerator : numerator;
    // Half up: halves go away from zero.
    Wide tenths = (2 * magnitude + denominator) / (2 * denominator);
    if (numerator < 0)
        tenths = -tenths;
    // Cut to the digits the field holds.
    constexpr Wide limit = 100000;   // five digits of Packed<3, 1>
    tenths %= limit;
    r.HANDICAP.setScaled(static_cast<std::int64_t>(tenths));
}

void makeHeaderRecord(TeamRecord &buffer)
{
    buffer.clear();
    buffer.CREATEDDATE.set(today());
    buffer.CREATEDTIME.set(clockTime());
    buffer.CHANGEDDATE.set(buffer.CREATEDDATE.get());
    buffer.CHANGEDTIME.set(buffer.CREATEDTIME.get());
}

FileResult writeHeaderRecord(KeyedFile &file, TeamRecord &buffer)
{
    makeHeaderRecord(buffer);
    return file.add();
}

FileResult createTeamFile(KeyedFile &file, TeamRecord &buffer)
{
    makeHeaderRecord(buffer);
    return file.createWithFirstRecord();
}

}  // namespace tvm
