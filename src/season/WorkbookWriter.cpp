#include "WorkbookWriter.h"

#include "core/Module.h"

#include <QString>

namespace tvm {

std::unique_ptr<WorkbookWriter> newWorkbookWriter(QString &why)
{
    using Entry = WorkbookWriter *(*)();
    const auto entry = reinterpret_cast<Entry>(
        moduleEntry("workbook", "tvm_new_workbook_writer", WorkbookWriter::kInterface, why));
    if (entry == nullptr)
        return nullptr;
    std::unique_ptr<WorkbookWriter> writer(entry());
    if (!writer)
        why = QStringLiteral("not enough memory for the workbook");
    return writer;
}

}  // namespace tvm
