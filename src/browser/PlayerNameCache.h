#pragma once

#include "FieldIds.h"

namespace tvm {

struct Globals;
struct TeamRecord;

// The names a load has already put into PLAYERQUEUE, keyed by the 20 bytes of a grid field,
// so the load's merge of 65 names per roster costs a hash probe instead of a search. Only
// a fast path: a name it does not know still goes through the queue's own insert.
class PlayerNameCache
{
public:
    bool contains(const char *field20) const { return m_names.find(field20) != FieldIds<20>::absent; }
    void insert(const char *field20) { (void)m_names.idOf(field20); }

private:
    FieldIds<20> m_names;
};

// BUILDPLAYERQUEUE for a record during a load: the same names in the same order of calls,
// with names already listed answered by the cache. PLAYERQUEUE must only have grown since
// the cache was made empty together with it.
void mergePlayerNames(Globals &g, const TeamRecord &record, PlayerNameCache &seen);

}  // namespace tvm
