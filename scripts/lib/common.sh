# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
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

# step WHAT LOG COMMAND...: runs COMMAND with all its output appended to LOG
# and says so in one line ("WHAT ... done, log in LOG"). When COMMAND fails,
# the end of LOG is shown, since that is where the reason is, and the status
# is COMMAND's.
step() {
  local what=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  printf '%s ... ' "$what"
  local status=0
  "$@" >>"$log" 2>&1 </dev/null || status=$?
  if [[ $status -eq 0 ]]; then
    echo "done, log in $log"
    return 0
  fi
  echo "failed (status $status); the end of $log:"
  tail -n 25 "$log" | sed 's/^/  /'
  return "$status"
}
