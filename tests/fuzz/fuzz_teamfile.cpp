// The libFuzzer target: each input is a team file's bytes, run through the load, the three
// order changes and the rescue (TeamFileInput.h). A crash, a sanitizer report, an input that
// runs past -timeout or memory past -rss_limit_mb is a finding, and so is a broken rule of
// brokenRule(), which aborts. scripts/fuzz.sh builds and runs it.

#include "TeamFileInput.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A folder of the process's own for the inputs, the rescued files, the backups and the
// settings, so no run touches the user's files. Removed when the run ends normally.
const QString &scratch()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tvm-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// Qt's warnings (a damaged file is expected to give plenty) would be printed for every input.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int * /*argc*/, char *** /*argv*/)
{
    const QByteArray home = QFile::encodeName(scratch());
    if (home.isEmpty()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home);
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const tvm_fuzz::InputRun run = tvm_fuzz::runTeamFileBytes(scratch(), data, size,
                                                              tvm_fuzz::Answers::Defaults);
    const QString broken = tvm_fuzz::brokenRule(run);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
