/*
 * Works out what importing a list of players would do to a team roster, without writing anything.
 * guessColumns maps header words to columns, and planImport reads the rows through those columns
 * in two stages. The first stage turns each row into a Candidate, matches it with the roster by
 * folded name and marks the rows that cannot count whatever the numbers are. The second builds the
 * whole plan from the untouched roster, looks for clashing jersey numbers, and starts over with
 * the losing rows skipped until no new clash appears.
 */
#include "PlayerImport.h"

#include <QHash>
#include <QSet>

#include <map>
#include <set>

namespace tvm {

namespace {

// A name or header as the import compares them: small letters without accents, runs of blanks
// one blank, none at the ends.
QString folded(const QString &text)
{
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark; the loop then drops the mark, so "É" compares as "e".
    const QString parts = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(parts.size());
    for (const QChar c : parts) {
        if (c.isMark())
            continue;
        // A blank is added only after a character that is not one, so leading blanks vanish and
        // runs shrink to one; the single blank that may remain at the end goes with the final
        // trimmed().
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
            continue;
        }
        out += c.toCaseFolded();
    }
    return out.trimmed();
}

// A header's words: folded, with "#" read as "number" and other signs as blanks.
QString headerWords(const QString &header)
{
    // "Jersey #" becomes "jersey number" and "No." becomes "no"; simplified() removes the extra
    // blanks these replacements leave.
    QString words;
    for (const QChar c : folded(header)) {
        if (c == QLatin1Char('#'))
            words += QStringLiteral(" number ");
        else
            words += c.isLetterOrNumber() ? c : QLatin1Char(' ');
    }
    return words.simplified();
}

// A cell's text as a field takes it: blanks at the ends gone, control characters and runs of
// blanks one blank.
QString cellText(const QStringList &row, int column)
{
    // A column of -1 (not in the list) and a row shorter than its header both read as an empty
    // cell, so callers need not check either.
    if (column < 0 || column >= row.size())
        return {};
    QString text = row.at(column);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text.simplified();
}

// A jersey number as the team roster keeps it ("07" and "#7" are 7); ok false when the text is
// no jersey number.
QString jerseyNumber(QString text, bool &ok)
{
    ok = true;
    if (text.startsWith(QLatin1Char('#')))
        text = text.mid(1).trimmed();
    // "00" stays apart from "0", since the two are different jersey numbers; an empty text is fine
    // and means no number given.
    if (text.isEmpty() || text == QLatin1String("00"))
        return text;
    // At most two characters, each of them 0 to 9, keeps the value within 0 to 99, so toInt()
    // below cannot fail. "007" is refused for its length. A refused text is returned as it reads,
    // for the message.
    bool digits = text.size() <= 2;
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        ok = false;
        return text;
    }
    return QString::number(text.toInt());
}

// A row of the list, read through the columns before it is matched with the roster.
struct Candidate
{
    QString name;
    QString number;
    QString grade;
    QString positions;
    qsizetype existing = -1;  // the roster's player it names
    QString skipped;          // why the row is skipped before any number is looked at
};

QString quoted(const QString &text) { return QStringLiteral("\u201C") + text + QStringLiteral("\u201D"); }

}  // namespace

ImportColumns guessColumns(const QStringList &header)
{
    // Entries in these sets must be spelled as headerWords() returns them: small letters, no
    // accents, no signs, single blanks. An entry such as "No." would never match.
    static const QSet<QString> kNumber{QStringLiteral("number"),       QStringLiteral("no"),
                                       QStringLiteral("nr"),           QStringLiteral("num"),
                                       QStringLiteral("jersey"),       QStringLiteral("jersey number"),
                                       QStringLiteral("jersey no"),    QStringLiteral("shirt"),
                                       QStringLiteral("shirt number"), QStringLiteral("shirt no"),
                                       QStringLiteral("uniform"),      QStringLiteral("uniform number"),
                                       QStringLiteral("uniform no"),   QStringLiteral("player number"),
                                       QStringLiteral("player no")};
    static const QSet<QString> kName{QStringLiteral("name"),      QStringLiteral("names"),
                                     QStringLiteral("full name"), QStringLiteral("fullname"),
                                     QStringLiteral("player"),    QStringLiteral("player name"),
                                     QStringLiteral("student"),   QStringLiteral("student name"),
                                     QStringLiteral("athlete"),   QStringLiteral("athlete name")};
    static const QSet<QString> kFirst{QStringLiteral("first"),       QStringLiteral("first name"),
                                      QStringLiteral("firstname"),   QStringLiteral("given name"),
                                      QStringLiteral("given names"), QStringLiteral("forename"),
                                      QStringLiteral("first names"), QStringLiteral("preferred name")};
    static const QSet<QString> kLast{QStringLiteral("last"),        QStringLiteral("last name"),
                                     QStringLiteral("lastname"),    QStringLiteral("surname"),
                                     QStringLiteral("family name"), QStringLiteral("last names")};
    static const QSet<QString> kGrade{QStringLiteral("grade"),      QStringLiteral("class"),
                                      QStringLiteral("year"),       QStringLiteral("yr"),
                                      QStringLiteral("gr"),         QStringLiteral("grade level"),
                                      QStringLiteral("class year"), QStringLiteral("year group")};
    static const QSet<QString> kPositions{QStringLiteral("position"), QStringLiteral("positions"),
                                          QStringLiteral("pos"), QStringLiteral("role")};
    ImportColumns columns;
    // Pairs each set with the field it fills. No word stands in two of the sets, so a header fills
    // at most one field, and the test for a negative column lets the first match win: with "Name"
    // in column 0 and "Player" in column 2, name stays 0.
    const std::pair<const QSet<QString> *, int *> kinds[] = {
        {&kNumber, &columns.number}, {&kName, &columns.name},   {&kFirst, &columns.firstName},
        {&kLast, &columns.lastName}, {&kGrade, &columns.grade}, {&kPositions, &columns.positions}};
    for (qsizetype i = 0; i < header.size() && i < kMostImportColumns; ++i) {
        const QString words = headerWords(header.at(i));
        for (const auto &[known, column] : kinds)
            if (*column < 0 && known->contains(words))
                *column = static_cast<int>(i);
    }
    return columns;
}

QString actionText(ImportRow::Action action)
{
    switch (action) {
    case ImportRow::Action::Add:
        return QStringLiteral("Add");
    case ImportRow::Action::Change:
        return QStringLiteral("Change");
    case ImportRow::Action::Skip:
        break;
    }
    return QStringLiteral("Skip");
}

ImportPlan planImport(const PlayerListFile &list, const ImportColumns &columns, const TeamRoster &roster,
                      const QStringList &rosterNames)
{
    // The names the rosters' cells hold, folded: a player the coach has named there keeps that name.
    QHash<QString, QString> inRosters;
    // When two names fold alike, the later one replaces the earlier.
    for (const QString &name : rosterNames)
        inRosters.insert(folded(name), name.trimmed());
    // The roster's players by their folded full and grid names.
    QHash<QString, std::vector<qsizetype>> byName;
    for (qsizetype i = 0; i < static_cast<qsizetype>(roster.size()); ++i) {
        const TeamPlayer &p = roster[static_cast<std::size_t>(i)];
        // A set, so that a player whose full and grid names fold alike is listed once under that
        // key. Listed twice, the player would look like two players sharing a name and their row
        // would be skipped.
        std::set<QString> keys{folded(p.gridName)};
        if (!p.fullName.isEmpty())
            keys.insert(folded(p.fullName));
        for (const QString &key : keys)
            byName[key].push_back(i);
    }

    // First what each row says, and the rows that cannot count whatever the numbers are.
    std::vector<Candidate> candidates(list.rows.size());
    // The line on which each folded name first stood, and below it the line that first named each
    // roster player; both serve to name the earlier line in a skip reason.
    QHash<QString, int> nameLines;
    QHash<qsizetype, int> playerLines;
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        const QStringList &row = list.rows[r];
        Candidate &c = candidates[r];
        c.name = cellText(row, columns.name);
        // Decided row by row: a row with an empty name cell still gets its name from the first and
        // last name columns. Trimming removes the joining blank when one of the two is empty.
        if (c.name.isEmpty())
            c.name = QString(cellText(row, columns.firstName) + QLatin1Char(' ')
                             + cellText(row, columns.lastName))
                         .trimmed();
        bool numberOk = true;
        c.number = jerseyNumber(cellText(row, columns.number), numberOk);
        c.grade = cellText(row, columns.grade);
        c.positions = cellText(row, columns.positions);
        const int line = list.lines[r];
        if (c.name.isEmpty()) {
            c.skipped = QStringLiteral("no name");
            continue;
        }
        const QString key = folded(c.name);
        if (const auto seen = nameLines.constFind(key); seen != nameLines.cend()) {
            c.skipped = QStringLiteral("the name of line %1 again").arg(*seen);
            continue;
        }
        // The name is recorded before the number is checked, so a later row repeating it is
        // skipped even when this row is refused for its number.
        nameLines.insert(key, line);
        if (!numberOk) {
            c.skipped = QStringLiteral("the number %1 is not 0 to 99 or 00").arg(quoted(c.number));
            continue;
        }
        if (const auto named = byName.constFind(key); named != byName.cend()) {
            // A name shared by several roster players cannot tell which one is meant, so the row
            // is skipped instead of changing the first.
            if (named->size() > 1) {
                c.skipped = QStringLiteral("the name is that of two players on the team roster, %1 and %2")
                                .arg(roster[static_cast<std::size_t>(named->at(0))].shownName(),
                                     roster[static_cast<std::size_t>(named->at(1))].shownName());
                continue;
            }
            c.existing = named->front();
            // Catches what nameLines cannot: one row giving a player's full name and another the
            // same player's grid name have different keys but reach the same player.
            if (const auto other = playerLines.constFind(c.existing); other != playerLines.cend()) {
                c.skipped = QStringLiteral("line %1 names the same player").arg(*other);
                continue;
            }
            playerLines.insert(c.existing, line);
        }
    }

    // Then the plan; a row whose number an active player keeps is skipped, and the plan made
    // again, since the player that row would have changed keeps the number it had.
    std::map<std::size_t, QString> numberSkips;
    // Each pass starts again from the given roster. Suppose one row changes a player from 5 to 7,
    // a later row adds someone with 5, and an untouched active player wears 7. The first pass
    // skips the change, so the second finds 5 still worn and skips the added player too, and the
    // third finds nothing new. A repeated pass has at least one more row in numberSkips, which
    // bounds the loop by the number of rows.
    for (;;) {
        ImportPlan plan;
        plan.roster = roster;
        plan.rows.resize(list.rows.size());
        // Rebuilt in every pass, so that the grid name of a row skipped since the last pass is
        // free again.
        QHash<QString, QString> gridNames;  // grid name -> the player's shown name
        for (const TeamPlayer &p : roster)
            gridNames.insert(p.gridName, p.shownName());
        // Runs parallel to plan.roster: the row that changed or added each player, or
        // list.rows.size() for a player no row touches. Whatever appends to plan.roster must
        // append here as well.
        std::vector<std::size_t> rowOfPlayer(roster.size(), list.rows.size());
        for (std::size_t r = 0; r < list.rows.size(); ++r) {
            const Candidate &c = candidates[r];
            ImportRow &out = plan.rows[r];
            out.line = list.lines[r];
            // Filled in as the row reads, so that a skipped row still shows its values; rows that
            // change or add a player replace this below.
            out.player.fullName = c.name;
            out.player.number = c.number;
            out.player.grade = c.grade;
            out.player.positions = c.positions;
            QString skipped = c.skipped;
            if (skipped.isEmpty())
                if (const auto n = numberSkips.find(r); n != numberSkips.end())
                    skipped = n->second;
            if (!skipped.isEmpty()) {
                out.note = skipped;
                continue;
            }
            if (c.existing >= 0) {
                const TeamPlayer &was = roster[static_cast<std::size_t>(c.existing)];
                // Starting from a copy keeps everything the list does not give, the grid name and
                // the active mark among them.
                TeamPlayer now = was;
                QStringList changes;
                // Takes over a value only when the list gives one and it differs, and notes it: 7
                // becoming 12 reads "number 7 → 12", while a player without a number gets "number
                // 12".
                const auto take = [&changes](QString &field, const QString &value, const QString &what) {
                    if (value.isEmpty() || value == field)
                        return;
                    changes << (field.isEmpty() ? QString(what + QLatin1Char(' ') + value)
                                                : QString(what + QLatin1Char(' ') + field
                                                          + QStringLiteral(" \u2192 ") + value));
                    field = value;
                };
                // A full name the coach wrote stays; the list's spelling fills one only where none is.
                if (now.fullName.isEmpty() && c.name != now.gridName)
                    take(now.fullName, c.name, QStringLiteral("full name"));
                take(now.number, c.number, QStringLiteral("number"));
                take(now.grade, c.grade, QStringLiteral("grade"));
                take(now.positions, c.positions, QStringLiteral("positions"));
                out.player = now;
                out.gridName = now.gridName;
                // A row that changes nothing keeps the action Skip and is not entered in
                // rowOfPlayer, so in the number check its player counts as untouched and keeps the
                // number before any row.
                if (changes.isEmpty()) {
                    out.note = QStringLiteral("on the team roster as the list has it");
                    continue;
                }
                out.action = ImportRow::Action::Change;
                out.note = changes.join(QStringLiteral(", "));
                plan.roster[static_cast<std::size_t>(c.existing)] = now;
                rowOfPlayer[static_cast<std::size_t>(c.existing)] = r;
                continue;
            }
            TeamPlayer added;
            added.fullName = c.name;
            added.gridName = proposedGridName(c.name);
            // The rosters' own spelling goes before the proposed one, looked up by the full name
            // first and then by the proposed grid name, so that the new player matches the cells
            // that already name them.
            if (const auto named = inRosters.constFind(folded(c.name)); named != inRosters.cend())
                added.gridName = *named;
            else if (const auto spelled = inRosters.constFind(folded(added.gridName));
                     spelled != inRosters.cend())
                added.gridName = *spelled;
            added.number = c.number;
            added.grade = c.grade;
            added.positions = c.positions;
            out.player = added;
            out.gridName = added.gridName;
            // From here on each early exit leaves the action at its default, Skip, with the note
            // as the reason.
            if (added.gridName.isEmpty()) {
                out.note = QStringLiteral("no grid name can be made of the name; add the player in the team "
                                          "roster");
                continue;
            }
            // Compared exactly, not folded, with the roster's players and with those that earlier
            // rows of this pass added.
            if (const auto owner = gridNames.constFind(added.gridName); owner != gridNames.cend()) {
                out.note = QStringLiteral("the grid name %1 is %2's").arg(quoted(added.gridName), *owner);
                continue;
            }
            if (const QString refusal = playerRefusal(added, {}); !refusal.isEmpty()) {
                out.note = refusal;
                continue;
            }
            // A note on an added player only informs; it is the action that decides whether the
            // row counts.
            out.action = ImportRow::Action::Add;
            if (inRosters.contains(folded(added.gridName)))
                out.note = QStringLiteral("grid name %1, as the rosters name the player")
                               .arg(quoted(added.gridName));
            else if (added.gridName != added.fullName)
                out.note = QStringLiteral("grid name %1").arg(quoted(added.gridName));
            // These three go together: later rows must see the grid name as taken, and rowOfPlayer
            // must stay in step with plan.roster.
            gridNames.insert(added.gridName, added.shownName());
            rowOfPlayer.push_back(r);
            plan.roster.push_back(added);
        }

        // Active players sharing a number: the one no row changes keeps it, else the one of the
        // earliest row; the other rows are skipped.
        const std::size_t before = numberSkips.size();
        QHash<QString, std::size_t> wearer;  // number -> index into plan.roster
        // The lower rank keeps the number: 0 for a player no row touches, otherwise the row's
        // index plus one, so that even the first row ranks behind an untouched player.
        const auto rank = [&](std::size_t player) {
            return rowOfPlayer[player] == list.rows.size() ? std::size_t{0} : rowOfPlayer[player] + 1;
        };
        for (std::size_t i = 0; i < plan.roster.size(); ++i) {
            const TeamPlayer &p = plan.roster[i];
            // Inactive players and those without a number neither hold a number nor lose one.
            if (!p.active || p.number.isEmpty())
                continue;
            const auto held = wearer.find(p.number);
            if (held == wearer.end()) {
                wearer.insert(p.number, i);
                continue;
            }
            // The player met first holds the number until the ranks say otherwise. The winner is
            // stored back, so a third player with the same number is measured against the one who
            // really keeps it.
            std::size_t keeps = *held;
            std::size_t loses = i;
            if (rank(loses) < rank(keeps))
                std::swap(keeps, loses);
            *held = keeps;
            if (rank(loses) == 0)
                continue;  // two players the list leaves alone: the team roster window flags them
            // Only the row is noted here; the plan of this pass still contains its change, which
            // is why the plan cannot be returned once a skip has been added.
            numberSkips.emplace(
                rowOfPlayer[loses],
                QStringLiteral("number %1 is worn by %2").arg(p.number, plan.roster[keeps].shownName()));
        }
        if (numberSkips.size() != before)
            continue;
        // Counted only in the pass that is returned, so the three counts add up to the number of
        // rows.
        for (const ImportRow &row : plan.rows) {
            plan.added += row.action == ImportRow::Action::Add ? 1 : 0;
            plan.changed += row.action == ImportRow::Action::Change ? 1 : 0;
            plan.skipped += row.action == ImportRow::Action::Skip ? 1 : 0;
        }
        return plan;
    }
}

}  // namespace tvm
