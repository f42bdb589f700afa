#include "TeamRoster.h"

#include "FixedText.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <algorithm>

namespace tvm {

namespace {

QString quoted(const QString &s) { return u'"' + s + u'"'; }

qsizetype characters(const QString &s) { return s.toUcs4().size(); }

bool validNumber(const QString &n)
{
    if (n.isEmpty() || n == u"00")
        return true;
    if (n.size() > 2 || !std::all_of(n.begin(), n.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return n.size() == 1 || n.front() != u'0';  // "07" is "7": one number, one spelling
}

// The rules a player meets on its own, without the others.
QString ownRefusal(const TeamPlayer &p)
{
    if (p.gridName.isEmpty())
        return QStringLiteral("The grid name is empty. Type the name as the grid's cells are to show it.");
    for (const QChar c : p.gridName)
        if (!codepage::canEncode(c))
            return QStringLiteral("The grid name %1 holds \"%2\", which a grid cell cannot store. Use "
                                  "the proposed spelling or other letters; the full name keeps it.")
                .arg(quoted(p.gridName), QString(c));
    if (p.gridName.size() > kGridNameLength)
        return QStringLiteral(
                   "The grid name %1 is longer than %2 characters, which is all a grid cell holds.")
            .arg(quoted(p.gridName))
            .arg(kGridNameLength);
    if (characters(p.fullName) > kFullNameLength)
        return QStringLiteral("The full name of %1 is longer than %2 characters.")
            .arg(quoted(p.gridName))
            .arg(kFullNameLength);
    if (!validNumber(p.number))
        return QStringLiteral(
                   "The number %1 of %2 is not a jersey number: use 0 to 99 or 00, or leave it empty.")
            .arg(quoted(p.number), quoted(p.gridName));
    return {};
}

QString takenRefusal(const QString &gridName)
{
    return QStringLiteral("The grid name %1 is already on the team roster.").arg(quoted(gridName));
}

QString textOf(const QVariant &v)
{
    // A number or a blob in a text column reads as text; the rules then judge it.
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

}  // namespace

FileLayout::OwnTable teamRosterTable()
{
    using Type = FileLayout::Column::Type;
    return {kTeamRosterTable,
            {{"GRIDNAME", Type::Text},
             {"FULLNAME", Type::Text},
             {"NUMBER", Type::Text},
             {"POSITIONS", Type::Text},
             {"GRADE", Type::Text},
             {"ACTIVE", Type::Integer}}};
}

TeamPlayer tidiedPlayer(TeamPlayer p)
{
    p.gridName = p.gridName.trimmed();
    p.fullName = p.fullName.trimmed();
    p.number = p.number.trimmed();
    p.positions = p.positions.trimmed();
    p.grade = p.grade.trimmed();
    return p;
}

qsizetype activeWearers(const TeamRoster &players, const QString &number, qsizetype skip)
{
    if (number.isEmpty())
        return 0;
    qsizetype n = 0;
    for (qsizetype i = 0; i < qsizetype(players.size()); ++i)
        if (i != skip && players[std::size_t(i)].active && players[std::size_t(i)].number == number)
            ++n;
    return n;
}

QString playerRefusal(const TeamPlayer &player, const TeamRoster &others)
{
    if (QString own = ownRefusal(player); !own.isEmpty())
        return own;
    for (const TeamPlayer &o : others) {
        if (o.gridName == player.gridName)
            return takenRefusal(player.gridName);
        if (player.active && o.active && !player.number.isEmpty() && o.number == player.number)
            return QStringLiteral("Number %1 is already worn by %2, who is active. Give one of them "
                                  "another number, or mark one inactive.")
                .arg(player.number, o.shownName());
    }
    return {};
}

QString rosterRefusal(const TeamRoster &players)
{
    QSet<QString> seen;
    seen.reserve(qsizetype(players.size()));
    for (const TeamPlayer &p : players) {
        if (QString own = ownRefusal(p); !own.isEmpty())
            return own;
        if (seen.contains(p.gridName))
            return takenRefusal(p.gridName);
        seen.insert(p.gridName);
    }
    return {};
}

int numberOrder(const QString &number)
{
    if (number.isEmpty())
        return 1000;
    if (number == u"00")
        return 1;  // between 0 and 1, as the jerseys hang
    const int n = number.toInt();
    return n == 0 ? 0 : n * 10;
}

TeamRoster sortedTeamRoster(TeamRoster players, TeamRosterOrder order)
{
    const auto byName = [](const TeamPlayer &a, const TeamPlayer &b) {
        const int c = QString::localeAwareCompare(a.shownName(), b.shownName());
        return c != 0 ? c < 0 : a.gridName < b.gridName;
    };
    if (order == TeamRosterOrder::Name)
        std::stable_sort(players.begin(), players.end(), byName);
    else
        std::stable_sort(players.begin(), players.end(), [&](const TeamPlayer &a, const TeamPlayer &b) {
            const int na = numberOrder(a.number);
            const int nb = numberOrder(b.number);
            return na != nb ? na < nb : byName(a, b);
        });
    return players;
}

FileResult readTeamRoster(KeyedFile &file, TeamRoster &players)
{
    std::vector<std::vector<QVariant>> rows;
    if (FileResult r = file.readOwnTable(kTeamRosterTable, rows); !r)
        return r;
    TeamRoster read;
    read.reserve(rows.size());
    for (const auto &row : rows) {
        TeamPlayer p;
        if (row.size() == 6) {
            p.gridName = textOf(row[0]);
            p.fullName = textOf(row[1]);
            p.number = textOf(row[2]);
            p.positions = textOf(row[3]);
            p.grade = textOf(row[4]);
            p.active = row[5].toLongLong() != 0;
        }
        read.push_back(std::move(p));
    }
    if (const QString refusal = rosterRefusal(read); !refusal.isEmpty()) {
        file.error().set(Error::DamagedRecord, QStringLiteral("The team roster cannot be read: ") + refusal);
        return FileResult(Error::DamagedRecord);
    }
    players = std::move(read);
    file.error().clear();
    return {};
}

FileResult writeTeamRoster(KeyedFile &file, const TeamRoster &players)
{
    if (const QString refusal = rosterRefusal(players); !refusal.isEmpty()) {
        file.error().set(Error::BadCommand, refusal);
        return FileResult(Error::BadCommand);
    }
    if (players.empty()) {
        // The table is made with the first player: a file that never had one stays as it was.
        std::vector<std::vector<QVariant>> rows;
        if (FileResult r = file.readOwnTable(kTeamRosterTable, rows); !r || rows.empty())
            return r;
    }
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(players.size());
    for (const TeamPlayer &p : players)
        rows.push_back({p.gridName, p.fullName, p.number, p.positions, p.grade, qlonglong(p.active ? 1 : 0)});
    return file.replaceOwnTable(kTeamRosterTable, rows);
}

}  // namespace tvm
