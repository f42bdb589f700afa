#include "RosterRecord.h"

#include <QtGlobal>

#include <initializer_list>

namespace tvm {

void RosterRecord::clear()
{
    std::memset(this, 0, sizeof(*this));
    winLoss.clear();
    for (auto &row : positionGrid)
        for (auto &cellText : row)
            cellText.clear();
    for (Text<40> RosterRecord::*t :
         {&RosterRecord::opponent, &RosterRecord::gameScore1, &RosterRecord::gameScore2,
          &RosterRecord::gameScore3, &RosterRecord::gameScore4, &RosterRecord::gameScore5,
          &RosterRecord::unusedText7, &RosterRecord::unusedText8, &RosterRecord::unusedText9,
          &RosterRecord::unusedText10, &RosterRecord::unusedText11, &RosterRecord::unusedText12,
          &RosterRecord::unusedText13, &RosterRecord::unusedText14, &RosterRecord::unusedText15,
          &RosterRecord::unusedText16, &RosterRecord::unusedText17, &RosterRecord::unusedText18})
        (this->*t).clear();
    rosterName.clear();
    date.clear();
    matchScore.clear();
    nameScoreKey.clear();
    scoreNameKey.clear();
    unusedDateKey.clear();
    // Packed zero is the digit 0 with the positive sign, not all-zero bytes.
    unusedRating.setScaled(0);
    scoreDifferential.setScaled(0);
}

namespace {
// The five game scores are separate members, not an array, so each is reached through its own
// member pointer rather than by stepping a pointer past the first.
constexpr Text<40> RosterRecord::*gameScores[] = {&RosterRecord::gameScore1, &RosterRecord::gameScore2,
                                                  &RosterRecord::gameScore3, &RosterRecord::gameScore4,
                                                  &RosterRecord::gameScore5};
}  // namespace

Text<40> &RosterRecord::gameScore(int game)
{
    Q_ASSERT(game >= 1 && game <= 5);
    return this->*gameScores[game - 1];
}

const Text<40> &RosterRecord::gameScore(int game) const
{
    Q_ASSERT(game >= 1 && game <= 5);
    return this->*gameScores[game - 1];
}

// The fields from unusedHoles to the last are one contiguous range in both layouts, in the same
// order and of the same types, so they copy as one block.
namespace {
constexpr std::size_t tailSize = sizeof(RosterRecord) - offsetof(RosterRecord, unusedHoles);
static_assert(tailSize == sizeof(ChangeRecord) - offsetof(ChangeRecord, unusedHoles));
}  // namespace

void ChangeRecord::copyFrom(const RosterRecord &r)
{
    deleted = r.deleted;
    std::memcpy(&unusedHoles, &r.unusedHoles, tailSize);
}

void ChangeRecord::copyTo(RosterRecord &r) const
{
    r.deleted = deleted;
    std::memcpy(&r.unusedHoles, &unusedHoles, tailSize);
}

}  // namespace tvm
