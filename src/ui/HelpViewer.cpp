#include "HelpViewer.h"

#include "HelpWindow.h"
#include "ReadableColour.h"

#include <QColor>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>

namespace tvm {

namespace {

const QString kDocumentPath = QStringLiteral(":/help/tvm.html");
const QUrl kDocumentUrl = QUrl(QStringLiteral("qrc:/help/tvm.html"));
constexpr int kAnchorRole = Qt::UserRole;

QUrl topicUrl(const QString &anchor)
{
    QUrl url = kDocumentUrl;
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

bool isDarkGround(const QColor &ground)
{
    return contrastRatio(ground, Qt::white) > contrastRatio(ground, Qt::black);
}

// A panel's tint (a table's title row, an example, a tip) on a dark ground: the ground with a
// touch of the tint, so that the panel still stands out and light text reads on it.
QColor tintedGround(const QColor &ground, const QColor &tint)
{
    constexpr float share = 0.14f;
    return QColor::fromRgbF(ground.redF() * (1 - share) + tint.redF() * share,
                            ground.greenF() * (1 - share) + tint.greenF() * share,
                            ground.blueF() * (1 - share) + tint.blueF() * share);
}

// The words of a search as typed, each looked for on its own.
QStringList typedWords(const QString &text)
{
    return text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The same words by their stems, so that "rename" finds "renaming" and "exports" finds
// "export": a common ending is left off where four letters or more remain.
QStringList stemmedWords(const QString &text)
{
    QStringList words = typedWords(text);
    for (QString &word : words) {
        for (const char *ending : {"ing", "ed", "es", "e", "s"}) {
            const auto n = static_cast<qsizetype>(std::strlen(ending));
            if (word.size() - n >= 4 && word.endsWith(QLatin1String(ending))) {
                word.chop(n);
                break;
            }
        }
    }
    return words;
}

bool containsAll(const QString &text, const QStringList &words)
{
    return std::all_of(words.begin(), words.end(),
                       [&](const QString &w) { return text.contains(w, Qt::CaseInsensitive); });
}

}  // namespace

HelpWindow::HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tavimar Help"));
    setWindowIcon(QIcon(QStringLiteral(":/images/volleyball.ico")));
    // The help must never keep the program alive once its main window has gone.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_contents = new QTreeWidget;
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setHeaderHidden(true);
    m_contents->setRootIsDecorated(true);
    m_contents->setUniformRowHeights(true);

    m_searchPage = new QWidget;
    m_searchPage->setObjectName(QStringLiteral("searchPage"));
    auto *searchLabel = new QLabel(QStringLiteral("&Type a word to look for:"));
    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_searchEdit);
    auto *resultsLabel = new QLabel(QStringLiteral("Topics found:"));
    m_results = new QListWidget;
    m_results->setObjectName(QStringLiteral("searchResults"));
    auto *searchLayout = new QVBoxLayout(m_searchPage);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(m_searchEdit);
    searchLayout->addWidget(resultsLabel);
    searchLayout->addWidget(m_results, 1);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->addTab(m_contents, QStringLiteral("&Contents"));
    m_tabs->addTab(m_searchPage, QStringLiteral("&Search"));

    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setOpenExternalLinks(true);

    auto *back = new QToolButton;
    back->setText(QStringLiteral("< &Back"));
    back->setEnabled(false);
    auto *forward = new QToolButton;
    forward->setText(QStringLiteral("&Forward >"));
    forward->setEnabled(false);
    auto *home = new QToolButton;
    home->setText(QStringLiteral("Contents &Page"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    buttons->addStretch(1);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(m_browser, 1);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);
    resize(900, 620);

    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showTopic(QString()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_syncing)
            goToAnchor(item->data(0, kAnchorRole).toString());
    });
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (item)
            goToAnchor(item->data(0, kAnchorRole).toString());
    });
    connect(m_searchEdit, &QLineEdit::textChanged, this, &HelpWindow::runSearch);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_results->count() > 0) {
            m_results->setCurrentRow(0);
            openResult(0);
        }
    });
    connect(m_results, &QListWidget::currentRowChanged, this, &HelpWindow::openResult);
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { openResult(m_results->row(item)); });

    loadDocument();
}

void HelpWindow::loadDocument()
{
    if (!QFile::exists(kDocumentPath)) {
        m_browser->setHtml(QStringLiteral("<p>The help text is missing from this copy of Tavimar.</p>"));
        return;
    }
    m_browser->document()->setDefaultStyleSheet(colourSheet());
    m_browser->setSource(kDocumentUrl);
    m_browser->clearHistory();

    // Each heading starts a topic that runs up to the next heading.
    const QTextDocument *doc = m_browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level <= 0)
            continue;
        Topic topic;
        topic.title = block.text().simplified();
        topic.level = level;
        topic.start = block.position();
        for (auto it = block.begin(); !it.atEnd() && topic.anchor.isEmpty(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            if (!names.isEmpty())
                topic.anchor = names.first();
        }
        if (!m_topics.empty())
            m_topics.back().end = topic.start;
        m_topics.push_back(topic);
    }
    if (!m_topics.empty())
        m_topics.back().end = doc->characterCount() - 1;
    const QString plain = doc->toPlainText();
    for (Topic &topic : m_topics)
        topic.text = plain.mid(topic.start, topic.end - topic.start);
    buildContents();
}

QString HelpWindow::colourSheet() const
{
    // The document's own colours, chosen for a light page.
    const QColor text(0x1a, 0x1a, 0x1a);
    const QColor heading(0x10, 0x2a, 0x6e);
    const QColor subheading(0x1d, 0x4a, 0xa8);
    const QColor link(0x1d, 0x4a, 0xa8);
    const QColor example(0xf1, 0xf3, 0xf8);
    const QColor tip(0xff, 0xf6, 0xd6);
    const QColor title(0xdf, 0xe6, 0xf5);

    const QPalette &p = m_browser->palette();
    const QColor ground = p.color(QPalette::Base);
    const bool dark = isDarkGround(ground);
    // On a dark ground the body takes the scheme's own text colour, the headings and links
    // their hue made light enough, and the panels a tint of the ground.
    const QColor body = dark ? readableColour(p.color(QPalette::Text), ground) : text;
    const auto panel = [&](const QColor &tint) { return dark ? tintedGround(ground, tint) : tint; };
    const auto rule = [](const char *selector, const QColor &fore, const QColor &back = QColor()) -> QString {
        QString r = QLatin1String(selector) + QStringLiteral(" { color: ") + fore.name();
        if (back.isValid())
            r += QStringLiteral("; background-color: ") + back.name();
        return r + QStringLiteral("; }\n");
    };
    return rule("body", body) + rule("h1", readableColour(heading, ground))
           + rule("h2", readableColour(heading, ground)) + rule("h3", readableColour(subheading, ground))
           + rule("a[href]", readableColour(link, ground))
           + rule("pre", readableColour(body, panel(example)), panel(example))
           + rule(".tip", readableColour(body, panel(tip)), panel(tip))
           + rule("th", readableColour(body, panel(title)), panel(title));
}

void HelpWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || m_topics.empty())
        return;
    // The same text in the new colours: every topic keeps its place in the document. The
    // window hears of a new scheme before the browser takes it, so this waits for that.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QString sheet = colourSheet();
            if (sheet == m_browser->document()->defaultStyleSheet())
                return;
            const int scrolled = m_browser->verticalScrollBar()->value();
            m_browser->document()->setDefaultStyleSheet(sheet);
            m_browser->reload();
            m_browser->verticalScrollBar()->setValue(scrolled);
        },
        Qt::QueuedConnection);
}

void HelpWindow::buildContents()
{
    // The document title (level 1) heads the page; the contents list its sections (level 2)
    // with their subsections (level 3 and below) under them.
    QTreeWidgetItem *section = nullptr;
    for (const Topic &topic : m_topics) {
        if (topic.level <= 1 || topic.anchor.isEmpty())
            continue;
        QTreeWidgetItem *item = nullptr;
        if (topic.level == 2 || !section) {
            item = new QTreeWidgetItem(m_contents);
            section = item;
        } else {
            item = new QTreeWidgetItem(section);
        }
        item->setText(0, topic.title);
        item->setData(0, kAnchorRole, topic.anchor);
    }
    m_contents->expandAll();
}

void HelpWindow::showTopic(const QString &topic)
{
    presentWindow();
    if (topic == QLatin1String("?")) {
        m_tabs->setCurrentWidget(m_searchPage);
        m_searchEdit->clear();
        m_results->clear();
        m_searchEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_tabs->setCurrentWidget(m_contents);
    m_contents->setFocus(Qt::OtherFocusReason);
    QString anchor;
    if (topic.startsWith(QLatin1Char('~'))) {
        const Topic *found = findTopic(topic.mid(1));
        if (found)
            anchor = found->anchor;
    }
    goToAnchor(anchor);
}

void HelpWindow::presentWindow()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void HelpWindow::goToAnchor(const QString &anchor)
{
    m_browser->setExtraSelections({});
    m_browser->setSource(topicUrl(anchor));
    if (anchor.isEmpty())
        m_browser->verticalScrollBar()->setValue(0);

    m_syncing = true;
    QTreeWidgetItem *item = contentsItem(anchor);
    if (item)
        m_contents->setCurrentItem(item);
    else
        m_contents->setCurrentItem(nullptr);
    m_syncing = false;
}

const HelpWindow::Topic *HelpWindow::findTopic(const QString &anchor) const
{
    const auto exact = std::find_if(m_topics.begin(), m_topics.end(),
                                    [&](const Topic &t) { return t.anchor == anchor; });
    if (exact != m_topics.end())
        return &*exact;
    const auto loose = std::find_if(m_topics.begin(), m_topics.end(), [&](const Topic &t) {
        return t.anchor.compare(anchor, Qt::CaseInsensitive) == 0;
    });
    return loose != m_topics.end() ? &*loose : nullptr;
}

QTreeWidgetItem *HelpWindow::contentsItem(const QString &anchor) const
{
    if (anchor.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it)
        if ((*it)->data(0, kAnchorRole).toString() == anchor)
            return *it;
    return nullptr;
}

void HelpWindow::runSearch(const QString &text)
{
    const QString keyword = text.simplified();
    const QSignalBlocker quiet(m_results);
    m_results->clear();
    if (keyword.isEmpty())
        return;
    // Every word of the search counts on its own, wherever in the topic it stands, so that
    // "rename player" finds "Rename or Merge Player". Topics whose heading holds every word
    // come first, then those that hold the words as typed together, then apart, then by
    // their stems only; each group in the order of the document.
    const QStringList typed = typedWords(keyword);
    const QStringList stems = stemmedWords(keyword);
    std::array<std::vector<const Topic *>, 4> groups;
    for (const Topic &topic : m_topics) {
        if (topic.anchor.isEmpty())
            continue;
        if (containsAll(topic.title, stems))
            groups[0].push_back(&topic);
        else if (topic.text.contains(keyword, Qt::CaseInsensitive))
            groups[1].push_back(&topic);
        else if (containsAll(topic.text, typed))
            groups[2].push_back(&topic);
        else if (containsAll(topic.text, stems))
            groups[3].push_back(&topic);
    }
    for (const auto &group : groups) {
        for (const Topic *topic : group) {
            auto *item = new QListWidgetItem(topic->title, m_results);
            item->setData(kAnchorRole, topic->anchor);
        }
    }
}

void HelpWindow::openResult(int row)
{
    const QListWidgetItem *item = m_results->item(row);
    if (!item)
        return;
    const QString anchor = item->data(kAnchorRole).toString();
    goToAnchor(anchor);
    if (const Topic *topic = findTopic(anchor))
        markKeyword(*topic, m_searchEdit->text().simplified());
}

void HelpWindow::markKeyword(const Topic &topic, const QString &keyword)
{
    if (keyword.isEmpty())
        return;
    // Black on yellow, which reads on a light page and a dark one alike.
    QTextCharFormat mark;
    mark.setBackground(QColor(255, 226, 90));
    mark.setForeground(QColor(Qt::black));
    QList<QTextEdit::ExtraSelection> marks;
    QTextDocument *doc = m_browser->document();
    // Each word where the topic holds it as typed, else its stem.
    const QStringList typed = typedWords(keyword);
    const QStringList stems = stemmedWords(keyword);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QString &word = topic.text.contains(typed[i], Qt::CaseInsensitive) ? typed[i] : stems[i];
        QTextCursor found = doc->find(word, topic.start);
        while (!found.isNull() && found.selectionEnd() <= topic.end) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = found;
            selection.format = mark;
            marks.append(selection);
            found = doc->find(word, found);
        }
    }
    m_browser->setExtraSelections(marks);
}

void showHelpViewer(QWidget *parent, const QString &topic)
{
    QPointer<HelpWindow> none;
    showHelpViewer(parent, topic, none);
}

void showHelpViewer(QWidget *parent, const QString &topic, QPointer<HelpWindow> &unowned)
{
    // One help window per owner window. Owned by the window that asks, so that it stays
    // usable above that window even while it is modal.
    QWidget *owner = parent ? parent->window() : nullptr;
    HelpWindow *help = owner ? owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly)
                             : unowned.data();
    if (!help) {
        help = new HelpWindow(owner);
        if (!owner) {
            help->setAttribute(Qt::WA_DeleteOnClose);
            unowned = help;
        }
    }
    help->showTopic(topic);
}

}  // namespace tvm
