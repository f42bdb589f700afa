#pragma once

// Starting the whole program inside a test: a fresh working folder and settings folder,
// the scripted system UI, and the real main window driven through its controls.

#include "app/MainWindow.h"
#include "app/Program.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/RosterRecord.h"

#include <QAction>
#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QTabWidget;
class QTreeView;

namespace tvm::test {

// Gives the offscreen platform one screen of this size; call before the application exists.
void useOffscreenScreen(int width, int height);

using tvm_test::RosterContents;
using tvm_test::storedDate;

// One record as stored, read straight from the SQLite file (the header record included).
struct Stored
{
    std::int64_t position = 0;
    RosterRecord record{};
};

// A team file of the header record, then the rosters in the order given, each stamped well
// in the past (day 70000 on, one day and one tick a roster) so that anything the program
// stamps differs from them.
[[nodiscard]] bool writeStampedTeamFile(const QString &path, const std::vector<RosterContents> &rosters);

// The flows' rosters: "Delta" against the Owls on 3/5/24 (Ann) and "Bravo" against the Hawks on
// 4/9/24 (Bea); the three add a second "Bravo" against the Eagles on 5/1/24 (Ann).
std::vector<RosterContents> twoRosters();
std::vector<RosterContents> threeRosters();
// Every record of the file in physical order; the first is the header.
std::vector<Stored> readTeamFile(const QString &path);
// The live (not deleted) rosters, header left out.
std::vector<Stored> liveRosters(const QString &path);
// Header of the file: true when the first record is blank apart from its stamps.
bool hasHeaderRecord(const QString &path);
// The bytes of a file, empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// The rosters' opponents, sorted.
QStringList opponents(const std::vector<Stored> &rosters);

// The modal windows a test step expects, in order. Each expectation waits for a modal
// window with its title and runs its action on it; modal windows with other titles (the
// splash) are left alone.
class ModalScript final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalScript)
public:
    ModalScript();
    void expect(const QString &title, std::function<void(QWidget *)> action);
    bool done() const { return m_steps.empty(); }
    QStringList seen;  // titles of the windows acted on, in order
    void clear() { m_steps.clear(); }

private:
    void poll();
    struct Step
    {
        QString title;
        std::function<void(QWidget *)> action;
    };
    std::deque<Step> m_steps;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Clicks the button of window w whose objectName or text (ampersands left out) is name.
void clickButton(QWidget *w, const QString &name);
// Fills the header entries of the roster form and leaves it with Save (or Cancel).
struct FormValues
{
    QString name, opponent, date, score, winLoss, libero1;
};
void fillRosterForm(QWidget *form, const FormValues &values);
// Reads the texts of the roster form's header entries.
FormValues readRosterForm(QWidget *form);

// The main window's controls (objectNames) that are hidden, fall outside the working area,
// are covered at their centre by another control, or overlap another control.
QStringList misplacedControls(MainWindow &window);

class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QString path(const QString &name) const;  // in the working folder
    void remember(const QString &teamFile);   // writes tvm.INI's rskfile
    QString remembered() const;               // reads it back ("" when absent)
    QString settingsFile() const;

    // The start-up (splash shortened), with teamFile as on the command line when one is
    // given; returns when the main window takes events.
    void start(const QString &teamFile = QString());
    // Exit through the menu, as the user would end the run.
    void exit();

    int progressAfterMs = 500;  // the start-up's: a load this long shows its progress
    ScriptedSystemUi ui;
    ModalScript modals;
    std::unique_ptr<Program> app;

    MainWindow &window() { return app->window(); }
    QTreeView *list();
    QTabWidget *sheet();
    QStringList tabs();
    QAction *action(const char *name);
    void trigger(const char *name);  // a menu item
    QStringList column(int column);  // texts of one list column, top to bottom
    int selectedRow();               // 1-based, 0 = none

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

}  // namespace tvm::test

// A test main whose offscreen screen has the given size (the start-up lays the window out
// by the maximised window's size).
#define TVM_GUI_TEST_MAIN(TestClass, width, height)                                                          \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        tvm::test::useOffscreenScreen(width, height);                                                        \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
