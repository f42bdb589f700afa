#pragma once

// Journals as a killed save leaves them, for the tests of what the open and the rescue do with
// an unfinished save.

#include <QByteArray>
#include <QString>

namespace tvm_test {

// A save cut off mid-way: a child process opens the file, begins a transaction, runs
// statements in it with a cache so small that the changed pages reach the file, and ends
// without a commit or a rollback, as a killed program would. True when the journal it leaves
// beside the file is hot.
[[nodiscard]] bool crashMidSave(const QString &path, const QByteArray &statements);

// The record that ends the journal of a save over several files, naming its super-journal:
// the lock page's number for a file of pageSize pages, the name, its length and checksum, the
// magic.
QByteArray superJournalRecord(const QString &superJournal, quint32 pageSize = 8192);

}  // namespace tvm_test
