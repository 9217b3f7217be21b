#!/usr/bin/env bash
# Records the sessions under tests/recordings again from their scripts (tests/recordings/scripts) or the bot,
# headless on the fixed clock: run it after a change to a rule of play, look at what changed, and commit the new
# recordings with the change. Usage: bash scripts/record-sessions.sh [RINGFALL] (default build/debug/apps/ringfall)
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/debug/apps/ringfall}"
here=tests/recordings
# Each session: its name (the script's and the recording's) and the settings it is played with.
sessions=(
    "death|--set-pref lastLevel=int:1 --ads never"
    "coin-revive|--set-pref lastLevel=int:1 --set-pref diamonds=int:500 --ads never"
    "video-revive|--set-pref lastLevel=int:1 --ads always"
    "decline-retry|--set-pref lastLevel=int:1 --ads never"
    "win-next|--ads never"
    "pause|--ads never"
    "shop-video|--ads always"
    "daily-gift|--ads never"
    "grant-walk|--set-pref diamonds=int:120 --ads always"
    # The bot over the first levels, with two seeds: its lines are the same on every door.
    "bot-seed1|--autoplay --levels 1-10 --seed 1"
    "bot-seed7|--autoplay --levels 1-10 --seed 7"
)
for entry in "${sessions[@]}"; do
    name="${entry%%|*}"
    read -r -a flags <<<"${entry#*|}"
    data="$(mktemp -d)"
    log="$data/log"
    # The scripted sessions follow their script; the bot's need none.
    script=()
    if [ -f "$here/scripts/$name.txt" ]; then
        script=(--script "$here/scripts/$name.txt")
    fi
    # One fixed date for all, so that the files come out the same on any day (the daily gift's first day).
    if ! "$program" --headless --date 2027-01-04 "${script[@]}" --set-pref isconsentapproved=int:1 \
        --data "$data/data" --record "$here/$name.rec" "${flags[@]}" >"$log" 2>&1; then
        cat "$log" >&2
        echo "record-sessions: $name: the run failed" >&2
        exit 1
    fi
    # A tap that finds no button means the script no longer fits the game.
    if grep -q "no active button" "$log"; then
        grep "no active button" "$log" >&2
        echo "record-sessions: $name: the script taps a button that is not there" >&2
        exit 1
    fi
    # The bot's lines, which every door's replay must print again.
    if [[ "$name" == bot-* ]]; then
        grep '^level ' "$log" >"$here/$name.lines"
    fi
    echo "recorded $here/$name.rec ($(tail -n 1 "$here/$name.rec"))"
    rm -rf "$data"
done
