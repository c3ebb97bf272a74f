# Sourced by every script that starts Wine, after it has set its own WINEPREFIX and the like.
# - A UTF-8 locale: without one (LANG and LC_* unset, as in a minimal container or chroot) Wine
#   cannot map non-ASCII Unix file names, and opening them fails. C.UTF-8 is given when the
#   environment's locale is not UTF-8 (or names a locale that is not installed).
# - DLL overrides: no Mono or Gecko prompts (mscoree, mshtml disabled) and nothing written to the
#   desktop's menus and file associations (winemenubuilder.exe disabled). Whatever else the
#   environment's WINEDLLOVERRIDES says stays; its settings for these three give way to ours.

WINEDLLOVERRIDES=$(printf '%s' "${WINEDLLOVERRIDES:-}" | awk -v RS=';' -v ORS='' '
  BEGIN { ours["mscoree"]; ours["mshtml"]; ours["winemenubuilder"] }
  {
    sub(/\n$/, "")
    eq = index($0, "="); names = eq ? substr($0, 1, eq - 1) : $0; mode = eq ? substr($0, eq) : ""
    n = split(names, name, ","); kept = ""
    for (i = 1; i <= n; i++) {
      base = tolower(name[i]); sub(/\.(dll|exe)$/, "", base)
      if (name[i] != "" && !(base in ours)) kept = kept (kept == "" ? "" : ",") name[i]
    }
    if (kept != "") { printf "%s%s%s", sep, kept, mode; sep = ";" }
  }
  END { printf "%smscoree,mshtml=;winemenubuilder.exe=d", sep }')
export WINEDLLOVERRIDES

case $(locale charmap 2>/dev/null) in
  UTF-8 | utf-8 | UTF8 | utf8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
