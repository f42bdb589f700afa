// A healthy team file of 50 rosters and 10 deleted versions, damaged in fixed ways where the
// SQLite file format keeps its structure: page headers, the database header, cell pointers,
// child page numbers, rowids (the records' positions) and truncations. Each damaged file goes
// through the fuzz target's entry function in a child process of its own, every box answered
// No, and must keep the rules of a team file from elsewhere:
//   - the load ends (a wall-clock bound per file) and its memory stays bounded;
//   - every refusal has a reason (a box with a text, or the file listed);
//   - the file is byte for byte as it was, unless the load purged the deleted records, which
//     it does only after a clean read: then every live roster SQLite read from the file before
//     is there as it was, and where the file read whole before, it does after, deleted
//     records gone;
//   - no journal is left beside it.

#include "ChildProcess.h"
#include "Seeds.h"
#include "TeamFileInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <random>

using namespace tvm_fuzz;

namespace {

// Bounds for one damaged file under the sanitizers, with room for a machine busy with the
// rest of the suite; the healthy file takes a fifth of a second and 50 MB.
constexpr double kSecondsPerFile = 10;
constexpr long kPeakRssBoundKb = 256L * 1024;

quint32 be(const QByteArray &b, qsizetype at, int width)
{
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | static_cast<quint8>(b[at + i]);
    return v;
}

void putBe(QByteArray &b, qsizetype at, int width, quint32 v)
{
    for (int i = width - 1; i >= 0; --i, v >>= 8)
        b[at + i] = static_cast<char>(v & 0xFF);
}

// The length of the SQLite varint at `at`.
int varintLength(const QByteArray &b, qsizetype at)
{
    int n = 1;
    while (n < 9 && (static_cast<quint8>(b[at + n - 1]) & 0x80) != 0)
        ++n;
    return n;
}

// One b-tree page of the file, as the file format lays it out.
struct Page
{
    int number = 0;
    qsizetype start = 0;   // of the page in the file
    qsizetype header = 0;  // of its b-tree header (100 bytes in on page 1)
    quint8 type = 0;
    int cells = 0;
    bool interior() const { return type == 0x02 || type == 0x05; }
    qsizetype cellPointer(int i) const { return header + (interior() ? 12 : 8) + 2 * qsizetype(i); }
};

struct Mutation
{
    QString name;
    QByteArray bytes;
};

class Mutations
{
public:
    explicit Mutations(const QByteArray &file) : m_file(file)
    {
        m_pageSize = static_cast<int>(be(file, 16, 2));
        if (m_pageSize == 1)
            m_pageSize = 65536;
        for (qsizetype start = 0; m_pageSize > 0 && start + m_pageSize <= file.size(); start += m_pageSize) {
            Page p;
            p.number = static_cast<int>(start / m_pageSize) + 1;
            p.start = start;
            p.header = start + (p.number == 1 ? 100 : 0);
            p.type = static_cast<quint8>(file[p.header]);
            p.cells = static_cast<int>(be(file, p.header + 3, 2));
            m_pages.push_back(p);
        }
    }
    int pageSize() const { return m_pageSize; }
    const std::vector<Page> &pages() const { return m_pages; }
    std::vector<Page> pagesOfType(quint8 type) const
    {
        std::vector<Page> out;
        std::copy_if(m_pages.begin(), m_pages.end(), std::back_inserter(out),
                     [&](const Page &p) { return p.type == type && p.number != 1 && p.cells > 0; });
        return out;
    }
    qsizetype cell(const Page &p, int i) const { return p.start + be(m_file, p.cellPointer(i), 2); }

    void add(const QString &name, const std::function<void(QByteArray &)> &change)
    {
        QByteArray bytes = m_file;
        change(bytes);
        list.push_back(Mutation{name, bytes});
    }

    std::vector<Mutation> list;

private:
    QByteArray m_file;
    int m_pageSize = 0;
    std::vector<Page> m_pages;
};

QString pageName(const Page &p)
{
    return QStringLiteral("page %1 (type 0x%2)").arg(p.number).arg(p.type, 2, 16, QLatin1Char('0'));
}

void pageHeaderMutations(Mutations &m, const Page &p)
{
    const QString at = pageName(p) + QStringLiteral(" header: ");
    const qsizetype h = p.header;
    const quint8 sibling = p.interior() ? static_cast<quint8>(p.type + 8) : static_cast<quint8>(p.type - 8);
    const quint8 otherTree = p.type == 0x0d ? 0x0a : p.type == 0x0a ? 0x0d : p.type == 0x05 ? 0x02 : 0x05;
    m.add(at + QStringLiteral("type 0x00"), [=](QByteArray &b) { b[h] = 0; });
    m.add(at + QStringLiteral("type 0x%1").arg(sibling, 2, 16, QLatin1Char('0')),
          [=](QByteArray &b) { b[h] = static_cast<char>(sibling); });
    m.add(at + QStringLiteral("type 0x%1").arg(otherTree, 2, 16, QLatin1Char('0')),
          [=](QByteArray &b) { b[h] = static_cast<char>(otherTree); });
    m.add(at + QStringLiteral("0 cells"), [=](QByteArray &b) { putBe(b, h + 3, 2, 0); });
    m.add(at + QStringLiteral("one cell more"),
          [=](QByteArray &b) { putBe(b, h + 3, 2, static_cast<quint32>(p.cells + 1)); });
    m.add(at + QStringLiteral("65535 cells"), [=](QByteArray &b) { putBe(b, h + 3, 2, 0xFFFF); });
    m.add(at + QStringLiteral("first freeblock in the header"),
          [=](QByteArray &b) { putBe(b, h + 1, 2, 1); });
    m.add(at + QStringLiteral("cell content from offset 1"), [=](QByteArray &b) { putBe(b, h + 5, 2, 1); });
    m.add(at + QStringLiteral("255 fragmented bytes"),
          [=](QByteArray &b) { b[h + 7] = static_cast<char>(0xFF); });
    if (p.interior()) {
        const int self = p.number;
        m.add(at + QStringLiteral("right child 0"), [=](QByteArray &b) { putBe(b, h + 8, 4, 0); });
        m.add(at + QStringLiteral("right child itself"),
              [=](QByteArray &b) { putBe(b, h + 8, 4, static_cast<quint32>(self)); });
        m.add(at + QStringLiteral("right child 0x7fffffff"),
              [=](QByteArray &b) { putBe(b, h + 8, 4, 0x7FFFFFFF); });
    }
}

void cellPointerMutations(Mutations &m, const Page &p, int pageSize)
{
    for (const int i : {0, p.cells - 1}) {
        const QString at = pageName(p) + QStringLiteral(" cell pointer %1: ").arg(i);
        const qsizetype ptr = p.cellPointer(i);
        const qsizetype other = p.cellPointer(i == 0 ? p.cells - 1 : 0);
        m.add(at + QStringLiteral("0"), [=](QByteArray &b) { putBe(b, ptr, 2, 0); });
        m.add(at + QStringLiteral("into the page header"),
              [=](QByteArray &b) { putBe(b, ptr, 2, static_cast<quint32>(p.header - p.start + 1)); });
        m.add(at + QStringLiteral("last byte of the page"),
              [=](QByteArray &b) { putBe(b, ptr, 2, static_cast<quint32>(pageSize - 1)); });
        m.add(at + QStringLiteral("the other end's cell"),
              [=](QByteArray &b) { putBe(b, ptr, 2, be(b, other, 2)); });
    }
}

void interiorMutations(Mutations &m, const Page &p)
{
    const QString at = pageName(p) + QStringLiteral(" ");
    const qsizetype first = m.cell(p, 0);
    const qsizetype mid = m.cell(p, p.cells / 2);
    const int self = p.number;
    m.add(at + QStringLiteral("cell 0's child: the page itself"),
          [=](QByteArray &b) { putBe(b, first, 4, static_cast<quint32>(self)); });
    m.add(at + QStringLiteral("cell 0's child: page 1"), [=](QByteArray &b) { putBe(b, first, 4, 1); });
    m.add(at + QStringLiteral("cell 0's child: 0xffffffff"),
          [=](QByteArray &b) { putBe(b, first, 4, 0xFFFFFFFF); });
    m.add(at + QStringLiteral("the middle cell's child: cell 0's"),
          [=](QByteArray &b) { putBe(b, mid, 4, be(b, first, 4)); });
    // The dividing rowids, which lead a search for a position to its leaf.
    m.add(at + QStringLiteral("cell 0's rowid xor 0x08"),
          [=](QByteArray &b) { b[first + 4] = static_cast<char>(b[first + 4] ^ 0x08); });
    m.add(at + QStringLiteral("the middle cell's rowid 1"), [=](QByteArray &b) { b[mid + 4] = 1; });
}

// A table leaf cell: payload length, then the rowid (the record's position), both varints.
void rowidMutations(Mutations &m, const Page &p, int i, std::initializer_list<int> masks,
                    std::initializer_list<int> values)
{
    const qsizetype c = m.cell(p, i);
    const QString at = pageName(p) + QStringLiteral(" cell %1 rowid ").arg(i);
    for (const int mask : masks)
        m.add(at + QStringLiteral("xor 0x%1").arg(mask, 2, 16, QLatin1Char('0')), [=](QByteArray &b) {
            const qsizetype r = c + varintLength(b, c);
            b[r] = static_cast<char>(b[r] ^ mask);
        });
    for (const int value : values)
        m.add(at + QString::number(value),
              [=](QByteArray &b) { b[c + varintLength(b, c)] = static_cast<char>(value); });
}

// A record whose RECORD column is one byte short (serial type 7856 for 7858): the scan
// meets a record it cannot read and goes on after its position. With belowPrevious, the
// record's rowid also falls below the cell before it.
void shortRecordMutations(Mutations &m, const Page &p)
{
    const qsizetype c0 = m.cell(p, 0);
    const qsizetype c1 = m.cell(p, 1);
    const QString at = pageName(p) + QStringLiteral(" cell 1: ");
    const auto shorten = [c1](QByteArray &b) {
        const qsizetype rowid = c1 + varintLength(b, c1);
        const qsizetype header = rowid + varintLength(b, rowid);
        // The record header: its length, the POSITION column (NULL, the rowid), then RECORD.
        const qsizetype record = header + 2;
        QVERIFY(static_cast<quint8>(b[record]) == 0xBD && b[record + 1] == 0x32);
        b[record + 1] = 0x30;
    };
    m.add(at + QStringLiteral("its record one byte short"), shorten);
    m.add(at + QStringLiteral("its record one byte short, its rowid below cell 0's"), [=](QByteArray &b) {
        shorten(b);
        const qsizetype previous = c0 + varintLength(b, c0);
        b[c1 + varintLength(b, c1)] = static_cast<char>(b[previous] - 1);
    });
}

// Bit flips at places of structure chosen by a fixed seed: a page header byte, a cell
// pointer byte or a table cell's rowid, on any b-tree page.
void seededFlips(Mutations &m, int count)
{
    std::mt19937 random(20261221);  // the same flips on every run and every platform
    std::vector<Page> pages;
    std::copy_if(m.pages().begin(), m.pages().end(), std::back_inserter(pages), [](const Page &p) {
        return p.cells > 0 && (p.type == 0x02 || p.type == 0x05 || p.type == 0x0a || p.type == 0x0d);
    });
    for (int n = 0; n < count; ++n) {
        const Page &p = pages[random() % pages.size()];
        const int bit = static_cast<int>(random() % 8);
        const int cell = static_cast<int>(random() % static_cast<unsigned>(p.cells));
        const unsigned kind = random() % 3;
        const qsizetype headerByte = static_cast<qsizetype>(random() % (p.interior() ? 12 : 8));
        const qsizetype pointerByte = static_cast<qsizetype>(random() % 2);
        const QString name = QStringLiteral("seeded flip %1: ").arg(n) + pageName(p) + QLatin1Char(' ');
        const QString flip = QStringLiteral(" bit %1").arg(bit);
        if (kind == 0) {
            const qsizetype at = p.header + headerByte;
            m.add(name + QStringLiteral("header byte %1").arg(headerByte) + flip,
                  [=](QByteArray &b) { b[at] = static_cast<char>(b[at] ^ (1 << bit)); });
        } else if (kind == 1 || p.type != 0x0d) {
            const qsizetype at = p.cellPointer(cell) + pointerByte;
            m.add(name + QStringLiteral("cell pointer %1 byte %2").arg(cell).arg(pointerByte) + flip,
                  [=](QByteArray &b) { b[at] = static_cast<char>(b[at] ^ (1 << bit)); });
        } else {
            const qsizetype c = m.cell(p, cell);
            m.add(name + QStringLiteral("cell %1 rowid").arg(cell) + flip, [=](QByteArray &b) {
                const qsizetype r = c + varintLength(b, c);
                b[r] = static_cast<char>(b[r] ^ (1 << bit));
            });
        }
    }
}

void truncations(Mutations &m, qsizetype size, int pageSize)
{
    for (const qsizetype length :
         {qsizetype(0), qsizetype(1), qsizetype(99), qsizetype(100), qsizetype(pageSize - 1),
          qsizetype(pageSize), qsizetype(pageSize + 1), qsizetype(2 * pageSize), qsizetype(13 * pageSize),
          size / 2, size - pageSize, size - 1})
        m.add(QStringLiteral("truncated to %1 bytes").arg(length),
              [=](QByteArray &b) { b.truncate(length); });
}

void databaseHeaderMutations(Mutations &m)
{
    const QString at = QStringLiteral("database header: ");
    m.add(at + QStringLiteral("page size 1024"), [](QByteArray &b) { putBe(b, 16, 2, 1024); });
    m.add(at + QStringLiteral("page size 3"), [](QByteArray &b) { putBe(b, 16, 2, 3); });
    m.add(at + QStringLiteral("255 reserved bytes per page"),
          [](QByteArray &b) { b[20] = static_cast<char>(0xFF); });
    m.add(at + QStringLiteral("database size 0"), [](QByteArray &b) { putBe(b, 28, 4, 0); });
    m.add(at + QStringLiteral("database size 0x7fffffff"),
          [](QByteArray &b) { putBe(b, 28, 4, 0x7FFFFFFF); });
    m.add(at + QStringLiteral("a freelist trunk beyond the file"), [](QByteArray &b) {
        putBe(b, 32, 4, 0x7FFFFFF0);
        putBe(b, 36, 4, 1);
    });
    m.add(at + QStringLiteral("schema format 5"), [](QByteArray &b) { putBe(b, 44, 4, 5); });
    m.add(at + QStringLiteral("text encoding UTF-16be"), [](QByteArray &b) { putBe(b, 56, 4, 3); });
    m.add(at + QStringLiteral("user version 2"), [](QByteArray &b) { putBe(b, 60, 4, 2); });
    m.add(at + QStringLiteral("application id TVM2"), [](QByteArray &b) { b[71] = '2'; });
}

struct Case
{
    QString name{};
    QByteArray before{};  // the damaged file as the load met it
    Rosters rosters{};    // and what SQLite read of it
    QString path{};
};

}  // namespace

class TstMutations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void damagedFile_data();
    void damagedFile();

private:
    QTemporaryDir m_dir;
    std::vector<Case> m_cases;
    std::vector<ChildJob> m_jobs;
};

void TstMutations::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString base = m_dir.filePath(QStringLiteral("base.tvm"));
    QVERIFY(writeSeedFile(base, 50, 10));
    QFile in(base);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray file = in.readAll();

    Mutations m(file);
    QCOMPARE(m.pageSize(), 8192);
    // The file as the program writes it: the schema on page 1, the roster table's root an
    // interior page over its leaves, each index one leaf.
    const std::vector<Page> interiors = m.pagesOfType(0x05);
    const std::vector<Page> leaves = m.pagesOfType(0x0d);
    const std::vector<Page> indexes = m.pagesOfType(0x0a);
    QVERIFY(interiors.size() == 1 && leaves.size() > 20 && indexes.size() >= 2);
    const Page &schema = m.pages().front();
    const Page &interior = interiors.front();
    const Page &firstLeaf = leaves.front();
    const Page &midLeaf = leaves[leaves.size() / 2];
    const Page &lastLeaf = leaves.back();
    const Page &fullKey = indexes.front();  // CREATEDKEY, the key that names every record
    QVERIFY(midLeaf.cells == 2);

    databaseHeaderMutations(m);
    for (const Page *p : {&schema, &interior, &firstLeaf, &midLeaf, &lastLeaf, &fullKey, &indexes[1]})
        pageHeaderMutations(m, *p);
    for (const Page *p : {&schema, &interior, &midLeaf, &fullKey})
        cellPointerMutations(m, *p, m.pageSize());
    interiorMutations(m, interior);
    // Positions here are below 128, one byte each. Flips of the low bits give another position
    // (out of order, or another record's); the top bit makes the varint run into the record.
    rowidMutations(m, midLeaf, 0, {0x01, 0x04, 0x40, 0x80}, {0, 1});
    rowidMutations(m, midLeaf, 1, {0x01, 0x20, 0x80}, {1, 127});
    rowidMutations(m, firstLeaf, 1, {0x80}, {127});
    rowidMutations(m, lastLeaf, 0, {0x80}, {1});
    shortRecordMutations(m, midLeaf);
    truncations(m, file.size(), m.pageSize());
    seededFlips(m, 32);

    for (std::size_t i = 0; i < m.list.size(); ++i) {
        const QString scratch = m_dir.filePath(QStringLiteral("case%1").arg(i));
        QVERIFY(QDir().mkpath(scratch));
        Case c{m.list[i].name, m.list[i].bytes, {}, scratch + QStringLiteral("/team.tvm")};
        QFile out(c.path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(c.before) == c.before.size());
        out.close();
        c.rosters = readRosters(c.path);
        m_jobs.push_back(ChildJob{inputProcessArguments(c.path, scratch, Answers::No)});
        m_cases.push_back(std::move(c));
    }
    runChildren(QCoreApplication::applicationFilePath(), m_jobs, 4, kSecondsPerFile);
}

void TstMutations::damagedFile_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < m_cases.size(); ++i)
        QTest::newRow(qPrintable(m_cases[i].name)) << static_cast<int>(i);
}

void TstMutations::damagedFile()
{
    QFETCH(int, index);
    const Case &c = m_cases[static_cast<std::size_t>(index)];
    const ChildJob &job = m_jobs[static_cast<std::size_t>(index)];
    const QString failed = runFailure(job, kSecondsPerFile, kPeakRssBoundKb);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const InputRun run = parseReport(job.out);
    const QString broken = brokenRule(run);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    QVERIFY2(!QFile::exists(c.path + QStringLiteral("-journal")), "a journal was left beside the file");

    QFile in(c.path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray after = in.readAll();
    in.close();
    if (after == c.before)
        return;
    // Written to: only the purge of a load that read the file cleanly may do that, and it
    // removes deleted records only (brokenRule() above has compared the live rosters).
    QVERIFY2(run.opened && run.boxes.isEmpty(),
             qPrintable(QStringLiteral("the file was changed by a load that told of trouble:\n")
                        + run.boxes.join(QLatin1Char('\n'))));
    if (c.rosters.whole) {
        const Rosters now = readRosters(c.path);
        QVERIFY2(now.whole,
                 qPrintable(QStringLiteral("the purged file no longer reads whole: ") + now.error));
        QVERIFY2(now.deleted == 0,
                 qPrintable(QStringLiteral("%1 deleted records outlived the purge").arg(now.deleted)));
    }
}

int main(int argc, char **argv)
{
    if (const int child = runInputFromArguments(argc, argv); child >= 0)
        return child;
    QCoreApplication app(argc, argv);
    TstMutations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mutations.moc"
