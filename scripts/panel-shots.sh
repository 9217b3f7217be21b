#!/usr/bin/env bash
# Pictures of every panel on three screen shapes, to look at after a change to the UI:
#   bash scripts/panel-shots.sh OUT_DIR [RINGFALL] (default build/debug/apps/ringfall)
# writes OUT_DIR/<panel>-<shape>.png for the consent panel, the shop, the daily gift, the HUD before and
# during play, the revive countdown, the result and win panels, the settings group, the pause panel and the
# advert placeholder, on a 390x844 phone (drawn at density 3), a 768x1024 tablet and a 1280x720 window.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: bash scripts/panel-shots.sh OUT_DIR [RINGFALL]}"
program="${2:-build/debug/apps/ringfall}"
scripts=scripts/panel-shots
mkdir -p "$out"
# name|screen in pixels|density
shapes=("390x844|1170x2532|3" "768x1024|768x1024|1" "1280x720|1280x720|1")
# panel|script|frames|flags
panels=(
    "consent||60|--ads never"
    "shop||74|--ads never"
    "daily|daily.txt|110|--ads never"
    "hud-idle|hud-idle.txt|90|--ads never"
    "hud-play|hud-play.txt|125|--ads never"
    "revive|revive.txt|270|--ads never --set-pref lastLevel=int:1"
    "result|result.txt|600|--ads never --set-pref lastLevel=int:1"
    "win|win.txt|300|--ads never"
    "settings|settings.txt|100|--ads never"
    "pause|pause.txt|110|--ads never"
    "ad|ad.txt|85|--ads always"
)
failed=0
for shape in "${shapes[@]}"; do
    IFS='|' read -r name pixels density <<<"$shape"
    for entry in "${panels[@]}"; do
        IFS='|' read -r panel script frames flags <<<"$entry"
        data=$(mktemp -d)
        args=(--headless --frames "$frames" --screen "$pixels" --density "$density" --date 2027-01-04
            --data "$data/d" --screenshot "$out/$panel-$name.png")
        [ "$panel" = consent ] || args+=(--set-pref isconsentapproved=int:1)
        [ -z "$script" ] || args+=(--script "$scripts/$script")
        # shellcheck disable=SC2206 # the flags are words
        args+=($flags)
        if ! "$program" "${args[@]}" >/dev/null 2>"$data/err"; then
            echo "panel-shots: $panel at $name failed:" >&2
            cat "$data/err" >&2
            failed=1
        fi
        rm -rf "$data"
    done
done
[ "$failed" = 0 ] && echo "panel-shots: $(ls "$out"/*.png | wc -l) pictures in $out"
exit "$failed"
