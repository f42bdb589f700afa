#pragma once

#include "FixedText.h"

#include <cstddef>
#include <cstdint>

namespace tvm {

// One match roster as stored in the team file: 3923 bytes, 338 fields, every field at its
// fixed offset. Most of the layout is fields of an older design that no window fills (their
// names say unused); they are kept byte for byte, so every team file reads as it was written.
struct RosterRecord
{
    std::uint8_t deleted;  // 0 live or header; 1 deleted, superseded or placeholder
    Long unusedNumber;
    std::uint8_t unusedHoles;
    Short unusedParHoles;
    Text<30> winLoss;  // win/loss
    Long unusedFees;
    Short unusedStrokes1;
    Text<20> positionGrid[15][9];  // player per court position (row) and game (column); see cell()
    Short unusedStrokes[17];       // unused, 17 shorts
    std::uint8_t unusedGreen[18];  // unused, like the runs below
    std::uint8_t unusedSand[18];
    std::uint8_t unusedWater[18];
    std::uint8_t unusedOutOfBounds[18];
    Short unusedPuttsPerHole[18];
    Short unusedDrive[18];
    std::uint8_t unusedLost[18];
    std::uint8_t unusedFairway[18];
    Text<40> opponent;    // opponent
    Text<40> gameScore1;  // score of game 1
    Text<40> gameScore2;
    Text<40> gameScore3;
    Text<40> gameScore4;
    Text<40> gameScore5;  // score of game 5
    Text<40> unusedText7;
    Text<40> unusedText8;
    Text<40> unusedText9;
    Text<40> unusedText10;
    Text<40> unusedText11;
    Text<40> unusedText12;
    Text<40> unusedText13;
    Text<40> unusedText14;
    Text<40> unusedText15;
    Text<40> unusedText16;
    Text<40> unusedText17;
    Text<40> unusedText18;
    Text<30> rosterName;  // roster name
    Text<20> date;        // day number as decimal digits, blank when no date
    Packed<2, 1> unusedRating;
    Text<20> matchScore;  // match score as typed
    std::uint8_t unusedPutts;
    std::uint8_t unusedSlope;
    Packed<3, 1> scoreDifferential;
    Short unusedMoney;
    Long createdDate;  // creation stamp: day number, then time of day
    Long createdTime;
    Long changedDate;  // last save's stamp, likewise
    Long changedTime;
    Text<50> nameScoreKey;   // "name - score"
    Text<50> scoreNameKey;   // "score - name"
    Text<50> unusedDateKey;  // never composed

    // The player at court position row 1..15 in game column 1..9.
    Text<20> &cell(int row, int column) { return positionGrid[row - 1][column - 1]; }
    const Text<20> &cell(int row, int column) const { return positionGrid[row - 1][column - 1]; }
    // The score of game 1..5.
    Text<40> &gameScore(int game);
    const Text<40> &gameScore(int game) const;

    void clear();  // all text blank, all numbers zero
    std::uint8_t *bytes() { return reinterpret_cast<std::uint8_t *>(this); }
    const std::uint8_t *bytes() const { return reinterpret_cast<const std::uint8_t *>(this); }
};

static_assert(sizeof(RosterRecord) == 3923, "team record must be 3923 bytes");
static_assert(offsetof(RosterRecord, winLoss) == 8);
static_assert(offsetof(RosterRecord, positionGrid) == 44);
static_assert(offsetof(RosterRecord, unusedStrokes) == 2744);
static_assert(offsetof(RosterRecord, unusedGreen) == 2778);
static_assert(offsetof(RosterRecord, unusedSand) == 2796);
static_assert(offsetof(RosterRecord, unusedWater) == 2814);
static_assert(offsetof(RosterRecord, unusedOutOfBounds) == 2832);
static_assert(offsetof(RosterRecord, unusedPuttsPerHole) == 2850);
static_assert(offsetof(RosterRecord, unusedDrive) == 2886);
static_assert(offsetof(RosterRecord, unusedLost) == 2922);
static_assert(offsetof(RosterRecord, unusedFairway) == 2940);
static_assert(offsetof(RosterRecord, opponent) == 2958);
static_assert(offsetof(RosterRecord, gameScore2) == 3038);
static_assert(offsetof(RosterRecord, unusedText7) == 3198);
static_assert(offsetof(RosterRecord, unusedText18) == 3638);
static_assert(offsetof(RosterRecord, rosterName) == 3678);
static_assert(offsetof(RosterRecord, date) == 3708);
static_assert(offsetof(RosterRecord, unusedRating) == 3728);
static_assert(offsetof(RosterRecord, matchScore) == 3730);
static_assert(offsetof(RosterRecord, unusedPutts) == 3750);
static_assert(offsetof(RosterRecord, unusedSlope) == 3751);
static_assert(offsetof(RosterRecord, scoreDifferential) == 3752);
static_assert(offsetof(RosterRecord, unusedMoney) == 3755);
static_assert(offsetof(RosterRecord, createdDate) == 3757);
static_assert(offsetof(RosterRecord, createdTime) == 3761);
static_assert(offsetof(RosterRecord, changedDate) == 3765);
static_assert(offsetof(RosterRecord, changedTime) == 3769);
static_assert(offsetof(RosterRecord, nameScoreKey) == 3773);
static_assert(offsetof(RosterRecord, scoreNameKey) == 3823);
static_assert(offsetof(RosterRecord, unusedDateKey) == 3873);

// The scratch copy used while a roster is saved: the team record without unusedNumber, the
// other fields in the same order and of the same types. 3919 bytes; it is copied from and
// back to a team record field by field.
struct ChangeRecord
{
    std::uint8_t deleted;
    std::uint8_t unusedHoles;
    Short unusedParHoles;
    Text<30> winLoss;
    Long unusedFees;
    Short unusedStrokes1;
    Text<20> positionGrid[15][9];
    Short unusedStrokes[17];
    std::uint8_t unusedGreen[18];
    std::uint8_t unusedSand[18];
    std::uint8_t unusedWater[18];
    std::uint8_t unusedOutOfBounds[18];
    Short unusedPuttsPerHole[18];
    Short unusedDrive[18];
    std::uint8_t unusedLost[18];
    std::uint8_t unusedFairway[18];
    Text<40> opponent;
    Text<40> gameScore1;
    Text<40> gameScore2;
    Text<40> gameScore3;
    Text<40> gameScore4;
    Text<40> gameScore5;
    Text<40> unusedText7;
    Text<40> unusedText8;
    Text<40> unusedText9;
    Text<40> unusedText10;
    Text<40> unusedText11;
    Text<40> unusedText12;
    Text<40> unusedText13;
    Text<40> unusedText14;
    Text<40> unusedText15;
    Text<40> unusedText16;
    Text<40> unusedText17;
    Text<40> unusedText18;
    Text<30> rosterName;
    Text<20> date;
    Packed<2, 1> unusedRating;
    Text<20> matchScore;
    std::uint8_t unusedPutts;
    std::uint8_t unusedSlope;
    Packed<3, 1> scoreDifferential;
    Short unusedMoney;
    Long createdDate;
    Long createdTime;
    Long changedDate;
    Long changedTime;
    Text<50> nameScoreKey;
    Text<50> scoreNameKey;
    Text<50> unusedDateKey;

    void copyFrom(const RosterRecord &r);  // every field of r
    void copyTo(RosterRecord &r) const;    // every field into r, its unusedNumber left as it is
};
static_assert(sizeof(ChangeRecord) == 3919);
// Every field after deleted sits four bytes (the width of unusedNumber) before its team-record twin.
static_assert(offsetof(ChangeRecord, unusedHoles) == offsetof(RosterRecord, unusedHoles) - 4);
static_assert(offsetof(ChangeRecord, winLoss) == offsetof(RosterRecord, winLoss) - 4);
static_assert(offsetof(ChangeRecord, positionGrid) == offsetof(RosterRecord, positionGrid) - 4);
static_assert(offsetof(ChangeRecord, unusedStrokes) == offsetof(RosterRecord, unusedStrokes) - 4);
static_assert(offsetof(ChangeRecord, unusedFairway) == offsetof(RosterRecord, unusedFairway) - 4);
static_assert(offsetof(ChangeRecord, opponent) == offsetof(RosterRecord, opponent) - 4);
static_assert(offsetof(ChangeRecord, rosterName) == offsetof(RosterRecord, rosterName) - 4);
static_assert(offsetof(ChangeRecord, scoreDifferential) == offsetof(RosterRecord, scoreDifferential) - 4);
static_assert(offsetof(ChangeRecord, createdDate) == offsetof(RosterRecord, createdDate) - 4);
static_assert(offsetof(ChangeRecord, unusedDateKey) == offsetof(RosterRecord, unusedDateKey) - 4);

}  // namespace tvm
