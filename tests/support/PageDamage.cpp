#include "PageDamage.h"

#include "core/SqliteHandles.h"

#include <QFile>

#include <chrono>

// The b-tree layout read here is SQLite's file format: a page of a table is a leaf (type 13;
// an 8-byte header, then one 2-byte pointer per cell; a cell is the payload size and the rowid
// as varints, then the payload) or an interior page (type 5; a 12-byte header whose bytes 8-11
// are the right-most child, then one pointer per cell; a cell is a 4-byte child page and a
// key). Numbers are big-endian; page 1 starts with the 100-byte file header.

namespace tvm_test {

namespace {

constexpr int kLeafTable = 13;
constexpr int kInteriorTable = 5;
constexpr int kMaxDepth = 20;

struct Reader
{
    QByteArray data;
    int pageSize = 0;
    std::vector<TableCell> cells;

    bool has(qint64 at, qint64 n) const { return at >= 0 && at + n <= data.size(); }
    unsigned byte(qint64 at) const { return static_cast<unsigned char>(data[at]); }
    unsigned be16(qint64 at) const { return byte(at) << 8 | byte(at + 1); }
    unsigned be32(qint64 at) const { return be16(at) << 16 | be16(at + 2); }

    // A varint at `at`: its value and width, false when it runs past the file.
    bool varint(qint64 at, std::int64_t &value, int &width) const
    {
        std::uint64_t v = 0;
        for (width = 1; width <= 9; ++width) {
            if (!has(at + width - 1, 1))
                return false;
            const unsigned b = byte(at + width - 1);
            if (width == 9) {
                v = v << 8 | b;
                break;
            }
            v = v << 7 | (b & 0x7F);
            if ((b & 0x80) == 0)
                break;
        }
        value = static_cast<std::int64_t>(v);
        return true;
    }

    bool walk(unsigned page, int depth)
    {
        if (page < 1 || depth > kMaxDepth)
            return false;
        const qint64 base = qint64(page - 1) * pageSize;
        const qint64 header = base + (page == 1 ? 100 : 0);
        if (!has(header, 12))
            return false;
        const unsigned type = byte(header);
        const unsigned count = be16(header + 3);
        const qint64 pointers = header + (type == kLeafTable ? 8 : 12);
        if (!has(pointers, qint64(count) * 2))
            return false;
        for (unsigned i = 0; i < count; ++i) {
            const qint64 cell = base + be16(pointers + qint64(i) * 2);
            if (type == kInteriorTable) {
                if (!has(cell, 4) || !walk(be32(cell), depth + 1))
                    return false;
                continue;
            }
            if (type != kLeafTable)
                return false;
            std::int64_t payload = 0;
            int payloadWidth = 0;
            TableCell found;
            found.page = static_cast<int>(page);
            found.cell = static_cast<int>(i);
            found.rowidAt = static_cast<int>(cell);
            if (!varint(cell, payload, payloadWidth))
                return false;
            found.rowidAt += payloadWidth;
            if (!varint(found.rowidAt, found.rowid, found.rowidWidth))
                return false;
            cells.push_back(found);
        }
        return type != kInteriorTable || walk(be32(header + 8), depth + 1);
    }
};

bool readFile(const QString &path, Reader &r)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    r.data = file.readAll();
    if (!r.has(0, 100))
        return false;
    r.pageSize = static_cast<int>(r.be16(16));
    if (r.pageSize == 1)
        r.pageSize = 65536;
    return true;
}

}  // namespace

int rootPage(const QString &path, const QByteArray &name)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    tvm::sqlite::Db db(raw);
    sqlite3_stmt *rawStmt = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &rawStmt, nullptr);
    tvm::sqlite::Stmt s(rawStmt);
    if (!s)
        return 0;
    sqlite3_bind_text(s.get(), 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : 0;
}

std::vector<TableCell> tableCells(const QString &path, const QByteArray &table)
{
    const int root = rootPage(path, table);
    Reader r;
    if (root <= 0 || !readFile(path, r) || !r.walk(static_cast<unsigned>(root), 0))
        return {};
    return r.cells;
}

bool setRightmostChild(const QString &path, int page, int child)
{
    // Interior pages of tables (5) and of keys (2) keep the right-most child in bytes 8-11.
    constexpr unsigned kInteriorKey = 2;
    Reader r;
    if (page < 1 || child < 1 || !readFile(path, r))
        return false;
    const qint64 header = qint64(page - 1) * r.pageSize + (page == 1 ? 100 : 0);
    if (!r.has(header, 12) || (r.byte(header) != kInteriorKey && r.byte(header) != kInteriorTable))
        return false;
    const auto c = static_cast<std::uint32_t>(child);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(c >> (24 - 8 * i));
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(header + 8) && file.write(bytes) == 4;
}

bool setCellRowid(const QString &path, const TableCell &cell, std::int64_t rowid)
{
    // The same width: every byte but the last carries 7 bits and the continuation bit, so
    // leading bytes of 0x80 stand for zeros (SQLite reads them so). A 9-byte varint's last
    // byte carries 8 bits.
    const int w = cell.rowidWidth;
    if (w < 1 || w > 9 || rowid < 0 || (w < 9 && rowid >= (std::int64_t{1} << (7 * w))))
        return false;
    QByteArray bytes(w, '\0');
    auto v = static_cast<std::uint64_t>(rowid);
    int i = w - 1;
    if (w == 9) {
        bytes[i--] = static_cast<char>(v & 0xFF);
        v >>= 8;
    } else {
        bytes[i--] = static_cast<char>(v & 0x7F);
        v >>= 7;
    }
    for (; i >= 0; --i, v >>= 7)
        bytes[i] = static_cast<char>(0x80 | (v & 0x7F));
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(cell.rowidAt) && file.write(bytes) == w;
}

Deadline::Deadline(int seconds)
    : m_watch([this, seconds] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
            qFatal("not ended within %d s", seconds);
    })
{
}

Deadline::~Deadline()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_one();
    m_watch.join();
}

}  // namespace tvm_test
