#!/usr/bin/python3
"""The season record counted a second time, from the lineup CSV alone: a generated team file is
exported with --export-csv and --season-record-csv, and every figure of the record is worked
out here from the lineup rows by the rules the help gives, with nothing of the program's own
code, and compared. A second run takes one roster name and a range of dates.

    season_record_reader.py --teammaker TVM_TEAMMAKER --program TAVIMAR --work FOLDER

The rules, as the help states them: the win/loss typed counts when it begins with W (a win)
or L (a loss), capitals aside, or its first word is Tie, Tied, T or Draw; else the match
score's result ("3-1" a win, "1-1" a tie), else the games' the game scores give (the side with
more points won a game), else none. A score is two whole numbers of one or two digits with a
dash (or an en dash, an em dash, a minus sign) or blanks between them. Games won and lost come from the match
score (not 0-0), else from the game scores; points add up the game scores. The streak and the
last five take the dated matches with a result, by date, one day's in the file's order.
"""

import argparse
import csv
import datetime
import json
import os
import random
import re
import subprocess
import sys

FORMULA_STARTS = "=+-@\t\r"
POSITIONS = [("Libero", 1), ("Setter", 1), ("Setter/B", 1), ("Outside", 1), ("Outside/B", 1),
             ("Weakside", 1), ("Weakside/B", 1), ("Middle", 1), ("Middle/B", 1), ("Bench", 1),
             ("Bench", 2), ("Bench", 3), ("Captain", 1)]
FORM_ROWS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14]
SCORE = re.compile(r"([0-9]{1,2})(?:\s*[-\u2013\u2014\u2212]\s*|\s+)([0-9]{1,2})")
TIES = ("tie", "tied", "t", "draw")
COUNTS = ["matches", "wins", "losses", "ties", "no_result", "games_won", "games_lost",
          "points_for", "points_against"]


def generated_rosters(count, seed):
    """Rosters as coaches type them: results typed several ways, some missing or at odds with
    the scores, scores with dashes, en dashes and blanks, some that are no score at all."""
    rng = random.Random(seed)
    names = ["Varsity", "JV", "varsity", "Freshman Girls", "Club 16U"]
    opponents = ["Westside", "Eastside", "westside", "Lincoln High", "St. Mary's", "Oak Hill",
                 ""]
    win_loss = ["Win", "Loss", "W", "L", "won", "lost", "Tie", "", "", "Forfeit",
                "Win by forfeit", "LOSS", "Draw", "?", "Tiebreak", "wn"]
    players = ["Ann", "Bea", "Cy", "Dee", "Eve", "Flo", "Gia", "Hal"]
    first = datetime.date(2024, 8, 20)
    rosters = []
    for _ in range(count):
        r = {"name": rng.choice(names), "opponent": rng.choice(opponents)}
        if rng.random() > 0.1:
            r["date"] = (first + datetime.timedelta(days=rng.randrange(120))).isoformat()
        games = []
        won = lost = 0
        for g in range(rng.choice([0, 2, 3, 3, 4, 5, 5])):
            a, b = 25 if g < 4 else 15, rng.randrange(0, 24 if g < 4 else 14)
            if rng.random() < 0.3:
                a, b = a + 3, b + 3 + 2  # an overtime game
            ours, theirs = (a, b) if rng.random() < 0.55 else (b, a)
            won, lost = won + (ours > theirs), lost + (ours < theirs)
            sep = rng.choice(["-", "-", "\u2013", " ", " - "])
            games.append(rng.choice(["%d%s%d" % (ours, sep, theirs)] * 8 + ["25-", "abc", ""]))
        r["gameScores"] = games
        score = rng.choice(["%d-%d" % (won, lost)] * 4 + ["%d\u2013%d" % (won, lost),
                                                          "%d %d" % (won, lost),
                                                          "%d-%d" % (lost, won), "", "",
                                                          "0-0", "1-1", "abc", "-1", "3-0 Win",
                                                          "3\u20141", "2 \u2212 1", "100-0"])
        r["score"] = score
        r["winLoss"] = rng.choice(win_loss)
        r["cells"] = [[rng.choice(FORM_ROWS), g, rng.choice(players)]
                      for g in range(1, 6) for _ in range(rng.randrange(0, 3))]
        rosters.append(r)
    return rosters


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr))


def unguarded(field):
    if field.startswith("'") and field[1:2] in tuple(FORMULA_STARTS):
        return field[1:]
    return field


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, strict=True))
    return rows[0], [[unguarded(x) for x in row] for row in rows[1:]]


def rosters_of_lineups(path):
    """The rosters of the lineup CSV in its order: a roster's rows come together, game by game
    and in the form's order within a game, a roster without a game in one row of its own."""
    header, rows = read_rows(path)
    col = {name: i for i, name in enumerate(header)}
    rosters = []
    last = None  # (head, game, position index) of the row before
    for row in rows:
        head = tuple(row[col[c]] for c in ("roster", "opponent", "date", "score", "win_loss"))
        game = int(row[col["game"]]) if row[col["game"]] else 0
        pos = (row[col["position"]], int(row[col["slot"]])) if row[col["position"]] else None
        index = POSITIONS.index(pos) if pos else -1
        same = (last is not None and game > 0 and last[1] > 0 and head == last[0]
                and (game > last[1] or (game == last[1] and index > last[2] >= 0)))
        if not same:
            rosters.append({"roster": head[0], "opponent": head[1], "date": head[2],
                            "score": head[3], "winLoss": head[4], "games": {}})
        if game > 0:
            rosters[-1]["games"][game] = row[col["game_score"]]
        last = (head, game, index)
    return rosters


def score_of(text):
    m = SCORE.fullmatch(text.strip())
    if not m:
        return None
    return int(m.group(1)), int(m.group(2))


def result_of(ours, theirs):
    if ours == theirs == 0:
        return ""
    return "W" if ours > theirs else "L" if ours < theirs else "T"


def counted(r):
    """(result, games won, games lost, points for, points against) of one roster."""
    points_for = points_against = won = lost = 0
    any_game = False
    for text in r["games"].values():
        s = score_of(text)
        if s is None:
            continue
        any_game = True
        points_for += s[0]
        points_against += s[1]
        won += s[0] > s[1]
        lost += s[0] < s[1]
    match = score_of(r["score"])
    if match == (0, 0):
        match = None
    games = match if match else (won, lost)
    says = result_of(*games) if match or any_game else ""
    typed = r["winLoss"].strip()
    word = re.match(r"[^\W\d_]*", typed).group(0).casefold()
    entered = ("W" if typed[:1].upper() == "W" else "L" if typed[:1].upper() == "L"
               else "T" if word in TIES else "")
    result = entered or says
    return result, games[0], games[1], points_for, points_against


def line(rs):
    out = dict.fromkeys(COUNTS, 0)
    for r in rs:
        result, gw, gl, pf, pa = counted(r)
        out["matches"] += 1
        out[{"W": "wins", "L": "losses", "T": "ties", "": "no_result"}[result]] += 1
        out["games_won"] += gw
        out["games_lost"] += gl
        out["points_for"] += pf
        out["points_against"] += pa
    return [str(out[c]) for c in COUNTS]


def expected_record(rosters):
    """The rows the season record should hold, in its order."""
    rows = [["overall", "ALL"] + line(rosters)]
    cp = lambda text: text.encode("cp1252")  # the team file's bytes give the order
    for table, key in (("roster", "roster"), ("opponent", "opponent")):
        for name in sorted({r[key] for r in rosters}, key=cp):
            rows.append([table, name] + line([r for r in rosters if r[key] == name]))
    months = sorted({r["date"][:7] for r in rosters if r["date"]})
    for month in months:
        rows.append(["month", month] + line([r for r in rosters if r["date"][:7] == month]))
    if any(not r["date"] for r in rosters):
        rows.append(["month", "no date"] + line([r for r in rosters if not r["date"]]))
    timeline = [counted(r)[0] for r in sorted((r for r in rosters if r["date"]),
                                              key=lambda r: r["date"])]
    timeline = [t for t in timeline if t]
    streak = ""
    if timeline:
        n = 0
        while n < len(timeline) and timeline[-1 - n] == timeline[-1]:
            n += 1
        streak = "%s%d" % (timeline[-1], n)
    blank = [""] * len(COUNTS)
    rows.append(["streak", streak] + blank)
    rows.append(["last_five", " ".join(timeline[-5:])] + blank)
    return rows


def compare(name, got_path, rosters):
    header, got = read_rows(got_path)
    if header != ["table", "name"] + COUNTS:
        return ["%s: header %r" % (name, header)]
    want = expected_record(rosters)
    problems = []
    if len(got) != len(want):
        problems.append("%s: %d rows, want %d" % (name, len(got), len(want)))
    for g, w in zip(got, want):
        if g != w:
            problems.append("%s: got %r, want %r" % (name, g, w))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--teammaker", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    listed = os.path.join(args.work, "season.json")
    team = os.path.join(args.work, "season.tvm")
    for name in (team, listed):
        if os.path.exists(name):
            os.remove(name)
    with open(listed, "w", encoding="utf-8") as f:
        json.dump(generated_rosters(400, 25), f)
    run(args.teammaker, listed, team)
    lineups = os.path.join(args.work, "lineups.csv")
    record = os.path.join(args.work, "record.csv")
    chosen = os.path.join(args.work, "record-varsity.csv")
    run(args.program, "--export-csv", lineups, team)
    run(args.program, "--season-record-csv", record, team)
    run(args.program, "--season-record-csv", chosen, "--roster", "Varsity", "--from", "9/1/2024",
        "--to", "10/31/2024", team)

    rosters = rosters_of_lineups(lineups)
    if len(rosters) != 400:
        print("FAIL: the lineup CSV holds %d rosters, want 400" % len(rosters))
        return 1
    within = [r for r in rosters if r["roster"] == "Varsity" and r["date"]
              and "2024-09-01" <= r["date"] <= "2024-10-31"]
    problems = compare("whole season", record, rosters)
    problems += compare("Varsity, 9/1/2024 to 10/31/2024", chosen, within)
    # The generated season has every case the rules name.
    results = [counted(r)[0] for r in rosters]
    for case, present in (("a tie", "T" in results), ("no result", "" in results),
                          ("an undated roster", any(not r["date"] for r in rosters))):
        if not present:
            problems.append("the generated season has no %s" % case)
    for p in problems:
        print("FAIL: %s" % p)
    print("%d rosters, %d matches in the range: %s" % (len(rosters), len(within),
                                                      "failed" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
