#pragma once

// Damage inside the file's b-tree, for the tests of scans over damaged files: the cells of a
// table in key order as its pages hold them, and one cell's rowid changed in place, as one
// flipped byte can change it. The table must be a rowid table of a closed database.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tvm_test {

struct TableCell
{
    int page = 0;            // the leaf page that holds the cell
    int cell = 0;            // its index in that page's cell pointer array
    std::int64_t rowid = 0;  // the rowid the cell stores
    int rowidAt = 0;         // the rowid's varint: its offset in the file and its width
    int rowidWidth = 0;
};

// Every cell of the table, leaf by leaf from the root down, in the order the b-tree keeps
// them; empty when the file or the table cannot be read.
std::vector<TableCell> tableCells(const QString &path, const QByteArray &table);

// The root page of a table or key, 0 when there is none.
int rootPage(const QString &path, const QByteArray &name);
// Points an interior page's right-most child at child. A page named as its own child makes
// the tree endless to a reader that does not count what it meets.
[[nodiscard]] bool setRightmostChild(const QString &path, int page, int child);

// Writes rowid over the cell's rowid in the width its varint has (a value that needs more
// bytes is refused): the rest of the page, the record included, stays as it was.
[[nodiscard]] bool setCellRowid(const QString &path, const TableCell &cell, std::int64_t rowid);

// Ends the test program when the scope it guards has not ended in time: a load of a damaged
// file that never ends would otherwise hang the test, and fill the memory meanwhile.
class Deadline
{
public:
    explicit Deadline(int seconds);
    ~Deadline();
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_watch;  // last: it starts once the rest is there
};

}  // namespace tvm_test
