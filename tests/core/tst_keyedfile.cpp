// The keyed-file layer over SQLite, with a small layout of its own: a 32-byte record of a
// flag, a name, a date text and a number.
#include "core/KeyedFile.h"

#include "support/PageDamage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

using namespace tvm;

namespace {

// Byte map of the record: flag at 0, name at 1 to 20, date at 21 to 28, number at 29 and 30, one
// spare byte at 31. Each start follows from the field before it (1 + 20 = 21, 21 + 8 = 29), so a
// changed width moves everything behind it.
constexpr int recordSize = 32;
constexpr int nameAt = 1, nameWidth = 20;
constexpr int dateAt = 21, dateWidth = 8;
constexpr int numberAt = 29;

// Walks back from the end of the field over its padding, so leading blanks stay and a field of
// blanks alone comes out as an empty string. "bob" in the 20-byte name field takes n from 20 down
// to 3.
QString trimmedText(const std::uint8_t *r, int at, int width)
{
    int n = width;
    while (n > 0 && r[at + n - 1] == ' ')
        --n;
    return QString::fromLatin1(reinterpret_cast<const char *>(r + at), n);
}

// Tells KeyedFile how to map the 32 raw bytes onto a table: the whole record is kept as a blob,
// and the columns hold values that extract derives from it so that SQLite can index and filter
// them.
FileLayout testLayout()
{
    using Type = FileLayout::Column::Type;
    FileLayout l;
    l.table = "ROSTERS";
    l.recordSize = recordSize;
    l.applicationId = 0x54455354;
    l.userVersion = 1;
    l.columns = {
        {"DELETED", Type::Integer}, {"NAME", Type::Text}, {"DATE", Type::Text}, {"NUM", Type::Integer}};
    // With true the key folds case and leaves blank values out, with false it holds every record,
    // zeros included; createdFileHasTheSchema() checks both forms in the index SQL.
    l.keys = {
        {"NAMEKEY", {"NAME"}, true}, {"DATEKEY", {"DATE"}, true}, {"NUMKEY", {"NUM", "DELETED"}, false}};
    // The values must come out in the order of the columns list above: DELETED, NAME, DATE, NUM.
    // The number is stored low byte first, so bytes 0x2C 0x01 give 44 + 256 = 300.
    l.extract = [](const std::uint8_t *r, std::vector<QVariant> &out) {
        out = {qlonglong(r[0]), trimmedText(r, nameAt, nameWidth), trimmedText(r, dateAt, dateWidth),
               qlonglong(r[numberAt] | (r[numberAt + 1] << 8))};
    };
    return l;
}

// A plain SQLite connection beside the KeyedFile under test. The tests use it to see what is
// really on disk, to build or damage files, and to hold locks as another program would.
struct RawDb
{
    sqlite3 *db = nullptr;
    // The default flags create a missing file, which openErrors() needs to build its databases.
    // Tests that look at an existing file pass flags without SQLITE_OPEN_CREATE, so that a wrong
    // path is not hidden behind a new empty file.
    explicit RawDb(const QString &path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    }
    ~RawDb() { sqlite3_close_v2(db); }
    // Runs several statements parted by semicolons and stops at the first that fails, returning
    // its result code.
    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Gives the first column of the first row. No row, or a statement that did not compile, gives
    // -1, so a failed query is not mistaken for a count of 0.
    qint64 scalar(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        qint64 v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }
    // The bytes are copied into the QByteArray before the finalize, because the pointer SQLite
    // hands out is valid only while the statement lives.
    QByteArray text(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        QByteArray v = sqlite3_step(s) == SQLITE_ROW
                           ? QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)))
                           : QByteArray();
        sqlite3_finalize(s);
        return v;
    }
};

// QCOMPARE for a helper that returns a value.
#define QCOMPARE_EQ_RET(a, b)                                                                                \
    do {                                                                                                     \
        if (!QTest::qCompare(a, b, #a, #b, __FILE__, __LINE__))                                              \
            return {};                                                                                       \
    } while (false)

// A file operation's result, and the shared ErrorState it leaves too: both tell the same code.
#define QCOMPARE_OUTCOME(state, operation, expected)                                                         \
    do {                                                                                                     \
        const FileResult outcome_ = (operation);                                                             \
        QCOMPARE(outcome_.code(), int(expected));                                                            \
        QCOMPARE((state).code, int(expected));                                                               \
    } while (false)

// One file object over its own buffer in a temporary folder.
struct Fixture
{
    // The order of these members matters. They are destroyed from the last to the first, so the
    // file object goes while its buffer and ErrorState still exist, and the folder is deleted only
    // after the file object has gone.
    QTemporaryDir dir;
    ErrorState error;
    std::array<std::uint8_t, recordSize> buf{};
    std::unique_ptr<KeyedFile> file;

    Fixture() : file(std::make_unique<KeyedFile>(testLayout(), error, buf.data())) { file->setName(path()); }
    QString path(const QString &name = QStringLiteral("t.db")) const { return dir.filePath(name); }

    // Builds a whole record in the shared buffer without writing it; add() or put() does that.
    // Texts too long for their field are cut, and the number keeps its low 16 bits.
    void fill(const QByteArray &name, const QByteArray &date = {}, int number = 0, std::uint8_t deleted = 0)
    {
        // Blanks go in first, so a short text is already padded when it is copied over them: "bob"
        // fills bytes 1 to 3 and leaves 4 to 20 blank, which trimmedText() takes off again.
        buf.fill(' ');
        buf[0] = deleted;
        std::memcpy(buf.data() + nameAt, name.constData(), std::min<std::size_t>(name.size(), nameWidth));
        std::memcpy(buf.data() + dateAt, date.constData(), std::min<std::size_t>(date.size(), dateWidth));
        buf[numberAt] = static_cast<std::uint8_t>(number & 0xFF);
        buf[numberAt + 1] = static_cast<std::uint8_t>(number >> 8);
        // The spare byte belongs to no field, so it gets a fixed value instead of the blank from
        // the fill above.
        buf[31] = 0;
    }
    QString name() const { return trimmedText(buf.data(), nameAt, nameWidth); }

    // Creates the file, opens it and adds one record per name; returns their positions.
    std::vector<std::int64_t> make(const QList<QByteArray> &names)
    {
        // create() leaves the file closed, hence the separate open(). If a step fails here the
        // caller gets an empty vector, which is why some tests check its size before they index
        // it.
        QCOMPARE_EQ_RET(file->create().code(), 0);
        QCOMPARE_EQ_RET(file->open().code(), 0);
        std::vector<std::int64_t> positions;
        // One transaction: thousands of synced commits would only make the fixture slow.
        {
            // Should one of the checks below return early, the guard's destructor rolls the
            // half-filled transaction back.
            Transaction txn(*file);
            QCOMPARE_EQ_RET(txn.begun().code(), 0);
            for (const auto &n : names) {
                // Date and number are derived from the name, and tests rely on it: "bob" gets date
                // "4B" and number 3, while an empty name gets a blank date and 0.
                fill(n, n.isEmpty() ? QByteArray() : QByteArray("4") + n.left(1).toUpper(), int(n.size()));
                QCOMPARE_EQ_RET(file->add().code(), 0);
                // Right after add() the new record is the current one, so position() is its
                // position.
                positions.push_back(file->position());
            }
            QCOMPARE_EQ_RET(txn.commit().code(), 0);
        }
        return positions;
    }

    // Reads the running sequence to its end: the names met, in order.
    QStringList drain()
    {
        QStringList seen;
        // The bound turns a sequence that never ends into a failed comparison instead of a test
        // that hangs. It must stay above the number of records a test drains.
        for (int guard = 0; guard < 10000; ++guard) {
            // Stops at any failure, not just at the end of the sequence, so a caller that needs to
            // tell them apart looks at the ErrorState afterwards.
            if (!file->next())
                break;
            seen << name();
        }
        return seen;
    }
};

}  // namespace

class TestKeyedFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createdFileHasTheSchema();
    void recordsAddGetPutRemove();
    void physicalOrderScan();
    void keyOrderFoldsCaseSkipsBlanksKeepsPositions();
    void exactKeyIncludesZeros();
    void filteredView();
    void writesDuringScanDoNotDisturbIt_data();
    void writesDuringScanDoNotDisturbIt();
    void openErrors_data();
    void openErrors();
    void sameObjectTwiceAndSecondOpener();
    void linkedFolderAndLinkedName();
    void missingKeyThenBuildKeys();
    void damagedIndexIsKeyError();
    void corruptionIsRoutedAround();
    void positionOutOfOrderEndsTheTableOrder_data();
    void positionOutOfOrderEndsTheTableOrder();
    void keyScanOfAnEndlessKeyEnds();
    void transactions();
    void transactionGuard();
    void ownTables();
    void peekLeavesEverythingElse();
    void ownTableDefinedOtherwiseIsNewer_data();
    void ownTableDefinedOtherwiseIsNewer();
    void transactionLockTimeout();
    void openWaitsForLockThenRecover();
    void createReplacesAndRefuses();
    void copyIsWholeAndRefusesItself();
    void replacingATarget_data();
    void replacingATarget();
    void commands();
    void operationsOnClosedFile();
};

void TestKeyedFile::createdFileHasTheSchema()
{
    Fixture f;
    QCOMPARE_OUTCOME(f.error, f.file->create(), 0);
    QVERIFY(!f.file->isOpen());
    RawDb raw(f.path(), SQLITE_OPEN_READWRITE);
    QCOMPARE(raw.scalar("PRAGMA application_id"), qint64(0x54455354));
    QCOMPARE(raw.scalar("PRAGMA user_version"), qint64(1));
    QCOMPARE(raw.text("PRAGMA journal_mode"), QByteArray("delete"));
    // One index for each of the three keys in the layout.
    QCOMPARE(raw.scalar("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'ROSTERS'"),
             3);
    // SQLite keeps the text of the CREATE statement in its schema table, so the collation and the
    // condition of an index can be checked as text.
    QVERIFY(raw.text("SELECT sql FROM sqlite_schema WHERE name = 'NAMEKEY'").contains("COLLATE NOCASE"));
    QVERIFY(
        raw.text("SELECT sql FROM sqlite_schema WHERE name = 'NAMEKEY'").contains("WHERE (\"NAME\" <> '')"));
    QVERIFY(!raw.text("SELECT sql FROM sqlite_schema WHERE name = 'NUMKEY'").contains("WHERE"));
    // The record column refuses a blob of the wrong size.
    QCOMPARE(raw.exec("INSERT INTO ROSTERS (RECORD, DELETED, NAME, DATE, NUM) VALUES (x'00', 0, '', '', 0)"),
             SQLITE_CONSTRAINT);
}

void TestKeyedFile::recordsAddGetPutRemove()
{
    Fixture f;
    const auto pos = f.make({"one", "two", "three"});
    QCOMPARE(pos.size(), 3u);
    QCOMPARE(f.file->position(), pos[2]);  // the added record is current
    // Positions are above zero and grow in the order of adding, which is what makes position order
    // the physical order in the scans below.
    QVERIFY(pos[0] > 0 && pos[0] < pos[1] && pos[1] < pos[2]);
    QCOMPARE(f.file->records(), 3);

    QCOMPARE_OUTCOME(f.error, f.file->get(pos[1]), 0);
    QCOMPARE(f.name(), QStringLiteral("two"));
    QCOMPARE(f.file->position(), pos[1]);

    // put() rewrites the current record, here pos[1] from the get() above, with whatever the
    // buffer holds.
    f.fill("TWO!", "77", 9);
    QCOMPARE_OUTCOME(f.error, f.file->put(), 0);
    // Another record is fetched first so that the buffer no longer holds "TWO!". The name compared
    // below must then have come from the file.
    QVERIFY(f.file->get(pos[0]));
    QVERIFY(f.file->get(pos[1]));
    QCOMPARE(f.name(), QStringLiteral("TWO!"));
    // The key columns follow the record on a rewrite.
    {
        RawDb raw(f.path(), SQLITE_OPEN_READONLY);
        QCOMPARE(raw.text("SELECT NAME || '|' || DATE || '|' || NUM FROM ROSTERS WHERE POSITION = 2"),
                 QByteArray("TWO!|77|9"));
    }

    // No position is given, so the current record goes, and that is still pos[1].
    QCOMPARE_OUTCOME(f.error, f.file->remove(), 0);
    QCOMPARE(f.file->records(), 2);
    // A pattern that no record here contains, so a failed get() that wrote into the buffer would
    // show.
    f.buf.fill(0xAB);
    QCOMPARE_OUTCOME(f.error, f.file->get(pos[1]), Error::NoRecord);
    QCOMPARE(f.buf[1], 0xAB);  // a failed fetch leaves the buffer alone
    QCOMPARE_OUTCOME(f.error, f.file->get(0), Error::NoRecord);

    // Survives a close and reopen, every byte kept.
    QVERIFY(f.file->get(pos[2]));
    const auto before = f.buf;
    f.file->close();
    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
    // The buffer is wiped before the read, otherwise the comparison with the saved bytes would
    // hold without anything having been read.
    f.buf.fill(0);
    QVERIFY(f.file->get(pos[2]));
    QVERIFY(f.buf == before);
}

void TestKeyedFile::physicalOrderScan()
{
    Fixture f;
    f.make({"c", "a", "b"});
    // set() starts a sequence in position order, so the names come back as they were added, c, a,
    // b, and not sorted.
    QCOMPARE_OUTCOME(f.error, f.file->set(), 0);
    QCOMPARE(f.drain(), QStringList({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(f.error.code, Error::NoRecord);
    QCOMPARE_OUTCOME(f.error, f.file->next(), Error::NoRecord);  // stays at the end

    // An empty file ends at once; next() without a start is "no record".
    Fixture g;
    g.make({});
    // The file is open and empty but no sequence was started. After set() the same code comes from
    // reaching the end of an empty sequence.
    QCOMPARE_OUTCOME(g.error, g.file->next(), Error::NoRecord);
    QVERIFY(g.file->set());
    QCOMPARE_OUTCOME(g.error, g.file->next(), Error::NoRecord);
}

void TestKeyedFile::keyOrderFoldsCaseSkipsBlanksKeepsPositions()
{
    Fixture f;
    // Two of the seven are blank to the key: the empty name and the three spaces, which extract
    // trims to an empty text as well.
    const auto pos = f.make({"bob", "alice", "", "Carl", "ALICE", "Alice", "   "});
    QCOMPARE_OUTCOME(f.error, f.file->setKey("NAMEKEY"), 0);
    std::vector<std::int64_t> order;
    QStringList names;
    // A loop of its own instead of drain(), because the position of each record is wanted along
    // with its name.
    for (;;) {
        if (!f.file->next())
            break;
        order.push_back(f.file->position());
        names << f.name();
    }
    QCOMPARE(f.error.code, Error::NoRecord);
    // Case folded, equal names in position order, blank names left out.
    QCOMPARE(names, QStringList({QStringLiteral("alice"), QStringLiteral("ALICE"), QStringLiteral("Alice"),
                                 QStringLiteral("bob"), QStringLiteral("Carl")}));
    QCOMPARE(order, (std::vector<std::int64_t>{pos[1], pos[4], pos[5], pos[0], pos[3]}));

    // Which code an unknown key gives is left open. The test asks only that it fails and that the
    // result and the shared ErrorState agree.
    const FileResult noSuchKey = f.file->setKey("NOSUCHKEY");
    QVERIFY(!noSuchKey);
    QCOMPARE(f.error.code, noSuchKey.code());
}

void TestKeyedFile::exactKeyIncludesZeros()
{
    Fixture f;
    f.make({});
    const int numbers[] = {5, 0, 3, 0};
    for (int n : numbers) {
        // Records with number 0 get the flag 1, so the list gives x5, x0, x3, x0 with the flags 0,
        // 1, 0, 1.
        f.fill("x" + QByteArray::number(n), {}, n, n == 0 ? 1 : 0);
        QVERIFY(f.file->add());
    }
    // Added last but expected first: its (0, 0) sorts before the (0, 1) of both x0 records.
    // Without DELETED as the second key column it would come after them by position.
    f.fill("z", {}, 0, 0);
    QVERIFY(f.file->add());
    QVERIFY(f.file->setKey("NUMKEY"));
    // (NUM, DELETED, POSITION): zeros are in this key.
    QCOMPARE(f.drain(), QStringList({QStringLiteral("z"), QStringLiteral("x0"), QStringLiteral("x0"),
                                     QStringLiteral("x3"), QStringLiteral("x5")}));
}

void TestKeyedFile::filteredView()
{
    Fixture f;
    f.make({"bob", "alice", "ALICE", "alicia", ""});
    // The filter compares the whole value and folds case as the key does, so "aLiCe" finds alice
    // and ALICE but not alicia.
    QCOMPARE_OUTCOME(f.error, f.file->setKeyFilter("NAMEKEY", "NAME", QStringLiteral("aLiCe")), 0);
    QCOMPARE(f.drain(), QStringList({QStringLiteral("alice"), QStringLiteral("ALICE")}));
    // The filter value is data, never SQL.
    QCOMPARE_OUTCOME(f.error, f.file->setKeyFilter("NAMEKEY", "NAME", QStringLiteral("x' OR '1'='1")), 0);
    // If the quote in the value could end the SQL text, the condition '1'='1' would let records
    // through. An empty sequence shows that the value was compared as a name.
    QCOMPARE(f.drain(), QStringList());
    // Filter on another column than the key's: the date texts are "4A", "4B".
    QVERIFY(f.file->setKeyFilter("NAMEKEY", "DATE", QStringLiteral("4a")));
    // The filter picks by date, with "4a" matching "4A", while the order is still that of the name
    // key.
    QCOMPARE(f.drain(),
             QStringList({QStringLiteral("alice"), QStringLiteral("ALICE"), QStringLiteral("alicia")}));
    const FileResult noSuchColumn = f.file->setKeyFilter("NAMEKEY", "NOSUCHCOLUMN", QStringLiteral("x"));
    QVERIFY(!noSuchColumn);
    QCOMPARE(f.error.code, noSuchColumn.code());
}

void TestKeyedFile::writesDuringScanDoNotDisturbIt_data()
{
    QTest::addColumn<QByteArray>("key");  // empty: physical order
    QTest::addColumn<QString>("action");  // what is done to every record met
    QTest::newRow("physical, remove") << QByteArray() << QStringLiteral("remove");
    QTest::newRow("physical, rewrite") << QByteArray() << QStringLiteral("put");
    QTest::newRow("physical, remove in a transaction") << QByteArray() << QStringLiteral("txremove");
    QTest::newRow("key, remove") << QByteArray("NAMEKEY") << QStringLiteral("remove");
    QTest::newRow("key, rewrite") << QByteArray("NAMEKEY") << QStringLiteral("put");
    QTest::newRow("key, remove in a transaction") << QByteArray("NAMEKEY") << QStringLiteral("txremove");
}

void TestKeyedFile::writesDuringScanDoNotDisturbIt()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, action);
    Fixture f;
    QList<QByteArray> names;
    for (int i = 0; i < 300; ++i)
        names << QByteArray("n") + QByteArray::number(i % 7) + QByteArray::number(i);
    f.make(names);
    if (action == QLatin1String("txremove")) {
        QCOMPARE_OUTCOME(f.error, f.file->beginTransaction(), 0);
    }
    if (key.isEmpty())
        QVERIFY(f.file->set());
    else
        QVERIFY(f.file->setKey(key));
    QSet<QString> seen;
    int visits = 0;
    for (;;) {
        if (!f.file->next())
            break;
        ++visits;
        seen.insert(f.name());
        if (action == QLatin1String("put")) {
            f.buf[0] = 1;  // mark, as a superseded record is marked; key columns unchanged
            QCOMPARE_OUTCOME(f.error, f.file->put(), 0);
        } else {
            QCOMPARE_OUTCOME(f.error, f.file->remove(), 0);
        }
    }
    QCOMPARE(f.error.code, Error::NoRecord);
    QCOMPARE(visits, 300);
    QCOMPARE(seen.size(), 300);
    if (action == QLatin1String("txremove")) {
        QCOMPARE_OUTCOME(f.error, f.file->commit(), 0);
    }
    RawDb raw(f.path(), SQLITE_OPEN_READONLY);
    QCOMPARE(raw.scalar(action == QLatin1String("put") ? "SELECT count(*) FROM ROSTERS WHERE DELETED = 1"
                                                       : "SELECT count(*) FROM ROSTERS"),
             action == QLatin1String("put") ? 300 : 0);
}

void TestKeyedFile::openErrors_data()
{
    QTest::addColumn<QByteArray>("content");  // file content; "<sql>" prefix: built with SQL
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << QByteArray("<missing>") << int(Error::FileNotFound);
    QTest::newRow("text file") << QByteArray("just some text, not a database\n").repeated(40)
                               << int(Error::BadRecordDeclaration);
    QTest::newRow("empty file") << QByteArray() << int(Error::BadRecordDeclaration);
    QTest::newRow("foreign database")
        << QByteArray("<sql>CREATE TABLE notes(x)") << int(Error::BadRecordDeclaration);
    QTest::newRow("right id, no table")
        << QByteArray("<sql>PRAGMA application_id = 1413829460; CREATE TABLE other(x)")
        << int(Error::BadRecordDeclaration);
    QTest::newRow("right id, newer layout") << QByteArray(
        "<sql>PRAGMA application_id = 1413829460; PRAGMA user_version = 2; "
        "CREATE TABLE ROSTERS (POSITION INTEGER PRIMARY KEY, RECORD BLOB, DELETED, NAME, DATE, NUM)")
                                            << int(Error::BadRecordDeclaration);
    QTest::newRow("a column missing")
        << QByteArray("<sql>PRAGMA application_id = 1413829460; PRAGMA user_version = 1; "
                      "CREATE TABLE ROSTERS (POSITION INTEGER PRIMARY KEY, RECORD BLOB, DELETED, NAME, NUM)")
        << int(Error::BadRecordDeclaration);
    // Every column there, but not as the program declares them: not its table (the keys
    // missing from the program's own table are error 46, see missingKeyThenBuildKeys).
    QTest::newRow("columns without their types") << QByteArray(
        "<sql>PRAGMA application_id = 1413829460; PRAGMA user_version = 1; "
        "CREATE TABLE ROSTERS (POSITION INTEGER PRIMARY KEY, RECORD BLOB, DELETED, NAME, DATE, NUM)")
                                                 << int(Error::BadRecordDeclaration);
}

void TestKeyedFile::openErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    Fixture f;
    if (content.startsWith("<sql>")) {
        // Lives only for this block, so its connection is closed again before open() is tried and
        // cannot get in its way.
        RawDb raw(f.path());
        // Skips the five characters of the "<sql>" prefix.
        QCOMPARE(raw.exec(content.mid(5).constData()), SQLITE_OK);
    } else if (content != "<missing>") {
        QFile out(f.path());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // The bytes are taken before the open so that they can be compared afterwards. For the missing
    // file they stay empty and are not used.
    const QByteArray before = QFile::exists(f.path()) ? [&] {
        QFile in(f.path());
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }() : QByteArray();
    QCOMPARE_OUTCOME(f.error, f.file->open(), expected);
    QVERIFY(!f.error.text.isEmpty());
    QVERIFY(!f.file->isOpen());
    // A failed open changes nothing on disk, and creates nothing.
    QCOMPARE(QFile::exists(f.path()), content != "<missing>");
    if (QFile::exists(f.path())) {
        QFile in(f.path());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), before);
    }
}

void TestKeyedFile::sameObjectTwiceAndSecondOpener()
{
    Fixture f;
    f.make({"a", "b"});
    // The second open() is refused without harm to the first: the object stays open and get()
    // still works.
    QCOMPARE_OUTCOME(f.error, f.file->open(), Error::AlreadyOpen);
    QVERIFY(f.file->isOpen());  // the first open stands
    QCOMPARE_OUTCOME(f.error, f.file->get(1), 0);

    // Another opener denying writes is refused while the file is held.
    ErrorState e2;
    std::array<std::uint8_t, recordSize> b2{};
    KeyedFile second(testLayout(), e2, b2.data());
    second.setName(f.path());
    QCOMPARE_OUTCOME(e2, second.open(OpenMode::Default), Error::AccessDenied);
    QCOMPARE(e2.text, QStringLiteral("Access Denied"));
    QCOMPARE_OUTCOME(e2, second.open(OpenMode::ReadWrite | OpenMode::DenyNone),
                     Error::AccessDenied);  // a sharing writer too
    // A sharing reader can read, and cannot write.
    QCOMPARE_OUTCOME(e2, second.open(OpenMode::ReadOnly | OpenMode::DenyNone), 0);
    QCOMPARE(second.records(), 2);
    QCOMPARE_OUTCOME(e2, second.get(2), 0);
    // The get() above made a record current, so it is the read-only mode that refuses this put()
    // and not a missing record.
    QCOMPARE_OUTCOME(e2, second.put(), Error::AccessDenied);
    QCOMPARE_OUTCOME(e2, second.add(), Error::AccessDenied);
    second.close();

    // Once closed, the file can be taken again.
    f.file->close();
    QCOMPARE_OUTCOME(e2, second.open(OpenMode::Default), 0);
}

// A file reached through a linked folder or a linked name is the file itself: it opens, its
// records are shared with the real name, and it is held against openers of the real name.
void TestKeyedFile::linkedFolderAndLinkedName()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(f.path(QStringLiteral("real")), f.path(QStringLiteral("linked"))));
    const QString realName = f.path(QStringLiteral("real/t.db"));
    // The name is set before make(), so that the file is created inside the real folder and the
    // links lead to it.
    f.file->setName(realName);
    f.make({"a"});
    f.file->close();
    QVERIFY(QFile::link(realName, f.path(QStringLiteral("named.db"))));

    for (const QString &alias : {f.path(QStringLiteral("linked/t.db")), f.path(QStringLiteral("named.db"))}) {
        f.file->setName(alias);
        const FileResult opened = f.file->open();
        QVERIFY2(opened.ok() && f.error.code == 0,
                 qPrintable(alias + QStringLiteral(": ") + QString::number(opened.code())));
        f.fill("b");
        QCOMPARE_OUTCOME(f.error, f.file->add(), 0);

        ErrorState e2;
        std::array<std::uint8_t, recordSize> b2{};
        // A second object under the real name, with its own buffer and ErrorState. It is still
        // open when the round ends, and its destruction frees the file for the next alias.
        KeyedFile real(testLayout(), e2, b2.data());
        real.setName(realName);
        QCOMPARE_OUTCOME(e2, real.open(OpenMode::Default), Error::AccessDenied);
        f.file->close();
        QCOMPARE_OUTCOME(e2, real.open(OpenMode::Default), 0);
        // make() wrote one record and each round adds one through its alias, so the real name
        // shows 2 after the linked folder and 3 after the linked name. A smaller count would mean
        // an alias led to another file.
        QCOMPARE(real.records(), alias.endsWith(QLatin1String("named.db")) ? 3 : 2);
    }
}

void TestKeyedFile::missingKeyThenBuildKeys()
{
    Fixture f;
    f.make({"b", "a", ""});
    f.file->close();
    {
        RawDb raw(f.path(), SQLITE_OPEN_READWRITE);
        QCOMPARE(raw.exec("DROP INDEX NAMEKEY"), SQLITE_OK);
    }
    QCOMPARE_OUTCOME(f.error, f.file->open(), Error::BadKey);
    QCOMPARE(f.error.text, QStringLiteral("Key File Must Be Rebuilt"));
    // buildKeys() works where open() has just been refused. It reaches the file by itself and
    // leaves the object closed, as it found it.
    QCOMPARE_OUTCOME(f.error, f.file->buildKeys(), 0);  // on the closed file
    QVERIFY(!f.file->isOpen());
    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
    QVERIFY(f.file->setKey("NAMEKEY"));
    QCOMPARE(f.drain(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE_OUTCOME(f.error, f.file->buildKeys(), 0);  // on the open file
    QVERIFY(f.file->isOpen());
    // The rebuilt key is the partial one again.
    RawDb raw(f.path(), SQLITE_OPEN_READONLY);
    QVERIFY(raw.text("SELECT sql FROM sqlite_schema WHERE name = 'NAMEKEY'").contains("WHERE"));
}

void TestKeyedFile::damagedIndexIsKeyError()
{
    Fixture f;
    f.make({"", "a"});
    f.file->close();
    {
        // The key's stored entries no longer match its declaration: under a narrower one the
        // record "a" becomes "b" and loses its entry; then the declaration is the program's
        // again (a changed one would refuse the file), and the entry is missing from it.
        // Each step on a connection of its own, so that each reads the declaration as it is.
        const QByteArray ours = RawDb(f.path()).text("SELECT sql FROM sqlite_schema WHERE name = 'NAMEKEY'");
        QByteArray narrower = ours;
        narrower.replace("(\"NAME\" <> '')", "(\"NAME\" <> '' AND \"NAME\" <> 'b')");
        QVERIFY(narrower != ours);
        const auto declare = [&](QByteArray sql) {
            const QByteArray statement = "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '"
                                         + sql.replace('\'', "''") + "' WHERE name = 'NAMEKEY'";
            return RawDb(f.path(), SQLITE_OPEN_READWRITE).exec(statement.constData());
        };
        QCOMPARE(declare(narrower), SQLITE_OK);
        QCOMPARE(
            RawDb(f.path(), SQLITE_OPEN_READWRITE).exec("UPDATE ROSTERS SET NAME = 'b' WHERE NAME = 'a'"),
            SQLITE_OK);
        QCOMPARE(declare(ours), SQLITE_OK);
    }
    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);  // open does not scan
    QCOMPARE_OUTCOME(f.error, f.file->get(2), 0);
    QCOMPARE_OUTCOME(f.error, f.file->remove(), Error::BadKey);
    QCOMPARE_OUTCOME(f.error, f.file->buildKeys(), 0);
    QVERIFY(f.file->get(2));
    QCOMPARE_OUTCOME(f.error, f.file->remove(), 0);
    QCOMPARE(f.file->records(), 1);
}

void TestKeyedFile::corruptionIsRoutedAround()
{
    Fixture f;
    QList<QByteArray> names;
    for (int i = 0; i < 4000; ++i)
        names << QByteArray::number(i);
    f.make(names);
    f.file->close();
    {
        // Garbage over the middle of the file, where the table's pages are.
        QFile io(f.path());
        QVERIFY(io.open(QIODevice::ReadWrite));
        const qint64 size = io.size();
        // Makes sure the file is larger than 65536 bytes, so that the loop below lays its garbage
        // in several places.
        QVERIFY(size > qint64{8} * 8192);
        // Starts a quarter into the file and leaves the beginning intact, where SQLite keeps its
        // header, so the file can still be opened. From there 700 bytes are overwritten in every
        // 8192.
        for (qint64 at = size / 4; at < size; at += 8192) {
            io.seek(at);
            io.write(QByteArray(700, '\xEE'));
        }
    }
    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
    QVERIFY(f.file->set());
    int read = 0;
    int damaged = 0;
    FileResult step;
    // Well above the 4000 steps expected, so the loop also ends if the scan were to stay on one
    // damaged spot.
    for (int steps = 0; steps < 10000; ++steps) {
        step = f.file->next();
        if (step.ok())
            ++read;
        else if (step.damagedRecord())
            ++damaged;
        else
            break;
    }
    // Every record is either read or told of as damaged, and the scan ends.
    QVERIFY(step.endOfFile());
    QVERIFY(damaged > 0);
    // Each damaged record must count exactly once. One passed over in silence would make the sum
    // smaller than 4000, one reported twice would make it larger.
    QCOMPARE(read + damaged, 4000);
    // The next successful operation clears the last step's outcome.
    f.file->close();
    QCOMPARE(f.error.code, 0);
}

// One flipped byte in a cell of the table can give it a position at or below one the scan met
// before it. A scan that went on after that position, as it does after a record of the wrong
// length or a write, met the same rows again and again and never ended. It must end, every
// other record read once, in rising positions.
void TestKeyedFile::positionOutOfOrderEndsTheTableOrder_data()
{
    QTest::addColumn<std::int64_t>("position");  // what the cell's position becomes
    QTest::addColumn<bool>("wrongLength");       // its record made one byte long first
    QTest::addColumn<bool>("suspend");           // a transaction begins and ends every seventh record
    QTest::newRow("position 0") << std::int64_t{0} << false << false;
    QTest::newRow("below the one before") << std::int64_t{150} << false << false;
    QTest::newRow("position 0, record of the wrong length") << std::int64_t{0} << true << false;
    QTest::newRow("below the one before, record of the wrong length") << std::int64_t{150} << true << false;
    QTest::newRow("position 0, a transaction every seventh record") << std::int64_t{0} << false << true;
}

void TestKeyedFile::positionOutOfOrderEndsTheTableOrder()
{
    QFETCH(std::int64_t, position);
    QFETCH(bool, wrongLength);
    QFETCH(bool, suspend);
    Fixture f;
    QList<QByteArray> names;
    for (int i = 1; i <= 300; ++i)
        names << "r" + QByteArray::number(i);
    const auto pos = f.make(names);
    f.file->close();
    // The record at position 201 (two bytes of varint: positions from 128 on take two).
    const std::int64_t damaged = 201;
    QCOMPARE(pos[200], damaged);
    if (wrongLength) {
        RawDb raw(f.path(), SQLITE_OPEN_READWRITE);
        QCOMPARE(raw.exec("PRAGMA ignore_check_constraints = 1; "
                          "UPDATE ROSTERS SET RECORD = x'00' WHERE POSITION = 201"),
                 SQLITE_OK);
    }
    const std::vector<tvm_test::TableCell> cells = tvm_test::tableCells(f.path(), "ROSTERS");
    QCOMPARE(cells.size(), std::size_t{300});
    const tvm_test::TableCell cell = cells[200];
    QCOMPARE(cell.rowid, damaged);
    QCOMPARE(cell.rowidWidth, 2);
    QVERIFY(tvm_test::setCellRowid(f.path(), cell, position));

    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
    QVERIFY(f.file->set());
    QStringList read;
    std::vector<std::int64_t> given;
    int unreadable = 0;
    FileResult step;
    for (int steps = 0; steps < 1000; ++steps) {
        step = f.file->next();
        if (step.damagedRecord()) {
            ++unreadable;
            continue;
        }
        if (!step)
            break;
        read << f.name();
        given.push_back(f.file->position());
        if (suspend && read.size() % 7 == 0) {
            QCOMPARE_OUTCOME(f.error, f.file->beginTransaction(), 0);
            QCOMPARE_OUTCOME(f.error, f.file->rollback(), 0);
        }
    }
    QVERIFY2(step.endOfFile(), "the scan did not end");
    // One record could not be read, once; every other one is read once, in rising positions.
    QCOMPARE(unreadable, 1);
    QCOMPARE(read.size(), 299);
    QVERIFY(!read.contains(QStringLiteral("r201")));
    QCOMPARE(QSet<QString>(read.begin(), read.end()).size(), 299);
    QVERIFY(given.front() > 0);
    QVERIFY(std::adjacent_find(given.begin(), given.end(), std::greater_equal<>()) == given.end());
}

// A key whose root page names itself as its last child: a reader goes down the same pages
// again and again, and SQLite itself stops only some twenty levels down. A key scan ends once
// it has given as many records as the file has room for.
void TestKeyedFile::keyScanOfAnEndlessKeyEnds()
{
    Fixture f;
    QList<QByteArray> names;
    for (int i = 0; i < 300; ++i)
        names << "n" + QByteArray::number(1000 + i);
    f.make(names);
    f.file->close();
    qint64 fileBytes = 0;
    {
        // Small pages, so that the key has pages below its root.
        RawDb raw(f.path(), SQLITE_OPEN_READWRITE);
        QCOMPARE(raw.exec("PRAGMA page_size = 512; VACUUM"), SQLITE_OK);
        fileBytes = raw.scalar("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    }
    const int root = tvm_test::rootPage(f.path(), "NAMEKEY");
    QVERIFY(tvm_test::setRightmostChild(f.path(), root, root));
    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
    QVERIFY(f.file->setKey("NAMEKEY"));
    int records = 0;
    FileResult step;
    for (int steps = 0; steps < 100000; ++steps) {
        step = f.file->next();
        if (!step)
            break;
        ++records;
    }
    // It ends as a damaged page ends a scan, within the room of the file.
    QCOMPARE(step.code(), Error::FileSystem);
    QCOMPARE(f.error.driverCode, QStringLiteral("11"));
    QVERIFY2(records <= fileBytes / recordSize, qPrintable(QStringLiteral("%1 records").arg(records)));
    QCOMPARE_OUTCOME(f.error, f.file->next(), Error::NoRecord);
}

void TestKeyedFile::transactions()
{
    Fixture f;
    f.make({"a"});
    QVERIFY(!f.file->inTransaction());
    QCOMPARE_OUTCOME(f.error, f.file->commit(), Error::NotInTransaction);
    QCOMPARE_OUTCOME(f.error, f.file->rollback(), Error::NotInTransaction);

    QCOMPARE_OUTCOME(f.error, f.file->beginTransaction(), 0);
    QVERIFY(f.file->inTransaction());
    f.fill("b");
    QVERIFY(f.file->add());
    QCOMPARE_OUTCOME(f.error, f.file->rollback(), 0);
    QCOMPARE(f.file->records(), 1);

    QVERIFY(f.file->beginTransaction());
    f.fill("c");
    QVERIFY(f.file->add());
    QCOMPARE_OUTCOME(f.error, f.file->commit(), 0);
    QVERIFY(!f.file->inTransaction());

    // Outside a transaction every write is on disk at once.
    f.fill("d");
    QVERIFY(f.file->add());
    RawDb raw(f.path(), SQLITE_OPEN_READONLY);
    QCOMPARE(raw.text("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM ROSTERS ORDER BY POSITION)"),
             QByteArray("a,c,d"));
}

void TestKeyedFile::transactionGuard()
{
    Fixture f;
    const auto pos = f.make({"a", "b"});
    QCOMPARE(pos.size(), 2u);
    // Makes pos[0] current before the transaction begins; this is the position the guard has to
    // bring back.
    QVERIFY(f.file->get(pos[0]));

    // Left without an end: rolled back, the record current at the begin current again, and
    // the failure that led out still the one the ErrorState tells.
    {
        Transaction tx(*f.file);
        QVERIFY(tx.begun());
        QVERIFY(tx.active());
        QVERIFY(f.file->inTransaction());
        f.fill("c");
        QVERIFY(f.file->add());
        // Fails on purpose, after add() has moved the current position. The rollback in the
        // guard's destructor succeeds, yet it must not replace this NoRecord in the ErrorState.
        QCOMPARE_OUTCOME(f.error, f.file->get(999), Error::NoRecord);
    }
    QVERIFY(!f.file->inTransaction());
    QCOMPARE(f.error.code, Error::NoRecord);
    QCOMPARE(f.file->records(), 2);
    QCOMPARE(f.file->position(), pos[0]);

    // Committed: kept, and ended; the end that comes after is refused and undoes nothing.
    {
        Transaction tx(*f.file);
        f.fill("d");
        QVERIFY(f.file->add());
        QVERIFY(tx.commit());
        QVERIFY(!tx.active());
        // Only the returned code is compared here, because a refused end of the guard does not
        // touch the shared ErrorState: it still tells 0 after the block.
        QCOMPARE(tx.commit().code(), Error::NotInTransaction);
        QCOMPARE(tx.rollback().code(), Error::NotInTransaction);
    }
    QCOMPARE(f.error.code, 0);
    QCOMPARE(f.file->records(), 3);

    // Rolled back by hand.
    {
        Transaction tx(*f.file);
        // Takes the position directly, so no get() is needed first. The rollback brings the record
        // back and the count stays 3.
        QVERIFY(f.file->remove(pos[1]));
        QCOMPARE_OUTCOME(f.error, tx.rollback(), 0);
        QVERIFY(!f.file->inTransaction());
    }
    QCOMPARE(f.file->records(), 3);

    // A begin refused for the lock: nothing to end, and the holder's transaction untouched.
    RawDb other(f.path(), SQLITE_OPEN_READWRITE);
    // BEGIN IMMEDIATE takes the write lock at once, and the deletion stays pending until the
    // COMMIT below.
    QCOMPARE(other.exec("BEGIN IMMEDIATE; DELETE FROM ROSTERS WHERE POSITION = 1"), SQLITE_OK);
    {
        Transaction tx(*f.file, 100);
        QCOMPARE(tx.begun().code(), Error::FileLocked);
        QVERIFY(!tx.active());
        QVERIFY(!f.file->inTransaction());
        // Neither this refused commit nor the guard's destructor may end the transaction of the
        // other connection.
        QCOMPARE(tx.commit().code(), Error::NotInTransaction);
    }
    QCOMPARE(other.exec("COMMIT"), SQLITE_OK);
    // Three records less the one the other connection deleted. A count of 3 would mean that its
    // transaction had been undone.
    QCOMPARE(f.file->records(), 2);
}

namespace {

FileLayout layoutWithNotes()
{
    FileLayout l = testLayout();
    l.laterTablePrefix = "TVM_";
    l.ownTables = {
        {"TVM_NOTES", {{"WHO", FileLayout::Column::Type::Text}, {"N", FileLayout::Column::Type::Integer}}}};
    return l;
}

using Rows = std::vector<std::vector<QVariant>>;

}  // namespace

// An own table is made by its first write, read back in order, written inside the caller's
// transaction or in one of its own, and leaves the record table alone.
void TestKeyedFile::ownTables()
{
    Fixture f;
    f.file = std::make_unique<KeyedFile>(layoutWithNotes(), f.error, f.buf.data());
    f.file->setName(f.path());
    f.make({"a", "b"});
    Rows rows{{QVariant(1)}};
    QCOMPARE_OUTCOME(f.error, f.file->readOwnTable("TVM_NOTES", rows), 0);
    QVERIFY(rows.empty());  // no table yet: no rows, and nothing made
    QCOMPARE_OUTCOME(f.error, f.file->readOwnTable("TVM_OTHER", rows), Error::EntryNotFound);
    QCOMPARE_OUTCOME(f.error, f.file->replaceOwnTable("TVM_NOTES", {{QStringLiteral("x")}}),
                     Error::BadCommand);

    const Rows written{{QStringLiteral("Zoë Ångström"), 12}, {QStringLiteral("b"), 0}};
    QCOMPARE_OUTCOME(f.error, f.file->replaceOwnTable("TVM_NOTES", written), 0);
    QVERIFY(!f.file->inTransaction());
    // Rolled back with the caller's transaction, records and own rows alike.
    {
        Transaction txn(*f.file);
        QVERIFY(txn.begun().ok());
        QCOMPARE_OUTCOME(f.error, f.file->replaceOwnTable("TVM_NOTES", {}), 0);
        QCOMPARE_OUTCOME(f.error, f.file->remove(1), 0);
        QVERIFY(txn.rollback().ok());
    }
    f.file->close();

    // The file with its own table opens again as the program's, and reads back whole.
    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
    QCOMPARE(f.file->records(), 2);
    QCOMPARE_OUTCOME(f.error, f.file->readOwnTable("TVM_NOTES", rows), 0);
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(rows[0][0].toString(), QStringLiteral("Zoë Ångström"));
    QCOMPARE(rows[0][1].toLongLong(), 12);
    QCOMPARE(rows[1][0].toString(), QStringLiteral("b"));
    QCOMPARE_OUTCOME(f.error, f.file->replaceOwnTable("TVM_NOTES", {{QStringLiteral("c"), 3}}), 0);
    QCOMPARE_OUTCOME(f.error, f.file->readOwnTable("TVM_NOTES", rows), 0);
    QCOMPARE(rows.size(), std::size_t(1));
    f.file->close();

    // A reader may read it and not write it.
    QCOMPARE_OUTCOME(f.error, f.file->open(OpenMode::ReadOnly | OpenMode::DenyNone), 0);
    QCOMPARE_OUTCOME(f.error, f.file->replaceOwnTable("TVM_NOTES", {}), Error::AccessDenied);
    f.file->close();

    // A build that does not know the table sees a newer version's file, not a damaged one.
    ErrorState older;
    KeyedFile old(
        [] {
            FileLayout l = testLayout();
            l.laterTablePrefix = "TVM_";
            return l;
        }(),
        older, f.buf.data());
    old.setName(f.path());
    QCOMPARE_OUTCOME(older, old.open(), Error::BadRecordDeclaration);
    QCOMPARE(older.cause, ErrorCause::NewerVersion);
}

void TestKeyedFile::ownTableDefinedOtherwiseIsNewer_data()
{
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as made") << QByteArray(
        "CREATE TABLE \"TVM_NOTES\" (\"WHO\" TEXT NOT NULL, \"N\" INTEGER NOT NULL)")
                             << true;
    QTest::newRow("bare names, other spacing")
        << QByteArray("create table TVM_NOTES(WHO text not null,N integer not null)") << true;
    QTest::newRow("a column more") << QByteArray(
        "CREATE TABLE TVM_NOTES (WHO TEXT NOT NULL, N INTEGER NOT NULL, X TEXT)")
                                   << false;
    QTest::newRow("a generated column")
        << QByteArray("CREATE TABLE TVM_NOTES (WHO TEXT NOT NULL, N INTEGER NOT NULL AS (1))") << false;
    QTest::newRow("without NOT NULL") << QByteArray("CREATE TABLE TVM_NOTES (WHO TEXT, N INTEGER)") << false;
    QTest::newRow("an index on it") << QByteArray(
        "CREATE TABLE TVM_NOTES (WHO TEXT NOT NULL, N INTEGER NOT NULL); CREATE INDEX TVM_I ON TVM_NOTES(WHO)")
                                    << false;
}

void TestKeyedFile::ownTableDefinedOtherwiseIsNewer()
{
    QFETCH(QByteArray, definition);
    QFETCH(bool, accepted);
    Fixture f;
    f.file = std::make_unique<KeyedFile>(layoutWithNotes(), f.error, f.buf.data());
    f.file->setName(f.path());
    f.make({"a"});
    f.file->close();
    {
        RawDb raw(f.path());
        QCOMPARE(raw.exec(definition.constData()), SQLITE_OK);
    }
    if (accepted) {
        QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
        return;
    }
    QCOMPARE_OUTCOME(f.error, f.file->open(), Error::BadRecordDeclaration);
    QCOMPARE(f.error.cause, ErrorCause::NewerVersion);
}

// A window may look at a record while anything else is under way: a peek changes neither the
// buffer, nor the current record, nor a running scan, nor the error state.
void TestKeyedFile::peekLeavesEverythingElse()
{
    Fixture f;
    const auto positions = f.make({"alpha", "bravo", "charlie"});
    std::array<std::uint8_t, recordSize> seen{};
    QVERIFY(f.file->set().ok());
    QVERIFY(f.file->next().ok());
    QCOMPARE(f.name(), QStringLiteral("alpha"));
    f.error.set(Error::FileLocked);  // an outcome not yet reported
    QVERIFY(f.file->peek(positions[2], seen.data()));
    QCOMPARE(trimmedText(seen.data(), nameAt, nameWidth), QStringLiteral("charlie"));
    QCOMPARE(f.name(), QStringLiteral("alpha"));
    QCOMPARE(f.file->position(), positions[0]);
    QCOMPARE(f.error.code, int(Error::FileLocked));
    QVERIFY(!f.file->peek(positions[2] + 100, seen.data()));  // no such record
    QCOMPARE(f.error.code, int(Error::FileLocked));
    f.error.clear();
    QCOMPARE(f.drain(),
             (QStringList{QStringLiteral("bravo"), QStringLiteral("charlie")}));  // the scan goes on
    f.file->close();
    QVERIFY(!f.file->peek(positions[0], seen.data()));
}

void TestKeyedFile::transactionLockTimeout()
{
    Fixture f;
    f.make({"a"});
    RawDb other(f.path(), SQLITE_OPEN_READWRITE);
    QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    QElapsedTimer t;
    t.start();
    QCOMPARE_OUTCOME(f.error, f.file->beginTransaction(300), Error::FileLocked);
    QCOMPARE(f.error.text, QStringLiteral("File Is Already Locked"));
    QVERIFY2(t.elapsed() >= 250, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!f.file->inTransaction());
    // Reading still works while the other connection only reserves the file.
    QCOMPARE_OUTCOME(f.error, f.file->get(1), 0);
    QCOMPARE(other.exec("COMMIT"), SQLITE_OK);
    QCOMPARE_OUTCOME(f.error, f.file->beginTransaction(300), 0);
    QVERIFY(f.file->commit());
}

void TestKeyedFile::openWaitsForLockThenRecover()
{
    Fixture f;
    f.make({"a"});
    f.file->close();
    RawDb other(f.path(), SQLITE_OPEN_READWRITE);
    QCOMPARE(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    QElapsedTimer t;
    t.start();
    QCOMPARE_OUTCOME(f.error, f.file->open(), Error::FileLocked);
    QVERIFY2(t.elapsed() >= 900, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!f.file->isOpen());

    // setLockWait() sets the wait of the next open only.
    QVERIFY(f.file->setLockWait(2));
    QCOMPARE(f.error.code, 0);
    t.restart();
    QCOMPARE_OUTCOME(f.error, f.file->open(), Error::FileLocked);
    QVERIFY2(t.elapsed() >= 1900, qPrintable(QString::number(t.elapsed())));
    t.restart();
    const FileResult again = f.file->open();
    QVERIFY2(t.elapsed() < 1900, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(again.code(), Error::FileLocked);  // the lock is still held

    // The lock let go within the wait: the open succeeds.
    QVERIFY(f.file->setLockWait(3));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });
    const FileResult opened = f.file->open();
    release.join();
    QCOMPARE(opened.code(), 0);
    QCOMPARE(f.error.code, 0);
}

void TestKeyedFile::createReplacesAndRefuses()
{
    Fixture f;
    f.make({"a", "b"});
    QCOMPARE_OUTCOME(f.error, f.file->create(), Error::AlreadyOpen);  // not under an open file
    f.file->close();
    // On a closed file create() replaces what is there: the two records are gone and the count
    // below is 0.
    QCOMPARE_OUTCOME(f.error, f.file->create(), 0);
    QVERIFY(f.file->open());
    QCOMPARE(f.file->records(), 0);
    f.file->close();

    // Not while someone else holds the file.
    ErrorState e2;
    std::array<std::uint8_t, recordSize> b2{};
    KeyedFile holder(testLayout(), e2, b2.data());
    holder.setName(f.path());
    QCOMPARE_OUTCOME(e2, holder.open(), 0);
    QCOMPARE_OUTCOME(f.error, f.file->create(), Error::AccessDenied);
    holder.close();

    // The folders in this path do not exist, and create() reports that with its own code instead
    // of making them.
    f.file->setName(f.dir.filePath(QStringLiteral("no/such/folder/t.db")));
    QCOMPARE_OUTCOME(f.error, f.file->create(), Error::PathNotFound);
    QVERIFY(!f.error.text.isEmpty());

    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("t.db")}));
}

void TestKeyedFile::copyIsWholeAndRefusesItself()
{
    Fixture f;
    f.make({"a", "b", "c"});
    // Removing the middle record leaves a gap at position 2. A copy that numbered its records anew
    // would close it and fail the position checks below.
    QVERIFY(f.file->get(2));
    QVERIFY(f.file->remove());
    f.file->close();
    const QString target = f.path(QStringLiteral("copy.db"));
    {
        QFile old(target);  // an existing target is replaced
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    QCOMPARE_OUTCOME(f.error, f.file->copyTo(target), 0);
    ErrorState e2;
    std::array<std::uint8_t, recordSize> b2{};
    KeyedFile copy(testLayout(), e2, b2.data());
    copy.setName(target);
    QCOMPARE_OUTCOME(e2, copy.open(), 0);
    QCOMPARE(copy.records(), 2);
    QCOMPARE_OUTCOME(e2, copy.get(3), 0);  // positions are kept
    QCOMPARE_OUTCOME(e2, copy.get(2), Error::NoRecord);
    copy.close();

    // The file itself, under its own name or another spelling of it.
    const QStringList selves = {f.path(), f.dir.path() + QStringLiteral("/./t.db"),
                                f.dir.path() + QStringLiteral("/../") + QFileInfo(f.dir.path()).fileName()
                                    + QStringLiteral("/t.db")};
    // These paths differ as text but lead to the same file, so the refusal cannot rest on
    // comparing names. Copying onto itself would otherwise put the source at risk.
    for (const QString &self : selves) {
        QCOMPARE_OUTCOME(f.error, f.file->copyTo(self), Error::AccessDenied);
    }
    QVERIFY(QFile::link(f.path(), f.path(QStringLiteral("alias.db"))));
    QCOMPARE_OUTCOME(f.error, f.file->copyTo(f.path(QStringLiteral("alias.db"))), Error::AccessDenied);
    // After the refused copies the source must still open with both of its records.
    QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
    QCOMPARE(f.file->records(), 2);
    f.file->close();

    QCOMPARE_OUTCOME(f.error, f.file->copyTo(f.dir.filePath(QStringLiteral("missing/x.db"))),
                     Error::PathNotFound);
    // No half-made copies lying about.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files),
             QStringList({QStringLiteral("alias.db"), QStringLiteral("copy.db"), QStringLiteral("t.db")}));
}

// create() and copyTo() replace what stands under the name alike: a file its owner
// write-protected and a folder are refused, a symbolic link stays and its file is replaced.
void TestKeyedFile::replacingATarget_data()
{
    QTest::addColumn<bool>("copy");  // copyTo() onto the name, else create() under it
    QTest::addColumn<QString>("standing");
    // Two operations by three kinds of target give six rows, with names such as "copy over link".
    for (const bool copy : {false, true})
        for (const char *standing : {"protected", "folder", "link"})
            QTest::addRow("%s over %s", copy ? "copy" : "create", standing)
                << copy << QString::fromLatin1(standing);
}

void TestKeyedFile::replacingATarget()
{
    QFETCH(bool, copy);
    QFETCH(QString, standing);
    Fixture f;
    // The source under the usual name, with two records. It tells a copy (2 records) from a newly
    // created file (0) at the end.
    f.make({"a", "b"});
    f.file->close();
    const QString name = f.path(QStringLiteral("target.db"));
    const QString real = f.path(QStringLiteral("real.db"));
    const QByteArray oldContent = "old content";
    if (standing == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(name));
    } else {
        {
            QFile old(real);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(oldContent), oldContent.size());
        }
        if (standing == QLatin1String("link")) {
            QVERIFY(QFile::link(real, name));
        } else {
            // The file was written as real.db and gets its final name only now. The permissions
            // come last, since a file without write permission could not have been filled.
            QVERIFY(QFile::rename(real, name));
            QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
    }

    if (copy) {
        QCOMPARE_OUTCOME(f.error, f.file->copyTo(name),
                         standing == QLatin1String("link") ? 0 : Error::AccessDenied);
    } else {
        // Here the object itself is pointed at the target name, while copyTo() takes it as an
        // argument and keeps its own name.
        f.file->setName(name);
        QCOMPARE_OUTCOME(f.error, f.file->create(),
                         standing == QLatin1String("link") ? 0 : Error::AccessDenied);
    }
    if (standing == QLatin1String("link")) {
        // The link must still be a link, and opening through it must reach the new content behind
        // it.
        QVERIFY(QFileInfo(name).isSymLink());
        f.file->setName(name);
        QCOMPARE_OUTCOME(f.error, f.file->open(), 0);
        QCOMPARE(f.file->records(), copy ? 2 : 0);
        f.file->close();
    } else if (standing == QLatin1String("protected")) {
        // A folder and a protected file both give AccessDenied; the cause is what lets a caller
        // tell that write protection was the reason.
        QCOMPARE(f.error.cause, ErrorCause::ReadOnly);
        QFile kept(name);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), oldContent);
    } else {
        QVERIFY(QFileInfo(name).isDir());
    }
    // Nothing half-made is left beside it.
    QCOMPARE(
        QDir(f.dir.path())
            .entryList({QStringLiteral("*.new"), QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden),
        QStringList());
}

void TestKeyedFile::commands()
{
    Fixture f;
    f.make({"a"});
    f.file->setQuickScan(true);
    QCOMPARE(f.error.code, 0);
    f.file->setQuickScan(false);
    QCOMPARE(f.error.code, 0);
    for (int bad : {-1, 3601, std::numeric_limits<int>::min()}) {
        QVERIFY(!f.file->setLockWait(bad));
        QCOMPARE(f.error.code, Error::BadCommand);
    }
    QVERIFY(f.file->setLockWait(0));
    QCOMPARE(f.error.code, 0);
    // A refused wait changes nothing: the file goes on working.
    QCOMPARE_OUTCOME(f.error, f.file->get(1), 0);
}

void TestKeyedFile::operationsOnClosedFile()
{
    Fixture f;
    f.make({"a"});
    f.file->close();
    f.file->close();
    QCOMPARE(f.error.code, 0);  // closing twice is fine
    QCOMPARE_OUTCOME(f.error, f.file->get(1), Error::FileNotOpen);
    QCOMPARE_OUTCOME(f.error, f.file->set(), Error::FileNotOpen);
    QCOMPARE_OUTCOME(f.error, f.file->add(), Error::FileNotOpen);
    QCOMPARE_OUTCOME(f.error, f.file->beginTransaction(), Error::FileNotOpen);
    QCOMPARE(f.file->records(), -1);
    QCOMPARE(f.error.code, Error::FileNotOpen);
}

// Supplies a main() with a core application and no GUI, so the test runs without a display. The
// moc output is included below because the Q_OBJECT class is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestKeyedFile)
#include "tst_keyedfile.moc"
