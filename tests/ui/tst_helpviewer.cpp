// The help viewer over the help document in the resources, and the pictures the windows load.

#include "ui/HelpViewer.h"
#include "ui/ReadableColour.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>
#include <QTreeWidget>

namespace {

// Returns an empty string when the resource is not linked in. headingsInSource then finds nothing,
// so tests that count headings need a lower bound.
QString helpSource()
{
    QFile f(QStringLiteral(":/help/tvm.html"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Headings of one level straight from the HTML text, as (anchor, title) pairs.
QList<QPair<QString, QString>> headingsInSource(int level)
{
    QList<QPair<QString, QString>> out;
    // Both %1 take the same level. The lazy match ends at the first closing tag, and the dot may
    // cross line ends because a title can be wrapped in the source. Headings without an anchor are
    // not matched.
    const QRegularExpression re(QStringLiteral("<h%1><a name=\"([^\"]+)\">(.*?)</a></h%1>").arg(level),
                                QRegularExpression::DotMatchesEverythingOption);
    auto it = re.globalMatch(helpSource());
    while (it.hasNext()) {
        const auto m = it.next();
        QString title = m.captured(2);
        // The tree shows plain text, so the one entity handled here is decoded before comparing.
        // simplified() then joins a title that was broken over two lines.
        title.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.append({m.captured(1), title.simplified()});
    }
    return out;
}

// Returns null for no window and also for more than one, so each test that uses it checks as well
// that the owner has a single help window.
QWidget *helpWindowOf(QWidget *owner)
{
    const auto windows = owner->findChildren<QWidget *>(QStringLiteral("HelpWindow"),
                                                        Qt::FindDirectChildrenOnly);
    return windows.size() == 1 ? windows.first() : nullptr;
}

// The text of the block shown at the top of the browser's viewport.
QString topLine(QTextBrowser *browser)
{
    // The point lies a few pixels inside the corner, and the cursor goes to the character nearest
    // to it. The whole block's text is returned, so a heading wrapped over two lines still
    // compares equal.
    return browser->cursorForPosition(QPoint(8, 4)).block().text().simplified();
}

// A desktop's dark scheme: light text on a dark base, links in the usual dark blue.
QPalette darkScheme()
{
    // The arguments are window text, button, light, dark, mid, text, bright text, base and window,
    // so the page is #dddddd on #2b2b2b.
    QPalette p(QColor(0xdd, 0xdd, 0xdd), QColor(0x50, 0x50, 0x50), QColor(0x66, 0x66, 0x66),
               QColor(0x22, 0x22, 0x22), QColor(0x44, 0x44, 0x44), QColor(0xdd, 0xdd, 0xdd),
               QColor(0xff, 0xff, 0xff), QColor(0x2b, 0x2b, 0x2b), QColor(0x3c, 0x3c, 0x3c));
    // Pure blue on this base reads at less than 2:1, so a viewer that took the link colour
    // straight from the palette would fail the contrast check.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xff));
    return p;
}

// The texts of the shown document that read at less than 4.5:1 on what is behind them: their
// own background, their paragraph's, their table cell's, or the browser's base; in their own
// colour or the browser's text colour.
QStringList unreadableTexts(const QTextBrowser *browser)
{
    QStringList bad;
    const QColor base = browser->palette().color(QPalette::Base);
    const QColor text = browser->palette().color(QPalette::Text);
    // A format that sets no colour returns a brush without a style. Its colour would read as
    // black, so the style must be looked at first.
    const auto painted = [](const QBrush &b) { return b.style() != Qt::NoBrush; };
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        // The ground is built from the back to the front: the base, then the table cell, then the
        // paragraph, and last the text's own background. Each painted layer hides the ones before
        // it, so the order of these checks matters.
        QColor ground = base;
        const QTextCursor at(block);
        // Outside a table currentTable() is null and the base stays as the ground.
        if (const QTextTable *table = at.currentTable()) {
            const QTextTableCell cell = table->cellAt(at);
            if (cell.isValid() && painted(cell.format().background()))
                ground = cell.format().background().color();
        }
        if (painted(block.blockFormat().background()))
            ground = block.blockFormat().background().color();
        // A fragment is a run of text in one format, so a link or a marked word inside a paragraph
        // is measured by its own colours.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Blanks show no ink, so their colour does not matter.
            if (fragment.text().trimmed().isEmpty())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QColor back = painted(format.background()) ? format.background().color() : ground;
            const QColor fore = painted(format.foreground()) ? format.foreground().color() : text;
            const double ratio = tvm::contrastRatio(fore, back);
            // 4.5:1 is the WCAG AA minimum for text of normal size. Headings are held to it too,
            // although larger text may go lower there.
            if (ratio < 4.5)
                bad << QStringLiteral("%1 (%2 on %3, %4)")
                           .arg(block.text().left(30) + QLatin1Char('/') + fragment.text().left(30),
                                fore.name(), back.name())
                           .arg(ratio, 0, 'f', 2);
        }
    }
    return bad;
}

}  // namespace

class TestHelpViewer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentIsInResources();
    void contentsListHeadings();
    void topicByAnchor_data();
    void topicByAnchor();
    void unknownTopicShowsContents();
    void questionMarkOpensEmptySearch();
    void searchFindsKeyword_data();
    void searchFindsKeyword();
    void readableInEveryScheme_data();
    void readableInEveryScheme();
    void oneWindowPerOwner();
    void picturesLoad_data();
    void picturesLoad();
};

// Tests that look for topics and headings rest on this one; when it fails, their failures most
// likely have the same cause.
void TestHelpViewer::documentIsInResources()
{
    // The viewer lives in the platform library, the document in the resources library:
    // a program linking both must see the document.
    const QString html = helpSource();
    QVERIFY(!html.isEmpty());
    // The "~quiladd" topic used further down depends on this anchor being in the document.
    QVERIFY(html.contains(QStringLiteral("name=\"quiladd\"")));
}

void TestHelpViewer::contentsListHeadings()
{
    QWidget owner;
    // An empty topic asks for the contents. The window becomes a child of the owner, so it goes
    // away with the owner at the end of the test.
    tvm::showHelpViewer(&owner, QString());
    QWidget *help = helpWindowOf(&owner);
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Tavimar Help"));
    auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("helpTabs"));
    auto *tree = help->findChild<QTreeWidget *>(QStringLiteral("contents"));
    QVERIFY(tabs && tree);
    QCOMPARE(tabs->currentWidget(), tree);

    // The expected titles come from the HTML itself, so a section added to the help needs no
    // change here.
    const auto sections = headingsInSource(2);
    // Without a lower bound, a pattern that matched nothing and a tree left empty would agree at
    // 0.
    QVERIFY(sections.size() >= 8);
    QCOMPARE(tree->topLevelItemCount(), sections.size());
    for (int i = 0; i < sections.size(); ++i)
        QCOMPARE(tree->topLevelItem(i)->text(0), sections[i].second);

    // every subsection sits under some section, and the roster form's own ones under it
    int children = 0;
    QTreeWidgetItem *rosterForm = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        children += tree->topLevelItem(i)->childCount();
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("The roster form"))
            rosterForm = tree->topLevelItem(i);
    }
    // The totals must match, so a third-level heading that lost its place in the tree is noticed
    // wherever it stands.
    QCOMPARE(children, headingsInSource(3).size());
    QVERIFY(rosterForm);
    QStringList under;
    for (int i = 0; i < rosterForm->childCount(); ++i)
        under << rosterForm->child(i)->text(0);
    QVERIFY2(under.contains(QStringLiteral("Typing a date")), qPrintable(under.join(QLatin1Char('|'))));
    QVERIFY(under.contains(QStringLiteral("The position grid")));

    // the contents open at the top of the document
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("browser"));
    QVERIFY(browser);
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    QCOMPARE(topLine(browser), QStringLiteral("Tavimar Help"));

    // choosing an entry shows its topic
    QTreeWidgetItem *printing =
        tree->findItems(QStringLiteral("Printing a roster sheet"), Qt::MatchExactly).value(0);
    QVERIFY(printing);
    tree->setCurrentItem(printing);
    // Waits with the event loop running, since the page need not have moved by the time
    // setCurrentItem returns.
    QTRY_COMPARE(topLine(browser), QStringLiteral("Printing a roster sheet"));
}

void TestHelpViewer::topicByAnchor_data()
{
    // A topic is "~" followed by the name of an anchor in the help document.
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("heading");
    QTest::newRow("roster form") << QStringLiteral("~quiladd") << QStringLiteral("The roster form");
    QTest::newRow("subsection") << QStringLiteral("~dateentry") << QStringLiteral("Typing a date");
    QTest::newRow("scoring rules") << QStringLiteral("~rules") << QStringLiteral("Scoring rules");
    QTest::newRow("team files") << QStringLiteral("~movefile")
                                << QStringLiteral("Moving to another computer");
}

void TestHelpViewer::topicByAnchor()
{
    QFETCH(QString, topic);
    QFETCH(QString, heading);
    QWidget owner;
    tvm::showHelpViewer(&owner, topic);
    QWidget *help = helpWindowOf(&owner);
    QVERIFY(help);
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("browser"));
    auto *tree = help->findChild<QTreeWidget *>(QStringLiteral("contents"));
    QVERIFY(browser && tree);
    // None of these topics is at the start of the document, so a view still at 0 has not moved at
    // all.
    QVERIFY(browser->verticalScrollBar()->value() > 0);
    // The heading must be the top line itself, not just somewhere in view. A topic too near the
    // end of the document could not scroll that far.
    QCOMPARE(topLine(browser), heading);
    QVERIFY(tree->currentItem());
    // The contents tree follows the page, so the entry for the topic is selected as well,
    // including a subsection such as "Typing a date".
    QCOMPARE(tree->currentItem()->text(0), heading);

    // asking again after the user scrolled away comes back to the topic
    browser->verticalScrollBar()->setValue(0);
    // The topic is the same as before, so a viewer that skipped requests that change nothing would
    // stay at the top. No events are processed in between; the move happens within the call.
    tvm::showHelpViewer(&owner, topic);
    QCOMPARE(topLine(browser), heading);
}

void TestHelpViewer::unknownTopicShowsContents()
{
    QWidget owner;
    // A real topic first, so that the view has somewhere to come back from. On a new window the
    // check for 0 would prove nothing.
    tvm::showHelpViewer(&owner, QStringLiteral("~quiladd"));
    QWidget *help = helpWindowOf(&owner);
    QVERIFY(help);
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("browser"));
    QVERIFY(browser->verticalScrollBar()->value() > 0);
    tvm::showHelpViewer(&owner, QStringLiteral("~nosuchtopic"));
    // An anchor that does not exist leads to the top of the document, not to the topic shown
    // before.
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    QCOMPARE(topLine(browser), QStringLiteral("Tavimar Help"));
}

void TestHelpViewer::questionMarkOpensEmptySearch()
{
    QWidget owner;
    tvm::showHelpViewer(&owner, QStringLiteral("~quiladd"));
    QWidget *help = helpWindowOf(&owner);
    QVERIFY(help);
    auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("helpTabs"));
    auto *edit = help->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    auto *results = help->findChild<QListWidget *>(QStringLiteral("searchResults"));
    QVERIFY(tabs && edit && results);
    // a keyword left over from an earlier search does not survive "?"
    tabs->setCurrentWidget(help->findChild<QWidget *>(QStringLiteral("searchPage")));
    // setText alone fills the results; no Return is needed. The count checked next makes sure
    // there is something to clear.
    edit->setText(QStringLiteral("print"));
    QVERIFY(results->count() > 0);

    tvm::showHelpViewer(&owner, QStringLiteral("?"));
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("searchPage"));
    QVERIFY(edit->text().isEmpty());
    // Emptying the field must empty the list too, or old results would stand under a blank
    // keyword.
    QCOMPARE(results->count(), 0);
    // Asks the help window for its own focus widget, which is known even when the window is not
    // the active one. The application's focus widget would depend on the desktop.
    QCOMPARE(help->focusWidget(), edit);
}

void TestHelpViewer::searchFindsKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    // These titles must be among the results, where others may stand as well. An empty list means
    // that the search must find nothing.
    QTest::addColumn<QStringList>("mustFind");
    QTest::addColumn<QString>("firstResult");
    QTest::newRow("in a heading") << QStringLiteral("sqlite")
                                  << QStringList{QStringLiteral("Reading it with an SQLite tool")}
                                  << QStringLiteral("Reading it with an SQLite tool");
    QTest::newRow("case ignored") << QStringLiteral("SQLITE")
                                  << QStringList{QStringLiteral("Reading it with an SQLite tool")}
                                  << QStringLiteral("Reading it with an SQLite tool");
    // Neither heading has the words, so these topics can be found only by their text.
    QTest::newRow("body only, several topics")
        << QStringLiteral("Page Down")
        << QStringList{QStringLiteral("The report preview"), QStringLiteral("Keyboard shortcuts")}
        << QStringLiteral("The report preview");
    QTest::newRow("two-digit year") << QStringLiteral("80 years")
                                    << QStringList{QStringLiteral("Typing a date")}
                                    << QStringLiteral("Typing a date");
    // Several words: each anywhere in the topic, by its stem; a heading holding them all first.
    QTest::newRow("playing time") << QStringLiteral("playing time")
                                  << QStringList{QStringLiteral("Playing time"),
                                                 QStringLiteral("The playing-time CSV file"),
                                                 QStringLiteral("Keyboard shortcuts")}
                                  << QStringLiteral("Playing time");
    QTest::newRow("season record") << QStringLiteral("season record")
                                   << QStringList{QStringLiteral("The season record"),
                                                  QStringLiteral("The workbook"),
                                                  QStringLiteral("The command line")}
                                   << QStringLiteral("The season record");
    // The same words as in "playing time", turned round, give the same first result, so their
    // order does not count.
    QTest::newRow("words the other way round")
        << QStringLiteral("time playing") << QStringList{QStringLiteral("Playing time")}
        << QStringLiteral("Playing time");
    // "Exporting rosters" must come first although its heading holds only a longer form of the
    // word.
    QTest::newRow("export") << QStringLiteral("export")
                            << QStringList{QStringLiteral("Exporting rosters"),
                                           QStringLiteral("Safe to open"), QStringLiteral("The command line")}
                            << QStringLiteral("Exporting rosters");
    QTest::newRow("rename player") << QStringLiteral("rename player")
                                   << QStringList{QStringLiteral("Renaming or merging a player"),
                                                  QStringLiteral("The player list")}
                                   << QStringLiteral("Renaming or merging a player");
    QTest::newRow("backups") << QStringLiteral("backups") << QStringList{QStringLiteral("Backups")}
                             << QStringLiteral("Backups");
    // The heading has "Rescuing", not "rescue". They share "rescu", so a match on the whole word
    // would miss it.
    QTest::newRow("rescue") << QStringLiteral("rescue damaged")
                            << QStringList{QStringLiteral("Rescuing the rosters of a damaged file")}
                            << QStringLiteral("Rescuing the rosters of a damaged file");
    // "a4" is shorter than the four letters a stem needs, so it can be marked only as a whole
    // word.
    QTest::newRow("command line option")
        << QStringLiteral("paper a4") << QStringList{QStringLiteral("The command line")}
        << QStringLiteral("The command line");
    // "playing" alone finds topics, but one word that is nowhere in the help leaves no result at
    // all.
    QTest::newRow("one word missing") << QStringLiteral("playing xyzzy") << QStringList{} << QString();
    QTest::newRow("nothing") << QStringLiteral("xyzzy") << QStringList{} << QString();
}

void TestHelpViewer::searchFindsKeyword()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, mustFind);
    QFETCH(QString, firstResult);
    QWidget owner;
    // "?" opens the search page with an empty field, so typing starts from nothing.
    tvm::showHelpViewer(&owner, QStringLiteral("?"));
    QWidget *help = helpWindowOf(&owner);
    QVERIFY(help);
    auto *edit = help->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    auto *results = help->findChild<QListWidget *>(QStringLiteral("searchResults"));
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("browser"));
    QVERIFY(edit && results && browser);

    // Typed key by key as a user would, so the list passes through the results of every shorter
    // text. Only what stands after the last key counts.
    QTest::keyClicks(edit, keyword);
    QStringList found;
    for (int i = 0; i < results->count(); ++i)
        found << results->item(i)->text();
    for (const QString &title : mustFind)
        QVERIFY2(found.contains(title), qPrintable(found.join(QLatin1Char('|'))));
    // For the rows without results the test ends here, before found.first(), which must not be
    // called on an empty list.
    if (mustFind.isEmpty()) {
        QCOMPARE(results->count(), 0);
        return;
    }
    // titles holding the word are listed before topics that only mention it
    QCOMPARE(found.first(), firstResult);

    // Enter opens the first topic with the word marked in it
    QTest::keyClick(edit, Qt::Key_Return);
    // Read straight after the key press, with no waiting, so Return has to show the topic at once.
    QCOMPARE(topLine(browser), firstResult);
    // The marks are extra selections laid over the page; the document's own formats are not
    // changed by them.
    const auto marks = browser->extraSelections();
    QVERIFY(!marks.isEmpty());
    // every mark a word of the search or its stem (four letters at least), and every word marked
    const QStringList words = keyword.toLower().split(QLatin1Char(' '));
    QStringList marked;
    for (const auto &mark : marks) {
        const QString text = mark.cursor.selectedText().toLower();
        QVERIFY2(std::any_of(words.cbegin(), words.cend(),
                             [&](const QString &word) {
                                 // For "playing" a mark on "play" or "playing" passes, while "pla"
                                 // is too short and "player" is not a beginning of the word.
                                 // Shorter words must be marked whole.
                                 return word == text || (word.startsWith(text) && text.size() >= 4);
                             }),
                 qPrintable(text));
        marked << text;
    }
    // The opposite direction: "season record" with marks on "season" only would pass the loop
    // above and fails here.
    for (const QString &word : words)
        QVERIFY2(
            std::any_of(marked.cbegin(), marked.cend(), [&](const QString &m) { return word.startsWith(m); }),
            qPrintable(word));
}

void TestHelpViewer::readableInEveryScheme_data()
{
    // darkFirst is the scheme in which the window is built, darkAfter the one set while it is
    // open. The two mixed rows check that colours chosen at the start are replaced later.
    QTest::addColumn<bool>("darkFirst");
    QTest::addColumn<bool>("darkAfter");
    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << true;
    QTest::newRow("turned dark while open") << false << true;
    QTest::newRow("turned light while open") << true << false;
}

void TestHelpViewer::readableInEveryScheme()
{
    QFETCH(bool, darkFirst);
    QFETCH(bool, darkAfter);
    const QPalette light = QApplication::palette();
    // A failed check returns from the function at once, so a guard puts the palette back.
    // Otherwise the dark scheme would leak into the tests that follow. It holds light by
    // reference, which is declared before it.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    QApplication::setPalette(darkFirst ? darkScheme() : light);
    QWidget owner;
    tvm::showHelpViewer(&owner, QStringLiteral("~dateentry"));
    QWidget *help = helpWindowOf(&owner);
    QVERIFY(help);
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("browser"));
    QVERIFY(browser);
    // In the rows that do not change scheme this sets the same palette again, so all four take the
    // same path.
    QApplication::setPalette(darkAfter ? darkScheme() : light);
    QCoreApplication::processEvents();

    // Makes sure first that the new palette has reached the browser, because the contrast check
    // measures against that palette.
    QCOMPARE(browser->palette().color(QPalette::Base),
             (darkAfter ? darkScheme() : light).color(QPalette::Base));
    // (the page takes a changed scheme's colours once the window has heard of it)
    QTRY_VERIFY2(unreadableTexts(browser).isEmpty(),
                 qPrintable(unreadableTexts(browser).join(QStringLiteral("\n"))));
    // The headings keep a colour of their own, apart from the body text.
    const QTextBlock heading = browser->document()->findBlock(
        browser->document()->find(QStringLiteral("Typing a date")).position());
    // The find returns the first place with these words, and the level shows that it is the
    // heading and not a mention in the text. If nothing were found, the level would be 0 and fail
    // too.
    QCOMPARE(heading.blockFormat().headingLevel(), 3);
    QVERIFY(heading.begin().fragment().charFormat().foreground().color()
            != browser->palette().color(QPalette::Text));
    // The page stays at the topic it showed.
    QCOMPARE(topLine(browser), QStringLiteral("Typing a date"));
    // A search's marks read on either.
    auto *edit = help->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    // Searched only after the scheme has changed, so the marks are made for the palette now in
    // use.
    edit->setText(QStringLiteral("two-digit"));
    QTest::keyClick(edit, Qt::Key_Return);
    const auto marks = browser->extraSelections();
    QVERIFY(!marks.isEmpty());
    // Both colours are taken from the mark itself, as it covers whatever the page has beneath it.
    for (const auto &mark : marks)
        QVERIFY(tvm::contrastRatio(mark.format.foreground().color(), mark.format.background().color())
                >= 4.5);
}

void TestHelpViewer::oneWindowPerOwner()
{
    QWidget first;
    QWidget second;
    // Made with new and a parent, so first deletes it.
    auto *child = new QWidget(&first);  // asking from a control finds the control's window
    tvm::showHelpViewer(&first, QString());
    QWidget *help = helpWindowOf(&first);
    QVERIFY(help);
    // Hidden and not deleted, as after a user closes it. The next request must bring back this
    // same window, not build a second one.
    help->hide();
    tvm::showHelpViewer(child, QStringLiteral("~quiladd"));
    QCOMPARE(helpWindowOf(&first), help);
    QVERIFY(help->isVisible());
    tvm::showHelpViewer(&second, QString());
    QWidget *other = helpWindowOf(&second);
    QVERIFY(other);
    // Each owner keeps a help window of its own, so a topic asked for in one does not move the
    // page in the other.
    QVERIFY(other != help);
}

void TestHelpViewer::picturesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("sizes");  // sizes the file must hold; empty for one picture
    QTest::addColumn<QSize>("natural");     // the size of a one-picture file
    // The three sizes shared by the icons listed by name below; volleyball.ico also holds 256.
    const QList<int> icon{16, 32, 48};
    QTest::newRow("volleyball") << QStringLiteral("volleyball.ico") << QList<int>{16, 32, 48, 256} << QSize();
    // Resource paths are case-sensitive on every platform, so the mixed spelling of the endings
    // must match the resources exactly.
    for (const char *name : {"editroster.ICO", "copyroster.ICO", "cancel.ICO", "ghole.ico", "save.ICO",
                             "cancel4.ICO", "Help4.ICO"})
        QTest::newRow(name) << QString::fromLatin1(name) << icon << QSize();
    QTest::newRow("net") << QStringLiteral("volleyballnet.gif") << QList<int>{} << QSize(90, 70);
    QTest::newRow("logo") << QStringLiteral("logo.png") << QList<int>{} << QSize(64, 64);
    QTest::newRow("printer") << QStringLiteral("printer.png") << QList<int>{} << QSize(32, 32);
}

void TestHelpViewer::picturesLoad()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, sizes);
    QFETCH(QSize, natural);
    const QString path = QStringLiteral(":/images/") + name;
    // Checked first, since a missing file and one that cannot be decoded both give a null image;
    // this tells them apart.
    QVERIFY2(QFile::exists(path), qPrintable(path));

    // Each picture in the file must load and show something: not blank, not all see-through.
    auto checkDrawn = [](const QImage &img) {
        if (img.isNull())
            return false;
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        // The middle pixel is the colour to compare with, as a corner is often see-through.
        QRgb firstColour = argb.pixel(argb.width() / 2, argb.height() / 2);
        bool varied = false;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb c = argb.pixel(x, y);
                // Counts pixels with an alpha above 200 of 255, so soft edges do not count as
                // drawn.
                opaque += qAlpha(c) > 200;
                // The alpha is masked out on both sides, so one colour at two strengths does not
                // pass for a picture. At least one solid pixel must differ in colour from the
                // middle one.
                varied = varied || (qAlpha(c) > 200 && (c | 0xff000000u) != (firstColour | 0xff000000u));
            }
        // At least a seventh of the area must be solid. For 16 by 16 that is 37 of 256 pixels: 37
        // * 7 is 259, while 36 * 7 is only 252.
        return opaque * 7 >= argb.width() * argb.height() && varied;
    };

    // No sizes means a file with one picture, which is compared with its natural size.
    if (sizes.isEmpty()) {
        const QImage img(path);
        QCOMPARE(img.size(), natural);
        QVERIFY(checkDrawn(img));
        return;
    }
    QImageReader reader(path);
    // Together with the sorted comparison below this means that no size is missing, extra or there
    // twice.
    QCOMPARE(reader.imageCount(), sizes.size());
    QList<int> inFile;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // An icon file holds several pictures, and each is read by its index, so a broken one
        // cannot hide behind a good one.
        QVERIFY(reader.jumpToImage(i));
        const QImage img = reader.read();
        QVERIFY2(checkDrawn(img), qPrintable(QStringLiteral("%1 #%2").arg(name).arg(i)));
        QCOMPARE(img.width(), img.height());
        inFile << img.width();
    }
    // The order of the pictures within the file does not matter, only which sizes are there.
    std::sort(inFile.begin(), inFile.end());
    QCOMPARE(inFile, sizes);
    // QIcon picks the drawn size itself instead of scaling another one
    const QIcon icon(path);
    // actualSize never gives more than was asked for, so an icon whose largest picture were 32
    // would answer 32 for 48 and fail.
    for (int s : sizes)
        QCOMPARE(icon.actualSize(QSize(s, s)), QSize(s, s));
}

// Widgets and palettes need a full QApplication, which this main creates.
QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
