/*
 * Ties the tables to one error state and blanks GLF.
 */
#include "Globals.h"

namespace tvm {

Globals::Globals(SystemUi &systemUi) : ui(systemUi), ORVANDE(error, GLF), PLAYERQUEUE(error), opponents(error)
{
    GLF.clear();
}

}  // namespace tvm
