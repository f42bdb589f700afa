// Ending the program with SIGTERM, SIGINT or SIGHUP: a child process that runs the program
// is signalled with the report preview or the roster form open, and the test looks at what
// it left: its exit, the temporary folder, the team file.
#include "support_app.h"

#include "report/PageFolder.h"
#include "teamdata/TeamFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <map>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tvm;
using namespace tvm::test;

namespace {

const QString kHelper = QStringLiteral(TVM_SIGNAL_HELPER);
const QString kProgram = QStringLiteral(TVM_PROGRAM);

// A child process whose standard output the test reads and whose end it waits for with
// the status as waitpid() gives it. One still running at the end is killed.
class Child
{
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            (void)waitForEnd(10000);
        }
        if (m_out >= 0)
            ::close(m_out);
    }

    bool start(const QString &program, const QStringList &arguments,
               const std::map<QString, QString> &overrides)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : overrides)
            env.insert(name, value);
        std::vector<QByteArray> strings;
        strings.push_back(QFile::encodeName(program));
        for (const QString &a : arguments)
            strings.push_back(a.toLocal8Bit());
        const std::size_t argCount = strings.size();
        for (const QString &entry : env.toStringList())
            strings.push_back(entry.toLocal8Bit());
        std::vector<char *> argv, envp;
        for (std::size_t i = 0; i < strings.size(); ++i)
            (i < argCount ? argv : envp).push_back(strings[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // A test run in the background inherits SIGINT ignored, which the program keeps so.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGHUP);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
        if (rc != 0)
            m_pid = 0;
        return rc == 0;
    }

    // True once the child has printed line; false at its end or after ms.
    bool waitForLine(const QByteArray &line, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_output.split('\n').contains(line)) {
            const qint64 left = ms - timer.elapsed();
            pollfd p{m_out, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            char buffer[256];
            const ssize_t got = ::read(m_out, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            m_output.append(buffer, static_cast<int>(got));
        }
        return true;
    }

    bool send(int signalNumber) const { return m_pid > 0 && ::kill(m_pid, signalNumber) == 0; }

    // The waitpid() status, or nothing when the child has not ended within ms.
    std::optional<int> waitForEnd(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_pid > 0) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_pid = 0;
                return status;
            }
            if (done < 0 || timer.elapsed() > ms)
                break;
            QTest::qSleep(10);
        }
        return std::nullopt;
    }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    QByteArray m_output;
};

QString describe(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    if (WIFEXITED(status))
        return QStringLiteral("exited with %1").arg(WEXITSTATUS(status));
    return QStringLiteral("status %1").arg(status);
}

// The page folders under folder, by name.
QStringList pageFolders(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("tvm-report-*")},
                                               QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Every stored record's bytes, header first; what the team file holds as a whole.
QList<QByteArray> contents(const QString &teamFile)
{
    QList<QByteArray> out;
    for (const Stored &s : readTeamFile(teamFile))
        out << QByteArray(reinterpret_cast<const char *>(s.record.bytes()), sizeof(RosterRecord));
    return out;
}

// The number of records as the program's file layer counts them; -1 when it cannot open it.
std::int64_t countThroughFileLayer(const QString &teamFile)
{
    ErrorState error;
    RosterRecord buffer{};
    TeamFile file(error, buffer);
    file.setName(teamFile);
    if (!file.open(OpenMode::ReadOnly | OpenMode::DenyNone))
        return -1;
    const std::int64_t n = file.records();
    file.close();
    return n;
}

}  // namespace

class TestSignalExit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void signalWithWindowOpen_data();
    void signalWithWindowOpen();
    void staleFoldersOfDeadRunsGoAtStart();

private:
    // A run of the helper in mode on teamFile (by default the test's), with the temporary
    // folder and settings of this test; true once its window is up.
    bool startHelper(Child &child, const char *mode, const QString &teamFile = QString());
    std::map<QString, QString> environment() const;

    std::optional<QTemporaryDir> m_dir;   // the team file and the settings
    std::optional<QTemporaryDir> m_temp;  // the children's temporary folder
    QString m_teamFile;
};

void TestSignalExit::init()
{
    m_dir.emplace();
    // The page folder's names must stay short; a long system temporary folder would send the
    // children's page folders to /tmp, out of the test's sight.
    m_temp.emplace(QStringLiteral("/tmp/tvm-sig-XXXXXX"));
    QVERIFY(m_dir->isValid() && m_temp->isValid());
    m_teamFile = m_dir->filePath(QStringLiteral("team.tvm"));
    // Thirty rosters of one date fill several pages of the report.
    std::vector<RosterContents> rosters;
    rosters.reserve(30);
    for (int i = 0; i < 30; ++i)
        rosters.push_back({QStringLiteral("Match %1").arg(i),
                           QStringLiteral("Opponent %1").arg(i),
                           storedDate(QStringLiteral("3/5/24")),
                           QStringLiteral("3-1"),
                           QStringLiteral("Win"),
                           0,
                           {QStringLiteral("Ann"), QStringLiteral("Bea")}});
    QVERIFY(writeStampedTeamFile(m_teamFile, rosters));
}

std::map<QString, QString> TestSignalExit::environment() const
{
    return {{QStringLiteral("TMPDIR"), m_temp->path()},
            {QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config"))},
            {QStringLiteral("HOME"), m_dir->path()}};
}

bool TestSignalExit::startHelper(Child &child, const char *mode, const QString &teamFile)
{
    return child.start(kHelper, {QLatin1String(mode), teamFile.isEmpty() ? m_teamFile : teamFile},
                       environment())
           && child.waitForLine("ready", 60000);
}

void TestSignalExit::signalWithWindowOpen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("preview, SIGTERM") << QStringLiteral("preview") << SIGTERM;
    QTest::newRow("preview, SIGINT") << QStringLiteral("preview") << SIGINT;
    QTest::newRow("preview, SIGHUP") << QStringLiteral("preview") << SIGHUP;
    QTest::newRow("form with edits, SIGTERM") << QStringLiteral("form") << SIGTERM;
}

void TestSignalExit::signalWithWindowOpen()
{
    QFETCH(QString, mode);
    QFETCH(int, signalNumber);
    const QList<QByteArray> before = contents(m_teamFile);
    QCOMPARE(before.size(), 31);

    Child child;
    QVERIFY2(startHelper(child, qPrintable(mode)), "the window never came up");
    if (mode == QLatin1String("preview")) {
        const QStringList folders = pageFolders(m_temp->path());
        QCOMPARE(folders.size(), 1);
        QVERIFY(!QDir(m_temp->filePath(folders.first())).entryList({QStringLiteral("*.pgi")}).isEmpty());
    }
    QVERIFY(child.send(signalNumber));
    const std::optional<int> status = child.waitForEnd(60000);
    QVERIFY2(status.has_value(), "still running after the signal");
    QVERIFY2(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber, qPrintable(describe(*status)));

    QCOMPARE(pageFolders(m_temp->path()), QStringList());
    // Nothing of the form was saved, nothing half written: the file is as it was, and the
    // program's own file layer opens it and finds every record.
    QCOMPARE(contents(m_teamFile), before);
    QCOMPARE(countThroughFileLayer(m_teamFile), std::int64_t(31));
}

void TestSignalExit::staleFoldersOfDeadRunsGoAtStart()
{
    // A run that is alive, one killed the one way that leaves no chance to clean up, and a
    // folder of the same name pattern that the program did not make.
    Child live;
    QVERIFY(startHelper(live, "preview"));
    const QStringList liveFolders = pageFolders(m_temp->path());
    QCOMPARE(liveFolders.size(), 1);
    {
        // A file of its own: the living run keeps others from writing to the test's.
        const QString second = m_dir->filePath(QStringLiteral("second.tvm"));
        QVERIFY(QFile::copy(m_teamFile, second));
        Child killed;
        QVERIFY(startHelper(killed, "preview", second));
        QVERIFY(killed.send(SIGKILL));
        QVERIFY(killed.waitForEnd(60000).has_value());
    }
    QCOMPARE(pageFolders(m_temp->path()).size(), 2);
    const QString foreign = QStringLiteral("tvm-report-notours");
    QVERIFY(QDir(m_temp->path()).mkdir(foreign));

    // The real program's start-up clears the killed run's folder and nothing else.
    Child program;
    QVERIFY(program.start(kProgram, {}, environment()));
    QStringList expected{liveFolders.first(), foreign};
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(pageFolders(m_temp->path()), expected, 60000);
    QVERIFY(program.send(SIGTERM));
    const std::optional<int> status = program.waitForEnd(60000);
    QVERIFY(status.has_value());
    QVERIFY2(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM, qPrintable(describe(*status)));

    // The living run still has its pages, and takes them along at its end.
    QVERIFY(!QDir(m_temp->filePath(liveFolders.first())).entryList({QStringLiteral("*.pgi")}).isEmpty());
    QVERIFY(live.send(SIGTERM));
    QVERIFY(live.waitForEnd(60000).has_value());
    QCOMPARE(pageFolders(m_temp->path()), QStringList{foreign});
}

QTEST_GUILESS_MAIN(TestSignalExit)
#include "tst_signalexit.moc"
