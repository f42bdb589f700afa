// Writes a team file from a JSON list of rosters, for tests written in other languages:
//   tvm_teammaker ROSTERS.json TEAMFILE
// Each roster is an object with the texts "name", "opponent", "date" (yyyy-mm-dd, or absent),
// "score", "winLoss", a list "gameScores" (games 1..5) and a list "cells" of
// [row, game, player] (rows 1..15, games 1..9). Exits 1 with a line on standard error when the
// list cannot be read or the file cannot be written.
#include "support/TeamFileBuilder.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdio>

namespace {

int failed(const QString &why)
{
    std::fprintf(stderr, "tvm_teammaker: %s\n", qPrintable(why));
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tvm_teammaker ROSTERS.json TEAMFILE\n");
        return 2;
    }
    QFile list(QFile::decodeName(argv[1]));
    if (!list.open(QIODevice::ReadOnly))
        return failed(list.fileName() + QStringLiteral(": ") + list.errorString());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(list.readAll(), &error);
    if (!document.isArray())
        return failed(list.fileName() + QStringLiteral(": not a list of rosters (") + error.errorString()
                      + QLatin1Char(')'));
    std::vector<tvm_test::RosterContents> rosters;
    for (const auto &value : document.array()) {
        const QJsonObject o = value.toObject();
        tvm_test::RosterContents r;
        r.name = o.value(QLatin1String("name")).toString();
        r.opponent = o.value(QLatin1String("opponent")).toString();
        if (o.contains(QLatin1String("date"))) {
            const QDate date = QDate::fromString(o.value(QLatin1String("date")).toString(), Qt::ISODate);
            if (!date.isValid())
                return failed(QStringLiteral("a roster's date is not yyyy-mm-dd"));
            r.date = tvm_test::storedDate(date);
        }
        r.score = o.value(QLatin1String("score")).toString();
        r.winLoss = o.value(QLatin1String("winLoss")).toString();
        for (const auto &s : o.value(QLatin1String("gameScores")).toArray())
            r.gameScores << s.toString();
        for (int i = 0; i < tvm_test::kGridCells; ++i)
            r.players << QString();
        for (const auto &c : o.value(QLatin1String("cells")).toArray()) {
            const QJsonArray cell = c.toArray();
            const int row = cell.at(0).toInt();
            const int game = cell.at(1).toInt();
            if (row < 1 || row > tvm_test::kGridRows || game < 1 || game > tvm_test::kGridGames)
                return failed(QStringLiteral("a cell lies outside the grid"));
            r.players[tvm_test::gridIndex(row, game)] = cell.at(2).toString();
        }
        rosters.push_back(r);
    }
    const QString path = QFile::decodeName(argv[2]);
    tvm_test::TeamFileBuilder builder(path);
    if (!builder.add(rosters).write())
        return failed(path + QStringLiteral(": ") + builder.error());
    return 0;
}
