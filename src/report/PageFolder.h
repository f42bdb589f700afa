#pragma once

#include <QString>
#include <QStringList>

namespace tvm {

// The private folder a report's page images live in, "tvm-report-XXXXXX" under a temporary
// folder, removed with everything in it when the object goes. While the folder lives, its
// run holds a lock on the owner file inside it, so every other run of the program can tell
// the folder is in use; a folder whose owner file nobody holds was left by a run that ended
// without cleaning up (a crash, a kill), and the next run may remove it.
class PageFolder
{
public:
    // Makes a fresh folder under base; isValid() says whether that worked.
    explicit PageFolder(const QString &base);
    ~PageFolder();
    PageFolder(const PageFolder &) = delete;
    PageFolder &operator=(const PageFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // Where page folders are made, in order of preference: the system's temporary folder,
    // then /tmp.
    static QStringList bases();
    // Removes every page folder this process holds now: for an end of the run that leaves
    // no destructor to do it.
    static void removeAll();
    // Removes the page folders under bases() that this user's runs on this machine made and
    // no living run holds. Folders of other users, of other machines sharing the folder,
    // and folders without an owner file are left alone. Returns how many were removed.
    static int removeStale();

private:
    void remove();

    QString m_path;
    int m_lockFd = -1;
};

}  // namespace tvm
