#include "HelpViewer.h"

#include "HelpWindow.h"

#include <QColor>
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
    // Topics whose heading holds the word come first, then those that only mention it,
    // each group in the order of the document.
    std::vector<const Topic *> inTitle;
    std::vector<const Topic *> inText;
    for (const Topic &topic : m_topics) {
        if (topic.anchor.isEmpty())
            continue;
        if (topic.title.contains(keyword, Qt::CaseInsensitive))
            inTitle.push_back(&topic);
        else if (topic.text.contains(keyword, Qt::CaseInsensitive))
            inText.push_back(&topic);
    }
    for (const auto *group : {&inTitle, &inText}) {
        for (const Topic *topic : *group) {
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
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat mark;
    mark.setBackground(QColor(255, 226, 90));
    QTextDocument *doc = m_browser->document();
    QTextCursor found = doc->find(keyword, topic.start);
    while (!found.isNull() && found.selectionEnd() <= topic.end) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = found;
        selection.format = mark;
        marks.append(selection);
        found = doc->find(keyword, found);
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
