/*
 * Turns the first sheet of an .xlsx archive into a header and rows of text. The archive is a zip
 * of XML parts, unpacked one at a time through a single open handle, each whole into memory under
 * a size limit. The workbook part and its relations lead to the sheet's part name; the shared
 * strings are loaded before the sheet is parsed, because its cells refer to them by index. A
 * failure sets why and ends the read, and the list may then hold the rows taken so far.
 */
#include "PlayerListFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>
#include <memory>
#include <optional>

namespace tvm {

namespace {

struct ZipCloser
{
    // unique_ptr calls this only for a handle that is not null, so an archive that did not open is
    // not closed.
    void operator()(void *zip) const { (void)unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// The small parts (the workbook's sheet list and its relations) are bounded far below a sheet.
constexpr qsizetype kMostIndexBytes = kImportMegabyte;

// One part of the workbook, unpacked: nullopt when the archive has no such part. Refused
// (false) when it would unpack to more than most bytes, whatever its header says, or does not
// unpack cleanly.
bool readPart(void *zip, const char *name, qsizetype most, std::optional<QByteArray> &out, QString &why)
{
    // An empty out with a true result is how callers learn that the part is absent, so nothing
    // from an earlier call may remain in it.
    out.reset();
    if (unzLocateFile(zip, name, 1) != UNZ_OK)
        return true;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        why = QStringLiteral("the workbook is damaged (%1)").arg(QLatin1String(name));
        return false;
    }
    // Serves both the declared size and the counted bytes. The limit is shown in whole megabytes
    // and at least as 1: kMostImportBytes gives 16, half a megabyte would give 1 and not 0.
    const auto tooLarge = [&] {
        why = QStringLiteral(
                  "the workbook's part %1 unpacks to more than %2 MB, too large for a list of players")
                  .arg(QLatin1String(name))
                  .arg(most / kImportMegabyte > 0 ? most / kImportMegabyte : 1);
        return false;
    };
    // Refuses an honest oversized part before any of it is unpacked; a part of exactly most bytes
    // passes.
    if (info.uncompressed_size > static_cast<ZPOS64_T>(most))
        return tooLarge();
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        why = QStringLiteral("the workbook's part %1 cannot be unpacked (it may be protected by a password)")
                  .arg(QLatin1String(name));
        return false;
    }
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        // The result is the number of bytes unpacked, 0 at the end of the part and negative on an
        // error.
        const int n = unzReadCurrentFile(zip, chunk, sizeof chunk);
        if (n < 0) {
            (void)unzCloseCurrentFile(zip);
            why = QStringLiteral("the workbook is damaged (%1)").arg(QLatin1String(name));
            return false;
        }
        if (n == 0)
            break;
        // The header's size is the archive's word only: the bytes themselves are counted.
        if (bytes.size() + n > most) {
            (void)unzCloseCurrentFile(zip);
            return tooLarge();
        }
        // Appended only after the check, so bytes never holds more than most.
        bytes.append(chunk, n);
    }
    // The check sum is compared on closing, and only for a part read to its end, as the loop has
    // done by now. Hence out is filled after this and not before.
    if (unzCloseCurrentFile(zip) != UNZ_OK) {
        why = QStringLiteral("the workbook is damaged (%1 fails its check sum)").arg(QLatin1String(name));
        return false;
    }
    out = std::move(bytes);
    return true;
}

// True means failure, the reverse of readPart(). The stream reader's atEnd() is also true after an
// error, so a loop that ran out must ask here whether the document really ended.
bool xmlFailed(const QXmlStreamReader &xml, const char *part, QString &why)
{
    if (!xml.hasError())
        return false;
    why = QStringLiteral("the workbook is damaged (%1, line %2: %3)")
              .arg(QLatin1String(part))
              .arg(xml.lineNumber())
              .arg(xml.errorString());
    return true;
}

// The part that holds the first sheet, as the workbook and its relations name it; the usual
// name when they do not.
bool firstSheetPart(void *zip, QByteArray &part, QString &why)
{
    part = "xl/worksheets/sheet1.xml";
    std::optional<QByteArray> workbook;
    std::optional<QByteArray> relations;
    if (!readPart(zip, "xl/workbook.xml", kMostIndexBytes, workbook, why)
        || !readPart(zip, "xl/_rels/workbook.xml.rels", kMostIndexBytes, relations, why))
        return false;
    // Only the workbook part is required. Without the relations the usual sheet name set above
    // stands.
    if (!workbook) {
        why = QStringLiteral("the file is not an Excel workbook (.xlsx)");
        return false;
    }
    QString id;
    QXmlStreamReader sheets(*workbook);
    while (id.isEmpty() && !sheets.atEnd()) {
        sheets.readNext();
        if (sheets.isStartElement() && sheets.name() == QLatin1String("sheet")) {
            // The attribute is usually written r:id; name() leaves the prefix out, so the prefix
            // does not matter, and sheetId is not mistaken for it.
            for (const QXmlStreamAttribute &a : sheets.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
        }
    }
    if (xmlFailed(sheets, "xl/workbook.xml", why))
        return false;
    if (id.isEmpty() || !relations)
        return true;
    QXmlStreamReader links(*relations);
    while (!links.atEnd()) {
        links.readNext();
        if (links.isStartElement() && links.name() == QLatin1String("Relationship")
            && links.attributes().value(QLatin1String("Id")) == id) {
            const QString target = links.attributes().value(QLatin1String("Target")).toString();
            // A target with a leading slash counts from the archive's root, any other from xl/:
            // "/xl/worksheets/sheet2.xml" and "worksheets/sheet2.xml" both give
            // "xl/worksheets/sheet2.xml".
            const QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                                     : QStringLiteral("xl/") + target;
            // Steps such as "xl/../" are folded away, because readPart() looks the name up
            // literally.
            part = QDir::cleanPath(path).toUtf8();
            break;
        }
    }
    return !xmlFailed(links, "xl/_rels/workbook.xml.rels", why);
}

// The text of an <si> or <is> element: its <t> texts, the phonetic runs (<rPh>) left out.
QString stringItem(QXmlStreamReader &xml)
{
    QString text;
    int phonetic = 0;
    // Kept as a copy, since name() is a view that does not outlast the next readNext().
    const QString endName = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

// Each <si> adds one entry, even an empty one: cells name a text by its position, so a skipped
// entry would shift all later ones.
bool readSharedStrings(const QByteArray &bytes, QStringList &strings, QString &why)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << stringItem(xml);
    }
    return !xmlFailed(xml, "xl/sharedStrings.xml", why);
}

// The column (from 0) of a cell reference such as "C12"; -1 when it names none.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        const char16_t c = reference.at(i).toUpper().unicode();
        // Tested before the multiplication, so column reaches at most 256 * 26 + 26 = 6682 and a
        // long run of letters cannot overflow it.
        if (c < u'A' || c > u'Z' || column > kMostImportColumns)
            return -1;
        column = column * 26 + (c - u'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

// A number as a list shows it: whole numbers without a fraction ("12", not "12.0").
QString numberText(const QString &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // An empty value ends here too, so a cell without content stays empty and does not become "0".
    if (!ok)
        return stored;
    // Below 1e15 a whole double fits qint64 exactly, so the cast loses nothing.
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(static_cast<qint64>(value));
    // Fifteen digits drop the noise of binary fractions: a stored 0.30000000000000004 reads "0.3".
    return QString::number(value, 'g', 15);
}

}  // namespace

bool readPlayerWorkbook(const QString &path, PlayerListFile &list, QString &why)
{
    list = {};
    const Zip zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip) {
        // The open fails alike for a missing file and for one that is no zip archive; this tells
        // them apart.
        why = QFile::exists(path) ? QStringLiteral("the file is not an Excel workbook (.xlsx)")
                                  : QStringLiteral("No such file or directory");
        return false;
    }
    QByteArray sheetPart;
    if (!firstSheetPart(zip.get(), sheetPart, why))
        return false;
    std::optional<QByteArray> shared;
    std::optional<QByteArray> sheet;
    QStringList strings;
    // A workbook without shared strings is accepted, as its cells may hold their text inline.
    if (!readPart(zip.get(), "xl/sharedStrings.xml", kMostImportBytes, shared, why)
        || (shared && !readSharedStrings(*shared, strings, why))
        || !readPart(zip.get(), sheetPart.constData(), kMostImportBytes, sheet, why))
        return false;
    if (!sheet) {
        why = QStringLiteral("the workbook has no sheet");
        return false;
    }

    QXmlStreamReader xml(*sheet);
    QStringList row;
    int rowNumber = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            row.clear();
            const int given = xml.attributes().value(QLatin1String("r")).toInt();
            // The row's number is optional, and toInt() gives 0 without it. Numbers only rise:
            // after row 5, a row without a number is 6, and one that then claims 3 becomes 7.
            rowNumber = given > rowNumber ? given : rowNumber + 1;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QString reference = xml.attributes().value(QLatin1String("r")).toString();
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            // A cell without a reference follows the last one filled: after C12 the row has 3
            // cells, so it goes to column 3, which is D.
            const int column = reference.isEmpty() ? static_cast<int>(row.size()) : columnOf(reference);
            QString value;
            bool isText = false;
            // Reads on to the cell's end. A formula's own text is passed over, so the cell gives
            // its stored result.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    value = stringItem(xml);
                    isText = true;
                }
            }
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= strings.size()) {
                    why = QStringLiteral("the workbook is damaged (a cell names a text it does not hold)");
                    return false;
                }
                value = strings.at(index);
            } else if (type == QLatin1String("b")) {
                value = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (!isText && type != QLatin1String("str") && type != QLatin1String("inlineStr")
                       && type != QLatin1String("e")) {
                // Reached by cells not marked as text, formula text or error. Those keep their
                // characters: "007" stays as text but would become "7" here.
                value = numberText(value);
            }
            if (column >= 0 && column < kMostImportColumns) {
                // A sheet may leave out empty cells, so gaps are filled: A and then C gives three
                // cells with an empty one between.
                while (row.size() <= column)
                    row << QString();
                row[column] = value;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            // Blank rows are dropped before the header is chosen and before rows are counted, yet
            // rowNumber has moved on, so the lines reported stay true to the sheet.
            bool blank = true;
            for (const QString &cell : std::as_const(row))
                blank = blank && cell.trimmed().isEmpty();
            if (blank)
                continue;
            if (list.header.isEmpty()) {
                list.header = row;
                list.headerLine = rowNumber;
                continue;
            }
            // Tested before adding: 9999 rows are kept and the next row with text is refused,
            // hence the 10000 in the message.
            if (static_cast<int>(list.rows.size()) >= kMostImportRows) {
                why = QStringLiteral("the list has %1 rows or more under its header, more than a team's "
                                     "list of players")
                          .arg(kMostImportRows + 1);
                return false;
            }
            // rows and lines grow together; an index into one is valid for the other.
            list.rows.push_back(row);
            list.lines.push_back(rowNumber);
        }
    }
    // Asked before the test for an empty sheet, so that damage ahead of the first row is reported
    // as damage.
    if (xmlFailed(xml, sheetPart.constData(), why))
        return false;
    if (list.header.isEmpty()) {
        why = QStringLiteral("the workbook's first sheet is empty");
        return false;
    }
    return true;
}

}  // namespace tvm
