/*
 * Builds fixed roster data and turns exported CSV text and workbooks back into plain string lists
 * that can be compared. The sample rosters place their player names through grid. The CSV reader
 * is one pass over the decoded text and gives up on the whole input at the first malformed spot.
 * The workbook reader runs the external unzip program once per part, loads the shared strings and
 * bold flags first, then resolves each sheet's cells against both. Nothing is kept between calls.
 */
#include "ExportSamples.h"

#include <QDate>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace tvm_test {

QStringList grid(std::initializer_list<Cell> cells)
{
    QStringList players;
    // Every cell exists as an empty string before any is set, so the indexed writes below stay in
    // range whatever order the cells come in. Of two cells with the same row and game, the later
    // wins.
    for (int i = 0; i < kGridCells; ++i)
        players << QString();
    for (const Cell &c : cells)
        players[gridIndex(c.row, c.game)] = QString::fromUtf8(c.name);
    return players;
}

std::vector<RosterContents> sampleSeason()
{
    RosterContents first;
    first.name = QStringLiteral("Varsity");
    first.opponent = QStringLiteral("Smith, \"Jones\" High");
    first.date = storedDate(QDate(2024, 9, 14));
    first.score = QStringLiteral("3-1");
    first.winLoss = QStringLiteral("Win");
    // The empty third entry holds the place of game 3, so the scores of games 4 and 5 stay at
    // indexes 3 and 4.
    first.gameScores = QStringList{QStringLiteral("25-20"), QStringLiteral("23-25"), QString(),
                                   QStringLiteral("25-18"), QStringLiteral("25-22")};
    // Game 3 is a blank column; José is on court and captain in game 1, benched in game 2.
    first.players = grid({{1, 1, "José Núñez"},
                          {2, 1, "Zoë Ødegård"},
                          {14, 1, "José Núñez"},
                          {10, 2, "José Núñez"},
                          {2, 2, "Zoë Ødegård"},
                          {12, 2, "Ann"},
                          {4, 4, "Ann"},
                          {6, 5, "Ann   "}});
    RosterContents jv;
    jv.name = QStringLiteral("JV");
    jv.opponent = QStringLiteral("Eastside");
    jv.date = storedDate(QDate(2024, 9, 21));
    jv.score = QStringLiteral("0-3");
    jv.winLoss = QStringLiteral("Loss");
    jv.gameScores = QStringList{QStringLiteral("20-25")};
    jv.players = grid({{8, 1, "José Núñez"}, {9, 1, "ann"}});
    // Copied once first is complete, so the deleted roster shares its name, opponent, date and
    // scores and differs only in the flag and the grid.
    RosterContents gone = first;
    gone.deleted = 1;
    gone.players = grid({{1, 1, "Ghost"}});
    // Date, score and result stay at whatever RosterContents starts with.
    RosterContents undated;
    undated.name = QStringLiteral("Varsity");
    undated.opponent = QStringLiteral("Northside");
    undated.players = grid({{3, 1, "Zoë Ødegård"}});
    return {first, jv, gone, undated};
}

// Empty text is well formed here and gives an empty list, not nullopt.
std::optional<QList<QStringList>> parseCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    qsizetype i = 0;
    const auto endField = [&] {
        record << field;
        field.clear();
        wasQuoted = false;
    };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one and keeps the field open: "a""b" reads as a"b.
                // The check must come before the closing case, or the first quote of the pair
                // would end the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    i += 2;
                    continue;
                }
                quoted = false;
            } else {
                field += c;
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // A quote may only open a field, so ab"c is refused.
            if (!field.isEmpty() || wasQuoted)
                return std::nullopt;
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))
                return std::nullopt;
            endField();
            records << record;
            record.clear();
            // Steps over the CR; the shared increment below then steps over the LF.
            ++i;
        } else if (c == QLatin1Char('\n')) {
            return std::nullopt;
        } else {
            // Nothing but a comma or CRLF may follow a closing quote, so "a"b is refused.
            if (wasQuoted)
                return std::nullopt;
            field += c;
        }
        ++i;
    }
    if (quoted || !field.isEmpty() || !record.isEmpty())
        return std::nullopt;  // the last record must end with CRLF
    return records;
}

bool haveUnzip() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

namespace {

// With -p unzip writes the part's bytes to standard output. Failure gives an empty array and sets
// why, so callers test for emptiness.
QByteArray part(const QString &zip, const QString &name, QString &why)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, name});
    // The wait is false after 30 seconds or when unzip could not start. The exit status is checked
    // before the exit code because the code means nothing after a crash.
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit
        || unzip.exitCode() != 0) {
        why = QStringLiteral("unzip -p %1 %2 failed: %3")
                  .arg(zip, name, QString::fromLocal8Bit(unzip.readAllStandardError()));
        return {};
    }
    return unzip.readAllStandardOutput();
}

// "C12" -> 2 (0-based column)
int columnOf(const QString &ref)
{
    int col = 0;
    for (const QChar c : ref) {
        if (!c.isLetter())
            break;
        // Letters are digits from 1 to 26, upper case assumed: "AB7" gives 1, then 1 * 26 + 2 =
        // 28, and returns 27. A reference without letters returns -1.
        col = col * 26 + (c.unicode() - 'A' + 1);
    }
    return col - 1;
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
            // Appended, not assigned, because a string with mixed formatting is split over several
            // t elements.
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            inSi = false;
            // Empty strings are added too, since cells refer to entries by position.
            out << current;
        }
    }
    return out;
}

// Per cell style index: whether its font is bold.
QList<bool> boldStyles(const QByteArray &xml)
{
    // Filled before any cell style is read, as the fonts come ahead of cellXfs in the styles part.
    QList<bool> fontBold;
    QList<bool> out;
    QXmlStreamReader r(xml);
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto n = r.name();
        // The section lasts until the next of these three starts. Tracking cellStyleXfs keeps its
        // xf entries out of the result, which would otherwise shift every style index.
        if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs")
            || n == QLatin1String("cellStyleXfs"))
            section = n.toString();
        else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
            fontBold << false;
        else if (n == QLatin1String("b") && section == QLatin1String("fonts") && !fontBold.isEmpty())
            fontBold.last() = true;
        else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
            const int font = r.attributes().value(QLatin1String("fontId")).toInt();
            out << (font >= 0 && font < fontBold.size() && fontBold.at(font));
        }
    }
    return out;
}

}  // namespace

std::optional<QList<Sheet>> readWorkbook(const QString &path, QString &why)
{
    const QByteArray book = part(path, QStringLiteral("xl/workbook.xml"), why);
    if (book.isEmpty())
        return std::nullopt;
    // Missing shared strings or styles do not stop the read; they leave an empty list, and lookups
    // then give empty text or not bold.
    const QStringList strings = sharedStrings(part(path, QStringLiteral("xl/sharedStrings.xml"), why));
    const QList<bool> bold = boldStyles(part(path, QStringLiteral("xl/styles.xml"), why));
    QList<Sheet> sheets;
    QXmlStreamReader names(book);
    while (!names.atEnd()) {
        names.readNext();
        if (names.isStartElement() && names.name() == QLatin1String("sheet")) {
            Sheet s;
            s.name = names.attributes().value(QLatin1String("name")).toString();
            sheets << s;
        }
    }
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        Sheet &s = sheets[i];
        // Sheet files are matched by position, not through the workbook's relationships: the first
        // sheet listed must be sheet1.xml.
        const QByteArray xml = part(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), why);
        if (xml.isEmpty())
            return std::nullopt;
        QXmlStreamReader r(xml);
        QStringList row;
        QString ref;
        QString type;
        int style = 0;
        bool headerBold = true;
        int headerCells = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                if (n == QLatin1String("row")) {
                    row.clear();
                } else if (n == QLatin1String("c")) {
                    ref = r.attributes().value(QLatin1String("r")).toString();
                    type = r.attributes().value(QLatin1String("t")).toString();
                    style = r.attributes().value(QLatin1String("s")).toInt();
                    // Rows are added at their end tag, so the list is empty exactly while the
                    // first row, the header, is being read.
                    if (s.rows.isEmpty()) {
                        ++headerCells;
                        headerBold = headerBold && style < bold.size() && bold.at(style);
                    }
                } else if (n == QLatin1String("v") || n == QLatin1String("t")) {
                    const QString v = r.readElementText();
                    const int col = columnOf(ref);
                    // Cells without a value may be absent from the XML. With only A2 and C2
                    // present, the row grows to three entries and index 1 stays empty.
                    while (row.size() <= col)
                        row << QString();
                    // For type "s" the value is an index into the shared strings; one out of range
                    // gives an empty string.
                    row[col] = type == QLatin1String("s") ? strings.value(v.toInt()) : v;
                } else if (n == QLatin1String("pane")) {
                    s.frozenAt = r.attributes().value(QLatin1String("state")) == QLatin1String("frozen")
                                     ? r.attributes().value(QLatin1String("topLeftCell")).toString()
                                     : QString();
                } else if (n == QLatin1String("col")) {
                    // One col element covers a range of columns: min 2 and max 4 add 3.
                    if (r.attributes().value(QLatin1String("customWidth")) == QLatin1String("1"))
                        s.sizedColumns += r.attributes().value(QLatin1String("max")).toInt()
                                          - r.attributes().value(QLatin1String("min")).toInt() + 1;
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("row")) {
                s.rows << row;
            }
        }
        // The loop also ends on malformed XML, so only this check tells a broken sheet from a
        // finished one.
        if (r.hasError()) {
            why = s.name + QStringLiteral(": ") + r.errorString();
            return std::nullopt;
        }
        // headerBold starts out true, so the cell count keeps a sheet without header cells from
        // passing as bold.
        s.headerBold = headerCells > 0 && headerBold;
    }
    return sheets;
}

}  // namespace tvm_test
