#pragma once

#include "core/SystemUi.h"

#include <QPointer>

namespace tvm {

class HelpWindow;

// The system UI of the running program: Qt's message box, file and print dialogs, the help
// viewer, the desktop's web browser and the beep.
class QtSystemUi final : public SystemUi
{
public:
    QtSystemUi() = default;
    QtSystemUi(const QtSystemUi &) = delete;
    QtSystemUi &operator=(const QtSystemUi &) = delete;

    int message(const QString &text, const QString &caption, Icon icon, int buttons,
                int defaultButton) override;
    [[noreturn]] void halt(const QString &text) override;
    QString saveFileName(const QString &title, const QString &initial, const QString &filter) override;
    QString saveFileNameOfType(const QString &title, const QString &initial, const QString &filter,
                               int &type) override;
    QString openFileName(const QString &title, const QString &initial, const QString &filter) override;
    bool choosePrinter(QPrinter &printer) override;
    void showHelp(const QString &topic) override;
    bool openUrl(const QUrl &url) override;  // http and https only
    bool openFolder(const QString &folder) override;
    void beep() override;

    // "Tavimar|*.tvm|ALL|*.*" (description|pattern pairs, patterns separated by ';')
    // as a Qt name filter: "Tavimar (*.tvm);;ALL (*)" ("*.*" means every file).
    static QString qtNameFilter(const QString &filter);

private:
    QPointer<HelpWindow> m_unownedHelp;  // the help window shown while no window is up
};

}  // namespace tvm
