#!/usr/bin/env bash
# Every user-visible text of the sources has a finished Italian translation.
set -euo pipefail
src=$1
lupdate=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$src/res/lang_it.ts" "$tmp/lang_it.ts"
dirs=()
for d in link panel widgets dsp presets editor media streamer app sim; do
  [ -d "$src/$d" ] && dirs+=("$src/$d")
done
"$lupdate" -silent -locations none -no-obsolete -extensions cpp,h,ui "${dirs[@]}" -ts "$tmp/lang_it.ts" >/dev/null 2>&1
missing=$(grep -c 'type="unfinished"' "$tmp/lang_it.ts" || true)
if [ "$missing" != 0 ]; then
  echo "$missing texts lack an Italian translation (run scripts/update-translations and translate them):"
  grep -B3 'type="unfinished"' "$tmp/lang_it.ts" | grep '<source>' | sed 's/^ */  /'
  exit 1
fi
echo "all texts translated"
