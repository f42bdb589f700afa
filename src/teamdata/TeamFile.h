#pragma once

#include "RosterRecord.h"

#include "core/KeyedFile.h"

#include <algorithm>
#include <cstring>

namespace tvm {

// The team file's layout for the file layer: its application id, its table, the key
// component columns and the eleven keys (their stored names are listed in CONTRIBUTING.md).
FileLayout teamFileLayout();

// The team file, reading into and writing from the current roster. useCount counts the
// procedures that took it into use through openOrCreate (the main window opens it without counting).
class TeamFile : public KeyedFile
{
public:
    TeamFile(ErrorState &error, RosterRecord &buffer);
    // The record the last operation read (or is to write): the buffer given at construction.
    const RosterRecord &record() const { return m_record; }
    // The same buffer, for filling the roster an operation is to write.
    RosterRecord &buffer() { return m_record; }
    std::int32_t useCount = 0;

private:
    RosterRecord &m_record;
};

// The two key texts of a roster name and a match score: nameScoreKey = "name - score",
// scoreNameKey = "score - name", each text without its trailing blanks, cut to 50.
template <std::size_t A, std::size_t B>
Text<50> composedKey(const Text<A> &first, const Text<B> &second)
{
    Text<50> key;
    std::size_t n = 0;
    const auto put = [&key, &n](const char *bytes, std::size_t length) {
        length = std::min(length, key.width - n);
        std::memcpy(key.c + n, bytes, length);
        n += length;
    };
    put(first.c, trimmedLength(first.c, A));
    put(" - ", 3);
    put(second.c, trimmedLength(second.c, B));
    std::memset(key.c + n, ' ', key.width - n);
    return key;
}
inline Text<50> nameScoreKeyOf(const Text<30> &name, const Text<20> &score)
{
    return composedKey(name, score);
}
inline Text<50> scoreNameKeyOf(const Text<30> &name, const Text<20> &score)
{
    return composedKey(score, name);
}
// Stores the record's two key texts, composed from its roster name and match score.
void composeKeys(RosterRecord &r);
// scoreDifferential := (score − unusedRating) × 113 / unusedSlope, rounded half up to one place;
// 0 when unusedSlope is 0 (as it always is: nothing fills it) or the score is not a plain number.
void computeScoreDifferential(RosterRecord &r);
// The header record: the buffer cleared, creation and change stamped with now.
void makeHeaderRecord(RosterRecord &buffer);
// Makes the header record in the buffer and adds it.
FileResult writeHeaderRecord(KeyedFile &file, RosterRecord &buffer);
// Creates the file under its name with the header record in it, in one step: the new file
// replaces the old one only once it is whole, so a failure leaves the old one as it was.
// Leaves the file closed.
FileResult createTeamFile(KeyedFile &file, RosterRecord &buffer);

}  // namespace tvm
