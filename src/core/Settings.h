#pragma once

#include <QString>
#include <QUrl>

namespace tvm {

// The settings file "tvm.INI" in the per-user settings folder, and the program's fixed
// settings in one table (the maker's name, site and address). The fixed ones may be
// overridden in tvm.INI, section "Maker".
namespace settings {

QString iniPath();  // XDG config folder + "/tvm.INI"
// The file the next start opens: [CurrentFile] rskfile, "" when absent, and "" while a load of
// that very file has begun and not ended (markLoading()), in this run or one that died in it.
QString readCurrentFile();
// Writes rskfile, ending any load's mark; false when the settings file cannot be written.
[[nodiscard]] bool writeCurrentFile(const QString &name);

// A load of the file rskfile names begins: until it ends (loadEnded() or a write), the file is
// not opened again on its own. The mark is a small file beside tvm.INI, replaced whole and not
// flushed to the disk: it guards against this run ending in the load, which the system's cache
// outlives, and leaves tvm.INI as it is, so that a load costs no rewrite of the settings file.
void markLoading();
// The load of name has ended: name becomes the remembered file, written only where rskfile
// names another. False when the settings file cannot be written.
[[nodiscard]] bool loadEnded(const QString &name);

QString makerName();
QString copyrightLine();
QString webSiteName();  // shown in "&Go to <name>..."
QUrl webSiteAddress();  // https://tavimar.example/ by default
QString webSiteText();  // the address as shown (no trailing slash)

}  // namespace settings
}  // namespace tvm
