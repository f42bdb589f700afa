#pragma once

#include "core/SystemUi.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <vector>

namespace tvm {

// The system UI of tests: records what would have been shown and answers from a script.
class ScriptedSystemUi final : public SystemUi
{
public:
    struct Message
    {
        QString text;
        QString caption;
        Icon icon;
        int buttons;
        int defaultButton;
        int answer;
    };
    struct FileDialog
    {
        bool save;
        QString title;
        QString initial;
        QString filter;
    };

    // Script. An empty answers queue answers every box with its default button; an empty
    // fileAnswers queue cancels every file dialog ("" in the queue cancels one).
    std::deque<int> answers;
    std::deque<QString> fileAnswers;
    QString printToPdf;  // choosePrinter() points the printer here; empty = cancel
    bool urlOpens = true;
    bool folderOpens = true;
    bool acceptProposedSaveNames = false;  // with fileAnswers empty, a save dialog takes the name it proposed
    // Called as each box is shown, before it is answered: what the windows behind it show.
    std::function<void(const Message &)> whileShown;

    // Record.
    std::vector<Message> messages;
    QStringList halts;
    std::vector<FileDialog> fileDialogs;
    int printDialogs = 0;
    QStringList helpTopics;
    std::vector<QUrl> urls;
    QStringList folders;
    int beeps = 0;

    int message(const QString &text, const QString &caption, Icon icon, int buttons,
                int defaultButton) override;
    void halt(const QString &text) override;  // records, then throws HaltRequested
    QString saveFileName(const QString &title, const QString &initial, const QString &filter) override;
    QString openFileName(const QString &title, const QString &initial, const QString &filter) override;
    bool choosePrinter(QPrinter &printer) override;
    void showHelp(const QString &topic) override;
    bool openUrl(const QUrl &url) override;
    bool openFolder(const QString &folder) override;
    void beep() override;
};

}  // namespace tvm
