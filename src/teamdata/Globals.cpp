/*
 * Ties teamFile and playerNames to the shared error, and blanks record.
 */
#include "Globals.h"

namespace tvm {

Globals::Globals(SystemUi &systemUi) : ui(systemUi), teamFile(error, record), playerNames(error)
{
    record.clear();
}

}  // namespace tvm
