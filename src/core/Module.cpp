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
    QString why;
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
    const QString installed = QDir::cleanPath(QFileInfo(exe).absolutePath() + QLatin1Char('/')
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
        const QString file = moduleFolder() + QStringLiteral("/libtavimar-") + QString::fromUtf8(module)
                             + QStringLiteral(".so");
        const QString name = QStringLiteral("the program's module ") + file;
        if (!QFileInfo::exists(file)) {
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
                const int given = version != nullptr ? version() : -1;
                if (given != iface) {
                    next.why = name + QStringLiteral(" belongs to another version of the program");
                    next.handle = nullptr;  // left loaded: unloading code of unknown make is no safer
                }
            }
        }
        found = loaded.emplace(module, std::move(next)).first;
    }
    if (found->second.handle == nullptr) {
        why = found->second.why;
        return nullptr;
    }
    void *function = ::dlsym(found->second.handle, entry);
    if (function == nullptr)
        why = QStringLiteral("the program's module ") + QString::fromUtf8(module)
              + QStringLiteral(" has no entry ") + QString::fromUtf8(entry);
    return function;
}

}  // namespace tvm
