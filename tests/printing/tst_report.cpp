// The roster report run the way the main window runs it: the team file open, the selected
// roster in the buffer, the progress window and the preview on screen, the pages printed
// to a PDF file through the scripted print dialog.

#include "printing/ProgressWindow.h"
#include "printing/RosterSheetReport.h"

#include "report/PageImage.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/DayNumber.h"
#include "teamdata/TeamFile.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

using namespace tvm;
using namespace tvm_test;

namespace {

// A roster of the report tests: the opponent names it, its libero and its first game.
RosterContents roster(const QString &opponent, std::optional<QDate> date, std::uint8_t deleted = 0)
{
    RosterContents r;
    r.name = QStringLiteral("Varsity");
    r.opponent = opponent;
    r.date = date ? storedDate(*date) : QString();
    r.deleted = deleted;
    r.players = {opponent + QStringLiteral(" libero")};
    r.gameScores = {QStringLiteral("25-20")};
    return r;
}

// The bytes a text leaves in a page image: recorded strings are stored as UTF-16.
QByteArray recorded(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

template <typename W>
W *visibleTopLevel(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<W *>(w); t && t->isVisible() && t->windowTitle() == title)
            return t;
    }
    return nullptr;
}

// What the preview saw of one run.
struct PreviewSeen
{
    int calls = 0;
    QStringList files;
    std::vector<QByteArray> pages;  // the page images' bytes
    std::vector<QRect> pageRects;   // their page rectangles, as loaded (empty: unreadable)
    bool progressStillShown = false;
};

}  // namespace

class ReportTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedSystemUi> m_ui;
    // The team file as the main window holds it: its outcome, its record buffer, the file.
    struct Team
    {
        ErrorState error;
        RosterRecord record{};
        TeamFile file{error, record};
    };
    std::unique_ptr<Team> m_team;
    ReportPreviewHook m_preview;  // empty: the real preview
    std::vector<std::int64_t> m_positions;
    QString m_pdf;

    // The team file as the main window leaves it: open, not counted, header first.
    void openTeamFile(const std::vector<RosterContents> &rosters)
    {
        const QString teamFile = m_dir->filePath(QStringLiteral("team1.tvm"));
        TeamFileBuilder builder(teamFile);
        QVERIFY(builder.add(rosters).write());
        m_positions = builder.positions();
        m_team->file.setName(teamFile);
        QVERIFY(m_team->file.open());
    }

    void select(int index) { QVERIFY(m_team->file.get(m_positions.at(std::size_t(index)))); }

    // The report as the main window runs it: for the selected roster's date.
    bool printSelectedDate()
    {
        return printRosterSheets(*m_ui, m_team->error, m_team->file, m_team->file.record().date.get(),
                                 m_preview);
    }

    // Replaces the preview: records what it was given and answers Print (1) or not (2).
    PreviewSeen *stubPreview(int answer)
    {
        auto seen = std::make_shared<PreviewSeen>();
        m_preview = [seen, answer](const QStringList &queue) {
            ++seen->calls;
            seen->files = queue;
            for (const QString &f : queue) {
                QFile file(f);
                seen->pages.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
                PageImage image;
                seen->pageRects.push_back(image.load(f) ? image.pageRect() : QRect());
            }
            seen->progressStillShown = visibleTopLevel<ProgressWindow>(QStringLiteral("Generating Report"))
                                       != nullptr;
            return answer == 1;
        };
        m_seen = seen;
        return seen.get();
    }
    std::shared_ptr<PreviewSeen> m_seen;

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui = std::make_unique<ScriptedSystemUi>();
        m_team = std::make_unique<Team>();
        m_preview = nullptr;
        m_pdf = m_dir->filePath(QStringLiteral("out.pdf"));
        m_ui->printToPdf = m_pdf;
    }

    void cleanup()
    {
        m_seen.reset();
        m_preview = nullptr;
        m_team.reset();
        m_ui.reset();
        m_dir.reset();
    }

    // Every roster with the selected roster's date, one page each, in key order.
    void printsTheRostersOfTheSelectedDate_data()
    {
        QTest::addColumn<bool>("withRosters");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("date");
        const QStringList twoOfOneDate{QStringLiteral("Eagles"), QStringLiteral("Hawks")};
        QTest::newRow("first of two sharing a date")
            << true << 0 << twoOfOneDate << QStringLiteral("05/01/24");
        QTest::newRow("second of two sharing a date")
            << true << 1 << twoOfOneDate << QStringLiteral("05/01/24");
        QTest::newRow("a date of its own")
            << true << 2 << QStringList{QStringLiteral("Owls")} << QStringLiteral("05/08/24");
        QTest::newRow("no date") << true << 3 << QStringList{} << QString();
        QTest::newRow("no rosters at all") << false << -1 << QStringList{} << QString();
    }

    void printsTheRostersOfTheSelectedDate()
    {
        QFETCH(bool, withRosters);
        QFETCH(int, selected);
        QFETCH(QStringList, pages);
        QFETCH(QString, date);

        const QDate may1(2024, 5, 1);
        std::vector<RosterContents> rosters;
        if (withRosters) {
            rosters = {roster(QStringLiteral("Eagles"), may1), roster(QStringLiteral("Hawks"), may1),
                       roster(QStringLiteral("Owls"), QDate(2024, 5, 8)),
                       roster(QStringLiteral("Larks"), std::nullopt)};
        }
        openTeamFile(rosters);
        if (selected >= 0) {
            select(selected);
        } else {
            // A stale buffer naming a date the empty file does not hold.
            m_team->record.clear();
            m_team->record.date.set(QString::number(dayNumber(may1)));
        }
        PreviewSeen *seen = stubPreview(1);

        const bool rendered = printSelectedDate();

        QCOMPARE(m_team->file.useCount, 0);
        QVERIFY(!m_team->file.isOpen());  // the caller loads the file again
        QVERIFY(!visibleTopLevel<ProgressWindow>(QStringLiteral("Generating Report")));
        QVERIFY(m_ui->messages.empty());

        if (pages.isEmpty()) {
            QCOMPARE(seen->calls, 0);
            QCOMPARE(m_ui->printDialogs, 0);
            QVERIFY(!QFileInfo::exists(m_pdf));
            QVERIFY(!rendered);
            return;
        }
        QCOMPARE(seen->calls, 1);
        QVERIFY(!seen->progressStillShown);
        QCOMPARE(seen->files.size(), pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QByteArray &image = seen->pages.at(std::size_t(i));
            QVERIFY2(image.contains(recorded(pages.at(i))), qPrintable(pages.at(i)));
            QVERIFY(image.contains(recorded(QStringLiteral("Page %1").arg(i + 1, 4))));
            QVERIFY(image.contains(recorded(date)));
            QVERIFY(seen->files.at(i).size() <= 80);
            QVERIFY2(!QFileInfo::exists(seen->files.at(i)), "page images outlive the report");
            QCOMPARE(seen->pageRects.at(std::size_t(i)), QRect(0, 0, 8500, 11000));
        }
        QCOMPARE(m_ui->printDialogs, 1);
        QCOMPARE(pdfPageCount(m_pdf), int(pages.size()));
        QVERIFY(rendered);
    }

    // Deleted rosters and the superseded copies a save leaves behind keep their dates until
    // the next purge; they are not printed.
    void leavesOutDeletedAndSupersededRosters()
    {
        const QDate d(2024, 9, 14);
        openTeamFile({roster(QStringLiteral("Old copy"), d, 1), roster(QStringLiteral("Current"), d, 0),
                      roster(QStringLiteral("Gone"), d, 1)});
        select(1);
        PreviewSeen *seen = stubPreview(2);

        printSelectedDate();

        QCOMPARE(seen->calls, 1);
        QCOMPARE(seen->pages.size(), std::size_t(1));
        QVERIFY(seen->pages.front().contains(recorded(QStringLiteral("Current"))));
    }

    // One percent for every five rosters fetched, the first fetch included; three batches of
    // 25 for 60 rosters.
    void progressFollowsTheFetches_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("text");
        QTest::newRow("4 rosters") << 4 << 0 << QStringLiteral("0% Completed");
        QTest::newRow("5 rosters") << 5 << 1 << QStringLiteral("  1% Completed");
        QTest::newRow("60 rosters") << 60 << 12 << QStringLiteral(" 12% Completed");
    }

    void progressFollowsTheFetches()
    {
        QFETCH(int, count);
        QFETCH(int, percent);
        QFETCH(QString, text);
        std::vector<RosterContents> rosters;
        rosters.reserve(count);
        for (int i = 0; i < count; ++i)
            rosters.push_back(roster(QStringLiteral("Team %1").arg(i + 1), QDate(2023, 10, 2)));
        openTeamFile(rosters);
        select(0);
        PreviewSeen *seen = stubPreview(2);

        struct AtClose
        {
            bool seenOpen = false;
            QString title, userText, openText, closeText;
            int openValue = -1, closeValue = -1, min = -1, max = -1;
            Qt::WindowFlags flags;
            QSize size, expectedSize;
        } at;
        QTimer::singleShot(0, this, [&at] {
            auto *w = visibleTopLevel<ProgressWindow>(QStringLiteral("Generating Report"));
            if (!w)
                return;
            at.seenOpen = true;
            at.title = w->windowTitle();
            at.userText = w->userText->text();
            at.openText = w->percentText->text();
            at.openValue = w->progressBar->value();
            at.min = w->progressBar->minimum();
            at.max = w->progressBar->maximum();
            at.flags = w->windowFlags();
            at.size = w->size();
            const DialogUnits du(w->font());
            at.expectedSize = QSize(du.x(142), du.y(59));
            QObject::connect(w, &QDialog::finished, w, [&at, w] {
                at.closeText = w->percentText->text();
                at.closeValue = w->progressBar->value();
            });
        });

        const bool rendered = printSelectedDate();

        QVERIFY(at.seenOpen);
        QCOMPARE(at.title, QStringLiteral("Generating Report"));
        QCOMPARE(at.userText, QString());
        QCOMPARE(at.openText, QStringLiteral("0% Completed"));
        QCOMPARE(at.openValue, 0);
        QCOMPARE(at.min, 0);
        QCOMPARE(at.max, 100);
        QVERIFY(!(at.flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(at.flags & Qt::WindowSystemMenuHint));
        QCOMPARE(at.size, at.expectedSize);
        QCOMPARE(at.closeValue, percent);
        QCOMPARE(at.closeText, text);
        QCOMPARE(seen->pages.size(), std::size_t(count));
        QVERIFY(seen->pages.back().contains(recorded(QStringLiteral("Page %1").arg(count, 4))));
        QVERIFY(rendered);
    }

    // Cancel after the window opened (first fetch done, report open), before the first
    // timer event: nothing shown, nothing printed.
    void cancelBeforeTheFirstTimerPrintsNothing()
    {
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1)),
                      roster(QStringLiteral("Hawks"), QDate(2024, 5, 1))});
        select(0);
        PreviewSeen *seen = stubPreview(1);
        bool pressed = false;
        QTimer::singleShot(0, this, [&pressed] {
            auto *w = visibleTopLevel<ProgressWindow>(QStringLiteral("Generating Report"));
            if (!w)
                return;
            // Connected after the report's own handler, so it runs after it.
            QObject::connect(w, &ProgressWindow::opened, w, [w, &pressed] {
                pressed = true;
                QTest::mouseClick(w->cancelButton, Qt::LeftButton);
            });
        });

        const bool rendered = printSelectedDate();

        QVERIFY(pressed);
        QCOMPARE(seen->calls, 0);
        QCOMPARE(m_ui->printDialogs, 0);
        QVERIFY(!QFileInfo::exists(m_pdf));
        QVERIFY(!rendered);
        QCOMPARE(m_team->file.useCount, 0);
        QVERIFY(!m_team->file.isOpen());
    }

    // The preview's answer decides the printing, not what the report answers afterwards.
    void leavingThePreviewPrintsNothing()
    {
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1))});
        select(0);
        PreviewSeen *seen = stubPreview(2);

        const bool rendered = printSelectedDate();

        QCOMPARE(seen->calls, 1);
        QCOMPARE(m_ui->printDialogs, 0);
        QVERIFY(!QFileInfo::exists(m_pdf));
        QVERIFY(rendered);
    }

    // A cancelled print dialog prints nothing and is no error.
    void cancellingThePrintDialogPrintsNothing()
    {
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1))});
        select(0);
        m_ui->printToPdf.clear();
        stubPreview(1);

        const bool rendered = printSelectedDate();

        QCOMPARE(m_ui->printDialogs, 1);
        QVERIFY(m_ui->messages.empty());
        QVERIFY(rendered);
    }

    // A printer that cannot write its output is reported, not taken for success.
    void aFailingPrinterIsReported()
    {
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1))});
        select(0);
        m_ui->printToPdf = m_dir->filePath(QStringLiteral("no such folder/out.pdf"));
        stubPreview(1);

        printSelectedDate();

        QCOMPARE(m_ui->printDialogs, 1);
        QCOMPARE(m_ui->messages.size(), std::size_t(1));
        QCOMPARE(m_ui->messages.front().caption, QStringLiteral("Print Error"));
    }

    // A caller that already has the file in use keeps it: the report neither opens nor
    // closes it, and the count is back where it was.
    void aCountedFileStaysOpen()
    {
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1))});
        select(0);
        m_team->file.useCount = 1;
        PreviewSeen *seen = stubPreview(2);

        printSelectedDate();

        QCOMPARE(seen->calls, 1);
        QCOMPARE(m_team->file.useCount, 1);
        QVERIFY(m_team->file.isOpen());
    }

    // Twice in a row: each run opens the file through the check and closes it again.
    void runsTwiceInARow()
    {
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1))});
        select(0);
        PreviewSeen *seen = stubPreview(2);
        printSelectedDate();
        QVERIFY(!m_team->file.isOpen());
        // The main window loads the file again and reselects the roster.
        QVERIFY(m_team->file.open());
        select(0);
        printSelectedDate();
        QCOMPARE(seen->calls, 2);
        QCOMPARE(m_team->file.useCount, 0);
        QVERIFY(!m_team->file.isOpen());
        QVERIFY(m_ui->messages.empty());
    }

    // A file that is counted as in use but not open: the view cannot be opened (warning 36),
    // the first read fails (warning 35 for "Orvande"), the report goes on and ends
    // with nothing printed.
    void aFileThatIsNotOpenGivesTheViewAndFetchWarnings()
    {
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1))});
        select(0);
        m_team->file.close();
        m_team->file.useCount = 1;
        PreviewSeen *seen = stubPreview(1);

        const bool rendered = printSelectedDate();

        QCOMPARE(m_ui->messages.size(), std::size_t(2));
        QCOMPARE(m_ui->messages.at(0).caption, QStringLiteral("View Open Error"));
        QCOMPARE(m_ui->messages.at(1).caption, QStringLiteral("Record Retrieval Error"));
        QVERIFY(m_ui->messages.at(1).text.contains(QStringLiteral("Orvande")));
        QCOMPARE(seen->calls, 0);
        QVERIFY(!rendered);
        QCOMPARE(m_team->file.useCount, 1);
    }

    // The real preview window, answered through its File menu.
    void throughTheRealPreview_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("printedPages");
        QTest::newRow("Print") << QStringLiteral("printAction") << 2;
        QTest::newRow("Exit") << QStringLiteral("exitAction") << 0;
    }

    void throughTheRealPreview()
    {
        QFETCH(QString, action);
        QFETCH(int, printedPages);
        openTeamFile({roster(QStringLiteral("Eagles"), QDate(2024, 5, 1)),
                      roster(QStringLiteral("Hawks"), QDate(2024, 5, 1))});
        select(1);
        bool triggered = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *preview = visibleTopLevel<QWidget>(QStringLiteral("Report Preview"));
            if (!preview || triggered)
                return;
            if (auto *a = preview->findChild<QAction *>(action)) {
                triggered = true;
                a->trigger();
            }
        });
        poll.start();

        const bool rendered = printSelectedDate();
        poll.stop();

        QVERIFY(triggered);
        QVERIFY(rendered);
        if (printedPages == 0) {
            QCOMPARE(m_ui->printDialogs, 0);
            QVERIFY(!QFileInfo::exists(m_pdf));
        } else {
            QCOMPARE(pdfPageCount(m_pdf), printedPages);
        }
    }
};

QTEST_MAIN(ReportTest)
#include "tst_report.moc"
