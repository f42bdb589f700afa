#include "QtSystemUi.h"

#include "HelpViewer.h"

#include "core/PrintModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tvm {

namespace {

// Boxes and dialogs belong to the modal window that is up (the roster form, the preview), so
// they come over it and take input; with none up, to the main window.
QWidget *owner(QWidget *parentWindow)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : parentWindow;
}

// Our button codes and Qt's buttons, in the order the codes are numbered.
constexpr std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {SystemUi::Ok, QMessageBox::Ok},         {SystemUi::Yes, QMessageBox::Yes},
    {SystemUi::No, QMessageBox::No},         {SystemUi::Retry, QMessageBox::Retry},
    {SystemUi::Cancel, QMessageBox::Cancel}, {SystemUi::OpenFolder, QMessageBox::Open},
};

QMessageBox::Icon qtIcon(SystemUi::Icon icon)
{
    switch (icon) {
    case SystemUi::Icon::Information:
        return QMessageBox::Information;
    case SystemUi::Icon::Exclamation:
        return QMessageBox::Warning;
    case SystemUi::Icon::Question:
        return QMessageBox::Question;
    case SystemUi::Icon::Stop:
        return QMessageBox::Critical;
    case SystemUi::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

int codeOf(QMessageBox::StandardButton button)
{
    for (const auto &[code, qt] : kButtons) {
        if (qt == button)
            return code;
    }
    return 0;
}

// A box is sized to its text; a short text ("Disk Error") would leave the caption cut off in
// the title bar. A spacer row keeps the box at least as wide as the caption needs.
void fitCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;  // + frame buttons
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The chosen file's folder becomes the current directory, so relative names that follow
// (such as the default team file) resolve beside it.
QString takeFolder(const QString &chosen)
{
    if (!chosen.isEmpty())
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return chosen;
}

}  // namespace

int QtSystemUi::message(const QString &text, const QString &caption, Icon icon, int buttons,
                        int defaultButton)
{
    QMessageBox box(owner(parentWindow()));
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);  // file names are shown as typed, never as markup
    box.setText(text);
    box.setIcon(qtIcon(icon));
    QMessageBox::StandardButtons qtButtons;
    for (const auto &[code, qt] : kButtons) {
        if (buttons & code)
            qtButtons |= qt;
    }
    if (!qtButtons)
        qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    if (QAbstractButton *open = box.button(QMessageBox::Open)) {
        open->setText(QStringLiteral("Open &Folder"));
        if (QAbstractButton *ok = box.button(QMessageBox::Ok))
            box.setEscapeButton(ok);  // both accept: Escape would do nothing otherwise
    }
    for (const auto &[code, qt] : kButtons) {
        if (defaultButton == code && (qtButtons & qt))
            box.setDefaultButton(qt);
    }
    box.setWindowModality(Qt::ApplicationModal);
    fitCaption(box);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    return clicked ? codeOf(box.standardButton(clicked)) : 0;
}

void QtSystemUi::halt(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Halt"), text, QMessageBox::Ok,
                    owner(parentWindow()));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    fitCaption(box);
    box.exec();
    // The program cannot go on: end at once, without running the destructors of windows and
    // files that are still in use further up the stack. What is committed is on disk; SQLite
    // rolls back anything unfinished at the next open. Nonzero: this is a failure.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

QString QtSystemUi::saveFileName(const QString &title, const QString &initial, const QString &filter)
{
    // The program asks itself before an existing file is replaced: its question says where the
    // old file goes, and it refuses read-only files.
    return takeFolder(QFileDialog::getSaveFileName(owner(parentWindow()), title, initial,
                                                   qtNameFilter(filter), nullptr,
                                                   QFileDialog::DontConfirmOverwrite));
}

QString QtSystemUi::saveFileNameOfType(const QString &title, const QString &initial, const QString &filter,
                                       int &type)
{
    const QString filters = qtNameFilter(filter);
    QString selected;
    const QString chosen = QFileDialog::getSaveFileName(owner(parentWindow()), title, initial, filters,
                                                        &selected, QFileDialog::DontConfirmOverwrite);
    type = static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(selected));
    return takeFolder(chosen);
}

QString QtSystemUi::openFileName(const QString &title, const QString &initial, const QString &filter)
{
    // getOpenFileName accepts only a file that exists.
    return takeFolder(
        QFileDialog::getOpenFileName(owner(parentWindow()), title, initial, qtNameFilter(filter)));
}

bool QtSystemUi::choosePrinter(QPrinter &printer)
{
    // Only a print that has loaded print support comes here; should it have gone, the
    // choice is a cancel.
    QString why;
    const PrintModule *support = printModule(why);
    return support != nullptr && support->printDialog(printer, owner(parentWindow()));
}

void QtSystemUi::showHelp(const QString &topic)
{
    showHelpViewer(owner(parentWindow()), topic, m_unownedHelp);
}

bool QtSystemUi::openUrl(const QUrl &url)
{
    // The address comes from the settings file; only a web page is handed to the desktop,
    // never a local file or another scheme that could start a program.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

bool QtSystemUi::openFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void QtSystemUi::beep() { QApplication::beep(); }

QString QtSystemUi::qtNameFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            // "*.*" is every file where the filter comes from; here it would pass over every
            // name without a dot, such as a team file saved as "spring".
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        filters.append(parts.at(i).trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    if (parts.size() % 2 == 1 && !parts.constLast().trimmed().isEmpty())
        filters.append(parts.constLast().trimmed() + QStringLiteral(" (*)"));  // description without pattern
    return filters.join(QStringLiteral(";;"));
}

}  // namespace tvm
