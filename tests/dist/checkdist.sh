#!/usr/bin/env bash
# The desktop files as installed, checked with the desktop's own tools:
#   checkdist.sh install  PREFIX BUILD   installs BUILD into a fresh PREFIX and checks that
#                                        every file is in its place (icons at their sizes)
#   checkdist.sh desktop  PREFIX         desktop-file-validate on the desktop entry
#   checkdist.sh appstream PREFIX        appstreamcli validate on the metainfo
#   checkdist.sh mime     PREFIX MAKER   the team file type as a file manager sees it, on files
#                                        that MAKER (tvm_maketeamfile) writes
#   checkdist.sh modules  PREFIX MAKER   the installed program loads its modules from the
#                                        prefix, links neither of their libraries itself, and
#                                        says so clearly when one is missing
# A check whose tool is not installed exits with 77, which CTest reports as skipped.
set -euo pipefail
id=example.tavimar.Tavimar
what=$1
prefix=$2
share=$prefix/share

need() {
  command -v "$1" >/dev/null || { echo "skipped: $1 is not installed (package $2)"; exit 77; }
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case "$what" in
install)
  rm -rf "$prefix"
  cmake --install "$3" --prefix "$prefix"
  for f in bin/tavimar share/applications/$id.desktop share/mime/packages/$id.xml \
           share/metainfo/$id.metainfo.xml share/man/man1/tavimar.1.gz \
           share/doc/tavimar/copyright share/icons/hicolor/scalable/apps/$id.svg; do
    [[ -f $prefix/$f ]] || fail "$f is not installed"
  done
  for s in 16 32 48 64 128 256; do
    icon=$share/icons/hicolor/${s}x$s/apps/$id.png
    [[ -f $icon ]] || fail "no $s-pixel icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ $w == "$s" && $h == "$s" ]] || fail "$icon is ${w}x$h"
  done
  gzip -t "$share/man/man1/tavimar.1.gz" || fail "the man page is no gzip file"
  for m in print workbook; do
    compgen -G "$prefix/lib*/tavimar/libtavimar-$m.so" >/dev/null || fail "the $m module is not installed"
  done
  echo "installed into $prefix"
  ;;
desktop)
  need desktop-file-validate desktop-file-utils
  desktop-file-validate "$share/applications/$id.desktop"
  echo "desktop-file-validate: passed"
  ;;
appstream)
  need appstreamcli appstream
  # --no-net: the check reads no web addresses, so it runs the same without a network.
  appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
  ;;
mime)
  need update-mime-database shared-mime-info
  need gio libglib2.0-bin
  # The install has refreshed the desktop entry cache with it; gio mime reads that cache.
  need update-desktop-database desktop-file-utils
  maker=$3
  work=$prefix/mime-check
  rm -rf "$work"
  mkdir -p "$work/home" "$work/config" "$work/files"
  # Only the prefix and the system's own data: a user's own types and defaults stay out.
  export XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config
  # A desktop entry counts only where its Exec program is found, as it is after an install.
  export PATH=$prefix/bin:$PATH
  update-mime-database "$share/mime"
  "$maker" "$work/files/team1.tvm" "$work/files/other.tvm"
  cp "$work/files/team1.tvm" "$work/files/renamed-team"
  cp "$work/files/other.tvm" "$work/files/other-db"

  type_of() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
  expect() {
    local got
    got=$(type_of "$work/files/$1")
    echo "gio info $1: $got"
    [[ $got == "$2" ]] || fail "$1 is taken for $got, not $2"
  }
  expect team1.tvm application/x-tavimar-team      # name and content
  expect renamed-team application/x-tavimar-team   # the content alone: the application id
  expect other-db application/vnd.sqlite3          # another database is not a team file

  mime=$(gio mime application/x-tavimar-team)
  echo "$mime"
  grep -q "^[[:space:]]*$id.desktop\$" <<<"$mime" || fail "gio mime does not name $id.desktop"

  if command -v xdg-mime >/dev/null; then
    got=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/files/team1.tvm")
    echo "xdg-mime query filetype team1.tvm: $got"
    [[ $got == application/x-tavimar-team* ]] || fail "xdg-mime takes team1.tvm for $got"
  else
    echo "xdg-mime not installed (package xdg-utils): its check left out"
  fi
  ;;
modules)
  maker=$3
  work=$prefix/modules-check
  rm -rf "$work"
  mkdir -p "$work/config"
  export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
  program=$prefix/bin/tavimar
  # The libraries the modules bring are the modules' own: the program maps them only when it prints
  # or writes a workbook. (The program links the small unzip library itself: Import Players reads
  # a school's workbook with it.)
  linked=$(ldd "$program")
  for lib in libQt6PrintSupport libxlsxwriter libcups; do
    ! grep -q "$lib" <<<"$linked" || fail "the program links $lib itself"
  done
  "$maker" "$work/team1.tvm" "$work/other.tvm"
  "$program" --export-xlsx "$work/out.xlsx" "$work/team1.tvm" || fail "the installed program wrote no workbook"
  python3 -m zipfile -l "$work/out.xlsx" | grep -q "xl/workbook.xml" || fail "the workbook is no .xlsx file"
  # Without the module the export fails alone: a clear reason, status 1, no file.
  module=$(compgen -G "$prefix/lib*/tavimar/libtavimar-workbook.so")
  mv "$module" "$module.away"
  set +e
  said=$("$program" --export-xlsx "$work/none.xlsx" "$work/team1.tvm" 2>&1)
  status=$?
  set -e
  mv "$module.away" "$module"
  echo "without the workbook module: $said (status $status)"
  [[ $status == 1 ]] || fail "a missing module ended the export with status $status"
  grep -q "libtavimar-workbook.so is not installed" <<<"$said" || fail "a missing module is not named: $said"
  [[ -z $(find "$work" -name 'none.xlsx*') ]] || fail "a missing module left a file behind"
  "$program" --export-csv "$work/out.csv" "$work/team1.tvm" || fail "the CSV export needs the workbook module"
  ;;
*)
  fail "unknown check $what"
  ;;
esac
