#pragma once

#include "teamdata/TeamRoster.h"

#include "report/ReportEngine.h"
#include "ui/Fonts.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

namespace tvm {

struct RosterRecord;

// The values one roster sheet prints, copied out of the record when its detail band is
// printed: the roster name, match score and win/loss that tell the sheets of one match
// apart, the opponent, the date and the 70 cells of the grid (75 fields in all).
struct RosterSheet
{
    static constexpr int rows = 15;
    static constexpr int games = 5;

    QString rosterName;                                 // the record's, cut to 30 characters
    QString score;                                      // cut to 20
    QString winLoss;                                    // cut to 30
    QString opponent;                                   // cut to 40
    QString date;                                       // the stored date as mm/dd/yy
    std::array<std::array<QString, games>, rows> cell;  // [row-1][game-1]; row 13 stays empty,
                                                        // row 15 holds the game scores

    static RosterSheet fromRecord(const RosterRecord &record);
};

// The sheet's player cells (not the game scores) as the team roster names their players:
// "12 José Núñez", the number before the full name; a name the team roster does not hold stays.
void showTeamRosterNames(RosterSheet &sheet, const TeamRoster &players);

// The page of the match roster report: its band layout and the painters of its bands, in
// thousandths of an inch with the origin at the band's top-left corner. One object per
// report run: it makes the layout's fonts when it is made (so they follow the font
// substitutions in force then) and every painter it hands out shares them.
class RosterPage
{
public:
    RosterPage();

    static ReportLayout layout();

    void paintHeader(PageCanvas &canvas, int pageNumber) const;
    void paintFooter(PageCanvas &canvas, int pageNumber) const;
    void paintDetail(PageCanvas &canvas, const RosterSheet &sheet) const;

    // The engine's painters for these bands; the detail painter owns a copy of sheet.
    PageBandPainter headerPainter() const;
    PageBandPainter footerPainter() const;
    DetailPainter detailPainter(RosterSheet sheet) const;

    // "Page " and the number right-aligned in four positions.
    static QString pageNumberText(int pageNumber);
    // The box of a cell value inside the detail band (row 1..15 but 13, game 1..5);
    // an empty rect for row 13.
    static QRect cellBox(int row, int game);
    // The box given to a value where the layout names none.
    static QSize defaultCellBox() { return {1052, 188}; }

    // The heading's values, on two lines above the grid: the roster name and the match
    // score on the first, the opponent, the date and win/loss on the second.
    enum class HeadingField { RosterName, Score, Opponent, Date, WinLoss };
    // The box a heading value is printed in, at its top-left corner and cut to its width,
    // inside the detail band.
    static QRect headingBox(HeadingField field);

    // The longest start of text, cut at a whole character, that is at most width wide in
    // font; text itself when it fits.
    static QString fitted(const QFont &font, const QString &text, double width);

    // A layout font (face, points) sized in thousandths of an inch.
    static QFont reportFont(Face face, double points, bool bold = false);

    struct Fonts;

private:
    std::shared_ptr<const Fonts> m_fonts;
};

}  // namespace tvm
