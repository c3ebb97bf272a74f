#!/bin/sh
# Checks scripts/wine-env.sh, which every script that starts Wine sources: the locale Wine gets
# from an environment with or without a UTF-8 locale, the DLL overrides merged with the
# environment's, and that no script starts Wine without it.
# Usage: tests/scripts/wine-env_ut.sh SOURCE_FOLDER
set -u
root=$1
failures=0

# Sources the helper in an empty environment plus the given assignments; prints "LC_ALL|overrides".
after_helper() {
  env -i PATH=/usr/bin:/bin "$@" sh -c '. "$0"; printf "%s|%s" "${LC_ALL-unset}" "$WINEDLLOVERRIDES"' \
    "$root/scripts/wine-env.sh"
}

expect() {  # case name, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

ours='mscoree,mshtml=;winemenubuilder.exe=d'
# name | environment | expected LC_ALL | expected overrides
while IFS='|' read -r name assignments locale overrides; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  expect "$name" "$locale|$overrides" "$(after_helper $assignments)"
done <<TABLE
no locale at all|X=1|C.UTF-8|$ours
LANG names UTF-8|LANG=C.UTF-8|unset|$ours
LC_CTYPE names UTF-8|LC_CTYPE=C.UTF-8|unset|$ours
LC_ALL names a one-byte locale|LC_ALL=C|C.UTF-8|$ours
LANG names a UTF-8 locale that is not installed|LANG=xx_XX.UTF-8|C.UTF-8|$ours
LC_ALL=C.UTF-8 over a one-byte LANG|LANG=C LC_ALL=C.UTF-8|C.UTF-8|$ours
other overrides stay|LANG=C.UTF-8 WINEDLLOVERRIDES=d3d9=n,b;ole32=b|unset|d3d9=n,b;ole32=b;$ours
the menu builder stays disabled|LANG=C.UTF-8 WINEDLLOVERRIDES=winemenubuilder.exe=n,b|unset|$ours
our names leave a shared entry|LANG=C.UTF-8 WINEDLLOVERRIDES=a,MSHTML.dll,b=n;winemenubuilder=|unset|a,b=n;$ours
sourcing twice adds nothing|LANG=C.UTF-8 WINEDLLOVERRIDES=$ours|unset|$ours
TABLE

# A non-ASCII name opens under Wine only with the locale the helper gives; the locale must exist.
expect "C.UTF-8 is installed" "UTF-8" "$(env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 locale charmap 2>/dev/null)"

# Every script that starts Wine sources the helper.
for script in "$root"/scripts/*.sh "$root"/scripts/*.in "$root"/bench/*.sh; do
  case $script in */wine-env.sh) continue ;; esac
  if grep -Eq '(^|[;&|(]|exec|then|do)[[:space:]]*(wine|wineboot|wineserver|winepath)([[:space:]]|$)' "$script"; then
    if grep -q 'wine-env\.sh' "$script"; then
      expect "$(basename "$script") sources the helper" yes yes
    else
      expect "$(basename "$script") sources the helper" yes no
    fi
  fi
done

[ "$failures" -eq 0 ]
