/*
 * Reads a list of players from a file into a header, rows and the line each row began on.
 * readPlayerList picks the reader by the file's ending and puts the file name before whatever
 * reason a failure gives. readPlayerCsv checks size and encoding first, so that the parser only
 * meets valid text, then finds the separator from the first line and walks the text once,
 * character by character. On failure the list may be partly filled, so only a true result makes it
 * usable.
 */
#include "PlayerListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace tvm {

namespace {

// The separator of a list: the one of comma, semicolon and tab that the first line holds most
// of outside quotes; a comma when it holds none (a list of names alone).
QChar separatorOf(const QString &text)
{
    std::array<int, 3> counts{};
    const std::array<QChar, 3> separators{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote inside a field flips this twice and leaves it as it was.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted)
            for (std::size_t i = 0; i < separators.size(); ++i)
                counts[i] += c == separators[i] ? 1 : 0;
    }
    // The strict comparison settles ties in the order comma, semicolon, tab: "Name;Born, town"
    // holds one comma and one semicolon and is split at the comma.
    std::size_t best = 0;
    for (std::size_t i = 1; i < counts.size(); ++i)
        if (counts[i] > counts[best])
            best = i;
    return separators[best];
}

// The first line (from 1) whose bytes are not UTF-8, or that holds a NUL: 0 when none.
int firstBrokenLine(const QByteArray &bytes)
{
    // Splitting at the byte '\n' cannot cut a character, since that byte never occurs inside a
    // longer UTF-8 sequence. The decoder is made anew for each line and keeps no state, so a
    // sequence left incomplete at the end of a line is an error of that line.
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView part(bytes.constData() + start, end - start);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(part);
        if (utf8.hasError() || text.contains(QChar(u'\0')))
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

bool blankRow(const QStringList &row)
{
    for (const QString &field : row)
        if (!field.trimmed().isEmpty())
            return false;
    return true;
}

}  // namespace

bool readPlayerCsv(const QByteArray &bytes, PlayerListFile &list, QString &why)
{
    list = {};
    if (bytes.size() > kMostImportBytes) {
        why = QStringLiteral("the file is larger than %1 MB, too large for a list of players")
                  .arg(kMostImportBytes / kImportMegabyte);
        return false;
    }
    // Checked before the UTF-8 test, which would refuse these bytes too but with a less helpful
    // reason.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        why = QStringLiteral("the file is UTF-16 text; save it as CSV in UTF-8");
        return false;
    }
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    if (const int line = firstBrokenLine(body.toByteArray()); line > 0) {
        why = QStringLiteral("line %1 is not UTF-8 text (a list saved in another encoding); "
                             "save it as CSV in UTF-8")
                  .arg(line);
        return false;
    }
    const QString text = QString::fromUtf8(body);
    const QChar separator = separatorOf(text);

    int line = 1;
    int rowLine = 1;
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    bool anyField = false;   // the row has a character or separator
    int quoteLine = 0;
    // Closes the last field and files the row: the first row that is not blank becomes the header,
    // later ones become rows, and blank ones are dropped though their lines still count. False
    // means too many rows, with the reason in why.
    const auto endRow = [&]() -> bool {
        row << field;
        field.clear();
        if (!blankRow(row)) {
            if (list.header.isEmpty()) {
                list.header = row;
                list.headerLine = rowLine;
            } else {
                if (static_cast<int>(list.rows.size()) >= kMostImportRows) {
                    why = QStringLiteral("the list has %1 rows or more under its header, more than a team's "
                                         "list of players")
                              .arg(kMostImportRows + 1);
                    return false;
                }
                if (row.size() > kMostImportColumns)
                    row.resize(kMostImportColumns);
                list.rows.push_back(row);
                list.lines.push_back(rowLine);
            }
        }
        row.clear();
        anyField = false;
        wasQuoted = false;
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote stands for one: "a""b" reads as a"b. A single one
                // ends the quoted part, and anything up to the separator is still added to the
                // field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a field only when nothing but blanks stands before it, and those blanks
        // are dropped; elsewhere, as in 5" tall, it is an ordinary character. wasQuoted keeps a
        // field from being opened twice.
        if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !wasQuoted) {
            field.clear();
            quoted = true;
            wasQuoted = true;
            quoteLine = line;
            anyField = true;
        } else if (c == separator) {
            row << field;
            field.clear();
            wasQuoted = false;
            anyField = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR and LF together end one row, not two.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endRow())
                return false;
            ++line;
            rowLine = line;
        } else {
            field += c;
            anyField = true;
        }
    }
    // The opening line is named because an unclosed quote swallows everything to the end of the
    // file.
    if (quoted) {
        why = QStringLiteral("line %1: a quoted field is not closed").arg(quoteLine);
        return false;
    }
    // The last row may lack a line break. anyField catches one that ends in a separator, where the
    // field itself is empty.
    if ((anyField || !field.isEmpty()) && !endRow())
        return false;
    if (list.header.isEmpty()) {
        why = QStringLiteral("the file holds no list");
        return false;
    }
    return true;
}

bool readPlayerList(const QString &path, PlayerListFile &list, QString &why)
{
    bool read = false;
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        read = readPlayerWorkbook(path, list, why);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            why = file.errorString();
        } else if (file.size() > kMostImportBytes) {
            why = QStringLiteral("the file is larger than %1 MB, too large for a list of players")
                      .arg(kMostImportBytes / kImportMegabyte);
        } else {
            // One byte more than allowed, so that a file longer than its reported size still fails
            // the size check in readPlayerCsv instead of being cut short unnoticed.
            const QByteArray bytes = file.read(kMostImportBytes + 1);
            if (file.error() != QFileDevice::NoError)
                why = file.errorString();
            else
                read = readPlayerCsv(bytes, list, why);
        }
    }
    if (!read)
        why = QFileInfo(path).fileName() + QStringLiteral(": ") + why;
    return read;
}

}  // namespace tvm
