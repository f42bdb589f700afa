#include "ScriptedSystemUi.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace tvm {

namespace {

QString nextFileAnswer(std::deque<QString> &answers)
{
    if (answers.empty())
        return QString();
    QString answer = answers.front();
    answers.pop_front();
    // Like the real dialogs: the chosen file's folder becomes the current directory.
    if (!answer.isEmpty())
        QDir::setCurrent(QFileInfo(answer).absolutePath());
    return answer;
}

}  // namespace

int ScriptedSystemUi::message(const QString &text, const QString &caption, Icon icon, int buttons,
                              int defaultButton)
{
    int answer = defaultButton;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    messages.push_back(Message{text, caption, icon, buttons, defaultButton, answer});
    if (whileShown) {
        const Message shown = messages.back();  // the callback may show boxes of its own
        whileShown(shown);
    }
    return answer;
}

void ScriptedSystemUi::halt(const QString &text)
{
    halts.append(text);
    throw HaltRequested{text};
}

QString ScriptedSystemUi::saveFileName(const QString &title, const QString &initial, const QString &filter)
{
    fileDialogs.push_back(FileDialog{true, title, initial, filter});
    if (fileAnswers.empty() && acceptProposedSaveNames)
        return QFileInfo(initial).absoluteFilePath();
    return nextFileAnswer(fileAnswers);
}

QString ScriptedSystemUi::openFileName(const QString &title, const QString &initial, const QString &filter)
{
    fileDialogs.push_back(FileDialog{false, title, initial, filter});
    return nextFileAnswer(fileAnswers);
}

bool ScriptedSystemUi::choosePrinter(QPrinter &printer)
{
    ++printDialogs;
    if (printToPdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToPdf);
    return true;
}

void ScriptedSystemUi::showHelp(const QString &topic) { helpTopics.append(topic); }

bool ScriptedSystemUi::openUrl(const QUrl &url)
{
    urls.push_back(url);
    return urlOpens;
}

bool ScriptedSystemUi::openFolder(const QString &folder)
{
    folders.append(folder);
    return folderOpens;
}

void ScriptedSystemUi::beep() { ++beeps; }

}  // namespace tvm
