#include "KeyedFileSql.h"

#include <QByteArrayList>

namespace tvm::sql {

namespace {

bool isText(const FileLayout &layout, const QByteArray &column)
{
    const auto *c = findColumn(layout, column);
    return c && c->type == FileLayout::Column::Type::Text;
}

QByteArray parameter(int n) { return '?' + QByteArray::number(n); }

// The components of a key as they are ordered: text of a case-insensitive key folds case.
QByteArrayList orderTerms(const FileLayout &layout, const FileLayout::Key &key)
{
    QByteArrayList terms;
    for (const auto &column : key.columns) {
        QByteArray t = quoted(column);
        if (key.caseInsensitiveSkipBlank && isText(layout, column))
            t += " COLLATE NOCASE";
        terms << t;
    }
    return terms;
}

// The key columns' names, in the layout's order.
QByteArrayList columnNames(const FileLayout &layout)
{
    QByteArrayList names;
    for (const auto &c : layout.columns)
        names << quoted(c.name);
    return names;
}

}  // namespace

QByteArray typeName(FileLayout::Column::Type t)
{
    switch (t) {
    case FileLayout::Column::Type::Integer:
        return "INTEGER";
    case FileLayout::Column::Type::Real:
        return "REAL";
    case FileLayout::Column::Type::Text:
        break;
    }
    return "TEXT";
}

QByteArray quoted(const QByteArray &identifier)
{
    QByteArray q = identifier;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

const FileLayout::Column *findColumn(const FileLayout &layout, const QByteArray &name)
{
    for (const auto &c : layout.columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

const FileLayout::Key *findKey(const FileLayout &layout, const QByteArray &name)
{
    for (const auto &k : layout.keys)
        if (k.name == name)
            return &k;
    return nullptr;
}

const FileLayout::Key *fullKey(const FileLayout &layout)
{
    for (const auto &k : layout.keys)
        if (!k.caseInsensitiveSkipBlank)
            return &k;
    return nullptr;
}

QByteArray newFilePragmas(const FileLayout &layout)
{
    return "PRAGMA page_size = 8192; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; "
           "PRAGMA application_id = "
           + QByteArray::number(layout.applicationId)
           + "; PRAGMA user_version = " + QByteArray::number(layout.userVersion);
}

QByteArray createTable(const FileLayout &layout)
{
    QByteArray sql = "CREATE TABLE " + quoted(layout.table)
                     + " (\"POSITION\" INTEGER PRIMARY KEY, "
                       "\"RECORD\" BLOB NOT NULL CHECK (length(\"RECORD\") = "
                     + QByteArray::number(layout.recordSize) + ")";
    for (const auto &c : layout.columns)
        sql += ", " + quoted(c.name) + ' ' + typeName(c.type) + " NOT NULL";
    sql += ')';
    return sql;
}

QByteArray createOwnTable(const FileLayout::OwnTable &table)
{
    QByteArrayList columns;
    for (const auto &c : table.columns)
        columns << quoted(c.name) + ' ' + typeName(c.type) + " NOT NULL";
    return "CREATE TABLE " + quoted(table.name) + " (" + columns.join(", ") + ')';
}

QByteArray selectOwnRows(const FileLayout::OwnTable &table)
{
    QByteArray sql = "SELECT rowid";
    for (const auto &c : table.columns)
        sql += ", " + quoted(c.name);
    return sql + " FROM " + quoted(table.name) + " ORDER BY rowid";
}

QByteArray insertOwnRow(const FileLayout::OwnTable &table)
{
    QByteArrayList names;
    QByteArrayList params;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        names << quoted(table.columns[i].name);
        params << '?' + QByteArray::number(static_cast<int>(i) + 1);
    }
    return "INSERT INTO " + quoted(table.name) + " (" + names.join(", ") + ") VALUES (" + params.join(", ")
           + ')';
}

QByteArray deleteOwnRows(const FileLayout::OwnTable &table) { return "DELETE FROM " + quoted(table.name); }

const FileLayout::OwnTable *findOwnTable(const FileLayout &layout, const QByteArray &name)
{
    for (const auto &t : layout.ownTables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QByteArray keyCondition(const FileLayout &layout, const FileLayout::Key &key)
{
    if (!key.caseInsensitiveSkipBlank)
        return {};
    // Some component is not blank (or zero).
    QByteArrayList notBlank;
    for (const auto &col : key.columns)
        notBlank << quoted(col) + (isText(layout, col) ? QByteArray(" <> ''") : QByteArray(" <> 0"));
    return '(' + notBlank.join(" OR ") + ')';
}

QByteArray createIndex(const FileLayout &layout, const FileLayout::Key &key)
{
    QByteArray sql = "CREATE INDEX " + quoted(key.name) + " ON " + quoted(layout.table) + " ("
                     + orderTerms(layout, key).join(", ") + ')';
    if (key.caseInsensitiveSkipBlank)
        sql += " WHERE " + keyCondition(layout, key);
    return sql;
}

QByteArray insertRecord(const FileLayout &layout)
{
    QByteArrayList names{"\"RECORD\""};
    QByteArrayList params{parameter(1)};
    for (const QByteArray &name : columnNames(layout)) {
        names << name;
        params << parameter(int(params.size()) + 1);
    }
    return "INSERT INTO " + quoted(layout.table) + " (" + names.join(", ") + ") VALUES (" + params.join(", ")
           + ")";
}

QByteArray updateRecord(const FileLayout &layout)
{
    QByteArrayList sets{"\"RECORD\" = ?1"};
    const QByteArrayList names = columnNames(layout);
    for (qsizetype i = 0; i < names.size(); ++i)
        sets << names[i] + " = " + parameter(int(i) + 2);
    return "UPDATE " + quoted(layout.table) + " SET " + sets.join(", ")
           + " WHERE \"POSITION\" = " + parameter(int(names.size()) + 2);
}

QByteArray selectRecord(const FileLayout &layout)
{
    return "SELECT \"RECORD\" FROM " + quoted(layout.table) + " WHERE \"POSITION\" = ?1";
}

QByteArray deleteRecord(const FileLayout &layout)
{
    return "DELETE FROM " + quoted(layout.table) + " WHERE \"POSITION\" = ?1";
}

QByteArray countRecords(const FileLayout &layout) { return "SELECT count(*) FROM " + quoted(layout.table); }

QByteArray fromKey(const FileLayout &layout, const FileLayout::Key &key)
{
    return " FROM " + quoted(layout.table) + " INDEXED BY " + quoted(key.name);
}

Scan scan(const FileLayout &layout, const FileLayout::Key *key, const QByteArray &filterColumn)
{
    QByteArrayList select{"\"POSITION\"", "\"RECORD\""};
    QByteArrayList order;
    QByteArrayList where;
    int param = 1;
    if (key) {
        for (const auto &col : key->columns)
            select << quoted(col);
        order = orderTerms(layout, *key);
        if (key->caseInsensitiveSkipBlank)
            where << keyCondition(layout, *key);
    }
    // The order is also the tuple a resumed scan compares against the last record's values.
    QByteArrayList tupleParams;
    for (qsizetype i = 0; i < order.size(); ++i)
        tupleParams << parameter(param++);
    order << "\"POSITION\"";
    tupleParams << parameter(param++);

    Scan out;
    if (!filterColumn.isEmpty()) {
        out.filterParam = param;
        where << "upper(" + quoted(filterColumn) + ") = upper(" + parameter(param) + ')';
    }
    const QByteArray from = "SELECT " + select.join(", ") + " FROM " + quoted(layout.table);
    const QByteArray orderBy = " ORDER BY " + order.join(", ");
    out.first = from + (where.isEmpty() ? QByteArray() : " WHERE " + where.join(" AND ")) + orderBy;
    where << (order.size() == 1 ? QByteArray("\"POSITION\" > ?1")
                                : '(' + order.join(", ") + ") > (" + tupleParams.join(", ") + ')');
    out.after = from + " WHERE " + where.join(" AND ") + orderBy;
    return out;
}

}  // namespace tvm::sql
