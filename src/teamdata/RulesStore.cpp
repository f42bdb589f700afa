/*
 * Keeps a team's scoring rules as a single row in a table of its file and turns that row back into
 * a ScoringRules. The table name and the column order are shared by the declaration, the reader
 * and the writer, so a column added or moved in one must change in all three. Reading checks the
 * row's shape, then the kind word, the numbers and finally problem(), and only then assigns the
 * caller's rules. Content that fails a check gives the defaults and a sentence, not a failed
 * result.
 */
#include "RulesStore.h"

#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace tvm {

namespace {

using Type = FileLayout::Column::Type;
constexpr const char *tableName = "TVM_RULES";

// The kinds as stored: words, so that a later build can add kinds beside them.
constexpr std::array<std::pair<ScoringRules::Kind, const char *>, 4> kindNames = {{
    {ScoringRules::Kind::BestOfThree, "best of three"},
    {ScoringRules::Kind::BestOfFive, "best of five"},
    {ScoringRules::Kind::FixedGames, "fixed games"},
    {ScoringRules::Kind::Custom, "custom"},
}};

std::optional<int> smallInteger(const QVariant &v)
{
    // Only an integer as SQLite holds one, in a range no rule leaves: text or a real is refused.
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qlonglong n = v.toLongLong();
    // Tested on the 64-bit value before the cast: 4294967299 would otherwise narrow to a plausible
    // 3.
    if (n < 0 || n > 1000)
        return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

FileLayout::OwnTable scoringRulesTable()
{
    // readScoringRules indexes the row in this order, row[0] the kind to row[4] the cap.
    return {tableName,
            {{"KIND", Type::Text},
             {"GAMES", Type::Integer},
             {"POINTS", Type::Integer},
             {"DECIDINGPOINTS", Type::Integer},
             {"CAP", Type::Integer}}};
}

FileResult readScoringRules(KeyedFile &file, ScoringRules &rules, QString &why)
{
    why.clear();
    std::vector<std::vector<QVariant>> rows;
    if (FileResult r = file.readOwnTable(tableName, rows); !r)
        return r;
    // No row gives the defaults with why left empty, which tells this case from refused rules.
    if (rows.empty()) {
        rules = ScoringRules{};
        return FileResult();
    }
    const auto refuse = [&](const QString &what) {
        rules = ScoringRules{};
        why = QStringLiteral(
                  "The scoring rules stored in this team file cannot be used (%1): the usual rules, "
                  "best of five to 25 with a fifth game to 15, apply until you set them again.")
                  .arg(what);
        return FileResult();
    };
    if (rows.size() != 1)
        return refuse(QStringLiteral("%1 sets of rules").arg(rows.size()));
    const std::vector<QVariant> &row = rows.front();
    // The size test must come first, since everything below indexes row[0] to row[4].
    if (row.size() != 5 || row[0].typeId() != QMetaType::QString)
        return refuse(QStringLiteral("not in this program's form"));
    std::optional<ScoringRules::Kind> kind;
    for (const auto &[k, name] : kindNames) {
        if (row[0].toString() == QLatin1String(name))
            kind = k;
    }
    if (!kind)
        return refuse(QStringLiteral("a kind of match this program does not know"));
    const std::optional<int> games = smallInteger(row[1]);
    const std::optional<int> points = smallInteger(row[2]);
    const std::optional<int> deciding = smallInteger(row[3]);
    const std::optional<int> cap = smallInteger(row[4]);
    // Zero passes here because a cap of 0 means no cap; a zero in games or points is left to
    // problem().
    if (!games || !points || !deciding || !cap)
        return refuse(QStringLiteral("a number out of range"));
    ScoringRules read;
    read.kind = *kind;
    read.games = *games;
    read.points = *points;
    read.decidingPoints = *deciding;
    read.cap = *cap;
    // The sentence goes inside parentheses in the middle of another, so its full stop is dropped.
    if (const QString problem = read.problem(); !problem.isEmpty())
        return refuse(problem.chopped(problem.endsWith(QLatin1Char('.')) ? 1 : 0));
    rules = read;
    return FileResult();
}

FileResult writeScoringRules(KeyedFile &file, const ScoringRules &rules)
{
    const char *kind = "";
    for (const auto &[k, name] : kindNames) {
        if (k == rules.kind)
            kind = name;
    }
    const std::vector<std::vector<QVariant>> rows = {
        {QVariant(QString::fromLatin1(kind)), QVariant(qlonglong(rules.games)),
         QVariant(qlonglong(rules.points)), QVariant(qlonglong(rules.decidingPoints)),
         QVariant(qlonglong(rules.cap))}};
    return file.replaceOwnTable(tableName, rows);
}

}  // namespace tvm
