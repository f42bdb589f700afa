// The fuzz target's inputs as a test of the ordinary build: every finding the fuzzing saved
// (tests/fuzz/regressions) and the seed corpus, each through the fuzz target's entry function
// in a child process of its own, so an input whose load does not end fails instead of hanging.
// Each must end in time, within the memory bound and without a sanitizer report, and keep the
// rules of brokenRule(); the seeds must load whole, as the healthy files they are.

#include "ChildProcess.h"
#include "Seeds.h"
#include "TeamFileInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

using namespace tvm_fuzz;

namespace {

// Bounds for one input under the sanitizers. A healthy 50-roster file takes a fifth of a
// second and 50 MB; anything near these has lost its way.
constexpr double kSecondsPerInput = 10;
constexpr long kPeakRssBoundKb = 512L * 1024;

struct Input
{
    QString name{};
    bool seed = false;
    int listed = 0;  // a seed's live rosters
};

}  // namespace

class TstRegressions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void input_data();
    void input();

private:
    QTemporaryDir m_dir;
    std::vector<Input> m_inputs;
    std::vector<ChildJob> m_jobs;
};

void TstRegressions::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QStringList seeds = writeSeedCorpus(m_dir.filePath(QStringLiteral("seeds")));
    QVERIFY2(!seeds.isEmpty(), "the seed corpus could not be written");
    struct Expected
    {
        const char *file;
        int listed;
    };
    const Expected expected[] = {
        {"empty.tvm", 0},        {"deleted-only.tvm", 0},   {"one.tvm", 1},
        {"fifty.tvm", 50},       {"empty-1k-pages.tvm", 0}, {"deleted-only-1k-pages.tvm", 0},
        {"one-1k-pages.tvm", 1}, {"fifty-1k-pages.tvm", 50}};
    QCOMPARE(seeds.size(), qsizetype(std::size(expected)));
    std::vector<QString> sources;
    for (const Expected &e : expected) {
        m_inputs.push_back(Input{QStringLiteral("seed ") + QLatin1String(e.file), true, e.listed});
        sources.push_back(m_dir.filePath(QStringLiteral("seeds/") + QLatin1String(e.file)));
    }

    const QDir regressions(qEnvironmentVariable("TVM_FUZZ_REGRESSIONS"));
    QVERIFY2(regressions.exists(), "TVM_FUZZ_REGRESSIONS names no folder");
    // Every file there but its README is an input, named as libFuzzer saved it or for what it found.
    for (const QFileInfo &f : regressions.entryInfoList(QDir::Files, QDir::Name)) {
        if (f.suffix() == QLatin1String("md"))
            continue;
        m_inputs.push_back(Input{f.fileName()});
        sources.push_back(f.absoluteFilePath());
    }

    // Each input is copied into a folder of its own: the load may purge the copy, and the
    // rescue writes beside it.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const QString scratch = m_dir.filePath(QStringLiteral("run%1").arg(i));
        QVERIFY(QDir().mkpath(scratch));
        const QString copy = scratch + QStringLiteral("/team.tvm");
        QVERIFY(QFile::copy(sources[i], copy));
        m_jobs.push_back(ChildJob{inputProcessArguments(copy, scratch, Answers::Defaults)});
    }
    runChildren(QCoreApplication::applicationFilePath(), m_jobs, 4, kSecondsPerInput);
}

void TstRegressions::input_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        QTest::newRow(qPrintable(m_inputs[i].name)) << static_cast<int>(i);
}

void TstRegressions::input()
{
    QFETCH(int, index);
    const Input &in = m_inputs[static_cast<std::size_t>(index)];
    const ChildJob &job = m_jobs[static_cast<std::size_t>(index)];
    qInfo("%.2f s, peak %ld MB", job.seconds, job.peakRssKb / 1024);
    const QString failed = runFailure(job, kSecondsPerInput, kPeakRssBoundKb);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const InputRun run = parseReport(job.out);
    const QString broken = brokenRule(run);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    if (in.seed) {
        QVERIFY2(run.opened && run.boxes.isEmpty(), qPrintable(run.boxes.join(QLatin1Char('\n'))));
        QCOMPARE(static_cast<int>(run.listed.size()), in.listed);
        // The load purged the deleted records before the rescue read the file.
        QVERIFY(run.rescued);
        QCOMPARE(run.rescuedSaved, in.listed);
        QCOMPARE(run.rescuedUnreadable, 0);
    }
}

int main(int argc, char **argv)
{
    if (const int child = runInputFromArguments(argc, argv); child >= 0)
        return child;
    QCoreApplication app(argc, argv);
    TstRegressions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_regressions.moc"
