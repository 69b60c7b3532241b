#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from its .clang-format form, listing the
# files; `scripts/check-format.sh --fix` rewrites them in place instead.
#   Needs clang-format 19 (scripts/setup.sh installs it); another version formats differently.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
tool=${CLANG_FORMAT:-clang-format-19}
if ! command -v "$tool" >/dev/null; then
  echo "check-format: $tool not found (scripts/setup.sh installs it)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find engine platform hub game ads store data native analytics social popups l10n samples \
    app tools tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
if [[ ${1:-} == --fix ]]; then
  "$tool" -i "${files[@]}"
  exit 0
fi
# One run over every file; its diagnostics start with the file's name.
mapfile -t bad < <("$tool" --dry-run --Werror "${files[@]}" 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: error' |
  cut -d: -f1 | sort -u || true)
if ((${#bad[@]})); then
  printf 'check-format: not in the project format (run scripts/check-format.sh --fix):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files in the project format"
