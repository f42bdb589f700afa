// The program's own tables beside the record table: small lists (a team roster, the scoring
// rules) read whole and written whole.

#include "KeyedFileImpl.h"
#include "KeyedFileSql.h"

#include <optional>

namespace tvm {

using sqlite::Stmt;

namespace {

// Reads and replaces whole side tables that the layout declares, passing rows as lists of QVariant
// in the declared column order. Both entry points look the table up in the layout first, then ask
// sqlite_schema whether it exists in the file, since a declared table may be absent. Reading
// copies values out by the type SQLite stored, while writing converts them to the type the layout
// declares. A replacement runs inside the transaction already open, or else inside one of its own
// that it commits or abandons.
QVariant columnValue(sqlite3_stmt *s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                                          sqlite3_column_bytes(s, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)),
                                   sqlite3_column_bytes(s, column)));
    default:
        // SQL NULL comes back as an invalid QVariant; written again to an Integer or Real column,
        // it is stored as 0.
        return {};
    }
}

// The declared type decides the conversion, not the QVariant's own type: text such as "abc" in an
// Integer column is stored as 0, because the conversion's success is not checked.
void bindValue(sqlite3_stmt *s, int param, FileLayout::Column::Type type, const QVariant &value)
{
    switch (type) {
    case FileLayout::Column::Type::Integer:
        sqlite3_bind_int64(s, param, value.toLongLong());
        break;
    case FileLayout::Column::Type::Real:
        sqlite3_bind_double(s, param, value.toDouble());
        break;
    case FileLayout::Column::Type::Text:
        bindText(s, param, value.toString().toUtf8());
        break;
    }
}

}  // namespace

// Rows are cleared up front and again on a failed read, so the caller never gets a partial list
// with an error.
FileResult KeyedFile::readOwnTable(const QByteArray &table, std::vector<std::vector<QVariant>> &rows)
{
    rows.clear();
    if (!d->requireOpen())
        return d->result();
    const FileLayout::OwnTable *own = sql::findOwnTable(d->layout, table);
    if (!own) {
        d->error.set(Error::EntryNotFound);
        return d->result();
    }
    sqlite3 *on = d->db.get();
    {
        Stmt exists = d->prepare(on, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        if (!exists)
            return d->result();
        bindText(exists.get(), 1, own->name);
        if (!d->stepRow(on, exists.get()))
            return d->result();
        if (sqlite3_column_int64(exists.get(), 0) == 0) {
            // A declared table that the file lacks reads as an empty list and counts as success.
            d->error.clear();
            return d->result();
        }
    }
    Stmt s = d->prepare(on, sql::selectOwnRows(*own));
    if (!s)
        return d->result();
    // A damaged table could hand the same rows out again and again: rowids only rise, and a
    // row out of order ends the read as damaged.
    bool first = true;
    std::int64_t last = 0;
    const int n = static_cast<int>(own->columns.size());
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const std::int64_t rowid = sqlite3_column_int64(s.get(), 0);
        // Rowids 1, 2, 5 followed by 2 stop here, since 2 <= 5. The first row is exempt because
        // last starts at 0, which would otherwise reject a zero or negative rowid.
        if (!first && rowid <= last) {
            rows.clear();
            d->error.set(Error::DamagedRecord);
            return d->result();
        }
        first = false;
        last = rowid;
        std::vector<QVariant> row;
        row.reserve(static_cast<std::size_t>(n));
        // Column 0 holds the rowid, so declared column c is read from result column c + 1.
        for (int c = 0; c < n; ++c)
            row.push_back(columnValue(s.get(), c + 1));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        rows.clear();
        d->fail(on);
        return d->result();
    }
    d->error.clear();
    return d->result();
}

// An empty list of rows is valid and leaves the table present but empty.
FileResult KeyedFile::replaceOwnTable(const QByteArray &table, const std::vector<std::vector<QVariant>> &rows)
{
    if (!d->requireWritable(false))
        return d->result();
    const FileLayout::OwnTable *own = sql::findOwnTable(d->layout, table);
    if (!own) {
        d->error.set(Error::EntryNotFound);
        return d->result();
    }
    const std::size_t n = own->columns.size();
    // Every row's width is checked before a transaction starts, so a malformed list changes
    // nothing, and the binding loop can index row[c] freely.
    for (const auto &row : rows) {
        if (row.size() != n) {
            d->error.set(Error::BadCommand);
            return d->result();
        }
    }
    std::optional<Transaction> ownTransaction;
    if (!d->txnOpen) {
        ownTransaction.emplace(*this);
        if (!ownTransaction->begun())
            return ownTransaction->begun();
    }
    // A running scan remembers its place and resets its statement before the file changes, so it
    // can resume afterwards.
    d->suspendScan();
    sqlite3 *on = d->db.get();
    auto write = [&]() {
        Stmt exists = d->prepare(on, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        if (!exists)
            return false;
        bindText(exists.get(), 1, own->name);
        if (!d->stepRow(on, exists.get()))
            return false;
        const bool present = sqlite3_column_int64(exists.get(), 0) != 0;
        exists.reset();
        if (!present && !d->exec(on, sql::createOwnTable(*own).constData()))
            return false;
        if (present && !d->exec(on, sql::deleteOwnRows(*own).constData()))
            return false;
        Stmt insert = d->prepare(on, sql::insertOwnRow(*own));
        if (!insert)
            return false;
        for (const auto &row : rows) {
            // SQLite numbers parameters from 1, so column 0 binds to ?1.
            for (std::size_t c = 0; c < n; ++c)
                bindValue(insert.get(), static_cast<int>(c) + 1, own->columns[c].type, row[c]);
            if (!d->runWrite(on, insert.get()))
                return false;
        }
        return true;
    };
    if (!write()) {
        // Inside a caller's transaction nothing is undone here: the old rows may already be
        // deleted, and rolling back is left to the caller.
        if (ownTransaction)
            ownTransaction->abandon();
        return d->result();
    }
    // Success is reported only if the commit succeeds; under a caller's transaction, the new rows
    // last only once that one commits.
    if (ownTransaction)
        return ownTransaction->commit();
    d->error.clear();
    return d->result();
}

}  // namespace tvm
