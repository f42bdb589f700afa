#include "Settings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tvm::settings {

namespace {

struct Entry
{
    const char *key;
    const char *defaultValue;
};

// Every fixed setting of the program with its default, in one place.
constexpr Entry kMakerName{"Maker/name", "Tavimar Software"};
constexpr Entry kCopyright{"Maker/copyright", "Copyright \xc2\xa9 2026 Tavimar Software"};
constexpr Entry kSiteName{"Maker/siteName", "Tavimar Web Site"};
constexpr Entry kSiteAddress{"Maker/siteAddress", "https://tavimar.example/"};

QSettings ini() { return QSettings(iniPath(), QSettings::IniFormat); }

QString value(const Entry &e)
{
    return ini().value(QString::fromLatin1(e.key), QString::fromUtf8(e.defaultValue)).toString();
}

}  // namespace

QString iniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tvm.INI");
}

namespace {

QString storedCurrentFile() { return ini().value(QStringLiteral("CurrentFile/rskfile")).toString(); }

QString loadingMarkPath() { return iniPath() + QStringLiteral(".loading"); }

// The rskfile a load under way began on, or none.
QByteArray loadingMark()
{
    QFile mark(loadingMarkPath());
    return mark.open(QIODevice::ReadOnly) ? mark.readAll() : QByteArray();
}

void clearLoadingMark() { (void)QFile::remove(loadingMarkPath()); }

}  // namespace

QString readCurrentFile()
{
    QString stored = storedCurrentFile();
    if (!stored.isEmpty() && loadingMark() == stored.toUtf8())
        return {};
    return stored;
}

bool writeCurrentFile(const QString &name)
{
    QSettings s = ini();
    s.setValue(QStringLiteral("CurrentFile/rskfile"), name);
    s.sync();
    const bool written = s.status() == QSettings::NoError;
    if (written)
        clearLoadingMark();
    return written;
}

void markLoading()
{
    const QByteArray stored = storedCurrentFile().toUtf8();
    if (stored.isEmpty())
        return;
    // Whole or not at all: a new file renamed over the old, without a flush. A mark that
    // cannot be made leaves the file remembered, as a settings file that could not be
    // written did before.
    QByteArray temp = QFile::encodeName(loadingMarkPath()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    qsizetype done = 0;
    while (done < stored.size()) {
        const ssize_t n = ::write(fd, stored.constData() + done,
                                  static_cast<std::size_t>(stored.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool closed = ::close(fd) == 0;
    if (done != stored.size() || !closed
        || ::rename(temp.constData(), QFile::encodeName(loadingMarkPath()).constData()) != 0)
        (void)::unlink(temp.constData());
}

bool loadEnded(const QString &name)
{
    if (storedCurrentFile() != name)
        return writeCurrentFile(name);
    clearLoadingMark();
    return true;
}

QString makerName() { return value(kMakerName); }
QString copyrightLine() { return value(kCopyright); }
QString webSiteName() { return value(kSiteName); }

QUrl webSiteAddress()
{
    QUrl url(value(kSiteAddress));
    // Only web addresses are opened; anything else falls back to the default.
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        return url;
    return QUrl(QString::fromLatin1(kSiteAddress.defaultValue));
}

QString webSiteText()
{
    QString s = webSiteAddress().toString();
    if (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

}  // namespace tvm::settings
