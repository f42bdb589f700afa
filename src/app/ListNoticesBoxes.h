#pragma once

#include "browser/ListNotices.h"

namespace tvm {

class SystemUi;

// The list's boxes: a team file that does not open, rosters that could not be read, a write
// the file refused and the rescue offered, in the program's texts.
class ListNoticesBoxes final : public ListNotices
{
public:
    explicit ListNoticesBoxes(SystemUi &ui) : m_ui(ui) {}

    void failed(Failure what, const ErrorState &error) override;
    bool rebuildKeys(const QString &file, const ErrorState &error) override;
    void keysNotRebuilt(const QString &file, const ErrorState &error) override;
    void openRefused(const QString &file, const ErrorState &why) override;
    bool rescueRefused(const QString &file, const ErrorState &why) override;
    void rescueCancelled(const QString &file) override;
    void rescueFailed(RescueFor occasion, const QString &file, const QString &error) override;
    void rescued(const QString &file, const QString &target, int saved, int unreadable) override;
    void damagedStructure(const QString &file, const QString &finding) override;
    void unreadableRosters(const QString &file, int damaged, bool complete, const ErrorState &stop) override;
    void rosterNotRead(const ListEntry &entry, const QString &file, const ErrorState &error) override;
    void rulesNotUsed(const QString &file, const QString &why) override;
    void backupNotMade(const QString &file, const QString &error) override;
    void movedWhileOpen(Failure what, const QString &file) override;
    void damagedCannotRescue(const QString &file) override;
    bool rescueDamagedAndSave(const QString &file) override;

    static QString captionOf(Failure what);  // "Can't Add Match", ...
    // Why a team file did not open, as the box that tells of it ends its first sentence.
    static QString openFailureReason(const ErrorState &why);

private:
    SystemUi &m_ui;
};

}  // namespace tvm
