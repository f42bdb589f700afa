#include "Settings.h"

#include <QSettings>
#include <QStandardPaths>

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

QString readCurrentFile() { return ini().value(QStringLiteral("CurrentFile/rskfile")).toString(); }

bool writeCurrentFile(const QString &name)
{
    QSettings s = ini();
    s.setValue(QStringLiteral("CurrentFile/rskfile"), name);
    s.sync();
    return s.status() == QSettings::NoError;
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
