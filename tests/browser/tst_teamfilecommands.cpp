// Start-up's choice of team file and the three file commands, with scripted file dialogs.

#include "support_browser.h"

#include "teamdata/Backups.h"

#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tvm;
using namespace tvm_test;

namespace {

QString titleFor(const QString &name)
{
    return MatchList::titleText() + QStringLiteral(" (") + name + QStringLiteral(")");
}

}  // namespace

class TestTeamFileCommands : public QObject
{
    Q_OBJECT

private:
    // Replaced by init for each test, which deletes the previous folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init()
    {
        // With no remembered name, startUp falls back to team1.tvm. Tests that need a remembered
        // file write the name themselves.
        QFile::remove(settings::iniPath());
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Makes the bare name team1.tvm resolve inside this test's folder.
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }

    void firstStartCreatesDefaultFile()
    {
        Fixture f;
        f.list.startUp();
        QVERIFY(f.list.files().madeDefaultFile());
        QCOMPARE(f.list.files().currentPath(), QStringLiteral("team1.tvm"));
        QCOMPARE(f.view.title, titleFor(QStringLiteral("team1.tvm")));
        QCOMPARE(settings::readCurrentFile(), path(QStringLiteral("team1.tvm")));  // by its absolute path
        QVERIFY(f.g.teamFile.isOpen());
        QVERIFY(f.list.allEntries().empty());
        QCOMPARE(f.view.tabs, strs({"ALL"}));
        QCOMPARE(f.list.order(), ListOrder::RosterName);
        QVERIFY(f.ui.messages.empty());
        f.g.teamFile.close();
        const auto records = readTeamFile(path(QStringLiteral("team1.tvm")));
        QCOMPARE(records.size(), std::size_t(1));
        QVERIFY(records.front().record.createdDate.get() > 0);
        QCOMPARE(records.front().record.changedTime.get(), records.front().record.createdTime.get());
    }

    void firstStartLoadsExistingDefaultFile()
    {
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        Fixture f;
        f.list.startUp();
        QVERIFY(!f.list.files().madeDefaultFile());
        QCOMPARE(names(f.list.allEntries()), (strs({"JV", "Varsity"})));
        QCOMPARE(readTeamFile(path(QStringLiteral("team1.tvm"))).size(), std::size_t(3));
    }

    // A default file that exists but does not open is never replaced.
    void firstStartKeepsUnreadableDefaultFile()
    {
        QFile junk(path(QStringLiteral("team1.tvm")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a team file, but the coach's");
        junk.close();
        Fixture f;
        f.list.startUp();
        QVERIFY(!f.list.files().madeDefaultFile());
        QCOMPARE(f.view.postedNewTeamFiles, 1);
        QVERIFY(!f.g.teamFile.isOpen());
        QVERIFY(junk.open(QIODevice::ReadOnly));
        QCOMPARE(junk.readAll(), QByteArray("not a team file, but the coach's"));
        QCOMPARE(settings::readCurrentFile(), QString());
    }

    void rememberedFileThatIsGone()
    {
        const QString gone = path(QStringLiteral("gone.tvm"));
        QVERIFY(settings::writeCurrentFile(gone));
        Fixture f;
        f.list.startUp();
        QCOMPARE(f.list.files().currentPath(), gone);
        QCOMPARE(f.view.title, titleFor(gone));
        QCOMPARE(f.view.postedNewTeamFiles, 1);
        QVERIFY(!f.list.files().madeDefaultFile());
        QVERIFY(!QFile::exists(gone));
        QVERIFY(!QFile::exists(path(QStringLiteral("team1.tvm"))));
        // Why comes first, before the Create dialog.
        QCOMPARE(f.captions(), strs({"Team File Not Opened"}));
        QVERIFY(f.ui.messages.front().text.contains(QStringLiteral("there is no file of that name")));
    }

    // A reload of bytes this run already listed to the end writes no settings; once the file
    // changed, its load is forgotten while under way and remembered after, as at the start,
    // and the settings file, which names it all along, is not rewritten for that either.
    void reloadWritesSettingsOnlyForChangedFile()
    {
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        Fixture f;
        f.list.startUp();
        // The settings file is replaced by each write: a link to it made before a load still
        // names the same file after it only when no write was made. The link lies beside the
        // settings file, on its file system (the scratch folder may be on another).
        const QString seen = settings::iniPath() + QStringLiteral(".seen");
        auto inode = [](const QString &name) {
            struct stat st
            {
            };
            return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_ino : 0;
        };
        // Whether the reload wrote the settings; empty when the link could not be made.
        auto reloadWrites = [&]() -> std::optional<bool> {
            QFile::remove(seen);
            if (::link(QFile::encodeName(settings::iniPath()).constData(),
                       QFile::encodeName(seen).constData())
                != 0)
                return std::nullopt;
            f.list.loadTeamFile();
            return inode(settings::iniPath()) != inode(seen);
        };
        const std::optional<bool> unchanged = reloadWrites();
        QVERIFY(unchanged.has_value());
        QVERIFY(!*unchanged);
        QCOMPARE(names(f.list.allEntries()), (strs({"JV", "Varsity"})));

        QFile team(path(QStringLiteral("team1.tvm")));
        QVERIFY(team.open(QIODevice::ReadWrite));
        QVERIFY(team.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
        team.close();
        QStringList whileLoading;
        f.list.setLoadProgress([&](std::int64_t done, std::int64_t) {
            if (done == 0)
                whileLoading << settings::readCurrentFile();
        });
        const std::optional<bool> changed = reloadWrites();
        QVERIFY(changed.has_value());
        QVERIFY(!*changed);
        QCOMPARE(whileLoading, QStringList{QString()});
        QFile::remove(seen);
        QCOMPARE(settings::readCurrentFile(), path(QStringLiteral("team1.tvm")));
        QVERIFY(f.ui.messages.empty());
    }

    // A run that ends in a load (killed, crashed) leaves the file forgotten for the next
    // start, which opens the default file; a load of it that ends names it again.
    void aLoadThatNeverEndedIsNotOpenedAgain()
    {
        const QString season = path(QStringLiteral("season.tvm"));
        QVERIFY(writeTeamFile(season, varsityAndJv()));
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        QVERIFY(settings::writeCurrentFile(season));
        settings::markLoading();  // as the load of season does at its start, before it died
        QCOMPARE(settings::readCurrentFile(), QString());
        {
            Fixture f;
            f.list.startUp();
            QCOMPARE(f.list.files().currentPath(), QStringLiteral("team1.tvm"));
        }
        QCOMPARE(settings::readCurrentFile(), path(QStringLiteral("team1.tvm")));
        Fixture again;
        again.list.files().startWith(season);
        again.list.startUp();
        QCOMPARE(again.list.files().currentPath(), season);
        QCOMPARE(settings::readCurrentFile(), season);
        QVERIFY(!QFile::exists(settings::iniPath() + QStringLiteral(".loading")));
    }

    void unwritableSettingsAreReported()
    {
        // A folder where the settings file should be: the name cannot be remembered.
        QVERIFY(QDir().mkpath(settings::iniPath()));
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        Fixture f;
        f.list.startUp();
        // Removed ahead of the result checks: a failed check returns from the test at once, and
        // init's QFile::remove does not delete a folder.
        QVERIFY(QDir().rmdir(settings::iniPath()));
        // QSettings keeps the name it could not write in its process-wide cache; a blank one
        // written over it leaves the next test without a remembered file.
        QVERIFY(settings::writeCurrentFile(QString()));
        QCOMPARE(f.captions(), QStringList{QStringLiteral("Can't Save Settings")});
        QVERIFY(f.ui.messages.front().text.contains(settings::iniPath()));
        // The load goes on all the same.
        QCOMPARE(f.list.allEntries().size(), std::size_t(2));
    }

    void newTeamFile()
    {
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        Fixture f;
        f.list.startUp();
        QCOMPARE(f.view.tabs.size(), 3);

        fileNew(f);  // cancelled: nothing changes
        QCOMPARE(f.ui.fileDialogs.size(), std::size_t(1));
        QVERIFY(f.ui.fileDialogs[0].save);
        QCOMPARE(f.ui.fileDialogs[0].title, QStringLiteral("Create a New Tavimar File"));
        QCOMPARE(f.ui.fileDialogs[0].initial, QStringLiteral("team1.tvm"));
        QCOMPARE(f.ui.fileDialogs[0].filter, QStringLiteral("Tavimar|*.tvm|ALL|*.*"));
        QCOMPARE(f.list.allEntries().size(), std::size_t(2));
        QVERIFY(f.g.teamFile.isOpen());

        QDir(m_dir->path()).mkdir(QStringLiteral("season2"));
        const QString chosen = path(QStringLiteral("season2/new.tvm"));
        f.ui.fileAnswers.push_back(chosen);
        fileNew(f);
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.list.files().currentPath(), chosen);
        QCOMPARE(f.view.title, titleFor(chosen));
        QCOMPARE(settings::readCurrentFile(), chosen);
        QVERIFY(f.list.allEntries().empty());
        QCOMPARE(f.view.tabs, strs({"ALL"}));
        QCOMPARE(f.g.playerNames.size(), 0);
        QCOMPARE(readTeamFile(chosen).size(), std::size_t(1));
        QCOMPARE(readTeamFile(path(QStringLiteral("team1.tvm"))).size(), std::size_t(3));
    }

    // A name typed without an extension gets the team file's, so the Create dialog's list of
    // team files shows the file; an extension the coach typed stays. Save As names its copy alike.
    void newFileNamesGetTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("made");
        QTest::newRow("no extension")
            << QStringLiteral("Lincoln Hawks 2026") << QStringLiteral("Lincoln Hawks 2026.tvm");
        QTest::newRow("the team file's") << QStringLiteral("spring.tvm") << QStringLiteral("spring.tvm");
        QTest::newRow("another, typed") << QStringLiteral("spring.db") << QStringLiteral("spring.db");
        QTest::newRow("a dot inside words")
            << QStringLiteral("Hawks vs. Eagles") << QStringLiteral("Hawks vs. Eagles.tvm");
        QTest::newRow("a dot at the end") << QStringLiteral("spring.") << QStringLiteral("spring.tvm");
    }
    void newFileNamesGetTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, made);
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        Fixture f;
        f.list.startUp();
        f.ui.fileAnswers.push_back(path(typed));
        fileNew(f);
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.list.files().currentPath(), path(made));
        QCOMPARE(readTeamFile(path(made)).size(), std::size_t(1));
        if (made != typed)
            QVERIFY(!QFileInfo::exists(path(typed)));

        // A file of the name it gets is asked about before it is replaced.
        const QString copy = QStringLiteral("copy of ") + typed;
        const QString copyMade = QStringLiteral("copy of ") + made;
        QVERIFY(writeTeamFile(path(copyMade), varsityAndJv()));
        f.ui.fileAnswers.push_back(path(copy));
        fileSaveAs(f);  // the question answered with its default, No
        QCOMPARE(f.captions(), strs({"Save Tavimar File As ..."}));
        QVERIFY2(f.ui.messages.front().text.startsWith(path(copyMade) + QStringLiteral(" already exists.")),
                 qPrintable(f.ui.messages.front().text));
        QCOMPARE(f.list.files().currentPath(), path(made));
        QCOMPARE(readTeamFile(path(copyMade)).size(), std::size_t(3));
    }

    void openExistingTeamFile()
    {
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        const QString other = path(QStringLiteral("other.tvm"));
        QVERIFY(writeTeamFile(other, {{QStringLiteral("Club"),
                                       QStringLiteral("Owls"),
                                       QStringLiteral("80005"),
                                       QStringLiteral("2-0"),
                                       {}}}));
        Fixture f;
        f.list.startUp();
        f.view.tab = 2;
        f.list.tabChange();
        QVERIFY(!f.list.activeIsAll());

        f.ui.fileAnswers.push_back(other);
        fileOpen(f);
        QCOMPARE(f.ui.fileDialogs.size(), std::size_t(1));
        QVERIFY(!f.ui.fileDialogs[0].save);
        QCOMPARE(f.ui.fileDialogs[0].title, QStringLiteral("Open a Different Tavimar File"));
        QCOMPARE(f.ui.fileDialogs[0].filter, QStringLiteral("Tavimar|*.tvm|ALL|*.*"));
        QCOMPARE(f.list.files().currentPath(), other);
        QCOMPARE(names(f.list.allEntries()), strs({"Club"}));
        QVERIFY(f.list.activeIsAll());
        QCOMPARE(f.view.tabs, (strs({"ALL", "Club"})));
        QCOMPARE(f.view.tab, 1);
        QCOMPARE(settings::readCurrentFile(), other);

        fileOpen(f);  // cancelled
        QCOMPARE(f.list.files().currentPath(), other);
        QVERIFY(f.g.teamFile.isOpen());
    }

    // The default file is named without a folder; the dialog moves the current directory,
    // and the copy must still come from the file that was loaded.
    void saveAsCopiesTheLoadedFile()
    {
        QVERIFY(writeTeamFile(path(QStringLiteral("team1.tvm")), varsityAndJv()));
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("copy.tvm"));
        Fixture f;
        f.list.startUp();
        const auto original = readTeamFile(path(QStringLiteral("team1.tvm")));

        f.ui.fileAnswers.push_back(copy);
        fileSaveAs(f);
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.ui.fileDialogs[0].title, QStringLiteral("Save Tavimar File As ..."));
        QVERIFY(f.ui.fileDialogs[0].initial.isEmpty());
        QCOMPARE(f.list.files().currentPath(), copy);
        QCOMPARE(f.view.title, titleFor(copy));
        QCOMPARE(settings::readCurrentFile(), copy);
        QCOMPARE(names(f.list.allEntries()), (strs({"JV", "Varsity"})));
        QCOMPARE(readTeamFile(copy).size(), original.size());
        QCOMPARE(readTeamFile(path(QStringLiteral("team1.tvm"))).size(), original.size());

        // The program works on the copy now: a save lands there only.
        f.view.row = 1;
        f.list.fetchSelected();
        f.g.record.matchScore.set(QStringLiteral("1-3"));
        QVERIFY(f.list.saveEdited());
        QCOMPARE(readTeamFile(copy).size(), original.size() + 1);
        QCOMPARE(readTeamFile(path(QStringLiteral("team1.tvm"))).size(), original.size());

        // The next Save As starts from the last name chosen.
        fileSaveAs(f);
        QCOMPARE(f.ui.fileDialogs[1].initial, copy);
    }

    void saveAsOntoTheOpenFileIsRefused()
    {
        const QString file = path(QStringLiteral("team1.tvm"));
        QVERIFY(writeTeamFile(file, varsityAndJv()));
        Fixture f;
        f.list.startUp();
        f.ui.fileAnswers.push_back(file);
        fileSaveAs(f);
        QCOMPARE(f.ui.messages.size(), std::size_t(1));
        QCOMPARE(f.ui.messages[0].caption, QStringLiteral("Save Tavimar File As ..."));
        QCOMPARE(f.ui.messages[0].icon, SystemUi::Icon::Exclamation);
        QVERIFY(f.g.teamFile.isOpen());
        QCOMPARE(f.list.files().currentPath(), QStringLiteral("team1.tvm"));
        QCOMPARE(f.list.allEntries().size(), std::size_t(2));
        QCOMPARE(readTeamFile(file).size(), std::size_t(3));
    }

    // Replacing through Save As: a link keeps pointing at the file, now the copy; a read-only
    // file is never replaced; the file replaced is in the backup folder, whole.
    void saveAsOverExistingFiles()
    {
        const QString file = path(QStringLiteral("team1.tvm"));
        QVERIFY(writeTeamFile(file, varsityAndJv()));
        const QString old = path(QStringLiteral("old.tvm"));
        QVERIFY(writeTeamFile(old, {{QStringLiteral("Old"),
                                     QStringLiteral("x"),
                                     QStringLiteral("80000"),
                                     QStringLiteral("1"),
                                     {}}}));
        const QString link = path(QStringLiteral("link.tvm"));
        QVERIFY(QFile::link(old, link));
        Fixture f;
        f.list.backups() = Backups(path(QStringLiteral("backups")));
        f.list.startUp();

        f.ui.fileAnswers.push_back(link);
        f.ui.answers.push_back(SystemUi::Yes);
        fileSaveAs(f);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), old);
        QCOMPARE(names(f.list.allEntries()), (strs({"JV", "Varsity"})));
        QCOMPARE(readTeamFile(old).size(), std::size_t(3));
        const QStringList moved =
            QDir(f.list.backups().folder()).entryList({QStringLiteral("old-*-replaced.tvm")});
        QCOMPARE(moved.size(), 1);
        QCOMPARE(readTeamFile(QDir(f.list.backups().folder()).filePath(moved.front())).size(),
                 std::size_t(2));

        const QString locked = path(QStringLiteral("locked.tvm"));
        QVERIFY(writeTeamFile(locked, {}));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        f.ui.messages.clear();
        f.ui.fileAnswers.push_back(locked);
        fileSaveAs(f);
        QCOMPARE(f.ui.messages.size(), std::size_t(1));
        QVERIFY(f.ui.messages.front().text.endsWith(QStringLiteral(" is read-only and is not replaced.")));
        QCOMPARE(readTeamFile(locked).size(), std::size_t(1));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void saveAsCopyFailureKeepsTheFile()
    {
        const QString file = path(QStringLiteral("team1.tvm"));
        QVERIFY(writeTeamFile(file, varsityAndJv()));
        Fixture f;
        f.list.startUp();
        // The target is a folder, so the copy fails; the dialog has moved the current
        // directory to its parent all the same.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("sub/copy.tvm")));
        const QString target = path(QStringLiteral("sub/copy.tvm"));
        f.ui.fileAnswers.push_back(target);
        fileSaveAs(f);
        // A folder is no team file to replace: refused before anything is copied.
        QCOMPARE(f.captions(), strs({"Save Tavimar File As ..."}));
        QVERIFY(f.ui.messages.front().text.endsWith(
            QStringLiteral(" is not a Tavimar team file and is not replaced.")));
        QCOMPARE(f.list.files().currentPath(), QStringLiteral("team1.tvm"));
        QCOMPARE(f.view.title, titleFor(QStringLiteral("team1.tvm")));
        QCOMPARE(settings::readCurrentFile(), path(QStringLiteral("team1.tvm")));  // by its absolute path
        QVERIFY(f.g.teamFile.isOpen());
        QCOMPARE(names(f.list.allEntries()), (strs({"JV", "Varsity"})));
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(QDir::currentPath(), path(QStringLiteral("sub")));
        QCOMPARE(f.view.postedNewTeamFiles, 0);
    }
};

QTEST_GUILESS_MAIN(TestTeamFileCommands)
#include "tst_teamfilecommands.moc"
