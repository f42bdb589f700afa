#pragma once

#include "ReportPreview.h"

#include "teamdata/TeamRoster.h"

#include <QSize>

namespace tvm {

class PageCanvas;
class SystemUi;

// The team roster on one page: number, name, positions and grade, one player a line in the
// order given. A long roster takes smaller lines so that it still fits the page.
struct TeamRosterPage
{
    explicit TeamRosterPage(TeamRoster players);
    // The body's size and the line height the players get, in thousandths of an inch.
    static QSize bodySize();
    int lineHeight() const;
    // Paints the body (below the header) with the canvas's origin at its top-left corner.
    void paint(PageCanvas &canvas) const;

    TeamRoster players;
};

// Prints the team roster through the report engine and the preview ("Team Roster.pdf" when it
// is saved as a PDF); failures are reported in a box.
void printTeamRoster(SystemUi &ui, const TeamRoster &players, const ReportPreviewHook &preview);

}  // namespace tvm
