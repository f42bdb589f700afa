#!/usr/bin/python3
"""`tavimar --import-players` as another program sees its work: the lists are written by
Python's csv module and openpyxl, and the team file is read back with Python's sqlite3 module,
so nothing here comes from the program's own readers or writers.

    import_reader.py --teammaker TVM_TEAMMAKER --program TAVIMAR --work FOLDER

Checked: --dry-run writes nothing; an import writes TVM_PLAYERS as the README says and leaves
the rosters' table byte for byte as it was; an import again changes only what the list changed;
a list without a name column, a list of 10,000 players and a team file that another program
holds are refused with status 1 and nothing written.
"""

import argparse
import csv
import fcntl
import hashlib
import json
import os
import sqlite3
import subprocess
import sys

import openpyxl

ROSTERS = [{"name": "Varsity", "opponent": "Westside", "date": "2024-10-01",
            "cells": [[1, 1, "Kim Lee"], [2, 1, "Jose Nunez"]]}]

failures = []


def fail(what):
    failures.append(what)


def run(*args):
    return subprocess.run(args, capture_output=True, text=True)


def players(team):
    """The TVM_PLAYERS rows in stored order, or None when the file has no such table."""
    with sqlite3.connect("file:%s?mode=ro" % team, uri=True) as db:
        if not db.execute("SELECT 1 FROM sqlite_schema WHERE name = 'TVM_PLAYERS'").fetchall():
            return None
        return db.execute("SELECT GRIDNAME, FULLNAME, NUMBER, POSITIONS, GRADE, ACTIVE "
                          "FROM TVM_PLAYERS ORDER BY rowid").fetchall()


def rosters(team):
    with sqlite3.connect("file:%s?mode=ro" % team, uri=True) as db:
        rows = db.execute("SELECT * FROM ORVANDE ORDER BY POSITION").fetchall()
    return hashlib.sha256(repr(rows).encode()).hexdigest()


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def expect(done, code, where):
    if done.returncode != code:
        fail("%s: status %d, not %d: %s%s" % (where, done.returncode, code, done.stdout, done.stderr))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--teammaker", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    listed = os.path.join(args.work, "rosters.json")
    team = os.path.join(args.work, "team.tvm")
    for name in (team, listed):
        if os.path.exists(name):
            os.remove(name)
    with open(listed, "w", encoding="utf-8") as f:
        json.dump(ROSTERS, f)
    made = run(args.teammaker, listed, team)
    if made.returncode != 0:
        sys.exit("the team file was not made: " + made.stderr)
    record = rosters(team)

    # A school's export: semicolons, a byte order mark, first and last names apart.
    school = os.path.join(args.work, "school.csv")
    with open(school, "w", encoding="utf-8-sig", newline="") as f:
        w = csv.writer(f, delimiter=";")
        w.writerow(["Last Name", "First Name", "Grade", "Jersey #"])
        w.writerow(["Núñez", "José", "11", "12"])
        w.writerow(["Lee", "Kim", "10", "4"])
        w.writerow(["Nguyễn", "Mai", "9", "4"])
        w.writerow(["Dvořák", "Anežka", "", "00"])

    before = file_bytes(team)
    dry = run(args.program, "--import-players", school, "--dry-run", team)
    expect(dry, 0, "--dry-run")
    if file_bytes(team) != before:
        fail("--dry-run changed the team file")
    if not dry.stdout.endswith("Would add 3, change 0 and skip 1 of 4 players of school.csv in team.tvm; "
                               "nothing was written (--dry-run)\n"):
        fail("--dry-run said: %r" % dry.stdout)

    done = run(args.program, "--import-players", school, team)
    expect(done, 0, "import")
    # José and Kim keep the grid names the rosters' cells give them.
    want = [("Jose Nunez", "José Núñez", "12", "", "11", 1),
            ("Kim Lee", "Kim Lee", "4", "", "10", 1),
            ("Anezka Dvorak", "Anežka Dvořák", "00", "", "", 1)]
    if players(team) != want:
        fail("TVM_PLAYERS after the import: %r" % players(team))
    said = done.stdout.splitlines()
    if said != ["line 2: add José Núñez (grid name “Jose Nunez”, as the rosters name the player)",
                "line 3: add Kim Lee (grid name “Kim Lee”, as the rosters name the player)",
                "line 4: skip Mai Nguyễn (number 4 is worn by Kim Lee)",
                "line 5: add Anežka Dvořák (grid name “Anezka Dvorak”)",
                "Added 3, changed 0 and skipped 1 of 4 players of school.csv in team.tvm"]:
        fail("the import said: %r" % said)
    if rosters(team) != record:
        fail("the import changed the rosters' table")

    # The club's own sheet, from a spreadsheet: numbers as number cells, positions too.
    club = os.path.join(args.work, "club.xlsx")
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["No.", "Player", "Position"])
    sheet.append([7, "Mai Nguyễn", "S"])
    sheet.append([12, "jose nunez", "OH"])
    book.save(club)
    again = run(args.program, "--import-players", club, team)
    expect(again, 0, "import of the workbook")
    want = [("Jose Nunez", "José Núñez", "12", "OH", "11", 1),
            ("Kim Lee", "Kim Lee", "4", "", "10", 1),
            ("Anezka Dvorak", "Anežka Dvořák", "00", "", "", 1),
            ("Mai Nguyen", "Mai Nguyễn", "7", "S", "", 1)]
    if players(team) != want:
        fail("TVM_PLAYERS after the workbook: %r" % players(team))

    # Refusals write nothing.
    nameless = os.path.join(args.work, "nameless.csv")
    with open(nameless, "w", encoding="utf-8", newline="") as f:
        csv.writer(f).writerows([["ID", "Grade"], ["1", "9"]])
    huge = os.path.join(args.work, "huge.csv")
    with open(huge, "w", encoding="utf-8", newline="") as f:
        csv.writer(f).writerows([["Name"]] + [["Player %d" % i] for i in range(10000)])
    legacy = os.path.join(args.work, "legacy.csv")
    with open(legacy, "w", encoding="cp1252", newline="") as f:
        f.write("Name\nAna\nJosé Núñez\n")
    before = file_bytes(team)
    for path, says in ((nameless, "no column holds the names"), (huge, "10000 rows or more"),
                       (legacy, "line 3 is not UTF-8")):
        refused = run(args.program, "--import-players", path, team)
        expect(refused, 1, os.path.basename(path))
        if says not in refused.stderr:
            fail("%s: said %r" % (os.path.basename(path), refused.stderr))
    with open(team, "rb") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        refused = run(args.program, "--import-players", club, team)
        expect(refused, 1, "a team file held elsewhere")
        if "Access Denied" not in refused.stderr:
            fail("a team file held elsewhere: said %r" % refused.stderr)
    if file_bytes(team) != before:
        fail("a refused import changed the team file")

    for f in failures:
        print("FAIL: " + f)
    print("%s" % ("passed" if not failures else "%d failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
