#!/usr/bin/python3
"""The exports as another program reads them: Python's csv module reads the lineup and the
playing-time CSV, openpyxl the workbook. Nothing here comes from the program's own writers;
what each table should hold is worked out from the rosters below by the rules the README
gives.

    export_reader.py --teammaker TVM_TEAMMAKER --program TAVIMAR --work FOLDER

The team file holds names that spreadsheets take for formulas, a roster without players and
one without game scores either. Checked: no CSV field begins a formula without the apostrophe
before it (nor would one on a reader that also splits on semicolons or tabs), every roster is
in every table, the workbook has no formula, its dates are date cells, its numbers numbers and
its scores texts.
"""

import argparse
import csv
import datetime
import json
import os
import re
import sqlite3
import subprocess
import sys

FORMULA_STARTS = "=+-@\t\r"

# The form's rows of the grid in screen order: (row, position, slot).
POSITIONS = [(1, "Libero", 1), (2, "Setter", 1), (3, "Setter/B", 1), (4, "Outside", 1),
             (5, "Outside/B", 1), (6, "Weakside", 1), (7, "Weakside/B", 1), (8, "Middle", 1),
             (9, "Middle/B", 1), (10, "Bench", 1), (11, "Bench", 2), (12, "Bench", 3),
             (14, "Captain", 1)]
GAMES = 5

HOSTILE = ["=1+1", '=HYPERLINK("x","y")', "+1", "-2", "@A1"]

ROSTERS = [
    {"name": "=1+1", "opponent": '=HYPERLINK("x","y")', "date": "2024-09-14", "score": "-2",
     "winLoss": "@A1", "gameScores": ["25-20", "+1", "", "-2"],
     "cells": [[1, 1, "+1"], [2, 1, "-2"], [4, 1, "@A1"], [14, 1, '=HYPERLINK("x","y")'],
               [6, 2, "=1+1"], [10, 2, "Ann;=1+1"], [11, 2, "Bea\t@A1"], [12, 2, "\t=2"],
               [3, 3, "\r=3"]]},
    {"name": "Varsity", "opponent": "Westside", "date": "2024-10-01", "score": "3-0",
     "winLoss": "Win", "gameScores": ["25-10", "", "25-8"], "cells": []},
    {"name": "JV", "opponent": "Eastside", "date": "2024-10-08", "cells": []},
    {"name": "Varsity", "opponent": "Northside", "date": "2024-10-15", "score": "3",
     "winLoss": "Win", "gameScores": ["25"], "cells": [[1, 1, "Ann"], [2, 1, "Bea"]]},
]

LINEUP_HEADER = ["roster", "opponent", "date", "score", "win_loss", "game", "game_score",
                 "position", "slot", "player"]
ROSTER_HEADER = ["roster", "opponent", "date", "score", "win_loss",
                 "game_1", "game_2", "game_3", "game_4", "game_5"]

failures = []


def fail(what):
    failures.append(what)


def game_score(roster, game):
    scores = roster.get("gameScores", [])
    return scores[game - 1] if game <= len(scores) else ""


def expected_lineups():
    """(roster fields, game, game score, position, slot, player), every roster there."""
    rows = []
    for r in ROSTERS:
        head = [r["name"], r["opponent"], r.get("date", ""), r.get("score", ""),
                r.get("winLoss", "")]
        cells = {(row, game): name for row, game, name in r["cells"]}
        own = []
        for game in range(1, GAMES + 1):
            named = [(pos, slot, cells[(row, game)]) for row, pos, slot in POSITIONS
                     if (row, game) in cells]
            for pos, slot, name in named:
                own.append(head + [game, game_score(r, game), pos, slot, name])
            if not named and game_score(r, game):
                own.append(head + [game, game_score(r, game), "", "", ""])
        rows += own or [head + ["", "", "", "", ""]]
    return rows


def played(roster, game):
    """A game counts as played when it has a score, or when the match score ("3-1") adds up
    to it (a match score of more than five games says nothing)."""
    if game_score(roster, game).strip():
        return True
    m = re.fullmatch(r"([0-9]{1,2})(?:\s*[-\u2013\u2014\u2212]\s*|\s+)([0-9]{1,2})",
                     roster.get("score", "").strip())
    games = int(m.group(1)) + int(m.group(2)) if m else 0
    return games <= 5 and game <= games


def players():
    """Who played: the names in the games played."""
    return {name for r in ROSTERS for _, game, name in r["cells"] if played(r, game)}


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr))


def unguarded(field):
    """The text a guarded CSV field stands for; a field that would begin a formula fails."""
    if field[:1] in tuple(FORMULA_STARTS):
        fail("CSV field begins a formula: %r" % field)
    if field.startswith("'") and field[1:2] in tuple(FORMULA_STARTS):
        return field[1:]
    return field


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        raw = f.read()
    if raw.startswith("\ufeff"):
        fail("%s: begins with a byte-order mark" % path)
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, strict=True))
    for row in rows:
        for field in row:
            # A reader splitting on semicolons or tabs as well keeps a quoted field whole.
            if (";" in field or "\t" in field) and '"%s"' % field.replace('"', '""') not in raw:
                fail("CSV field with a semicolon or tab is not quoted: %r" % field)
    return rows


def check_lineups_csv(path):
    rows = read_csv(path)
    if not rows or rows[0] != LINEUP_HEADER:
        fail("lineup CSV header: %r" % (rows[:1],))
        return
    got = [[unguarded(f) for f in row] for row in rows[1:]]
    want = [[str(v) for v in row] for row in expected_lineups()]
    if got != want:
        fail("lineup CSV rows:\n  got  %r\n  want %r" % (got, want))
    guarded = {f for row in rows[1:] for f in row if f.startswith("'")}
    for text in HOSTILE:
        if "'" + text not in guarded:
            fail("lineup CSV: %r is not there with its apostrophe" % text)


def check_playing_time_csv(path):
    rows = read_csv(path)
    if not rows or rows[0][0] != "player":
        fail("playing-time CSV header: %r" % (rows[:1],))
        return
    if rows[0][-2:] != ["number", "full_name"]:
        fail("playing-time CSV header ends %r" % rows[0][-2:])
    names = set()
    for row in rows[1:]:
        names.add(unguarded(row[0]))
        # The counts, then the team roster's number and full name, empty for a name it lacks.
        if not all(f.isdigit() for f in row[1:-2]) or len(row) != len(rows[0]):
            fail("playing-time CSV counts: %r" % row)
        if [unguarded(f) for f in row[-2:]] != list(team_roster_columns(unguarded(row[0]))):
            fail("playing-time CSV number and full name: %r" % row)
    if names != players():
        fail("playing-time CSV players: got %r, want %r" % (sorted(names), sorted(players())))


def cell_value(cell):
    return "" if cell.value is None else cell.value


def string_of(value):
    """A string cell's text: the workbook format writes a control character such as CR as
    _x000D_, which this version of openpyxl leaves to its reader."""
    from openpyxl.utils.escape import unescape
    return unescape(value) if isinstance(value, str) else value


def check_workbook(path):
    import openpyxl  # the workbook alone needs it: python3-openpyxl (scripts/setup.sh --test)
    book = openpyxl.load_workbook(path)
    if book.sheetnames != ["Rosters", "Lineups", "Playing Time", "Season Record", "Team Roster"]:
        fail("workbook sheets: %r" % book.sheetnames)
        return
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.data_type == "f":
                    fail("%s!%s is a formula: %r" % (sheet.title, cell.coordinate, cell.value))

    def dated(cell, iso, where):
        if not iso:
            if cell.value is not None:
                fail("%s: a date where the roster has none: %r" % (where, cell.value))
            return
        if not cell.is_date or not isinstance(cell.value, datetime.datetime):
            fail("%s: the date is no date cell: %r (%s)" % (where, cell.value, cell.data_type))
        elif cell.value.date().isoformat() != iso:
            fail("%s: date %s, want %s" % (where, cell.value, iso))
        elif "yy" not in cell.number_format:
            fail("%s: date format %r" % (where, cell.number_format))

    def text(cell, want, where):
        if want == "":
            if cell.value is not None:
                fail("%s: %r where the roster has nothing" % (where, cell.value))
        elif not isinstance(cell.value, str) or string_of(cell.value) != want:
            fail("%s: %r, want the text %r" % (where, cell.value, want))

    def number(cell, want, where):
        if want == "":
            if cell.value is not None:
                fail("%s: %r where the row has no number" % (where, cell.value))
        elif isinstance(cell.value, bool) or not isinstance(cell.value, (int, float)) \
                or cell.value != want:
            fail("%s: %r, want the number %r" % (where, cell.value, want))

    rosters = list(book["Rosters"].iter_rows())
    if [cell_value(c) for c in rosters[0]] != ROSTER_HEADER:
        fail("Rosters header: %r" % [c.value for c in rosters[0]])
    if len(rosters) - 1 != len(ROSTERS):
        fail("Rosters: %d rows for %d rosters" % (len(rosters) - 1, len(ROSTERS)))
    for n, (r, row) in enumerate(zip(ROSTERS, rosters[1:]), start=2):
        where = "Rosters row %d" % n
        row = list(row) + [None] * (len(ROSTER_HEADER) - len(row))
        text(row[0], r["name"], where + " roster")
        text(row[1], r["opponent"], where + " opponent")
        dated(row[2], r.get("date", ""), where + " date")
        text(row[3], r.get("score", ""), where + " score")
        text(row[4], r.get("winLoss", ""), where + " win_loss")
        for game in range(1, GAMES + 1):
            text(row[4 + game], game_score(r, game), "%s game_%d" % (where, game))

    lineups = list(book["Lineups"].iter_rows())
    if [cell_value(c) for c in lineups[0]] != LINEUP_HEADER:
        fail("Lineups header: %r" % [c.value for c in lineups[0]])
    want = expected_lineups()
    if len(lineups) - 1 != len(want):
        fail("Lineups: %d rows, want %d" % (len(lineups) - 1, len(want)))
    for n, (w, row) in enumerate(zip(want, lineups[1:]), start=2):
        where = "Lineups row %d" % n
        row = list(row) + [None] * (len(LINEUP_HEADER) - len(row))
        for c in (0, 1, 3, 4, 6, 7, 9):
            text(row[c], w[c], "%s %s" % (where, LINEUP_HEADER[c]))
        dated(row[2], w[2], where + " date")
        number(row[5], w[5], where + " game")
        number(row[8], w[8], where + " slot")

    times = list(book["Playing Time"].iter_rows())
    names = set()
    for n, row in enumerate(times[1:], start=2):
        if not isinstance(row[0].value, str):
            fail("Playing Time row %d: the player %r is no text" % (n, row[0].value))
        names.add(string_of(row[0].value))
        for c in row[1:15]:
            if isinstance(c.value, bool) or not isinstance(c.value, (int, float)):
                fail("Playing Time %s: %r is no number" % (c.coordinate, c.value))
        got = tuple(string_of(cell_value(c)) for c in row[15:17])
        got += ("",) * (2 - len(got))
        if got != team_roster_columns(string_of(row[0].value)):
            fail("Playing Time row %d: number and full name %r" % (n, got))
    if names != players():
        fail("Playing Time players: got %r, want %r" % (sorted(names), sorted(players())))


# The team roster, written here with Python's own SQLite in the table README documents; the
# hostile texts must come out inert, the full names in any script whole.
TEAM_ROSTER_TABLE = ('CREATE TABLE "TVM_PLAYERS" ("GRIDNAME" TEXT NOT NULL, "FULLNAME" TEXT NOT NULL, '
                     '"NUMBER" TEXT NOT NULL, "POSITIONS" TEXT NOT NULL, "GRADE" TEXT NOT NULL, '
                     '"ACTIVE" INTEGER NOT NULL)')
TEAM_PLAYERS = [  # grid name, full name, number, positions, grade, active
    ("Anezka Dvorak", "Anežka Dvořák", "12", "S, OH", "11", 1),
    ("Nguyen Mai", "Nguyễn Mai", "00", "L", "=1+1", 1),
    ("Yuliya", "Юлия Ёлкина", "", "+MB", "@A1", 0),
    ("-2", "", "7", "OH;=2", "9", 1),
]
TEAM_ROSTER_HEADER = ["number", "full_name", "grid_name", "positions", "grade", "active"]


def team_roster_columns(grid_name):
    """Playing time's last two columns for a player: the team roster's number and full name."""
    for p in TEAM_PLAYERS:
        if p[0] == grid_name:
            return (p[2], p[1])
    return ("", "")


def add_team_roster(team):
    db = sqlite3.connect(team)
    with db:
        db.execute(TEAM_ROSTER_TABLE)
        db.executemany("INSERT INTO TVM_PLAYERS VALUES (?, ?, ?, ?, ?, ?)", TEAM_PLAYERS)
    db.close()


def expected_team_roster():
    """The rows by number as the README orders them: 0, 00, 1 ... 99, then none."""
    def order(p):
        n = p[2]
        return (1000 if n == "" else 1 if n == "00" else int(n) * 10, p[1] or p[0])
    return [[p[2], p[1] or p[0], p[0], p[3], p[4], "yes" if p[5] else "no"]
            for p in sorted(TEAM_PLAYERS, key=order)]


def check_team_roster_csv(path):
    rows = read_csv(path)
    if not rows or rows[0] != TEAM_ROSTER_HEADER:
        fail("team roster CSV header: %r" % (rows[:1],))
        return
    got = [[unguarded(f) for f in row] for row in rows[1:]]
    if got != expected_team_roster():
        fail("team roster CSV rows:\n  got  %r\n  want %r" % (got, expected_team_roster()))
    guarded = {f for row in rows[1:] for f in row if f.startswith("'")}
    for text in ("=1+1", "+MB", "@A1", "-2"):
        if "'" + text not in guarded:
            fail("team roster CSV: %r is not there with its apostrophe" % text)


def check_team_roster_sheet(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    rows = [[string_of(cell_value(c)) for c in row] for row in book["Team Roster"].iter_rows()]
    if not rows or rows[0] != TEAM_ROSTER_HEADER:
        fail("Team Roster header: %r" % (rows[:1],))
        return
    want = sorted(expected_team_roster(), key=lambda r: r[2])  # the workbook keeps the stored order
    got = sorted(([c for c in r] + [""] * (6 - len(r)) for r in rows[1:]), key=lambda r: r[2])
    if got != want:
        fail("Team Roster rows:\n  got  %r\n  want %r" % (got, want))
    for row in book["Team Roster"].iter_rows(min_row=2):
        for cell in row:
            if cell.value is not None and not isinstance(cell.value, str):
                fail("Team Roster %s: %r is no text" % (cell.coordinate, cell.value))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--teammaker", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    listed = os.path.join(args.work, "rosters.json")
    team = os.path.join(args.work, "hostile.tvm")
    for name in (team, listed):
        if os.path.exists(name):
            os.remove(name)
    with open(listed, "w", encoding="utf-8") as f:
        json.dump(ROSTERS, f)
    run(args.teammaker, listed, team)
    add_team_roster(team)
    lineups = os.path.join(args.work, "lineups.csv")
    book = os.path.join(args.work, "season.xlsx")
    times = os.path.join(args.work, "time.csv")
    run(args.program, "--export-csv", lineups, team)
    run(args.program, "--export-xlsx", book, team)
    run(args.program, "--playing-time-csv", times, team)
    roster = os.path.join(args.work, "team.csv")
    run(args.program, "--team-roster-csv", roster, team)

    failed_checks = 0
    checks = ((check_lineups_csv, lineups), (check_playing_time_csv, times), (check_workbook, book),
              (check_team_roster_csv, roster), (check_team_roster_sheet, book))
    for check, path in checks:
        before = len(failures)
        check(path)
        for f in failures[before:]:
            print("FAIL: %s: %s" % (check.__name__, f))
        failed_checks += len(failures) > before
    print("%d passed, %d failed" % (len(checks) - failed_checks, failed_checks))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
