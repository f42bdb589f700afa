#pragma once

// The Playing Time window's table as a test looks at it: whether it shows every column whole.

#include "printing/PlayingTimeReport.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace tvm::test {

// What keeps the table from showing every column whole: a column beyond the viewport, a
// sideways scroll, a title line or a value wider than its column.
inline QStringList hiddenPlayingTimeColumns(const QTableView *table)
{
    QStringList bad;
    const QHeaderView *header = table->horizontalHeader();
    const int room = table->viewport()->width();
    if (header->length() > room)
        bad << QStringLiteral("columns %1 px in a viewport of %2 px").arg(header->length()).arg(room);
    if (table->horizontalScrollBar()->maximum() != 0)
        bad << QStringLiteral("horizontal scrolling");
    const QFontMetrics bold(header->font());
    const int margin = table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        const QString title = playingTimeColumnTitle(c);
        const auto [upper, lower] = playingTimeTitleLines(c);
        const int titleWidth = std::max(bold.horizontalAdvance(upper), bold.horizontalAdvance(lower))
                               + 2 * margin;
        if (table->isColumnHidden(c) || table->columnViewportPosition(c) + table->columnWidth(c) > room)
            bad << title + QStringLiteral(" beyond the viewport");
        else if (table->columnWidth(c) < titleWidth)
            bad << title + QStringLiteral(": title cut");
        // (public on the item view, where QTableView hides it)
        else if (table->columnWidth(c) < static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(c))
            bad << title + QStringLiteral(": values cut");
    }
    return bad;
}

}  // namespace tvm::test
