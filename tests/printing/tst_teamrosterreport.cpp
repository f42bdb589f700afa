// The team roster's printed page: every player on the one page, however long the list, in the
// order given, above the footer; and through the preview, one page.
#include "printing/TeamRosterReport.h"
#include "report/PageCanvas.h"
#include "support/ScriptedSystemUi.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

using namespace tvm;

namespace {

// A canvas that keeps the texts drawn on it and where.
class TextCanvas final : public PageCanvas
{
public:
    struct Text
    {
        QPointF at;
        QString text;
    };
    std::vector<Text> texts;

    void save() override {}
    void restore() override {}
    void translate(const QPointF &) override {}
    QTransform transform() const override { return {}; }
    void setPen(const QPen &) override {}
    void setBrush(const QBrush &) override {}
    void setFont(const QFont &) override {}
    void setClipRect(const QRectF &, Qt::ClipOperation) override {}
    void drawLine(const QLineF &) override {}
    void drawRect(const QRectF &) override {}
    void drawText(const QPointF &position, const QString &text) override
    {
        texts.push_back({position, text});
    }
    void drawProgramIcon(const QRectF &, int) override {}
};

TeamRoster numbered(int n)
{
    TeamRoster players;
    for (int i = 0; i < n; ++i) {
        TeamPlayer p;
        p.gridName = QStringLiteral("Player %1").arg(i);
        p.fullName = i % 2 ? QStringLiteral("Игрок %1").arg(i) : QString();
        p.number = QString::number(i % 100);
        p.positions = QStringLiteral("OH");
        players.push_back(p);
    }
    return players;
}

}  // namespace

class TestTeamRosterReport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPlayerOnThePage_data();
    void everyPlayerOnThePage();
    void previewGetsOnePage();
};

void TestTeamRosterReport::everyPlayerOnThePage_data()
{
    QTest::addColumn<int>("players");
    for (int n : {1, 40, 300})
        QTest::addRow("%d players", n) << n;
}

void TestTeamRosterReport::everyPlayerOnThePage()
{
    QFETCH(int, players);
    const TeamRosterPage page(numbered(players));
    TextCanvas canvas;
    page.paint(canvas);
    // The names in the order given, each line below the one before, all inside the body.
    double last = 0;
    int found = 0;
    for (const TeamPlayer &p : page.players) {
        const auto hit = std::find_if(canvas.texts.begin(), canvas.texts.end(),
                                      [&](const TextCanvas::Text &t) { return t.text == p.shownName(); });
        QVERIFY2(hit != canvas.texts.end(), qPrintable(p.shownName()));
        QVERIFY(hit->at.y() > last);
        last = hit->at.y();
        ++found;
    }
    QCOMPARE(found, players);
    QVERIFY2(last <= TeamRosterPage::bodySize().height(), qPrintable(QString::number(last)));
}

void TestTeamRosterReport::previewGetsOnePage()
{
    ScriptedSystemUi ui;
    QStringList pages;
    printTeamRoster(ui, numbered(300), [&](const QStringList &files) {
        pages = files;
        return false;
    });
    QCOMPARE(pages.size(), 1);
    QVERIFY(ui.messages.empty());
}

QTEST_MAIN(TestTeamRosterReport)
#include "tst_teamrosterreport.moc"
