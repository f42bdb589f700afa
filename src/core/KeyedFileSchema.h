#pragma once

// The open's check of a file's schema against the objects its layout makes. The file's SQL is
// never run for it: its text is cut into tokens here and compared with the program's own
// statements, so a trigger, a view, a virtual table or a changed key is seen for what it is
// before anything uses the file.

#include "KeyedFile.h"

#include <QStringList>

namespace tvm::schema {

// One row of sqlite_schema.
struct Object
{
    QByteArray type;
    QByteArray name;
    QByteArray table;  // tbl_name
    QByteArray sql;
    bool hasSql = false;  // false for SQL NULL: the indexes SQLite makes for a table's constraints
};

// Whether theirs is ours once both are normalised: whitespace and comments only separate
// tokens; words (keywords and bare names) compare without ASCII case; a name in double quotes,
// brackets or backquotes equals the bare word where ours has that name, never where ours has a
// keyword; string literals and numbers compare exactly; and the parentheses around the whole
// condition after WHERE are dropped. A text SQLite could not read (an unclosed quote) is never
// the same.
bool sameDefinition(const QByteArray &ours, const QByteArray &theirs);

enum class Verdict {
    Table,       // the layout's table as the program makes it
    Key,         // one of the layout's keys as the program makes it
    OtherTable,  // a plain table under the layout's table name, defined otherwise
    OwnTable,    // one of the layout's own tables as the program makes it
    SqliteOwn,   // what SQLite makes and keeps by itself (statistics, sequences, a constraint's index)
    Newer,       // a later version's table (laterTablePrefix) or an index of one
    Foreign,     // anything else: a trigger, a view, a virtual table, another table or index
};
Verdict classify(const FileLayout &layout, const Object &object);

// "table", "virtual table", "index", "view", "trigger": what the object is, in words.
QByteArray kindOf(const Object &object);
// "trigger wipe": the kind and a name from the file, as plain text a window may show: control
// and direction characters replaced, a long name cut.
QString shown(const QByteArray &kind, const QByteArray &name);
// The first few objects found, then how many more: "trigger a, view b, table c and 2 more".
inline constexpr int kListed = 3;
QString listed(const QStringList &first, int total);

}  // namespace tvm::schema
