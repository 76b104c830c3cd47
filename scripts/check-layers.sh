#!/usr/bin/env bash
# Checks that includes inside src/editor only run downward: the framework
# names nothing above it, the pickers and the link form stand on the
# framework, the editors on those, and the application on everything.
# Prints every offending include and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder of src/editor and the floor it stands on; a file may include
# its own folder and any folder on a lower floor.
declare -A floor=([framework]=0 [pickers]=1 [link]=1 [editors]=2 [app]=3)

status=0
for folder in "${!floor[@]}"; do
    [ -d "src/editor/$folder" ] || continue
    while IFS= read -r line; do
        target=$(sed -E 's#.*"editor/([^/"]+)/.*#\1#' <<<"${line#*:*:}")
        if [ "$target" = "$folder" ]; then continue; fi
        if [ -z "${floor[$target]+set}" ] || [ "${floor[$target]}" -ge "${floor[$folder]}" ]; then
            echo "upward include: $line"
            status=1
        fi
    done < <(grep -rnE '^\s*#\s*include\s*"editor/' "src/editor/$folder" || true)
done
for stray in src/editor/*/; do
    name=$(basename "$stray")
    if [ -z "${floor[$name]+set}" ]; then
        echo "src/editor/$name has no floor in scripts/check-layers.sh"
        status=1
    fi
done
exit $status
