#pragma once

#include "ScoringRules.h"

#include "core/KeyedFile.h"

#include <QString>

namespace tvm {

// The team's scoring rules travel in its team file, in a table of the program's own: one row
// of kind, games, points, deciding-game points and cap. A file without it (an earlier build's)
// plays by the defaults, and nothing is written until the coach sets rules.
FileLayout::OwnTable scoringRulesTable();

// The rules the open file holds. A file without stored rules gives the defaults; stored rules
// this build cannot use (values out of range, rules problem() refuses) give the defaults too,
// with why set to a sentence that says so. A failed read is the result, rules as they were.
FileResult readScoringRules(KeyedFile &file, ScoringRules &rules, QString &why);
// Stores rules (which problem() accepts) in place of the stored ones, in one transaction of
// its own or in the caller's.
FileResult writeScoringRules(KeyedFile &file, const ScoringRules &rules);

}  // namespace tvm
