// The team's scoring rules and marks in the whole program: the list's marker on rosters whose
// scores or lineups do not add up, Match > Scoring Rules stored in the team file (and nothing
// written for a file without rules until then), and a Copy saved unchanged pointed out once.
#include "support_app.h"

#include "browser/MatchList.h"
#include "browser/MatchTableModel.h"
#include "core/SystemUi.h"
#include "teamdata/DayNumber.h"
#include "teamdata/TeamFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

using namespace tvm;
using namespace tvm::test;

namespace {

QString latin(const char *t) { return QString::fromLatin1(t); }

// Varsity 9/5 saved as 3-0 while its games add up to 3-1; JV in order; Frosh with Maya Chen at
// Setter and Outside in game 1; Pool with a third game to 15 that only best of three allows.
std::vector<RosterContents> markedRosters()
{
    std::vector<RosterContents> r(4);
    r[0] = {latin("Varsity"), latin("Owls"), storedDate(latin("9/5/24")), latin("3-0"), latin("Win")};
    r[0].gameScores = QStringList{latin("25-20"), latin("20-25"), latin("25-23"), latin("25-19")};
    r[1] = {latin("JV"), latin("Hawks"), storedDate(latin("9/6/24")), latin("3-1"), latin("Win")};
    r[1].gameScores = r[0].gameScores;
    r[2] = {latin("Frosh"),
            latin("Eagles"),
            storedDate(latin("9/7/24")),
            QString(),
            QString(),
            0,
            QStringList{QString(), latin("Maya Chen"), QString(), latin("Maya Chen")}};
    r[3] = {latin("Pool"), latin("Bears"), storedDate(latin("9/8/24")), latin("2-1"), latin("Win")};
    r[3].gameScores = QStringList{latin("25-20"), latin("20-25"), latin("15-10")};
    return r;
}

// name -> marks and tool tip of its row in the list shown.
struct RowMarks
{
    int marks = 0;
    QString tip;
};
std::map<QString, RowMarks> listMarks(Session &s)
{
    std::map<QString, RowMarks> out;
    const QAbstractItemModel *m = s.list()->model();
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex first = m->index(row, 0);
        out[first.data().toString().trimmed()] = {first.data(MatchTableModel::MarksRole).toInt(),
                                                  m->index(row, 1).data(Qt::ToolTipRole).toString()};
    }
    return out;
}

bool hasRulesTable(const QString &path)
{
    sqlite3 *db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'TVM_RULES'", -1, &st, nullptr)
            == SQLITE_OK)
            found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

// The stored rules row as SQLite gives it: "kind games points deciding cap".
QString storedRules(const QString &path)
{
    sqlite3 *db = nullptr;
    QString row;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT KIND, GAMES, POINTS, DECIDINGPOINTS, CAP FROM TVM_RULES", -1, &st,
                               nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                row += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                for (int c = 1; c < 5; ++c)
                    row += QLatin1Char(' ') + QString::number(sqlite3_column_int(st, c));
                row += QLatin1Char(';');
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return row;
}

}  // namespace

class TestRulesFlows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listMarksWhatDoesNotAddUp()
    {
        Session s;
        const QString file = s.path(latin("team1.tvm"));
        QVERIFY(writeStampedTeamFile(file, markedRosters()));
        s.start();
        std::map<QString, RowMarks> rows = listMarks(s);
        QCOMPARE(rows.size(), std::size_t(4));
        QCOMPARE(rows[latin("Varsity")].marks, 1);  // the scores
        QVERIFY(rows[latin("Varsity")].tip.contains(latin("scores do not add up")));
        QCOMPARE(rows[latin("JV")].marks, 0);
        QVERIFY(rows[latin("JV")].tip.isEmpty());
        QCOMPARE(rows[latin("Frosh")].marks, 2);  // the lineup
        QVERIFY(rows[latin("Frosh")].tip.contains(latin("lineup")));
        QCOMPARE(rows[latin("Pool")].marks, 1);  // 15-10 is no third game of best of five
        // The column texts are the stored ones.
        QVERIFY(s.column(1).contains(latin("3-0")));
        s.exit();
        // A file of an earlier build keeps no rules until the coach sets them.
        QVERIFY(!hasRulesTable(file));
    }

    void scoringRulesStoredAndFollowed()
    {
        Session s;
        const QString file = s.path(latin("team1.tvm"));
        QVERIFY(writeStampedTeamFile(file, markedRosters()));
        s.start();

        // Rules that cannot be are refused with a word, and the window stays; Cancel keeps the old.
        QString refusal;
        s.modals.expect(latin("Scoring Rules"), [&](QWidget *w) {
            auto *kind = w->findChild<QComboBox *>(latin("kindBox"));
            kind->setCurrentIndex(3);  // custom
            w->findChild<QSpinBox *>(latin("decidingBox"))->setValue(30);
            clickButton(w, latin("okButton"));
            QVERIFY(w->isVisible());
            refusal = w->findChild<QLabel *>(latin("message"))->text();
            clickButton(w, latin("cancelButton"));
        });
        s.trigger("scoringRules");
        QVERIFY(s.modals.done());
        QVERIFY2(refusal.contains(latin("longer")), qPrintable(refusal));
        QVERIFY(!hasRulesTable(file));

        s.modals.expect(latin("Scoring Rules"), [&](QWidget *w) {
            auto *kind = w->findChild<QComboBox *>(latin("kindBox"));
            kind->setCurrentIndex(3);
            w->findChild<QSpinBox *>(latin("pointsBox"))->setValue(24);
            w->findChild<QCheckBox *>(latin("capCheck"))->setChecked(true);
            w->findChild<QSpinBox *>(latin("capBox"))->setValue(20);
            clickButton(w, latin("okButton"));
            refusal = w->findChild<QLabel *>(latin("message"))->text();
            w->findChild<QComboBox *>(latin("kindBox"))->setCurrentIndex(0);  // best of three
            clickButton(w, latin("okButton"));
        });
        s.trigger("scoringRules");
        QVERIFY(s.modals.done());
        QVERIFY2(refusal.contains(latin("below")), qPrintable(refusal));
        QCOMPARE(s.app->list().rules(), ScoringRules::bestOfThree());
        // The list follows the new rules at once: Pool's third game to 15 is fine now, and
        // Varsity's four games are more than best of three has.
        std::map<QString, RowMarks> rows = listMarks(s);
        QCOMPARE(rows[latin("Pool")].marks, 0);
        QCOMPARE(rows[latin("Varsity")].marks, 1);
        s.exit();
        QCOMPARE(storedRules(file), latin("best of three 3 25 15 0;"));
    }

    void storedRulesNotUsedAreToldOf()
    {
        Session s;
        const QString file = s.path(latin("team1.tvm"));
        QVERIFY(writeStampedTeamFile(file, markedRosters()));
        {
            // Rules another build might have stored: a deciding game longer than the others.
            ErrorState error;
            RosterRecord buffer{};
            TeamFile team(error, buffer);
            team.setName(file);
            QVERIFY(team.open());
            QVERIFY(team.replaceOwnTable(
                "TVM_RULES", {{QVariant(latin("custom")), QVariant(qlonglong(5)), QVariant(qlonglong(25)),
                               QVariant(qlonglong(30)), QVariant(qlonglong(0))}}));
            team.close();
        }
        s.start();
        bool told = false;
        for (const ScriptedSystemUi::Message &m : s.ui.messages)
            told = told || (m.caption == latin("Scoring Rules") && m.text.contains(latin("cannot be used")));
        QVERIFY(told);
        // The usual rules apply, and the stored row stays as it was until the coach sets rules.
        QCOMPARE(s.app->list().rules(), ScoringRules{});
        QCOMPARE(listMarks(s)[latin("Pool")].marks, 1);
        s.exit();
        QCOMPARE(storedRules(file), latin("custom 5 25 30 0;"));
    }

    void copySavedUnchangedIsPointedOutOnce()
    {
        Session s;
        const QString file = s.path(latin("team1.tvm"));
        QVERIFY(writeStampedTeamFile(file, {twoRosters().front()}));
        s.start();

        // Answered No, the form stays open with the copy; the next Save asks no more.
        s.ui.messages.clear();
        s.ui.answers = {SystemUi::No};
        bool openAfterNo = false;
        s.modals.expect(latin("Edit Game Roster"), [&](QWidget *form) {
            clickButton(form, latin("saveButton"));
            openAfterNo = form->isVisible();
            clickButton(form, latin("saveButton"));
        });
        s.trigger("rosterCopy");
        QVERIFY(s.modals.done());
        QVERIFY(openAfterNo);
        QCOMPARE(s.ui.messages.size(), std::size_t(1));
        const ScriptedSystemUi::Message &asked = s.ui.messages.front();
        QVERIFY2(asked.text.contains(latin("exact duplicate")), qPrintable(asked.text));
        QCOMPARE(asked.defaultButton, int(SystemUi::Yes));
        QCOMPARE(liveRosters(file).size(), std::size_t(2));

        // Changed before Save, a copy is no duplicate and nothing is asked.
        s.ui.messages.clear();
        s.modals.expect(latin("Edit Game Roster"), [&](QWidget *form) {
            auto *opponent = form->findChild<QWidget *>(latin("opponentEdit"));
            opponent->setFocus();
            QTest::keyClicks(opponent, latin(" II"));
            clickButton(form, latin("saveButton"));
        });
        s.trigger("rosterCopy");
        QVERIFY(s.modals.done());
        QVERIFY(s.ui.messages.empty());
        QCOMPARE(liveRosters(file).size(), std::size_t(3));
    }
};

TVM_GUI_TEST_MAIN(TestRulesFlows, 1600, 1000)
#include "tst_rulesflows.moc"
