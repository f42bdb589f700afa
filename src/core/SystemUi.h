#pragma once

#include <QString>
#include <QUrl>

class QPrinter;
class QWidget;

namespace tvm {

// Everything that would block a test or end the process goes through here: message boxes,
// the halt notice, the system file dialogs, the print dialog, help, the web browser, the beep.
// QtSystemUi is the real one; tests install the scripted one of tests/support.
class SystemUi
{
public:
    enum class Icon { None, Information, Exclamation, Question, Stop };
    // Button codes, combinable as a set; message() returns exactly one of them (0 = box
    // closed without a button, where the platform allows that). OpenFolder ("Open Folder")
    // goes beside OK in a notice of a file written, and Escape there means OK.
    enum Button { Ok = 1, Yes = 2, No = 4, Retry = 16, Cancel = 64, OpenFolder = 128 };

    virtual ~SystemUi() = default;

    virtual int message(const QString &text, const QString &caption, Icon icon, int buttons,
                        int defaultButton) = 0;
    // Shows text in a box captioned "Halt" with a stop symbol and OK, then ends the process
    // with exit code 1. The scripted UI records the halt and throws HaltRequested instead.
    virtual void halt(const QString &text) = 0;

    // File dialogs; an empty result means cancelled. filter is in the program's own form,
    // "Tavimar|*.tvm|ALL|*.*". A chosen file's folder becomes the current directory.
    // A name to save under; the caller asks before an existing file is replaced.
    virtual QString saveFileName(const QString &title, const QString &initial, const QString &filter) = 0;
    virtual QString openFileName(const QString &title, const QString &initial, const QString &filter) = 0;
    // The same save dialog, also telling which of filter's file types was chosen (0 for the
    // first, -1 when the dialog cannot say); by default the type is not known.
    virtual QString saveFileNameOfType(const QString &title, const QString &initial, const QString &filter,
                                       int &type)
    {
        type = -1;
        return saveFileName(title, initial, filter);
    }

    // The print dialog: false when cancelled. The scripted UI points the printer at a PDF file.
    virtual bool choosePrinter(QPrinter &printer) = 0;

    // Help: topic empty = contents, "?" = search with an empty keyword, "~id" = a topic.
    virtual void showHelp(const QString &topic) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
    // Shows a folder in the desktop's file manager: a folder only, never a file (which could
    // be a program, or a document that starts one). False when it is no folder or nothing
    // opened it; by default nothing does.
    virtual bool openFolder(const QString &folder)
    {
        (void)folder;
        return false;
    }
    virtual void beep() = 0;

    // The window dialogs are parented to (the main window), so they centre over it.
    void setParentWindow(QWidget *w) { m_parent = w; }
    QWidget *parentWindow() const { return m_parent; }

private:
    QWidget *m_parent = nullptr;
};

// Thrown by ScriptedSystemUi::halt so a test can observe a halt without ending.
struct HaltRequested
{
    QString text;
};

}  // namespace tvm
