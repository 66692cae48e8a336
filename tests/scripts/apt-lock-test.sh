#!/usr/bin/env bash
# The install scripts' apt_get, against a stand-in apt-get that holds the lock for a number of
# calls: it waits for a lock held for a while (saying so once), gives up on one held past the
# time limit with a clear message, and does not wait on any other failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in fails with the package manager's lock message while calls remain in "locked",
# then exits with the status in "status" (0 unless set).
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
dir=$(dirname "$0")/..
echo "$*" >> "$dir/calls"
left=$(cat "$dir/locked")
if [ "$left" -gt 0 ]; then
  echo $((left - 1)) > "$dir/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
status=$(cat "$dir/status" 2>/dev/null || echo 0)
if [ "$status" != 0 ]; then echo "E: Unable to locate package nosuchpackage" >&2; fi
exit "$status"
STUB
chmod +x "$work/bin/apt-get"

failures=0
# A case: its name, the calls the lock is held for, the time limit, the stand-in's own status,
# then the status, the number of calls ("any") and a text of the output it should give.
run_case() {
  local name=$1 locked=$2 limit=$3 own=$4 want_status=$5 want_calls=$6 want_text=$7
  echo "$locked" > "$work/locked"
  echo "$own" > "$work/status"
  rm -f "$work/calls"
  local status=0
  (PATH="$work/bin:$PATH" SUDO="" ZR_APT_LOCK_POLL=0.1 ZR_APT_LOCK_WAIT=$limit
   source "$here/../../scripts/apt-lock.sh"; apt_get install -y something) 2> "$work/err" || status=$?
  local calls
  calls=$(wc -l < "$work/calls")
  local told
  told=$(grep -c "waiting for it" "$work/err" || true)
  if [ "$status" != "$want_status" ] || { [ "$want_calls" != any ] && [ "$calls" != "$want_calls" ]; } \
     || { [ -n "$want_text" ] && ! grep -qF "$want_text" "$work/err"; } \
     || [ "$told" -gt 1 ]; then
    echo "FAILED: $name: status $status (want $want_status), calls $calls (want $want_calls), told $told time(s)" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  else
    echo "passed: $name"
  fi
}

run_case "a lock held for three tries is waited for" 3 60 0 0 4 \
  "Another package manager holds the package lock (E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)); waiting for it, at most 60 s."
run_case "a lock held past the limit gives up" 1000000 1 0 1 any \
  "Gave up after 1 s: another package manager still holds the package lock"
run_case "another failure is not waited on" 0 60 100 100 1 "Unable to locate package nosuchpackage"
run_case "no lock: one call" 0 60 0 0 1 ""
exit "$failures"
