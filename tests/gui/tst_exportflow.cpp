// File > Export Rosters in the running program: the rosters of the tab shown, the file type
// the dialog chose, the question before a file is replaced, what was written told with the
// way to its folder, and a failure told to the coach.
#include "support_app.h"

#include "support/ExportSamples.h"

#include "browser/MatchList.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace tvm;
using namespace tvm::test;

namespace {

// The roster column of a lineup CSV's rows, header left out.
QStringList rosterColumn(const QString &path)
{
    QStringList out;
    const auto rows = tvm_test::parseCsv(fileBytes(path));
    if (!rows)
        return {QStringLiteral("not CSV")};
    for (qsizetype i = 1; i < rows->size(); ++i)
        out << rows->at(i).first();
    return out;
}

}  // namespace

class TestExportFlow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_session.reset(); }
    void everyRosterFromAll();
    void theSelectedTabAsAWorkbook();
    void replacingAsksFirst();
    void whatWasWrittenAndItsFolder();
    void aFailureIsTold();

private:
    std::unique_ptr<Session> m_session;
};

void TestExportFlow::init()
{
    m_session = std::make_unique<Session>();
    // The team file has to be on disk before start(), which loads it.
    QVERIFY(writeStampedTeamFile(m_session->path(QStringLiteral("team1.tvm")), tvm_test::sampleSeason()));
    m_session->start();
}

void TestExportFlow::everyRosterFromAll()
{
    Session &s = *m_session;
    const QString out = s.path(QStringLiteral("all"));
    s.ui.fileAnswers = {out};  // no extension, and the dialog cannot say its type: CSV
    s.trigger("fileExport");
    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    QCOMPARE(s.ui.fileDialogs.front().initial, QStringLiteral("Rosters.csv"));
    QCOMPARE(s.ui.fileDialogs.front().filter, QStringLiteral("CSV (UTF-8)|*.csv|Excel workbook|*.xlsx"));
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().text,
             QStringLiteral("Wrote 11 lineup rows of 3 rosters to ") + out + QStringLiteral(".csv"));
    QCOMPARE(rosterColumn(out + QStringLiteral(".csv")).size(), 11);
    QVERIFY(fileBytes(out + QStringLiteral(".csv"))
                .contains("Jos\xc3\xa9 N\xc3\xba\xc3\xb1"
                          "ez"));
}

void TestExportFlow::theSelectedTabAsAWorkbook()
{
    Session &s = *m_session;
    const int jv = static_cast<int>(s.tabs().indexOf(QStringLiteral("JV")));
    QVERIFY(jv > 0);
    QTabBar *bar = s.sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(jv).center());
    QTRY_COMPARE(s.app->list().currentText(), QStringLiteral("JV"));
    const QString out = s.path(QStringLiteral("jv.xlsx"));
    s.ui.fileAnswers = {out};
    s.trigger("fileExport");
    QCOMPARE(s.ui.fileDialogs.back().initial, QStringLiteral("JV.csv"));
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().text,
             QStringLiteral("Wrote 2 lineup rows of 1 rosters as a workbook to ") + out);
    QVERIFY(fileBytes(out).startsWith("PK"));  // a zip, not text
    if (!tvm_test::haveUnzip())
        QSKIP("unzip is not installed: the workbook is not read back");
    QString why;
    const auto sheets = tvm_test::readWorkbook(out, why);
    QVERIFY2(sheets, qPrintable(why));
    QCOMPARE(sheets->at(0).rows.size(), 2);  // the header and the one JV roster
    QCOMPARE(sheets->at(0).rows.at(1).first(), QStringLiteral("JV"));
}

void TestExportFlow::replacingAsksFirst()
{
    Session &s = *m_session;
    const QString out = s.path(QStringLiteral("rosters.csv"));
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
    old.close();
    s.ui.fileAnswers = {out};
    s.ui.answers = {SystemUi::No};
    s.trigger("fileExport");
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().text, out + QStringLiteral(" already exists. Replace it?"));
    QCOMPARE(s.ui.messages.front().defaultButton, int(SystemUi::No));
    QCOMPARE(fileBytes(out), QByteArray("old\n"));

    s.ui.fileAnswers = {out};
    s.ui.answers = {SystemUi::Yes};
    s.trigger("fileExport");
    QCOMPARE(s.ui.messages.size(), std::size_t(3));  // the question, then what was written
    QCOMPARE(rosterColumn(out).size(), 11);

    // The team file's own name gets the type's extension: the team file is never written over.
    const QByteArray team = fileBytes(s.path(QStringLiteral("team1.tvm")));
    s.ui.fileAnswers = {s.path(QStringLiteral("team1.tvm"))};
    s.trigger("fileExport");
    QCOMPARE(s.ui.messages.size(), std::size_t(4));  // no question: what was written alone
    QCOMPARE(s.ui.messages.back().text, QStringLiteral("Wrote 11 lineup rows of 3 rosters to ")
                                            + s.path(QStringLiteral("team1.tvm.csv")));
    QCOMPARE(fileBytes(s.path(QStringLiteral("team1.tvm"))), team);
    QCOMPARE(rosterColumn(s.path(QStringLiteral("team1.tvm.csv"))).size(), 11);
}

// The notice of what was written offers the folder beside OK (the default, so Enter and Escape
// just close it); Open Folder hands the folder to the desktop, and a desktop that shows none
// is told.
void TestExportFlow::whatWasWrittenAndItsFolder()
{
    Session &s = *m_session;
    const QString folder = s.path(QStringLiteral("season"));
    QVERIFY(QDir().mkpath(folder));
    const QString out = folder + QStringLiteral("/rosters.csv");
    s.ui.fileAnswers = {out};
    s.trigger("fileExport");
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    const auto &m = s.ui.messages.front();
    QCOMPARE(m.caption, QStringLiteral("Export Rosters"));
    QCOMPARE(m.icon, SystemUi::Icon::Information);
    QCOMPARE(m.buttons, SystemUi::Ok | SystemUi::OpenFolder);
    QCOMPARE(m.defaultButton, int(SystemUi::Ok));
    QVERIFY(s.ui.folders.isEmpty());

    QVERIFY(QFile::remove(out));
    s.ui.fileAnswers = {out};
    s.ui.answers = {SystemUi::OpenFolder};
    s.trigger("fileExport");
    QCOMPARE(s.ui.folders, QStringList{folder});
    QCOMPARE(s.ui.messages.size(), std::size_t(2));

    QVERIFY(QFile::remove(out));
    s.ui.fileAnswers = {out};
    s.ui.answers = {SystemUi::OpenFolder};
    s.ui.folderOpens = false;
    s.trigger("fileExport");
    QCOMPARE(s.ui.folders.size(), 2);
    QCOMPARE(s.ui.messages.size(), std::size_t(4));
    QCOMPARE(s.ui.messages.back().text,
             QStringLiteral("No program could show the folder ") + folder + QLatin1Char('.'));
    QCOMPARE(s.ui.messages.back().icon, SystemUi::Icon::Exclamation);
}

void TestExportFlow::aFailureIsTold()
{
    Session &s = *m_session;
    const QString out = s.path(QStringLiteral("gone/rosters.xlsx"));
    s.ui.fileAnswers = {out};
    s.trigger("fileExport");
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    const auto &m = s.ui.messages.front();
    QCOMPARE(m.caption, QStringLiteral("Export Rosters"));
    QCOMPARE(m.icon, SystemUi::Icon::Exclamation);
    QVERIFY2(m.text.startsWith(QStringLiteral("The rosters could not be exported: ") + out),
             qPrintable(m.text));
    QVERIFY(!QFile::exists(out));
}

TVM_GUI_TEST_MAIN(TestExportFlow, 1280, 1024)
#include "tst_exportflow.moc"
