#include "Dialogs.h"

#include "core/SystemUi.h"

#include <QObject>

namespace tvm {

bool keepDuplicate(SystemUi &ui)
{
    // The default keeps the copy: a second match against the same side on the same day exists.
    return ui.message(
               QObject::tr("This roster is an exact duplicate of the roster it was copied from: nothing "
                           "in it was changed.\n\nSave it as a second roster all the same?"),
               QObject::tr("Copy Match Roster"), SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No,
               SystemUi::Yes)
           == SystemUi::Yes;
}

}  // namespace tvm
