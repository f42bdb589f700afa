#pragma once

#include "ErrorState.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tvm {

// The layout a keyed file is opened with. The caller (team data) describes its record
// and how the key columns are derived from it; the file layer knows nothing else of it.
struct FileLayout
{
    struct Column
    {
        enum class Type { Integer, Real, Text };
        QByteArray name;
        Type type;
    };
    struct Key
    {
        QByteArray name;                  // index name, e.g. "DATEKEYKEY"
        std::vector<QByteArray> columns;  // components in order
        bool caseInsensitiveSkipBlank;    // NOCASE and records with all-blank/zero value left out
    };

    QByteArray table;            // e.g. "ORVANDE"
    int recordSize = 0;          // bytes of the RECORD blob
    std::int32_t applicationId = 0;
    int userVersion = 1;
    std::vector<Column> columns; // key component columns, in order
    std::vector<Key> keys;
    // Fills one value per column (in the order of columns) from a record buffer.
    // Text values are QString without trailing blanks; Integer qlonglong; Real double.
    std::function<void(const std::uint8_t *record, std::vector<QVariant> &out)> extract;
};

// Access codes of open(): low nibble access, high nibble sharing, as the Windows
// runtime spells them. 0x22 = read/write, deny write to others.
namespace OpenMode {
inline constexpr int ReadOnly = 0x00;
inline constexpr int WriteOnly = 0x01;
inline constexpr int ReadWrite = 0x02;
inline constexpr int DenyAll = 0x10;
inline constexpr int DenyWrite = 0x20;
inline constexpr int DenyRead = 0x30;
inline constexpr int DenyNone = 0x40;
inline constexpr int Default = ReadWrite | DenyWrite;  // 22h
}  // namespace OpenMode

// A keyed data file over SQLite (see README for the schema). All record operations act on
// the buffer handed to the constructor (recordSize bytes); each operation leaves its result
// in the shared ErrorState. Positions are 64-bit; 0 is never a valid position.
class KeyedFile
{
public:
    KeyedFile(FileLayout layout, ErrorState &error, std::uint8_t *buffer);
    ~KeyedFile();
    KeyedFile(const KeyedFile &) = delete;
    KeyedFile &operator=(const KeyedFile &) = delete;

    void setName(const QString &path);
    QString name() const;
    const FileLayout &layout() const;

    // Lifecycle.
    void open(int mode = OpenMode::Default);   // 2 missing, 5 held elsewhere, 47 not this layout, 46 key missing/damaged, 52 already open here
    void close();                              // closing a closed file is not an error
    bool isOpen() const;
    void create();                             // empty file with schema and keys under name(); replaces an existing one; leaves it closed
    void copyTo(const QString &target);        // consistent copy of the closed file
    void buildKeys();                          // recreate missing keys and REINDEX (file closed or open)
    QString send(const QString &command);      // "Recover=N", "QUICKSCAN=on|off"; others: error 80, ignored

    // Sequential reading. set() starts at the first record in physical order;
    // setKey() at the beginning of a key (blank values left out, duplicates in position
    // order); setKeyFilter() likewise, keeping records whose column equals value, case ignored.
    void set();
    void setKey(const QByteArray &keyName);
    void setKeyFilter(const QByteArray &keyName, const QByteArray &column, const QString &value);
    void next();                               // fetches into the buffer; 33 at the end

    // Direct access.
    void get(std::int64_t position);           // 33 (or 30) when there is no such record
    std::int64_t position() const;             // of the current record, 0 when none
    void add();                                // the buffer as a new record; it becomes current
    void put();                                // rewrite the current record from the buffer
    void remove();                             // delete the current record
    std::int64_t records() const;              // number of records

    // Transactions: BEGIN IMMEDIATE waiting up to waitMs for the lock (32 after that).
    void logout(int waitMs = 1000);
    void commit();
    void rollback();
    bool inTransaction() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tvm
