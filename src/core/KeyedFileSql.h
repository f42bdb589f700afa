#pragma once

// The SQL text of a keyed file, built from its layout. Only identifiers from the layout are
// spliced in (quoted); every value is a parameter, numbered as each builder says.

#include "KeyedFile.h"

namespace tvm::sql {

QByteArray quoted(const QByteArray &identifier);
QByteArray typeName(FileLayout::Column::Type type);  // as the table declares it: INTEGER, REAL, TEXT

const FileLayout::Column *findColumn(const FileLayout &layout, const QByteArray &name);
const FileLayout::Key *findKey(const FileLayout &layout, const QByteArray &name);
// The key that holds every record (no blank values left out); null when there is none.
const FileLayout::Key *fullKey(const FileLayout &layout);

// The settings of a new file: page size, journal, application id and layout version.
QByteArray newFilePragmas(const FileLayout &layout);
QByteArray createTable(const FileLayout &layout);
// An own table: CREATE TABLE, SELECT of the rowid and the columns in rowid order, INSERT of one row (?1 … ?n)
// and DELETE of every row.
QByteArray createOwnTable(const FileLayout::OwnTable &table);
QByteArray selectOwnRows(const FileLayout::OwnTable &table);
QByteArray insertOwnRow(const FileLayout::OwnTable &table);
QByteArray deleteOwnRows(const FileLayout::OwnTable &table);
const FileLayout::OwnTable *findOwnTable(const FileLayout &layout, const QByteArray &name);
QByteArray createIndex(const FileLayout &layout, const FileLayout::Key &key);
// The condition of a key that leaves blank values out, as its definition holds it
// (("DATE" <> '')); empty for a key that holds every record.
QByteArray keyCondition(const FileLayout &layout, const FileLayout::Key &key);

// Record statements. insert and update take the record as ?1 and the key columns as
// ?2 … ?n+1; update takes the position as ?n+2, select and remove as ?1.
QByteArray insertRecord(const FileLayout &layout);
QByteArray updateRecord(const FileLayout &layout);
QByteArray selectRecord(const FileLayout &layout);
QByteArray deleteRecord(const FileLayout &layout);
QByteArray countRecords(const FileLayout &layout);
// " FROM table INDEXED BY key": reads positions from the key alone.
QByteArray fromKey(const FileLayout &layout, const FileLayout::Key &key);

// A scan in key order (physical order without a key), as two statements: from its start,
// and after a given record. Both give POSITION, RECORD, then the key's components.
// after takes the last record's components as ?1 … ?n and its position as ?n+1; a filter
// value, where there is one, goes in as ?filterParam of both.
struct Scan
{
    QByteArray first;
    QByteArray after;
    int filterParam = 0;  // 0: no filter
};
Scan scan(const FileLayout &layout, const FileLayout::Key *key, const QByteArray &filterColumn);

}  // namespace tvm::sql
