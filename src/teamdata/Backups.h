#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tvm {

// Daily copies of team files in the per-user data folder, newest ten per team file, and the
// place an old file goes before New Team File or Save As replaces it.
class Backups
{
public:
    explicit Backups(const QString &folder = defaultFolder());
    // The per-user data folder's "backups"; the application name set by main() names it.
    static QString defaultFolder();
    QString folder() const;

    // ok: nothing went wrong; made: a copy was written or a file moved; path: where it went;
    // error: what failed in the coach's words, with the system's reason.
    struct Result
    {
        bool ok = true;
        bool made = false;
        QString path;
        QString error;
    };

    // Before a write to teamFile: on the first write of the day `today` a consistent copy goes
    // to <folder>/<base>-<tag>-<yyyy-MM-dd>.tvm, tag being pathTag(teamFile), and only the
    // newest ten copies of that file stay. When something that is not such a copy (a folder,
    // a link, a file of another kind) has that name, the copy takes the first free one of
    // <base>-<tag>-<yyyy-MM-dd>-2.tvm, -3 and on. Today's copy already there, or no team file
    // yet: nothing is done. A failure leaves no file behind.
    Result beforeWrite(const QString &teamFile, QDate today = QDate::currentDate());
    // Before existingFile is replaced: moves it, with a "-journal" beside it, to
    // <folder>/<base>-<yyyy-MM-dd>-<hhmmss>[-N]-replaced.tvm. Across file systems it is copied
    // and then removed; a failed copy leaves the original as it was. No such file: nothing done.
    Result moveAside(const QString &existingFile, const QDateTime &now = QDateTime::currentDateTime());
    // The daily copies of one team file, newest first. Only regular files under the file's own
    // names that hold a team file count: the moved-aside files, copies of other team files,
    // and the copies earlier versions named by the base name alone are not among them.
    QStringList copiesOf(const QString &teamFile) const;
    // Eight hex digits of the SHA-256 of the team file's canonical path (its absolute path
    // while it does not exist): two team files of one name in two folders differ in it, and
    // one file reached through a link or a relative name has one tag.
    static QString pathTag(const QString &teamFile);

private:
    bool makeFolder(Result &result) const;
    QString dailyStem(const QString &teamFile) const;  // <folder>/<base>-<tag>-

    QString m_folder;
};

}  // namespace tvm
