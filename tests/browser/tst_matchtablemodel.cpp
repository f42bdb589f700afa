// The list formats' columns and the texts the match list shows.

#include "support_browser.h"

#include "browser/MatchTableModel.h"
#include "teamdata/DayNumber.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvm;
using namespace tvm_test;

// Checks the match list from column formats up to the Qt model. Each order's format string is
// parsed into columns, which are compared field by field, then applied to a hand-filled entry to
// see the text each cell would show. The last test writes a team file, loads it through the
// fixture and reads headers and cells back through the model, before and after a change of order.
// The metatype declaration lets a column vector travel through QVariant, as data-driven rows need.
Q_DECLARE_METATYPE(std::vector<ListColumn>)

namespace {

ListColumn col(int width, int indent, const char *header, const char *picture, int field)
{
    // Alignment is not set here, so formats() compares it with AlignLeft directly instead of with
    // the expected column.
    ListColumn c;
    c.width = width;
    c.indent = indent;
    c.header = QString::fromLatin1(header);
    c.picture = QString::fromLatin1(picture);
    c.field = field;
    return c;
}

}  // namespace

// Q_OBJECT in a source file needs the .moc include at the end, or the slots have no meta-object
// code to run from.
class TestMatchTableModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data()
    {
        // The column names must match the variable names given to QFETCH in formats().
        QTest::addColumn<int>("order");
        QTest::addColumn<std::vector<ListColumn>>("expected");
        QTest::newRow("by roster name")
            << 1
            << std::vector<ListColumn>{col(85, 1, "Roster", "@s35", 1), col(50, 0, "Score", "@s20", 2),
                                       col(50, 0, "Date", "@d01", 3), col(90, 0, "Opponent", "@s20", 5),
                                       col(45, 0, "Win/Loss", "@s20", 4)};
        QTest::newRow("by opponent") << 2
                                     << std::vector<ListColumn>{
                                            col(90, 1, "Opponent", "@s20", 5),
                                            col(45, 0, "Win/Loss", "@s20", 4), col(50, 1, "Score", "@s20", 2),
                                            col(85, 0, "Roster", "@s35", 1), col(50, 0, "Date", "@d01", 3)};
        QTest::newRow("by date") << 3
                                 << std::vector<ListColumn>{
                                        col(50, 1, "Date", "@d01", 3), col(50, 0, "Score", "@s20", 2),
                                        col(85, 0, "Roster", "@s35", 1), col(90, 0, "Opponent", "@s20", 5),
                                        col(45, 0, "Win/Loss", "@s20", 4)};
    }
    void formats()
    {
        QFETCH(int, order);
        QFETCH(std::vector<ListColumn>, expected);
        const auto columns = parseListFormat(listFormat(static_cast<ListOrder>(order)));
        // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of
        // expected.
        QCOMPARE(columns.size(), expected.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            QCOMPARE(columns[i].width, expected[i].width);
            QCOMPARE(columns[i].alignment, Qt::Alignment(Qt::AlignLeft));
            QCOMPARE(columns[i].indent, expected[i].indent);
            QCOMPARE(columns[i].header, expected[i].header);
            QCOMPARE(columns[i].picture, expected[i].picture);
            QCOMPARE(columns[i].field, expected[i].field);
        }
    }

    void malformedFormatStops()
    {
        // The second group breaks off after its header, with no picture or field, so only the
        // complete first column is kept.
        QCOMPARE(parseListFormat(QStringLiteral("85L~Roster~@s35@#1#50L~Score")).size(), std::size_t(1));
        // Without width digits before the L even the first group fails, and the result is empty.
        QVERIFY(parseListFormat(QStringLiteral("L~Roster~@s35@#1#")).empty());
    }

    void columnTexts()
    {
        RosterRecord r;
        r.clear();
        r.rosterName.set(QStringLiteral("Varsity Girls Fall Season 2024"));  // 30 characters
        r.opponent.set(QStringLiteral("Riverside Central Eagles A"));        // 26
        r.winLoss.set(QStringLiteral("Win after a long fifth game"));        // 27
        r.matchScore.set(QStringLiteral("3-2"));
        // The record keeps its date as the day number written out in decimal text, not as a
        // calendar date.
        r.date.set(QString::number(dayNumber(QDate(2011, 3, 5))));
        ListEntry e;
        e.fill(r, 7);
        const auto columns = parseListFormat(listFormat(ListOrder::RosterName));
        // Thirty characters fit the @s35 picture, so the name comes through uncut.
        QCOMPARE(columnText(e, columns[0]), QStringLiteral("Varsity Girls Fall Season 2024"));
        QCOMPARE(columnText(e, columns[1]), QStringLiteral("3-2"));
        QCOMPARE(columnText(e, columns[2]), QStringLiteral("03/05/11"));
        // The @s20 picture cuts the 26 characters to the first 20, ending inside "Eagles".
        QCOMPARE(columnText(e, columns[3]), QStringLiteral("Riverside Central Ea"));
        QCOMPARE(columnText(e, columns[4]), QStringLiteral("Win after a long fif"));
        // An empty date must show as blank, not as some day formatted from zero.
        e.date.clear();
        QCOMPARE(columnText(e, columns[2]), QString());
    }

    void modelOverLoadedList()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("m.tvm"));
        QVERIFY(writeTeamFile(file, {{QStringLiteral("Varsity"), QStringLiteral("Eagles"),
                                      QStringLiteral("80000"), QStringLiteral("3-1"), QStringLiteral("Win")},
                                     {QStringLiteral("JV"), QStringLiteral("Bears"), QString(),
                                      QStringLiteral("0-3"), QStringLiteral("Loss")}}));
        Fixture f;
        MatchTableModel model(f.list);
        // Attached before the load, so the tester also checks the signals the model sends while
        // its rows arrive.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.load(file);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Roster"));
        QCOMPARE(model.headerData(0, Qt::Horizontal, MatchTableModel::WidthRole).toInt(), 85);
        QCOMPARE(model.headerData(0, Qt::Horizontal, MatchTableModel::IndentRole).toInt(), 1);
        // JV was written second but comes first, since the list starts out sorted by roster name.
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("JV"));
        QCOMPARE(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QString());
        // The expected text comes from the formatter itself, so this checks that the stored date
        // reaches it, not how it is laid out.
        QCOMPARE(model.data(model.index(1, 2), Qt::DisplayRole).toString(),
                 formatStoredDateD01(QStringLiteral("80000")));
        QCOMPARE(model.data(model.index(1, 4), Qt::DisplayRole).toString(), QStringLiteral("Win"));

        // A new order changes columns as well as rows: Roster, 85 wide, moves from column 0 to 3,
        // and Bears sorts ahead of Eagles.
        f.list.orderChange(ListOrder::Opponent);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Opponent"));
        QCOMPARE(model.headerData(3, Qt::Horizontal, MatchTableModel::WidthRole).toInt(), 85);
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Bears"));
        QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Loss"));
    }
};

// The guiless main creates only a QCoreApplication, which is enough for an item model and needs no
// display.
QTEST_GUILESS_MAIN(TestMatchTableModel)
#include "tst_matchtablemodel.moc"
