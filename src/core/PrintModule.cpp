#include "PrintModule.h"

#include "Module.h"

namespace tvm {

const PrintModule *printModule(QString &why)
{
    using Entry = const PrintModule *(*)();
    const auto entry = reinterpret_cast<Entry>(
        moduleEntry("print", "tvm_print_module", PrintModule::kInterface, why));
    return entry != nullptr ? entry() : nullptr;
}

}  // namespace tvm
