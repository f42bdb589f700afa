#!/usr/bin/env bash
# Prints through a real print server. Starts a CUPS server of its own (its own folder and
# socket; the system's server and queues are left alone) with a cups-pdf queue that takes
# PostScript, as office printers do; prints pages 2-3 of a five-page report to it and reads
# the PDF that comes out with pdfinfo, pdffonts and pdfimages; then rejects the queue and
# checks that the refusal is reported. Needs root (cups-pdf's backend runs as root) and a
# tests build (default build-test). Not part of the default test command.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
test_exe="$build/tests/printing/printing_tst_print_output"
[[ -x "$test_exe" ]] || { echo "printer-check: build the tests first ($test_exe)" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "printer-check: needs root" >&2; exit 1; }

packages=(cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

dir=$(mktemp -d /tmp/tvm-cups-XXXXXX)
name=$(basename "$dir" | tr -c 'a-zA-Z0-9\n' '_')
conf=/etc/cups/cups-pdf-$name.conf   # cups-pdf reads its settings from /etc/cups only
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -f "$conf"
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,out}
chmod 0755 "$dir" "$dir"/out
chown root:lp "$dir"/spool "$dir"/spool/tmp "$dir"/cache "$dir"/state && chmod 0770 "$dir"/spool/tmp
cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
CONF
# The system's policies, listening on this folder's socket only.
grep -v -E '^\s*(Listen|Port|Browsing|BrowseLocalProtocols|WebInterface)\b' /etc/cups/cupsd.conf >"$dir/etc/cupsd.conf"
printf 'Listen %s/cups.sock\nBrowsing No\nWebInterface No\nLogLevel warn\n' "$dir" >>"$dir/etc/cupsd.conf"
cat >"$conf" <<CONF
Out $dir/out
AnonDirName $dir/out
UserUMask 0022
Label 0
CONF

cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
pid=$!
export CUPS_SERVER="$dir/cups.sock"
for _ in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.2; done
lpstat -r

queue=tvm_pdf
rejecting=tvm_rejecting
for q in "$queue" "$rejecting"; do
  lpadmin -p "$q" -E -v "cups-pdf:/$name" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o media=Letter
done
cupsreject -r "Out of paper, says the test" "$rejecting"
lpstat -p -a

export QT_QPA_PLATFORM=offscreen HOME="$dir" XDG_CONFIG_HOME="$dir/config"
TVM_PRINT_QUEUE=$queue TVM_REJECTING_QUEUE=$rejecting "$test_exe" throughARealQueue

# The job goes through the server's filters; wait for the file cups-pdf writes.
pdf=""
for _ in $(seq 150); do
  pdf=$(find "$dir/out" -name '*.pdf' -size +0 | head -n1)
  [[ -n "$pdf" ]] && ! lpstat -o "$queue" | grep -q . && break
  sleep 0.2
done
lpstat -W completed -o "$queue" || true
[[ -n "$pdf" ]] || { echo "printer-check: no PDF came out"; cat "$dir/log/error_log" || true; exit 1; }
echo "== pdfinfo"; pdfinfo "$pdf"
echo "== pdffonts"; pdffonts "$pdf"
echo "== pdfimages -list"; pdfimages -list "$pdf"

pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
fonts=$(pdffonts "$pdf" | tail -n +3 | wc -l)
unembedded=$(pdffonts "$pdf" | tail -n +3 | awk '$(NF-4) != "yes"' | wc -l)
images=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
status=0
[[ "$pages" == 2 ]] || { echo "printer-check: $pages pages, not 2"; status=1; }
((fonts > 0 && unembedded == 0)) || { echo "printer-check: fonts $fonts, not embedded $unembedded"; status=1; }
((images == 0)) || { echo "printer-check: $images images in the pages"; status=1; }
pdftotext -layout "$pdf" - | grep -E 'Opponent|Page' || true
((status == 0)) && echo "printer-check: passed"
exit $status
