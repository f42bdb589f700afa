#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QEvent;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvm {

// The help window: contents, keyword search and the help document side by side.
// One per owner window; showHelpViewer() finds it again among the owner's children.
class HelpWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    explicit HelpWindow(QWidget *owner);

    // "" = contents, "?" = search with an empty keyword, "~id" = the topic with anchor id.
    void showTopic(const QString &topic);

protected:
    // A colour scheme changed while the window is open: the document takes its colours anew.
    void changeEvent(QEvent *event) override;

private:
    // One heading of the document and the text up to the next heading.
    struct Topic
    {
        QString title;
        QString anchor;
        int level = 0;
        int start = 0;  // document position of the heading block
        int end = 0;    // position of the next heading (or the document's end)
        QString text;   // heading and body, for the search
    };

    void loadDocument();
    void buildContents();
    void runSearch(const QString &keyword);
    void openResult(int row);
    void goToAnchor(const QString &anchor);
    void markKeyword(const Topic &topic, const QString &keyword);
    // The document's colours for the browser's palette: its own on a light base, made
    // readable on a dark one.
    QString colourSheet() const;
    void presentWindow();
    const Topic *findTopic(const QString &anchor) const;
    QTreeWidgetItem *contentsItem(const QString &anchor) const;

    QTabWidget *m_tabs = nullptr;
    QTreeWidget *m_contents = nullptr;
    QWidget *m_searchPage = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QListWidget *m_results = nullptr;
    QTextBrowser *m_browser = nullptr;
    std::vector<Topic> m_topics;
    bool m_syncing = false;  // set while the code itself moves the contents selection
};

}  // namespace tvm
