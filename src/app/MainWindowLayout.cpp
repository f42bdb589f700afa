// The main window's two layouts: the narrow one, made from the window's own size each time it
// changes, and the wide one for a larger screen; with the list's column widths and the picture's fit.
#include "MainWindow.h"

#include "browser/MatchTableModel.h"
#include "browser/Resolution.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"
#include "ui/StoredPictures.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <initializer_list>

namespace tvm {

namespace {

// Spacing of the narrow layout, in dialog units of the window font.
constexpr int kMarginX = 3, kMarginY = 5, kMarginBottom = 3;  // the sheet from the window's edges
constexpr int kPadX = 6, kPadY = 4;                           // the controls from the sheet's edges
constexpr int kGapX = 6, kGapY = 3;                           // between neighbouring controls
constexpr int kButton = 50, kButtonGap = 3;                   // the roster buttons, two by two
constexpr int kPanelInsetX = 5, kPanelInsetY = 4;             // the panel's controls from its edges
// The radio buttons keep the window definition's distances from the "List By:" caption.
constexpr int kListByX = 12, kCourseX = 57, kScoreX = 111, kDateX = 157;
// The player list shows names of this many characters whole (a name field's width), and
// gives up room down to the lower figure before the match list loses a column.
constexpr int kPlayerChars = 20, kPlayerCharsMin = 12;

// The item delegate draws a row's text this far inside the row on either side.
int itemTextMargin(const QAbstractItemView *view)
{
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}
}  // namespace

void MainWindow::applyColumnWidths()
{
    QAbstractItemModel *model = matchListView->model();
    if (model == nullptr)
        return;
    const DialogUnits du(font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const QVariant units = model->headerData(c, Qt::Horizontal, MatchTableModel::WidthRole);
        if (units.isValid())
            matchListView->setColumnWidth(c, du.x(units.toInt()));
    }
    // The narrow layout gives the list the room of the new format's columns.
    if (!m_wide)
        layOutNarrow();
}

double MainWindow::widthInUnits() const { return DialogUnits(font()).unitsX(width()); }

void MainWindow::fitPicture(int roomWidth, int roomHeight)
{
    // The picture keeps its natural size unless it would run out of the panel.
    const QPixmap pic = storedPixmap(QStringLiteral(":/images/volleyballnet.gif"));
    if (pic.isNull())
        return;
    const QSize room(std::max(roomWidth, 16), std::max(roomHeight, 16));
    if (pic.width() <= room.width() && pic.height() <= room.height()) {
        teamPicture->setPixmap(pic);
        teamPicture->resize(pic.size());
        return;
    }
    const QPixmap fitted = pic.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    teamPicture->setPixmap(fitted);
    teamPicture->resize(fitted.size());
}

std::vector<std::pair<QWidget *, QRect>> MainWindow::resolutionRects() const
{
    // Every coordinate the table sets replaces the definition's; the rest stays.
    const DialogUnits du(font());
    QWidget *central = centralWidget();
    std::vector<std::pair<QWidget *, QRect>> rects;
    const auto rectOf = [&](QWidget *w) -> QRect & {
        for (auto &[widget, rect] : rects)
            if (widget == w)
                return rect;
        rects.emplace_back(w, QRect(w->mapTo(central, QPoint(0, 0)), w->size()));
        return rects.back().second;
    };
    for (const ResolutionEntry &e : resolutionTable()) {
        auto *w = central->findChild<QWidget *>(QLatin1String(e.control));
        if (w == nullptr)
            continue;
        QRect &r = rectOf(w);
        switch (e.coordinate) {
        case ResolutionEntry::Coordinate::X:
            r.moveLeft(du.x(e.value()));
            break;
        case ResolutionEntry::Coordinate::Y:
            r.moveTop(du.y(e.value()));
            break;
        case ResolutionEntry::Coordinate::Width:
            r.setWidth(du.x(e.value()));
            break;
        case ResolutionEntry::Coordinate::Height:
            r.setHeight(du.y(e.value()));
            break;
        }
    }
    return rects;
}

bool MainWindow::wideLayoutFits() const
{
    QRect extent;
    for (const auto &[w, r] : resolutionRects())
        extent |= r;
    return centralWidget()->rect().contains(extent);
}

void MainWindow::applyResolution()
{
    m_wide = true;
    totalsLabel->setFont(layoutFont(Face::Heading, kWideTotalsPointSize, true));
    totalsLabel->resize(totalsLabel->sizeHint());
    QWidget *central = centralWidget();
    const std::vector<std::pair<QWidget *, QRect>> rects = resolutionRects();
    // Groups first, so their buttons are placed relative to the group's new place.
    for (const auto &[w, r] : rects)
        if (w->parentWidget() == central)
            w->setGeometry(r);
    for (const auto &[w, r] : rects)
        if (w->parentWidget() != central)
            w->setGeometry(QRect(w->parentWidget()->mapFrom(central, r.topLeft()), r.size()));
    fitRadioGroup();
    // Room for the picture: from its place to the panel's inner right and bottom edges.
    fitPicture(rosterPanel->geometry().right() - 4 - teamPicture->x(),
               rosterPanel->geometry().bottom() - 4 - teamPicture->y());
}

void MainWindow::applyDefinitionLayout()
{
    m_wide = false;
    totalsLabel->setFont(layoutFont(Face::Heading, 11, true));
    for (QWidget *w : std::initializer_list<QWidget *>{listTitle, totalsLabel, listByLabel, playerListTitle,
                                                       byRosterName, byOpponent, byDate})
        w->resize(w->sizeHint());
    layOutNarrow();
}

int MainWindow::listWidthFor(QAbstractItemView *view, int contentWidth) const
{
    return contentWidth + 2 * view->frameWidth()
           + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

bool MainWindow::nameIsCut(const QModelIndex &index) const
{
    // The row as far as the viewport shows it.
    const QRect shown = playerListView->visualRect(index).intersected(playerListView->viewport()->rect());
    const int room = shown.width() - 2 * itemTextMargin(playerListView);
    return playerListView->fontMetrics().horizontalAdvance(index.data().toString()) > room;
}

void MainWindow::layOutNarrow()
{
    // A window that does not hold the wide layout is laid out from its own size, each time
    // it changes: the match list gets the room for all its columns, the player list the room
    // for whole names, and the sheet covers the whole working area.
    const DialogUnits du(font());
    const QSize area = centralWidget()->size();

    const QRect sheet(du.x(kMarginX), du.y(kMarginY), std::max(area.width() - 2 * du.x(kMarginX), 0),
                      std::max(area.height() - du.y(kMarginY) - du.y(kMarginBottom), 0));
    nameTabs->setGeometry(sheet);
    const int pageTop = sheet.top() + nameTabs->tabBar()->sizeHint().height();
    const int left = sheet.left() + du.x(kPadX);
    const int right = sheet.right() - du.x(kPadX);    // last column inside
    const int bottom = sheet.bottom() - du.y(kPadY);  // last row inside

    // The panel's width: the buttons two by two, and the player list beside them.
    const int grid = 2 * du.x(kButton) + du.x(kButtonGap);
    const int textMargins = 2 * itemTextMargin(playerListView);
    const int playerWide = listWidthFor(playerListView, du.x(4 * kPlayerChars) + textMargins);
    const int playerNarrow = listWidthFor(playerListView, du.x(4 * kPlayerCharsMin) + textMargins);
    const int panelFrame = 2 * du.x(kPanelInsetX) + grid + du.x(kGapX);
    const int listWanted = listWidthFor(matchListView, matchListView->header()->length());
    const int room = right - left + 1 - du.x(kGapX);
    const int player = std::clamp(room - listWanted - panelFrame, playerNarrow, playerWide);
    const int panelWidth = panelFrame + player;

    const QRect panel(right + 1 - panelWidth, pageTop + du.y(kGapY), panelWidth,
                      std::max(bottom + 1 - pageTop - du.y(kGapY), 0));
    rosterPanel->setGeometry(panel);

    // Left: the caption, the match list under it, the order choice along the bottom.
    const int listRight = panel.left() - du.x(kGapX);
    const int rowHeight = std::max(listByLabel->height(), byRosterName->height());
    const int rowTop = bottom + 1 - rowHeight;
    orderButtons->move(du.x(kListByX), rowTop);
    listByLabel->move(du.x(kListByX), rowTop + (rowHeight - listByLabel->height()) / 2);
    const int radioTop = (rowHeight - byRosterName->height()) / 2;
    byRosterName->move(du.x(kCourseX) - du.x(kListByX), radioTop);
    byOpponent->move(du.x(kScoreX) - du.x(kListByX), radioTop);
    byDate->move(du.x(kDateX) - du.x(kListByX), radioTop);
    fitRadioGroup();

    const int titleLeft = left + std::max((listRight - left - listTitle->width()) / 2, 0);
    listTitle->move(titleLeft, pageTop + du.y(kGapY));
    const int listTop = listTitle->geometry().bottom() + 1 + du.y(kGapY);
    matchListView->setGeometry(left, listTop, std::max(listRight - left, 0),
                               std::max(rowTop - du.y(kGapY) - listTop, 0));

    // Right, on the panel: the title, the four buttons, the picture under them, and the
    // player list beside the buttons under its caption.
    const int inLeft = panel.left() + du.x(kPanelInsetX);
    const int inBottom = panel.bottom() - du.y(kPanelInsetY);
    totalsLabel->move(inLeft, panel.top() + du.y(kPanelInsetY));
    const int buttonsTop = totalsLabel->geometry().bottom() + 1 + du.y(kGapY);
    const int step = du.x(kButton) + du.x(kButtonGap);
    const int rowStep = du.y(kButton) + du.y(kButtonGap);
    QToolButton *const buttons[] = {newButton, editButton, copyButton, deleteButton};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(inLeft + (i % 2) * step, buttonsTop + (i / 2) * rowStep, du.x(kButton),
                                du.y(kButton));

    const int playerLeft = inLeft + grid + du.x(kGapX);
    playerListTitle->move(playerLeft, buttonsTop);
    const int playerTop = playerListTitle->geometry().bottom() + 1 + du.y(kGapY);
    playerListView->setGeometry(playerLeft, playerTop, player, std::max(inBottom + 1 - playerTop, 0));

    const int pictureTop = deleteButton->geometry().bottom() + 1 + du.y(kGapY);
    fitPicture(grid, inBottom + 1 - pictureTop);
    teamPicture->move(inLeft + (grid - teamPicture->width()) / 2, pictureTop);
}

void MainWindow::fitRadioGroup()
{
    // The group spans its three buttons, so each stays clickable.
    QRect span;
    for (QRadioButton *b : {byRosterName, byOpponent, byDate})
        span |= b->geometry();
    orderButtons->resize(span.right() + 1, span.bottom() + 1);
}

}  // namespace tvm
