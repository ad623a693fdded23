#!/usr/bin/env bash
# Runs scripts/run-sample.sh on a simulated clock with the binaries of one build folder, three times
# on the same writable data: the first run extracts, updates to version 2 (the scripts restart),
# opens the login panel, talks to the game server, scrolls the shop's recycled list of 1,000 goods
# and the mailbox's 500 messages (a recycled scroll rect answered from Lua through the list
# adapter) by injected drags; the second finds the content up to date; the third runs
# console-player (the player with injected touches) with the whole log let through: a circle drawn
# on the screen opens the boot scene's log console, whose toolbar counts must be the messages
# logged.
# Simulated frames may run far faster than the sockets answer, so the run is not cut at a number
# of simulated seconds: the game quits when it is done, or gives up after its frame limit and a
# minimum of wall-clock time.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d -t shell-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT

run() {  # log name [player program] [extra player options]
  BUILD_DIR="$build" SKIP_BUILD=1 WORK_DIR="$work" PLAYER_SECONDS=1000000 PLAYER_BIN="${2:-$build/apps/player/player}" \
    PLAYER_ARGS="--fixed-step 0.016 ${3:-}" "$source/scripts/run-sample.sh" > "$work/$1.log" 2>&1
}

check_order() {  # log file, then the expected lines in order (substrings)
  python3 - "$@" <<'PY'
import sys
log, expected = sys.argv[1], sys.argv[2:]
text = open(log, encoding="utf-8", errors="replace").read()
pos = 0
for want in expected:
    at = text.find(want, pos)
    if at < 0:
        print(f"missing, in order: {want!r}")
        print("---- log ----")
        print(text)
        sys.exit(1)
    pos = at + len(want)
PY
}

check_shop() {  # the drag scrolled the list: later items are shown, and only a screenful of them
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
before = re.search(r"shop: list of 1000 goods, shown items (\d+) to (\d+)", text)
after = re.search(r"shop: after the drag, shown items (\d+) to (\d+)", text)
if not before or not after:
    sys.exit("shop lines missing")
b0, b1, a0, a1 = map(int, before.groups() + after.groups())
if not (b0 == 0 and 0 < b1 < 30 and 0 < a0 < a1 < 1000 and a0 > b0 and a1 - a0 < 30):
    sys.exit(f"unexpected shown items: before {b0}..{b1}, after {a0}..{a1}")
PY
}

check_mail() {  # the drag scrolled the adapter's list: later messages are shown, a screenful of them
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
before = re.search(r"mail: list of 500 messages, shown messages (\d+) to (\d+) \((\d+) rows filled\)", text)
after = re.search(r"mail: after the drag, shown messages (\d+) to (\d+) \((\d+) rows filled\)", text)
if not before or not after:
    sys.exit("mail lines missing")
b0, b1, bf, a0, a1, af = map(int, before.groups() + after.groups())
if not (b0 == 1 and 1 < b1 < 30 and bf >= b1 and 1 < a0 < a1 <= 500 and a1 - a0 < 30 and af > bf):
    sys.exit(f"unexpected shown messages: before {b0}..{b1} ({bf} filled), after {a0}..{a1} ({af} filled)")
PY
}

if ! run first; then
  echo "first run failed"; cat "$work/first.log"; exit 1
fi
check_order "$work/first.log" \
  "[sample] phase: scripts started (content version 1)" \
  "[sample] phase: shipped files ready" \
  "[sample] phase: content update from https://127.0.0.1:" \
  "[sample] update [" \
  "[sample] scripts of version 1 shutting down for a restart" \
  "[sample] phase: scripts started (content version 2)" \
  "[sample] phase: update finished" \
  "[sample] phase: login panel opened (LoginPanel" \
  "[sample] tcp: connected" \
  "[sample] tcp: login reply \"welcome player-one\"" \
  "[sample] udp: received \"echo:ping" \
  "[sample] phase: pb data read: player player-one, level 7, 2 items" \
  "[sample] phase: shop panel opened (ShopPanel" \
  "[sample] shop: list of 1000 goods, shown items 0 to " \
  "[sample] shop: after the drag, shown items " \
  "[sample] phase: mail panel opened (MailPanel" \
  "[sample] mail: list of 500 messages, shown messages 1 to " \
  "[sample] mail: after the drag, shown messages " \
  "[sample] phase: done (exit 0)" \
  "== player exited with 0"
check_shop "$work/first.log"
check_mail "$work/first.log"

if ! run second; then
  echo "second run failed"; cat "$work/second.log"; exit 1
fi
check_order "$work/second.log" \
  "[sample] phase: scripts started (content version 2)" \
  "[sample] phase: update finished (content up to date)" \
  "[sample] phase: shop panel opened (ShopPanel" \
  "[sample] shop: after the drag, shown items " \
  "[sample] mail: after the drag, shown messages " \
  "[sample] phase: done (exit 0)" \
  "== player exited with 0"
check_shop "$work/second.log"
check_mail "$work/second.log"
if grep -q "content version 1" "$work/second.log" || grep -q "\[sample\] update \[" "$work/second.log"; then
  echo "the second run downloaded or ran version 1"; cat "$work/second.log"; exit 1
fi
# The login panel's notice: a rich text whose one link the scripts tap (an injected touch) and log.
for log in first second; do
  check_order "$work/$log.log" \
    "[sample] phase: login panel opened (LoginPanel" \
    "[sample] phase: pb data read" \
    "[sample] phase: notice shown ([#bell][-1#Server notice: please read the event rules before you play#event-rules])" \
    "[sample] notice: link clicked \"event-rules\" (id 1) on Text" \
    "[sample]   notice link: event-rules" \
    "[sample] phase: done (exit 0)"
done
if ! run third "$build/tests/e2e/console-player" "--set shell.log_level=log"; then
  echo "third run (the log console) failed"; cat "$work/third.log"; exit 1
fi
check_order "$work/third.log" \
  "[sample] phase: scripts started (content version 2)" \
  "[sample] phase: done (exit 0)" \
  "[console-check] opened by the circle gesture at frame" \
  "[console-check] toolbar counts matched the messages logged on" \
  "== player exited with 0"
grep "\[console-check\]" "$work/third.log"
echo "e2e: all three runs passed"
