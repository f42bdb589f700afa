#include "support/ScriptedSystemUi.h"
#include "ui/QtSystemUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace tvm;
using Icon = SystemUi::Icon;

Q_DECLARE_METATYPE(tvm::SystemUi::Icon)

namespace {

constexpr int Ok = SystemUi::Ok;
constexpr int Yes = SystemUi::Yes;
constexpr int No = SystemUi::No;
constexpr int Retry = SystemUi::Retry;
constexpr int Cancel = SystemUi::Cancel;
constexpr int OpenFolder = SystemUi::OpenFolder;

// Runs act on the next modal window once the caller's dialog is up; gives up after about
// five seconds, so a window that never comes fails the test instead of hanging it.
void whenModal(std::function<void(QWidget *)> act, int triesLeft = 500)
{
    QTimer::singleShot(10, qApp, [act = std::move(act), triesLeft] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            if (triesLeft > 0)
                whenModal(act, triesLeft - 1);  // not shown yet
            return;
        }
        act(w);
    });
}

// What a box looked like when it was up.
struct Seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
    QWidget *parent = nullptr;
    QString openText;  // the Open button's text, where it has one
};

Seen look(QMessageBox *box)
{
    Seen s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.icon = box->icon();
    s.buttons = box->standardButtons();
    s.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                           : QMessageBox::NoButton;
    s.format = box->textFormat();
    s.parent = box->parentWidget();
    if (QAbstractButton *open = box->button(QMessageBox::Open))
        s.openText = open->text();
    return s;
}

// The halt notice ends the process, so it is shown in a child copy of this test.
int haltChild()
{
    QtSystemUi ui;
    whenModal([](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            std::_Exit(3);
        const Seen s = look(box);
        std::printf("%s|%d|%d|%s\n", qPrintable(s.title), int(s.icon), int(s.buttons), qPrintable(s.text));
        std::fflush(stdout);
        box->button(QMessageBox::Ok)->click();
    });
    ui.halt(QStringLiteral("Disk Error"));
    return 0;  // not reached
}

}  // namespace

// Takes the addresses the desktop would be handed.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class TestQtSystemUi final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageBox_data();
    void messageBox();
    void haltShowsNoticeAndFails();
    void nameFilter_data();
    void nameFilter();
    void saveLeavesReplacingToTheProgram();
    void openTakesOnlyExistingFiles();
    void onlyWebAddressesAreOpened();
    void onlyFoldersAreOpened();
    void scriptedFileDialogsAndPrinter();
};

void TestQtSystemUi::messageBox_data()
{
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("press");  // "Enter", "Escape" or a button's code as text
    QTest::addColumn<QMessageBox::Icon>("qtIcon");
    QTest::addColumn<QMessageBox::StandardButtons>("qtButtons");
    QTest::addColumn<QMessageBox::StandardButton>("qtDefault");
    QTest::addColumn<int>("result");

    using B = QMessageBox;
    QTest::newRow("warning, OK, Enter") << Icon::Exclamation << Ok << Ok << QStringLiteral("Enter")
                                        << B::Warning << B::StandardButtons(B::Ok) << B::Ok << Ok;
    QTest::newRow("question, Enter takes the default No")
        << Icon::Question << (Yes | No) << No << QStringLiteral("Enter") << B::Question
        << B::StandardButtons(B::Yes | B::No) << B::No << No;
    QTest::newRow("question, Yes clicked")
        << Icon::Question << (Yes | No) << No << QStringLiteral("2") << B::Question
        << B::StandardButtons(B::Yes | B::No) << B::No << Yes;
    QTest::newRow("three buttons, Escape is Cancel")
        << Icon::Exclamation << (Yes | No | Cancel) << Cancel << QStringLiteral("Escape") << B::Warning
        << B::StandardButtons(B::Yes | B::No | B::Cancel) << B::Cancel << Cancel;
    QTest::newRow("Retry clicked") << Icon::Exclamation << (Retry | Cancel) << Cancel << QStringLiteral("16")
                                   << B::Warning << B::StandardButtons(B::Retry | B::Cancel) << B::Cancel
                                   << Retry;
    QTest::newRow("stop, OK and Cancel, OK clicked")
        << Icon::Stop << (Ok | Cancel) << Cancel << QStringLiteral("1") << B::Critical
        << B::StandardButtons(B::Ok | B::Cancel) << B::Cancel << Ok;
    QTest::newRow("information, Escape on OK alone")
        << Icon::Information << Ok << Ok << QStringLiteral("Escape") << B::Information
        << B::StandardButtons(B::Ok) << B::Ok << Ok;
    QTest::newRow("a file written, Open Folder clicked")
        << Icon::Information << (Ok | OpenFolder) << Ok << QStringLiteral("128") << B::Information
        << B::StandardButtons(B::Ok | B::Open) << B::Ok << OpenFolder;
    QTest::newRow("a file written, Escape is OK")
        << Icon::Information << (Ok | OpenFolder) << Ok << QStringLiteral("Escape") << B::Information
        << B::StandardButtons(B::Ok | B::Open) << B::Ok << Ok;
}

void TestQtSystemUi::messageBox()
{
    QFETCH(Icon, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QString, press);

    QWidget window;
    window.show();
    QtSystemUi ui;
    ui.setParentWindow(&window);

    Seen seen;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        seen = look(box);
        if (press == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (press == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else {
            const int code = press.toInt();
            const QMessageBox::StandardButton qt = code == Ok           ? QMessageBox::Ok
                                                   : code == Yes        ? QMessageBox::Yes
                                                   : code == No         ? QMessageBox::No
                                                   : code == Retry      ? QMessageBox::Retry
                                                   : code == OpenFolder ? QMessageBox::Open
                                                                        : QMessageBox::Cancel;
            box->button(qt)->click();
        }
    });
    const QString text = QStringLiteral("File (<b>team1.tvm</b>) could not be opened.");
    const int result = ui.message(text, QStringLiteral("File Access Error"), icon, buttons, defaultButton);

    QCOMPARE(seen.title, QStringLiteral("File Access Error"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);  // a name with markup in it is shown as typed
    QCOMPARE(seen.parent, &window);
    QTEST(seen.icon, "qtIcon");
    QTEST(seen.buttons, "qtButtons");
    QTEST(seen.defaultButton, "qtDefault");
    QTEST(result, "result");
    QCOMPARE(seen.openText, (buttons & OpenFolder) ? QStringLiteral("Open &Folder") : QString());
}

void TestQtSystemUi::haltShowsNoticeAndFails()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVM_HALT_NOTICE"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    const QString shown = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    QCOMPARE(
        shown,
        QStringLiteral("Halt|%1|%2|Disk Error").arg(int(QMessageBox::Critical)).arg(int(QMessageBox::Ok)));
}

void TestQtSystemUi::nameFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("program's filter")
        << QStringLiteral("Tavimar|*.tvm|ALL|*.*") << QStringLiteral("Tavimar (*.tvm);;ALL (*)");
    QTest::newRow("several patterns")
        << QStringLiteral("Team files|*.tvm;*.bak") << QStringLiteral("Team files (*.tvm *.bak)");
    QTest::newRow("every file among others")
        << QStringLiteral("Backups|*.bak;*.*;*.x.*") << QStringLiteral("Backups (*.bak * *.x.*)");
    QTest::newRow("description without pattern")
        << QStringLiteral("Tavimar|*.tvm|Other") << QStringLiteral("Tavimar (*.tvm);;Other (*)");
    QTest::newRow("empty") << QString() << QString();
}

void TestQtSystemUi::nameFilter()
{
    QFETCH(QString, filter);
    QTEST(QtSystemUi::qtNameFilter(filter), "qt");
}

void TestQtSystemUi::saveLeavesReplacingToTheProgram()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("team2.tvm"));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString before = QDir::currentPath();
    QtSystemUi ui;

    QStringList filters;
    bool asked = false;
    whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        filters = dialog->nameFilters();
        dialog->selectFile(target);
        // The program asks itself, saying where the old file goes: the dialog must not.
        whenModal(
            [&](QWidget *question) {
                auto *box = qobject_cast<QMessageBox *>(question);
                if (box) {
                    asked = true;
                    box->button(QMessageBox::Yes)->click();
                } else {
                    question->close();
                }
            },
            30);
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString chosen = ui.saveFileName(QStringLiteral("Save Team File As"), dir.path(),
                                           QStringLiteral("Tavimar|*.tvm|ALL|*.*"));
    const QString now = QDir::currentPath();
    QDir::setCurrent(before);

    QTest::qWait(400);  // the watch for a question runs out
    QCOMPARE(filters, (QStringList{QStringLiteral("Tavimar (*.tvm)"), QStringLiteral("ALL (*)")}));
    QVERIFY(!asked);
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    QCOMPARE(QFileInfo(now).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
}

void TestQtSystemUi::openTakesOnlyExistingFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString before = QDir::currentPath();
    QtSystemUi ui;

    bool stayedOpen = false;
    bool warned = false;
    whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        // Typed into the name field, as a user would; selectFile() alone depends on the
        // folder listing, which loads in the background.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (edit)
            edit->setText(dir.filePath(QStringLiteral("missing.tvm")));
        else
            dialog->selectFile(dir.filePath(QStringLiteral("missing.tvm")));
        // The dialog says the file is not there and stays up.
        whenModal([&](QWidget *notice) {
            warned = qobject_cast<QMessageBox *>(notice) != nullptr;
            notice->close();
        });
        static_cast<QDialog *>(dialog)->accept();
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    const QString chosen = ui.openFileName(QStringLiteral("Open Existing Team File"), dir.path(),
                                           QStringLiteral("Tavimar|*.tvm|ALL|*.*"));
    QVERIFY(warned);
    QVERIFY(stayedOpen);
    QVERIFY(chosen.isEmpty());
    QCOMPARE(QDir::currentPath(), before);  // cancelled: the current directory stays
}

void TestQtSystemUi::onlyWebAddressesAreOpened()
{
    QtSystemUi ui;
    QVERIFY(!ui.openUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    QVERIFY(!ui.openUrl(QUrl(QStringLiteral("/usr/bin/xterm"))));
    QVERIFY(!ui.openUrl(QUrl(QStringLiteral("javascript:alert(1)"))));
    QVERIFY(!ui.openUrl(QUrl()));
}

// A folder goes to the desktop as a file address; a file, a missing folder and nothing do not.
void TestQtSystemUi::onlyFoldersAreOpened()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("rosters.csv"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QtSystemUi ui;
    QVERIFY(!ui.openFolder(file));
    QVERIFY(!ui.openFolder(dir.filePath(QStringLiteral("gone"))));
    QVERIFY(!ui.openFolder(QString()));
    QVERIFY(catcher.opened.isEmpty());
    QVERIFY(ui.openFolder(dir.path()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
}

void TestQtSystemUi::scriptedFileDialogsAndPrinter()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("teams")));
    const QString before = QDir::currentPath();
    const QString chosen = dir.filePath(QStringLiteral("teams/team2.tvm"));

    ScriptedSystemUi ui;
    ui.fileAnswers = {chosen, QString()};
    QCOMPARE(ui.openFileName(QStringLiteral("Open"), QString(), QStringLiteral("Tavimar|*.tvm")), chosen);
    const QString now = QDir::currentPath();
    QCOMPARE(ui.saveFileName(QStringLiteral("Save"), QString(), QString()), QString());
    QCOMPARE(ui.saveFileName(QStringLiteral("Save"), QString(), QString()), QString());  // queue used up
    QDir::setCurrent(before);
    QCOMPARE(QFileInfo(now).canonicalFilePath(),
             QFileInfo(dir.filePath(QStringLiteral("teams"))).canonicalFilePath());
    QCOMPARE(ui.fileDialogs.size(), size_t(3));
    QVERIFY(!ui.fileDialogs[0].save);
    QVERIFY(ui.fileDialogs[1].save);

    QPrinter printer;
    QVERIFY(!ui.choosePrinter(printer));
    ui.printToPdf = dir.filePath(QStringLiteral("roster.pdf"));
    QVERIFY(ui.choosePrinter(printer));
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), ui.printToPdf);
    QCOMPARE(ui.printDialogs, 2);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TVM_HALT_NOTICE"))
        return haltChild();
    TestQtSystemUi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtsystemui.moc"
