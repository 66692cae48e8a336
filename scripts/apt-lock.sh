# Sourced by the install scripts: apt_get runs apt-get (through $SUDO when it is set) and waits
# while another package manager holds the package lock, as an automatic update right after a
# machine's boot often does. It says once that it waits and for what, tries again every
# ZR_APT_LOCK_POLL seconds (5) and gives up with a clear message after ZR_APT_LOCK_WAIT seconds
# (900). Any other failure of apt-get ends it at once, with apt-get's own message and status.
apt_get() {
  local limit=${ZR_APT_LOCK_WAIT:-900} poll=${ZR_APT_LOCK_POLL:-5}
  local start=$SECONDS told=0 status err holder
  err=$(mktemp)
  while :; do
    status=0
    ${SUDO:-} apt-get "$@" 2>"$err" || status=$?
    holder=$(grep -m 1 -E 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' "$err" || true)
    if [ "$status" -eq 0 ] || [ -z "$holder" ]; then
      cat "$err" >&2
      rm -f "$err"
      return "$status"
    fi
    if [ $((SECONDS - start)) -ge "$limit" ]; then
      echo "Gave up after ${limit} s: another package manager still holds the package lock ($holder)." \
           "Let it finish (or stop it), then run this again; ZR_APT_LOCK_WAIT sets how long to wait." >&2
      rm -f "$err"
      return 1
    fi
    if [ "$told" = 0 ]; then
      echo "Another package manager holds the package lock ($holder); waiting for it, at most ${limit} s." >&2
      told=1
    fi
    sleep "$poll"
  done
}
