#pragma once

#include <QString>
#include <QUrl>

namespace tvm {

// The settings file "tvm.INI" in the per-user settings folder, and the program's fixed
// settings in one table (the maker's name, site and address). The fixed ones may be
// overridden in tvm.INI, section "Maker".
namespace settings {

QString iniPath();                                         // XDG config folder + "/tvm.INI"
QString readCurrentFile();                                 // [CurrentFile] rskfile, "" when absent
[[nodiscard]] bool writeCurrentFile(const QString &name);  // false when the settings file cannot be written

QString makerName();
QString copyrightLine();
QString webSiteName();  // shown in "&Go to <name>..."
QUrl webSiteAddress();  // https://tavimar.example/ by default
QString webSiteText();  // the address as shown (no trailing slash)

}  // namespace settings
}  // namespace tvm
