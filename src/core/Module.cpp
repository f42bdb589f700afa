#include "Module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace tvm {

namespace {

// Each module exports this beside its entry: the version of the interface it was built with.
using InterfaceVersion = int (*)();

struct Loaded
{
    void *handle = nullptr;
    int version = -1;  // the interface version the module was built with
    QString name;      // "the program's module FILE"
    QString why;       // why it did not load
};

std::mutex &loadLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

QString moduleFolder()
{
    // The executable's own file, with its links resolved: a link to the program elsewhere
    // finds that program's modules.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // An executable replaced while it runs has no path any more: no folder is taken for its
    // own then (a relative one would be the current folder's).
    if (exe.isEmpty())
        return {};
    QString installed = QDir::cleanPath(QFileInfo(exe).absolutePath() + QLatin1Char('/')
                                        + QStringLiteral(TVM_MODULE_DIR_FROM_BIN));
    if (QFileInfo(installed).isDir())
        return installed;
    const QString build = QFileInfo(QStringLiteral(TVM_BUILD_DIR)).canonicalFilePath();
    if (!build.isEmpty() && exe.startsWith(build + QLatin1Char('/')))
        return QStringLiteral(TVM_BUILD_MODULE_DIR);
    return installed;
}

void *moduleEntry(const char *module, const char *entry, int iface, QString &why)
{
    const std::lock_guard<std::mutex> hold(loadLock());
    static std::map<std::string, Loaded> loaded;
    auto found = loaded.find(module);
    if (found == loaded.end()) {
        Loaded next;
        const QString folder = moduleFolder();
        const QString file = folder + QStringLiteral("/libtavimar-") + QString::fromUtf8(module)
                             + QStringLiteral(".so");
        const QString name = QStringLiteral("the program's module ") + file;
        if (folder.isEmpty()) {
            next.why = QStringLiteral("the program's module ") + QString::fromUtf8(module)
                       + QStringLiteral(" cannot be found: the program's own file is gone (replaced while it "
                                        "runs?)");
        } else if (!QFileInfo::exists(file)) {
            next.why = name + QStringLiteral(" is not installed");
        } else {
            // Bound at once, so that a module built against other libraries fails here, not
            // at its first call; its symbols stay its own.
            next.handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
            if (next.handle == nullptr) {
                const char *text = ::dlerror();
                next.why = name + QStringLiteral(" cannot be loaded: ")
                           + QString::fromLocal8Bit(text != nullptr ? text : "unknown reason");
            } else {
                const auto version = reinterpret_cast<InterfaceVersion>(
                    ::dlsym(next.handle, "tvm_module_interface"));
                next.version = version != nullptr ? version() : -1;
                next.name = name;
            }
        }
        found = loaded.emplace(module, std::move(next)).first;
    }
    if (found->second.handle == nullptr) {
        why = found->second.why;
        return nullptr;
    }
    // Left loaded when it is of another version: unloading code of unknown make is no safer.
    if (found->second.version != iface) {
        why = found->second.name + QStringLiteral(" belongs to another version of the program");
        return nullptr;
    }
    void *function = ::dlsym(found->second.handle, entry);
    if (function == nullptr)
        why = found->second.name + QStringLiteral(" has no entry ") + QString::fromUtf8(entry);
    return function;
}

}  // namespace tvm
