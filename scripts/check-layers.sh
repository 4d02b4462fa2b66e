#!/usr/bin/env bash
# Fails when an include goes against the layering, printing each one as file:line:
#   platform/ includes nothing of toolkit/, game/, services/ or app/;
#   toolkit/ includes nothing of game/, services/ or app/;
#   game/ includes nothing of app/, and game/flow/ nothing of services/;
#   services/ includes nothing of game/ or app/;
# and when the folders inside platform/, toolkit/, game/ or services/ include each other in a
# cycle.
# Usage: check-layers.sh [source root]  (default: this repository)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# "folder: the top folders it must not include"
rules=(
  "platform: toolkit game services app"
  "toolkit: game services app"
  "game: app"
  "game/flow: services"
  "services: game app"
)
cycle_layers=(platform toolkit game services)

# Every include of the tree as "file:line:included path", relative includes resolved against the
# including file's folder.
includes() {
  local folder=$1
  [ -d "$folder" ] || return 0
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$folder" |
    awk '{
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      sub(/^[^"<]*["<]/, "", text); sub(/[">].*$/, "", text)
      path = text
      if (path ~ /^\.\.?\//) {
        dir = file; sub(/\/[^\/]*$/, "", dir)
        n = split(dir "/" path, part, "/"); depth = 0
        for (i = 1; i <= n; i++) {
          if (part[i] == "." || part[i] == "") continue
          if (part[i] == "..") { if (depth > 0) depth--; continue }
          kept[++depth] = part[i]
        }
        path = kept[1]; for (i = 2; i <= depth; i++) path = path "/" kept[i]
      }
      print file ":" line ":" path
    }' | sort -t: -k1,1 -k2,2n
}

status=0

for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  for banned in ${rule#*:}; do
    while IFS= read -r hit; do
      echo "layering: ${hit%:*} includes ${hit##*:} ($folder/ must not include $banned/)"
      status=1
    done < <(includes "$folder" | awk -F: -v banned="$banned" 'index($3, banned "/") == 1')
  done
done

for layer in "${cycle_layers[@]}"; do
  # "from to file:line" for every include that crosses from one folder of the layer to another.
  edges=$(includes "$layer" | awk -F: -v layer="$layer" '
    index($1, layer "/") == 1 && index($3, layer "/") == 1 {
      from = substr($1, length(layer) + 2); to = substr($3, length(layer) + 2)
      if (from !~ /\// || to !~ /\//) next
      sub(/\/.*/, "", from); sub(/\/.*/, "", to)
      if (from != to) print from, to, $1 ":" $2
    }')
  [ -n "$edges" ] || continue
  # tsort names the folders of each loop it finds on stderr.
  loop=$(awk '{print $1, $2}' <<<"$edges" | sort -u | { tsort 2>&1 >/dev/null || true; } |
    sed -n 's/^tsort: \([^ ]*\)$/\1/p' | sort -u)
  [ -n "$loop" ] || continue
  status=1
  echo "layering: the folders of $layer/ include each other in a cycle:" $loop
  while read -r from to where; do
    if grep -qx "$from" <<<"$loop" && grep -qx "$to" <<<"$loop"; then
      echo "  $where: $layer/$from includes $layer/$to"
    fi
  done <<<"$edges"
done

exit $status
