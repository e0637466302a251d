# Shell helpers shared by the project's scripts. Source it; it defines
# functions only.

# within SECONDS COMMAND...: retries COMMAND until it succeeds or SECONDS
# have passed (by the clock, however long each try takes). Status 1 when it
# never succeeded.
within() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  while true; do
    "$@" && return 0
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.01
  done
}

# need TOOL WHY: fails with a message naming what is missing and why it is
# needed, instead of letting a later step pass by not running it.
need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "$1 is missing ($2); scripts/install-deps.sh installs it" >&2
    return 1
  fi
}
