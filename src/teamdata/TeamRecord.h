#pragma once

#include "FixedText.h"

#include <cstddef>
#include <cstdint>

namespace tvm {

// One match roster as stored in the team file: 3923 bytes, 338 fields, every field at its
// fixed offset. Most of the layout is fields of an older design that no window fills (their
// names say unused); they are kept byte for byte, so every team file reads as it was written.
struct TeamRecord
{
    std::uint8_t DELETED;  // 0 live or header; 1 deleted, superseded or placeholder
    Long NUMBER;
    std::uint8_t HOLES;
    Short PARHOLES;
    Text<30> TEES;  // win/loss
    Long FEES;
    Short STROKES1;
    Text<20> P[15][9];       // player per court position (row) and game (column); see cell()
    Short STROKES[17];       // unused, 17 shorts
    std::uint8_t GREEN[18];  // unused, like the runs below
    std::uint8_t SAND[18];
    std::uint8_t WATER[18];
    std::uint8_t OOB[18];
    Short PUTTSHOLE[18];
    Short DRIVE[18];
    std::uint8_t LOST[18];
    std::uint8_t FAIRWAY[18];
    Text<40> CUST1;  // opponent
    Text<40> CUST2;  // score of game 1
    Text<40> CUST3;
    Text<40> CUST4;
    Text<40> CUST5;
    Text<40> CUST6;  // score of game 5
    Text<40> CUST7;
    Text<40> CUST8;
    Text<40> CUST9;
    Text<40> CUST10;
    Text<40> CUST11;
    Text<40> CUST12;
    Text<40> CUST13;
    Text<40> CUST14;
    Text<40> CUST15;
    Text<40> CUST16;
    Text<40> CUST17;
    Text<40> CUST18;
    Text<30> COURSE;  // roster name
    Text<20> DATE;    // day number as decimal digits, blank when no date
    Packed<2, 1> COURSERATING;
    Text<20> SCORE;  // match score as typed
    std::uint8_t PUTTS;
    std::uint8_t SLOPE;
    Packed<3, 1> HANDICAP;
    Short MONEY;
    Long CREATEDDATE;  // creation stamp: day number, then time of day
    Long CREATEDTIME;
    Long CHANGEDDATE;  // last save's stamp, likewise
    Long CHANGEDTIME;
    Text<50> COURSEKEY;  // "name - score"
    Text<50> SCOREKEY;   // "score - name"
    Text<50> DATEKEY;    // never composed

    // The player at court position row 1..15 in game column 1..9.
    Text<20> &cell(int row, int column) { return P[row - 1][column - 1]; }
    const Text<20> &cell(int row, int column) const { return P[row - 1][column - 1]; }
    // The score of game 1..5.
    Text<40> &gameScore(int game);
    const Text<40> &gameScore(int game) const;

    void clear();  // all text blank, all numbers zero
    std::uint8_t *bytes() { return reinterpret_cast<std::uint8_t *>(this); }
    const std::uint8_t *bytes() const { return reinterpret_cast<const std::uint8_t *>(this); }
};

static_assert(sizeof(TeamRecord) == 3923, "team record must be 3923 bytes");
static_assert(offsetof(TeamRecord, TEES) == 8);
static_assert(offsetof(TeamRecord, P) == 44);
static_assert(offsetof(TeamRecord, STROKES) == 2744);
static_assert(offsetof(TeamRecord, GREEN) == 2778);
static_assert(offsetof(TeamRecord, SAND) == 2796);
static_assert(offsetof(TeamRecord, WATER) == 2814);
static_assert(offsetof(TeamRecord, OOB) == 2832);
static_assert(offsetof(TeamRecord, PUTTSHOLE) == 2850);
static_assert(offsetof(TeamRecord, DRIVE) == 2886);
static_assert(offsetof(TeamRecord, LOST) == 2922);
static_assert(offsetof(TeamRecord, FAIRWAY) == 2940);
static_assert(offsetof(TeamRecord, CUST1) == 2958);
static_assert(offsetof(TeamRecord, CUST3) == 3038);
static_assert(offsetof(TeamRecord, CUST7) == 3198);
static_assert(offsetof(TeamRecord, CUST18) == 3638);
static_assert(offsetof(TeamRecord, COURSE) == 3678);
static_assert(offsetof(TeamRecord, DATE) == 3708);
static_assert(offsetof(TeamRecord, COURSERATING) == 3728);
static_assert(offsetof(TeamRecord, SCORE) == 3730);
static_assert(offsetof(TeamRecord, PUTTS) == 3750);
static_assert(offsetof(TeamRecord, SLOPE) == 3751);
static_assert(offsetof(TeamRecord, HANDICAP) == 3752);
static_assert(offsetof(TeamRecord, MONEY) == 3755);
static_assert(offsetof(TeamRecord, CREATEDDATE) == 3757);
static_assert(offsetof(TeamRecord, CREATEDTIME) == 3761);
static_assert(offsetof(TeamRecord, CHANGEDDATE) == 3765);
static_assert(offsetof(TeamRecord, CHANGEDTIME) == 3769);
static_assert(offsetof(TeamRecord, COURSEKEY) == 3773);
static_assert(offsetof(TeamRecord, SCOREKEY) == 3823);
static_assert(offsetof(TeamRecord, DATEKEY) == 3873);

// The scratch copy used while a roster is saved: the team record without NUMBER, the
// other fields in the same order and of the same types. 3919 bytes; it is copied from and
// back to a team record field by field.
struct ChangeRecord
{
    std::uint8_t DELETED;
    std::uint8_t HOLES;
    Short PARHOLES;
    Text<30> TEES;
    Long FEES;
    Short STROKES1;
    Text<20> P[15][9];
    Short STROKES[17];
    std::uint8_t GREEN[18];
    std::uint8_t SAND[18];
    std::uint8_t WATER[18];
    std::uint8_t OOB[18];
    Short PUTTSHOLE[18];
    Short DRIVE[18];
    std::uint8_t LOST[18];
    std::uint8_t FAIRWAY[18];
    Text<40> CUST1;
    Text<40> CUST2;
    Text<40> CUST3;
    Text<40> CUST4;
    Text<40> CUST5;
    Text<40> CUST6;
    Text<40> CUST7;
    Text<40> CUST8;
    Text<40> CUST9;
    Text<40> CUST10;
    Text<40> CUST11;
    Text<40> CUST12;
    Text<40> CUST13;
    Text<40> CUST14;
    Text<40> CUST15;
    Text<40> CUST16;
    Text<40> CUST17;
    Text<40> CUST18;
    Text<30> COURSE;
    Text<20> DATE;
    Packed<2, 1> COURSERATING;
    Text<20> SCORE;
    std::uint8_t PUTTS;
    std::uint8_t SLOPE;
    Packed<3, 1> HANDICAP;
    Short MONEY;
    Long CREATEDDATE;
    Long CREATEDTIME;
    Long CHANGEDDATE;
    Long CHANGEDTIME;
    Text<50> COURSEKEY;
    Text<50> SCOREKEY;
    Text<50> DATEKEY;

    void copyFrom(const TeamRecord &r);  // every field of r
    void copyTo(TeamRecord &r) const;    // every field into r, its NUMBER left as it is
};
static_assert(sizeof(ChangeRecord) == 3919);
// Every field after DELETED sits four bytes (the width of NUMBER) before its team-record twin.
static_assert(offsetof(ChangeRecord, HOLES) == offsetof(TeamRecord, HOLES) - 4);
static_assert(offsetof(ChangeRecord, TEES) == offsetof(TeamRecord, TEES) - 4);
static_assert(offsetof(ChangeRecord, P) == offsetof(TeamRecord, P) - 4);
static_assert(offsetof(ChangeRecord, STROKES) == offsetof(TeamRecord, STROKES) - 4);
static_assert(offsetof(ChangeRecord, FAIRWAY) == offsetof(TeamRecord, FAIRWAY) - 4);
static_assert(offsetof(ChangeRecord, CUST1) == offsetof(TeamRecord, CUST1) - 4);
static_assert(offsetof(ChangeRecord, COURSE) == offsetof(TeamRecord, COURSE) - 4);
static_assert(offsetof(ChangeRecord, HANDICAP) == offsetof(TeamRecord, HANDICAP) - 4);
static_assert(offsetof(ChangeRecord, CREATEDDATE) == offsetof(TeamRecord, CREATEDDATE) - 4);
static_assert(offsetof(ChangeRecord, DATEKEY) == offsetof(TeamRecord, DATEKEY) - 4);

}  // namespace tvm
