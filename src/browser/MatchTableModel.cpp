/*
 * Turns a column format string into list columns and shows the active table of a MatchList through
 * them as a Qt table model. The model copies no rows: each request for a cell goes to the list,
 * and the column's field number and picture decide the text. It registers itself as the list's
 * observer for its whole life, so the list must outlive it. A change of the list has to run
 * between aboutToReset and reset, which also parses the format again.
 */
#include "MatchTableModel.h"

#include "teamdata/DayNumber.h"
#include "teamdata/RosterChecks.h"

namespace tvm {

namespace {

// Reads text between two equal delimiters at pos; false when the closing one is missing.
bool between(const QString &s, qsizetype &pos, QChar delimiter, QString &out)
{
    if (pos >= s.size() || s.at(pos) != delimiter)
        return false;
    const qsizetype end = s.indexOf(delimiter, pos + 1);
    if (end < 0)
        return false;
    out = s.mid(pos + 1, end - pos - 1);
    // Moves past the closing delimiter, so the next part can be read from here; on failure neither
    // pos nor out is touched.
    pos = end + 1;
    return true;
}

// Without a digit at pos the result is 0 and pos stays put, which is how a caller tells a missing
// number from a written 0.
int readNumber(const QString &s, qsizetype &pos)
{
    int n = 0;
    while (pos < s.size() && s.at(pos).isDigit()) {
        n = n * 10 + s.at(pos).digitValue();
        ++pos;
    }
    return n;
}

}  // namespace

// Reads columns one after another: "40L(2)~Name~@s20@#1#" gives width 40, left aligned, indent 2,
// header "Name", picture "@s20" and field 1. The first malformed column ends the parse; the
// columns before it are kept, it and all after it are dropped.
std::vector<ListColumn> parseListFormat(const QString &format)
{
    std::vector<ListColumn> columns;
    qsizetype pos = 0;
    while (pos < format.size()) {
        ListColumn c;
        const qsizetype start = pos;
        c.width = readNumber(format, pos);
        if (pos == start || pos >= format.size())
            break;
        const QChar align = format.at(pos++);
        if (align == QLatin1Char('L'))
            c.alignment = Qt::AlignLeft;
        else if (align == QLatin1Char('R'))
            c.alignment = Qt::AlignRight;
        else if (align == QLatin1Char('C'))
            c.alignment = Qt::AlignHCenter;
        else
            break;
        if (pos < format.size() && format.at(pos) == QLatin1Char('(')) {
            ++pos;
            c.indent = readNumber(format, pos);
            if (pos >= format.size() || format.at(pos) != QLatin1Char(')'))
                break;
            ++pos;
        }
        QString picture;
        QString field;
        if (!between(format, pos, QLatin1Char('~'), c.header)
            || !between(format, pos, QLatin1Char('@'), picture)
            || !between(format, pos, QLatin1Char('#'), field))
            break;
        // The opening @ was consumed as a delimiter; it is put back because columnText compares
        // pictures with it.
        c.picture = QLatin1Char('@') + picture;
        bool ok = false;
        c.field = field.toInt(&ok);
        if (!ok)
            break;
        columns.push_back(c);
    }
    return columns;
}

// A field number without a case here, 7 for instance, gives an empty cell.
QString columnText(const ListEntry &entry, const ListColumn &column)
{
    QString text;
    switch (column.field) {
    case 1:
        text = entry.rosterName.get();
        break;
    case 2:
        text = entry.matchScore.get();
        break;
    case 3:
        text = entry.date.get();
        break;
    case 4:
        text = entry.winLoss.get();
        break;
    case 5:
        text = entry.opponent.get();
        break;
    case 6:
        text = QString::number(entry.recordPosition);
        break;
    case 8:
        text = entry.nameScoreKey().get();
        break;
    case 9:
        text = entry.scoreNameKey().get();
        break;
    case 10:
        text = entry.unusedDateKey.get();
        break;
    default:
        return {};
    }
    if (column.picture == QLatin1String("@d01"))
        return formatStoredDateD01(text);
    // "@s20" cuts the text to at most 20 characters; "@s" without a valid number leaves it whole.
    if (column.picture.startsWith(QLatin1String("@s"))) {
        bool ok = false;
        const int width = column.picture.mid(2).toInt(&ok);
        if (ok)
            text.truncate(width);
    }
    return text;
}

MatchTableModel::MatchTableModel(MatchList &list, QObject *parent)
    : QAbstractTableModel(parent)
    , m_list(list)
    , m_columns(parseListFormat(list.listFormat()))
{
    m_list.setObserver(this);
}

MatchTableModel::~MatchTableModel() { m_list.setObserver(nullptr); }

int MatchTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_list.activeTable().size());
}

int MatchTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

namespace {

// What a row's marker stands for; the roster form shows each mark and why.
QVariant marksTip(std::uint8_t marks)
{
    const bool scores = (marks & ScoresMarked) != 0;
    const bool lineup = (marks & LineupMarked) != 0;
    // Marks of 0 give no tip, and marksOf also answers 0 for a record it cannot read.
    if (!scores && !lineup)
        return {};
    const QString what = scores && lineup
                             ? QStringLiteral("The scores do not add up, and a lineup has a mark.")
                         : scores ? QStringLiteral("The scores do not add up.")
                                  : QStringLiteral("A lineup has a mark.");
    return QString(what + QStringLiteral(" Edit the roster to see why."));
}

}  // namespace

QVariant MatchTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount() || index.row() >= rowCount())
        return {};
    const ListColumn &column = m_columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return columnText(m_list.activeTable()[static_cast<std::size_t>(index.row())], column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case MarksRole:
        // Only the first column answers, so a row carries its marks once; the tool tip below
        // answers in every column.
        if (index.column() != 0)
            return {};
        // The first request for a row may read its record from the file; marksOf then keeps the
        // result in the entry.
        return int(m_list.marksOf(static_cast<std::size_t>(index.row())));
    case Qt::ToolTipRole:
        return marksTip(m_list.marksOf(static_cast<std::size_t>(index.row())));
    default:
        return {};
    }
}

QVariant MatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are left to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ListColumn &column = m_columns[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.header;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case WidthRole:
        return column.width;
    case IndentRole:
        return column.indent;
    default:
        return {};
    }
}

// Must run before the list changes, so that views drop their indexes while the old rows still
// stand.
void MatchTableModel::aboutToReset() { beginResetModel(); }

void MatchTableModel::reset()
{
    // Parsed before endResetModel, since views ask for the new column count as soon as the reset
    // ends.
    m_columns = parseListFormat(m_list.listFormat());
    endResetModel();
}

}  // namespace tvm
