#include "TeamFile.h"

#include "DayNumber.h"
#include "RulesStore.h"
#include "TeamRoster.h"

#include <QStringView>

#include <algorithm>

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
    RosterRecord r;
    std::memcpy(&r, bytes, sizeof r);
    out.clear();
    out.reserve(12);
    out.emplace_back(qlonglong(r.deleted));
    out.emplace_back(qlonglong(r.createdDate.get()));
    out.emplace_back(qlonglong(r.createdTime.get()));
    out.emplace_back(textValue(r.nameScoreKey));
    out.emplace_back(textValue(r.scoreNameKey));
    out.emplace_back(textValue(r.date));
    out.emplace_back(qlonglong(r.unusedSlope));
    out.emplace_back(textValue(r.rosterName));
    out.emplace_back(textValue(r.matchScore));
    out.emplace_back(static_cast<double>(r.unusedRating.scaled()) / 10.0);
    out.emplace_back(qlonglong(r.unusedPutts));
    out.emplace_back(qlonglong(r.unusedMoney.get()));
}

}  // namespace

FileLayout teamFileLayout()
{
    FileLayout l;
    l.table = "ORVANDE";
    l.recordSize = static_cast<int>(sizeof(RosterRecord));
    l.applicationId = 1414942001;  // 0x54564D31, "TVM1"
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
    l.laterTablePrefix = "TVM_";
    l.ownTables.push_back(scoringRulesTable());
    l.ownTables.push_back(teamRosterTable());
    l.extract = extractTeamColumns;
    return l;
}

TeamFile::TeamFile(ErrorState &error, RosterRecord &buffer)
    : KeyedFile(teamFileLayout(), error, buffer.bytes())
    , m_record(buffer)
{
}

void composeKeys(RosterRecord &r)
{
    r.nameScoreKey = nameScoreKeyOf(r.rosterName, r.matchScore);
    r.scoreNameKey = scoreNameKeyOf(r.rosterName, r.matchScore);
}

namespace {

// A plain decimal number ("12", "-3", "7.25"): digits with at most one point and an optional
// sign, kept as its digit strings.
struct PlainNumber
{
    bool negative = false;
    QByteArray whole;     // digits before the point
    QByteArray fraction;  // digits after it
};

bool plainNumber(const QByteArray &text, PlainNumber &n)
{
    const QByteArray t = text.trimmed();
    qsizetype i = 0;
    n = PlainNumber{};
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        n.negative = t[i++] == '-';
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            (point ? n.fraction : n.whole).append(c);
        else
            return false;
    }
    return !n.whole.isEmpty() || !n.fraction.isEmpty();
}

// floor(factor · 0.d1d2…dk) for the digits d1…dk, by long multiplication from the last digit;
// exact tells whether the product had no fraction left.
std::int64_t floorTimesFraction(std::int64_t factor, const QByteArray &digits, bool &exact)
{
    std::int64_t carry = 0;
    exact = true;
    for (qsizetype i = digits.size(); i-- > 0;) {
        const std::int64_t p = (digits[i] - '0') * factor + carry;
        exact = exact && p % 10 == 0;
        carry = p / 10;
    }
    return carry;
}

}  // namespace

void computeScoreDifferential(RosterRecord &r)
{
    PlainNumber score;
    const std::int64_t divisor = r.unusedSlope;
    if (divisor == 0 || !plainNumber(r.matchScore.raw(), score)) {
        r.scoreDifferential.setScaled(0);
        return;
    }
    // The differential in tenths is round(113 · W / divisor), halves away from zero, where
    // W = |10 · score − rating| (the rating is held in tenths), signed like 10 · score − rating,
    // and cut to the five digits of the field. A 20-digit score does not fit 64 bits, so the
    // sum is done exactly in parts: 10 · |score| = T + g with T a whole number and 0 <= g < 1.
    //
    // Only the result modulo 100000 is kept, and adding divisor · 100000 to W adds
    // 113 · 100000 to the unrounded result, so T may be reduced modulo L = divisor · 100000.
    // A reduced T stays at least L, far above any rating, so the sign is kept too.
    const std::int64_t L = divisor * 100000;
    const QByteArray tenthDigits = score.whole + score.fraction.left(1)
                                   + (score.fraction.isEmpty() ? QByteArray("0") : QByteArray());
    const QByteArray g = score.fraction.mid(1);
    std::int64_t T = 0;
    bool large = false;
    for (const char c : tenthDigits) {
        T = T * 10 + (c - '0');
        if (T >= L) {
            large = true;
            T %= L;
        }
    }
    if (large)
        T += L;
    const bool gZero = std::all_of(g.begin(), g.end(), [](char c) { return c == '0'; });
    const std::int64_t rating = r.unusedRating.scaled();
    // 10 · score − rating = ±(E + g), with the score's sign.
    const std::int64_t E = T - (score.negative ? -rating : rating);
    // W = Wi + Wf with Wi whole and 0 <= Wf < 1; only floor(226 · Wf) is needed below.
    bool exact = true;
    const std::int64_t gPart = floorTimesFraction(226, g, exact);
    std::int64_t Wi = E;
    std::int64_t fractionPart = gPart;
    if (E < 0) {
        Wi = gZero ? -E : -E - 1;
        // floor(226 · (1 − g)) = 226 − ceil(226 · g)
        fractionPart = gZero ? 0 : 226 - gPart - (exact ? 0 : 1);
    }
    // round(113 · W / divisor) = floor((226 · W + divisor) / (2 · divisor)), and floor(x / k) for a
    // whole k is floor(floor(x) / k).
    const std::int64_t magnitude = (226 * Wi + divisor + fractionPart) / (2 * divisor) % 100000;
    const bool below = E < 0;
    const bool above = E > 0 || (E == 0 && !gZero);
    const bool negative = score.negative ? above : below;
    r.scoreDifferential.setScaled(negative ? -magnitude : magnitude);
}

void makeHeaderRecord(RosterRecord &buffer)
{
    buffer.clear();
    buffer.createdDate.set(today());
    buffer.createdTime.set(clockTime());
    buffer.changedDate.set(buffer.createdDate.get());
    buffer.changedTime.set(buffer.createdTime.get());
}

FileResult writeHeaderRecord(KeyedFile &file, RosterRecord &buffer)
{
    makeHeaderRecord(buffer);
    return file.add();
}

FileResult createTeamFile(KeyedFile &file, RosterRecord &buffer)
{
    makeHeaderRecord(buffer);
    return file.createWithFirstRecord();
}

}  // namespace tvm
