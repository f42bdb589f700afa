#pragma once

#include "browser/FileChoices.h"

namespace tvm {

class SystemUi;

// The File menu's dialogs and boxes: the names chosen in the file dialogs, the questions
// before a file is replaced and the refusals, in the program's texts.
class FileChoicesBoxes final : public FileChoices
{
public:
    explicit FileChoicesBoxes(SystemUi &ui) : m_ui(ui) {}

    QString newFileName(const QString &proposed) override;
    QString fileToOpen(const QString &current) override;
    QString copyName(const QString &proposed) override;
    bool replaceExisting(Command command, const QString &target, const QString &backupFolder) override;
    bool replaceFileInUse(const QString &name, std::size_t rosters) override;
    void refused(Command command, Refusal why, const QString &target, const QString &detail) override;

    static QString fileFilter();  // "Tavimar|*.tvm|ALL|*.*"

private:
    SystemUi &m_ui;
};

}  // namespace tvm
