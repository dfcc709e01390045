#!/usr/bin/env bash
# Builds the Release configuration, installs it into a temporary prefix, lists
# what was installed and checks it: the two programs, the desktop entry
# (desktop-file-validate), the icons and the manual pages.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir=$(./scripts/build.sh --release | tail -n 1)

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$dir" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sort)

expected=(
  bin/Sorvin
  bin/sorvin-tool
  share/applications/sorvin.desktop
  share/icons/hicolor/scalable/apps/sorvin.svg
  share/icons/hicolor/48x48/apps/sorvin.png
  share/man/man1/Sorvin.1.gz
  share/man/man1/sorvin-tool.1.gz
)
for f in "${expected[@]}"; do
  if [ ! -s "$prefix/$f" ]; then
    echo "check-install: $f was not installed" >&2
    exit 1
  fi
done
desktop-file-validate "$prefix/share/applications/sorvin.desktop"
"$prefix/bin/sorvin-tool" --version
echo "check-install: the installed files are complete and valid"
