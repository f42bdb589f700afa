#pragma once

#include "report/ReportEngine.h"
#include "ui/Fonts.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>


namespace tvm {

struct TeamRecord;

// The values one roster sheet prints, copied out of the record when its detail band is
// printed: the opponent, the date and the 70 cells of the grid (72 fields in all).
struct RosterSheet
{
    static constexpr int rows = 15;
    static constexpr int games = 5;

    QString opponent;                                  // GLF:CUST1, "@s40"
    QString date;                                      // GLF:DATE shown with "@d01"
    std::array<std::array<QString, games>, rows> cell; // [row-1][game-1]; row 13 stays empty,
                                                       // row 15 holds the game scores

    static RosterSheet fromRecord(const TeamRecord &record);
};

// The page of the match roster report: its band layout and the painters of its bands, in
// thousandths of an inch with the origin at the band's top-left corner.
class RosterPage
{
public:
    static ReportLayout layout();

    static void paintHeader(PageCanvas &canvas, int pageNumber);
    static void paintFooter(PageCanvas &canvas, int pageNumber);
    static void paintDetail(PageCanvas &canvas, const RosterSheet &sheet);

    // The engine's painters for these bands; the detail painter owns a copy of sheet.
    static PageBandPainter headerPainter();
    static PageBandPainter footerPainter();
    static DetailPainter detailPainter(RosterSheet sheet);

    // "@pPage <<<#p": "Page " and the number right-aligned in four positions.
    static QString pageNumberText(int pageNumber);
    // The box of a cell value inside the detail band (row 1..15 but 13, game 1..5);
    // an empty rect for row 13.
    static QRect cellBox(int row, int game);
    // The box given to a value where the layout names none.
    static QSize defaultCellBox() { return {1052, 188}; }

    // A layout font (face, points) sized in thousandths of an inch.
    static QFont reportFont(Face face, double points, bool bold = false);
};

}  // namespace tvm
