/*
 * Runs the whole program inside a test and checks what it leaves on disk. A Session moves the
 * process into a temporary folder, points the settings there and builds the Program; its helpers
 * then find actions, lists and tabs by object name. Modal windows block the code that opened them,
 * so ModalScript answers them from a timer, with actions that can use the form and button helpers.
 * The file helpers read the SQLite team file directly instead of through the program, so a test
 * compares stored bytes with what the window shows.
 */
#include "support_app.h"

#include "core/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

#include <cstring>

namespace tvm::test {

// Writes a small JSON screen description and names it in QT_QPA_PLATFORM, which Qt reads while the
// application object is built. Process id and size go into the file name, so tests running in
// parallel keep apart: process 4711 at 1024 by 768 gives tvm-screen-4711-1024x768.json.
void useOffscreenScreen(int width, int height)
{
    // Only the bare value matches, so another platform is left alone, and so is a value that
    // already carries a configfile.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString path = QDir::tempPath()
                         + QStringLiteral("/tvm-screen-%1-%2x%3.json")
                               .arg(QCoreApplication::applicationPid())
                               .arg(width)
                               .arg(height);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(QStringLiteral("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %1, "
                           "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(width)
                .arg(height)
                .toUtf8());
    // Closing flushes the text to disk before the variable tells Qt to read it.
    f.close();
    qputenv("QT_QPA_PLATFORM", QString(QStringLiteral("offscreen:configfile=") + path).toLocal8Bit());
}

bool writeStampedTeamFile(const QString &path, const std::vector<RosterContents> &rosters)
{
    return tvm_test::TeamFileBuilder(path).stampInOrder(70000, 100).add(rosters).write();
}

std::vector<RosterContents> twoRosters()
{
    return {
        {QStringLiteral("Delta"),
         QStringLiteral("Owls"),
         storedDate(QStringLiteral("3/5/24")),
         QStringLiteral("3-1"),
         QStringLiteral("Win"),
         0,
         {QStringLiteral("Ann")}},
        {QStringLiteral("Bravo"),
         QStringLiteral("Hawks"),
         storedDate(QStringLiteral("4/9/24")),
         QStringLiteral("1-3"),
         QStringLiteral("Loss"),
         0,
         {QStringLiteral("Bea")}},
    };
}

std::vector<RosterContents> threeRosters()
{
    std::vector<RosterContents> rosters = twoRosters();
    rosters.push_back({QStringLiteral("Bravo"),
                       QStringLiteral("Eagles"),
                       storedDate(QStringLiteral("5/1/24")),
                       QStringLiteral("3-0"),
                       QStringLiteral("Win"),
                       0,
                       {QStringLiteral("Ann")}});
    return rosters;
}

// A file that cannot be opened or queried gives an empty list, the same as a table without rows.
std::vector<Stored> readTeamFile(const QString &path)
{
    std::vector<Stored> out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT POSITION, RECORD FROM ORVANDE ORDER BY POSITION", -1, &st, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Stored s;
            s.position = sqlite3_column_int64(st, 0);
            const int size = sqlite3_column_bytes(st, 1);
            // A blob of another size is not copied, since it would not fill the record exactly.
            // The row is still listed, with its position and a default record, so later rows keep
            // their index.
            if (size == static_cast<int>(sizeof(RosterRecord)))
                std::memcpy(s.record.bytes(), sqlite3_column_blob(st, 1), sizeof(RosterRecord));
            out.push_back(s);
        }
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while a
    // statement is open. Finalizing null does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Starts at index 1 because the first physical record is the header, whose deleted field is 0 as
// well. An empty file skips the loop.
std::vector<Stored> liveRosters(const QString &path)
{
    std::vector<Stored> all = readTeamFile(path);
    std::vector<Stored> live;
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].record.deleted == 0)
            live.push_back(all[i]);
    return live;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sorting makes the result independent of the physical order of the records; duplicates stay.
QStringList opponents(const std::vector<Stored> &rosters)
{
    QStringList out;
    for (const Stored &r : rosters)
        out << r.record.opponent.get();
    out.sort();
    return out;
}

bool hasHeaderRecord(const QString &path)
{
    const std::vector<Stored> all = readTeamFile(path);
    if (all.empty())
        return false;
    const RosterRecord &h = all.front().record;
    return h.deleted == 0 && h.rosterName.isBlank() && h.date.isBlank() && h.createdDate.get() != 0;
}

// The timer keeps firing inside the nested event loop of a modal window, which is how a step runs
// while the code that opened the window is still waiting.
ModalScript::ModalScript()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start(5);
}

void ModalScript::expect(const QString &title, std::function<void(QWidget *)> action)
{
    m_steps.push_back({title, std::move(action)});
}

// Handles at most one window a tick. m_last keeps a window from using up a second step while it
// stays in front; as a QPointer it turns null when the window is destroyed, so a new one at the
// same address still counts.
void ModalScript::poll()
{
    QWidget *w = QApplication::activeModalWidget();
    if (w == nullptr || w == m_last)
        return;
    const QString title = w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle();
    if (!m_steps.empty() && m_steps.front().title == title) {
        m_last = w;
        seen << title;
        // The step is taken off the queue before its action runs: the action may open another
        // modal window, whose loop calls poll() again and must find the next step in front.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step.action(w);
        return;
    }
    // Windows no step waits for are noted once, so a test can see what else came up.
    if (!w->property("tvmSeen").toBool()) {
        w->setProperty("tvmSeen", true);
        seen << title;
    }
}

// Takes the first match and returns right after the click, which may close the window and
// invalidate the remaining pointers.
void clickButton(QWidget *w, const QString &name)
{
    const QList<QAbstractButton *> buttons = w->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (b->objectName() == name || text == name) {
            b->click();
            return;
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no button ") + name), __FILE__, __LINE__);
}

namespace {

// A null text leaves the entry as it is, while an empty but non-null one clears it. So a
// FormValues with just the score set changes just the score.
void setEntry(QWidget *form, const char *name, const QString &text)
{
    if (text.isNull())
        return;
    if (auto *edit = form->findChild<QLineEdit *>(QLatin1String(name))) {
        edit->setFocus();
        edit->setText(text);
        return;
    }
    if (auto *combo = form->findChild<QComboBox *>(QLatin1String(name))) {
        combo->setFocus();
        combo->setEditText(text);
        return;
    }
    QTest::qFail(name, __FILE__, __LINE__);
}

// The marker text makes a comparison fail visibly where an empty string could pass for an empty
// entry.
QString entryText(QWidget *form, const char *name)
{
    if (auto *edit = form->findChild<QLineEdit *>(QLatin1String(name)))
        return edit->text();
    if (auto *combo = form->findChild<QComboBox *>(QLatin1String(name)))
        return combo->currentText();
    return QStringLiteral("<missing>");
}

}  // namespace

void fillRosterForm(QWidget *form, const FormValues &v)
{
    setEntry(form, "rosterNameEdit", v.name);
    setEntry(form, "opponentEdit", v.opponent);
    setEntry(form, "dateEdit", v.date);
    setEntry(form, "matchScoreEdit", v.score);
    setEntry(form, "winLossEdit", v.winLoss);
    setEntry(form, "cell11", v.libero1);
}

FormValues readRosterForm(QWidget *form)
{
    // The order has to follow the declaration of FormValues, as the members are filled by
    // position.
    return {entryText(form, "rosterNameEdit"), entryText(form, "opponentEdit"), entryText(form, "dateEdit"),
            entryText(form, "matchScoreEdit"), entryText(form, "winLossEdit"),  entryText(form, "cell11")};
}

// Each visible control is compared with those placed before it, so an overlapping pair is reported
// once. Hidden ones are left out of the geometry checks.
QStringList misplacedControls(MainWindow &window)
{
    static const char *const kControls[] = {
        "listTitle",   "matchListView", "playerListTitle", "playerListView", "totalsLabel",
        "listByLabel", "byRosterName",  "byOpponent",      "byDate",         "newButton",
        "editButton",  "copyButton",    "deleteButton",    "teamPicture"};
    QWidget *central = window.centralWidget();
    QStringList bad;
    std::vector<std::pair<QString, QRect>> placed;
    for (const char *name : kControls) {
        auto *w = central->findChild<QWidget *>(QLatin1String(name));
        if (w == nullptr || !w->isVisible()) {
            bad << QLatin1String(name) + QStringLiteral(" hidden");
            continue;
        }
        const QRect r(w->mapTo(central, QPoint(0, 0)), w->size());
        if (!central->rect().contains(r))
            bad << QLatin1String(name) + QStringLiteral(" outside");
        // childAt() returns the innermost widget, for a list its viewport, so a descendant of the
        // control counts as the control itself.
        QWidget *hit = central->childAt(r.center());
        if (hit != w && !w->isAncestorOf(hit))
            bad << QLatin1String(name) + QStringLiteral(" covered by ")
                       + (hit ? hit->objectName() : QString());
        // Rectangles that merely touch pass: one at x 0 with width 10 covers 0 to 9 and does not
        // intersect one starting at 10.
        for (const auto &[other, rect] : placed)
            if (rect.intersects(r))
                bad << QLatin1String(name) + QStringLiteral(" overlaps ") + other;
        placed.emplace_back(QLatin1String(name), r);
    }
    return bad;
}

Session::Session() : m_oldDir(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
}

// The program has to go first: m_dir is declared after app and would otherwise be destroyed before
// it, deleting the folder under a running program.
Session::~Session()
{
    app.reset();
    QDir::setCurrent(m_oldDir);
}

QString Session::path(const QString &name) const { return m_dir.filePath(name); }

QString Session::settingsFile() const { return settings::iniPath(); }

// On failure QVERIFY2 marks the test failed but returns from this function alone; the calling test
// goes on.
void Session::remember(const QString &teamFile)
{
    QVERIFY2(settings::writeCurrentFile(teamFile),
             qPrintable(QStringLiteral("cannot write ") + settingsFile()));
}

QString Session::remembered() const { return settings::readCurrentFile(); }

// progressAfterMs is copied here, so set it before the call. On a second call the new Program is
// built before the assignment destroys the old one.
void Session::start(const QString &teamFile)
{
    Program::Options options;
    options.splashTimeoutMs = 150;
    options.teamFile = teamFile;
    options.progressAfterMs = progressAfterMs;
    app = std::make_unique<Program>(ui, options);
    app->start();
}

void Session::exit() { trigger("fileExit"); }

// This and the other window helpers need start() first, since window() goes through app, which is
// null until then.
QTreeView *Session::list() { return window().findChild<QTreeView *>(QStringLiteral("matchListView")); }

QTabWidget *Session::sheet() { return window().findChild<QTabWidget *>(QStringLiteral("nameTabs")); }

QStringList Session::tabs()
{
    QStringList out;
    QTabWidget *s = sheet();
    for (int i = 0; i < s->count(); ++i)
        out << s->tabText(i);
    return out;
}

QAction *Session::action(const char *name) { return window().findChild<QAction *>(QLatin1String(name)); }

void Session::trigger(const char *name)
{
    QAction *a = action(name);
    if (a == nullptr) {
        QTest::qFail(name, __FILE__, __LINE__);
        return;
    }
    a->trigger();
}

// Texts are trimmed, so padding around a cell does not matter in a comparison.
QStringList Session::column(int c)
{
    QStringList out;
    const QAbstractItemModel *m = list()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, c)).toString().trimmed();
    return out;
}

int Session::selectedRow() { return window().selectedRow(); }

}  // namespace tvm::test
