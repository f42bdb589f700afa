#include "KeyedFileSchema.h"

#include "KeyedFileSql.h"

#include <QString>

#include <string>
#include <vector>

namespace tvm::schema {

namespace {

struct Token
{
    enum class Kind {
        Word,    // a keyword or a bare name, upper-cased
        Name,    // a quoted name, unquoted and upper-cased
        String,  // a string literal's value
        Number,
        Symbol,
        Bad,  // an unclosed quote: never equal to anything
    };
    Kind kind;
    QByteArray text;
};

// SQLite compares names without the case of ASCII letters, and only of those.
QByteArray asciiUpper(QByteArray text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool sameName(const QByteArray &a, const QByteArray &b) { return asciiUpper(a) == asciiUpper(b); }

bool startsWithName(const QByteArray &name, const QByteArray &prefix)
{
    return !prefix.isEmpty() && asciiUpper(name).startsWith(asciiUpper(prefix));
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Bytes from 0x80 on are parts of names, as SQLite's tokenizer takes them.
bool startsWord(char c) { return isAlpha(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
bool inWord(char c) { return startsWord(c) || isDigit(c) || c == '$'; }

// The text between an opening quote at i and its closing one, a doubled closing quote standing
// for itself (not so in brackets). False when it never closes; i is left after the quote.
bool quoted(const QByteArray &sql, qsizetype &i, char close, bool doubles, QByteArray &out)
{
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != close) {
            out += sql[i];
        } else if (doubles && i + 1 < sql.size() && sql[i + 1] == close) {
            out += close;
            ++i;
        } else {
            ++i;
            return true;
        }
    }
    return false;
}

std::vector<Token> tokens(const QByteArray &sql)
{
    static const char *const kSymbols[] = {"->>", "->", "<>", "<=", ">=", "==", "!=", "||", "<<", ">>"};
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;  // SQLite too ends an unclosed comment at the end
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            QByteArray text;
            const char close = c == '[' ? ']' : c;
            const bool closed = quoted(sql, i, close, c != '[', text);
            if (!closed)
                out.push_back({Token::Kind::Bad, {}});
            else if (c == '\'')
                out.push_back({Token::Kind::String, text});
            else
                out.push_back({Token::Kind::Name, asciiUpper(text)});
        } else if (startsWord(c)) {
            const qsizetype from = i;
            while (i < n && inWord(sql[i]))
                ++i;
            out.push_back({Token::Kind::Word, asciiUpper(sql.mid(from, i - from))});
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(sql[i + 1]))) {
            const qsizetype from = i;
            while (i < n
                   && (inWord(sql[i]) || sql[i] == '.'
                       || ((sql[i] == '+' || sql[i] == '-') && (sql[i - 1] == 'e' || sql[i - 1] == 'E'))))
                ++i;
            out.push_back({Token::Kind::Number, sql.mid(from, i - from)});
        } else {
            qsizetype length = 1;
            for (const char *symbol : kSymbols) {
                const QByteArray s(symbol);
                if (sql.mid(i, s.size()) == s) {
                    length = s.size();
                    break;
                }
            }
            out.push_back({Token::Kind::Symbol, sql.mid(i, length)});
            i += length;
        }
    }
    return out;
}

bool isSymbol(const Token &t, const char *symbol)
{
    return t.kind == Token::Kind::Symbol && t.text == symbol;
}

// WHERE (a <> '') says what WHERE a <> '' says; the program writes the first, the schema in
// the README the second.
void dropWhereParentheses(std::vector<Token> &t)
{
    std::size_t where = 0;
    int depth = 0;
    for (; where < t.size(); ++where) {
        if (isSymbol(t[where], "("))
            ++depth;
        else if (isSymbol(t[where], ")"))
            --depth;
        else if (depth == 0 && t[where].kind == Token::Kind::Word && t[where].text == "WHERE")
            break;
    }
    while (where + 2 < t.size() && isSymbol(t[where + 1], "(") && isSymbol(t.back(), ")")) {
        // Only a pair that encloses everything after WHERE: (a) OR (b) keeps its parentheses.
        depth = 0;
        std::size_t close = where + 1;
        for (; close < t.size(); ++close) {
            if (isSymbol(t[close], "("))
                ++depth;
            else if (isSymbol(t[close], ")") && --depth == 0)
                break;
        }
        if (close != t.size() - 1)
            return;
        t.pop_back();
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(where) + 1);
    }
}

std::vector<Token> normalised(const QByteArray &sql)
{
    std::vector<Token> t = tokens(sql);
    dropWhereParentheses(t);
    return t;
}

bool sameToken(const Token &ours, const Token &theirs)
{
    if (ours.kind == Token::Kind::Bad || theirs.kind == Token::Kind::Bad || ours.text != theirs.text)
        return false;
    // Our statements quote every name and leave every keyword bare: a bare word of theirs may
    // be a name, but a quoted one is never a keyword.
    return ours.kind == theirs.kind || (ours.kind == Token::Kind::Name && theirs.kind == Token::Kind::Word);
}

// The tables SQLite makes by itself, as it makes them: ANALYZE and PRAGMA optimize (which
// other SQLite tools run) write the statistics, an AUTOINCREMENT table the sequences. They hold
// numbers for SQLite's own use, nothing that runs, and the program never reads them.
struct SqliteTable
{
    const char *name;
    const char *sql;
};
constexpr SqliteTable kSqliteTables[] = {
    {"sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
    {"sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
    {"sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
};

bool isVirtual(const Object &o)
{
    const std::vector<Token> t = tokens(o.sql);
    return t.size() >= 2 && t[0].kind == Token::Kind::Word && t[0].text == "CREATE"
           && t[1].kind == Token::Kind::Word && t[1].text == "VIRTUAL";
}

}  // namespace

bool sameDefinition(const QByteArray &ours, const QByteArray &theirs)
{
    const std::vector<Token> a = normalised(ours);
    const std::vector<Token> b = normalised(theirs);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameToken(a[i], b[i]))
            return false;
    }
    return true;
}

Verdict classify(const FileLayout &layout, const Object &o)
{
    const bool onLayoutTable = sameName(o.table, layout.table);
    // A UNIQUE or PRIMARY KEY constraint's index goes with its table's verdict. SQLite refuses
    // a schema with one that no table's constraint makes, so the program's table has none.
    if (o.type == "index" && !o.hasSql && startsWithName(o.name, "sqlite_autoindex_"))
        return Verdict::SqliteOwn;
    if (o.type == "table") {
        for (const SqliteTable &t : kSqliteTables) {
            if (sameName(o.name, t.name))
                return o.hasSql && sameDefinition(t.sql, o.sql) ? Verdict::SqliteOwn : Verdict::Foreign;
        }
        if (sameName(o.name, layout.table) && onLayoutTable && !isVirtual(o))
            return o.hasSql && sameDefinition(sql::createTable(layout), o.sql) ? Verdict::Table
                                                                               : Verdict::OtherTable;
    }
    if (o.type == "index" && onLayoutTable) {
        for (const auto &key : layout.keys) {
            if (sameName(o.name, key.name))
                return o.hasSql && sameDefinition(sql::createIndex(layout, key), o.sql) ? Verdict::Key
                                                                                        : Verdict::Foreign;
        }
    }
    // One of the program's own tables defined otherwise than this build makes it: a later
    // version's form of it, refused as such (a later index on it likewise, below).
    if (o.type == "table" && sameName(o.name, o.table)) {
        for (const auto &own : layout.ownTables) {
            if (sameName(o.name, own.name))
                return o.hasSql && !isVirtual(o) && sameDefinition(sql::createOwnTable(own), o.sql)
                           ? Verdict::OwnTable
                           : Verdict::Newer;
        }
    }
    const QByteArray &prefix = layout.laterTablePrefix;
    if ((o.type == "table" && startsWithName(o.name, prefix) && sameName(o.name, o.table))
        || (o.type == "index" && startsWithName(o.table, prefix)))
        return Verdict::Newer;
    return Verdict::Foreign;
}

QByteArray kindOf(const Object &o)
{
    if (o.type == "table")
        return isVirtual(o) ? "virtual table" : "table";
    if (o.type == "index" || o.type == "view" || o.type == "trigger")
        return o.type;
    return "object";
}

QString shown(const QByteArray &kind, const QByteArray &name)
{
    constexpr qsizetype kLongest = 40;  // characters
    std::u32string text = QString::fromUtf8(name).toStdU32String();
    for (char32_t &c : text) {
        const QChar::Category category = QChar::category(c);
        // Control and format characters (line breaks, bidirectional overrides) would move or
        // hide the words around them.
        if (!QChar::isPrint(c) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    }
    const bool cut = static_cast<qsizetype>(text.size()) > kLongest;
    if (cut)
        text.resize(kLongest);
    return QString::fromLatin1(kind) + QLatin1Char(' ') + QString::fromStdU32String(text)
           + (cut ? QString(QChar(0x2026)) : QString());
}

QString listed(const QStringList &first, int total)
{
    QString text = first.join(QStringLiteral(", "));
    if (total > first.size())
        text += QStringLiteral(" and %1 more").arg(total - first.size());
    return text;
}

}  // namespace tvm::schema
