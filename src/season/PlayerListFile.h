#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tvm {

// A school's list of players as read from its file, before its columns mean anything: the
// header row first, then every row that holds any text, each with the line (CSV) or row
// (workbook) it came from, so that the coach finds it again.
struct PlayerListFile
{
    QStringList header;
    int headerLine = 0;
    std::vector<QStringList> rows;
    std::vector<int> lines;
};

// A list of this many rows under its header, or more, is refused: no team has such a roster,
// and a file that large is not a school's list of players.
inline constexpr int kMostImportRows = 9999;
// The largest CSV file, and the largest part of a workbook once unpacked, that is read.
inline constexpr qsizetype kImportMegabyte = qsizetype{1024} * 1024;
inline constexpr qsizetype kMostImportBytes = 16 * kImportMegabyte;
// Cells beyond this column are left out.
inline constexpr int kMostImportColumns = 256;

// CSV in UTF-8, with or without a byte order mark; the separator (comma, semicolon or tab) is
// the one the first line holds most of, outside quotes. Text in another encoding (a legacy
// code page, UTF-16) is refused with the first line that is not UTF-8. Why in why.
bool readPlayerCsv(const QByteArray &bytes, PlayerListFile &list, QString &why);
// The first sheet of an Excel workbook (.xlsx): shared and inline strings, numbers as the
// cells show them without a format. A part that unpacks to more than kMostImportBytes is
// refused before it is unpacked whole.
bool readPlayerWorkbook(const QString &path, PlayerListFile &list, QString &why);
// Either, by the file's name (.xlsx is a workbook, anything else CSV); why names the file.
bool readPlayerList(const QString &path, PlayerListFile &list, QString &why);

}  // namespace tvm
