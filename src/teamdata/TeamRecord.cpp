#include "TeamRecord.h"

#include <QtGlobal>

#include <initializer_list>

namespace tvm {

void TeamRecord::clear()
{
    std::memset(this, 0, sizeof(*this));
    TEES.clear();
    for (auto &row : P)
        for (auto &cellText : row)
            cellText.clear();
    for (Text<40> TeamRecord::*t :
         {&TeamRecord::CUST1, &TeamRecord::CUST2, &TeamRecord::CUST3, &TeamRecord::CUST4, &TeamRecord::CUST5,
          &TeamRecord::CUST6, &TeamRecord::CUST7, &TeamRecord::CUST8, &TeamRecord::CUST9, &TeamRecord::CUST10,
          &TeamRecord::CUST11, &TeamRecord::CUST12, &TeamRecord::CUST13, &TeamRecord::CUST14,
          &TeamRecord::CUST15, &TeamRecord::CUST16, &TeamRecord::CUST17, &TeamRecord::CUST18})
        (this->*t).clear();
    COURSE.clear();
    DATE.clear();
    SCORE.clear();
    COURSEKEY.clear();
    SCOREKEY.clear();
    DATEKEY.clear();
    // Packed zero is the digit 0 with the positive sign, not all-zero bytes.
    COURSERATING.setScaled(0);
    HANDICAP.setScaled(0);
}

namespace {
// The five game scores are separate members, not an array, so each is reached through its own
// member pointer rather than by stepping a pointer past the first.
constexpr Text<40> TeamRecord::*gameScores[] = {&TeamRecord::CUST2, &TeamRecord::CUST3, &TeamRecord::CUST4,
                                                &TeamRecord::CUST5, &TeamRecord::CUST6};
}  // namespace

Text<40> &TeamRecord::gameScore(int game)
{
    Q_ASSERT(game >= 1 && game <= 5);
    return this->*gameScores[game - 1];
}

const Text<40> &TeamRecord::gameScore(int game) const
{
    Q_ASSERT(game >= 1 && game <= 5);
    return this->*gameScores[game - 1];
}

// The fields from HOLES to the last are one contiguous range in both layouts, in the same
// order and of the same types, so they copy as one block.
namespace {
constexpr std::size_t tailSize = sizeof(TeamRecord) - offsetof(TeamRecord, HOLES);
static_assert(tailSize == sizeof(ChangeRecord) - offsetof(ChangeRecord, HOLES));
}  // namespace

void ChangeRecord::copyFrom(const TeamRecord &r)
{
    DELETED = r.DELETED;
    std::memcpy(&HOLES, &r.HOLES, tailSize);
}

void ChangeRecord::copyTo(TeamRecord &r) const
{
    r.DELETED = DELETED;
    std::memcpy(&r.HOLES, &HOLES, tailSize);
}

}  // namespace tvm
