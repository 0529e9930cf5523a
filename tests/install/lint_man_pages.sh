#!/usr/bin/env bash
# The manual pages lint clean with mandoc, and tell the same exit statuses as the README's
# table: a status added to one and not the other fails here.
set -euo pipefail
source=$1
status=0
for page in "$source"/man/*.[1-9]; do
  if ! mandoc -Tlint -Wwarning "$page"; then
    echo "FAIL: $page has lint warnings" >&2
    status=1
  fi
done

# The statuses under EXIT STATUS of a page, sorted.
page_statuses() {
  awk '/^\.Sh /{inside = ($0 == ".Sh EXIT STATUS")} inside && /^\.It [0-9]+$/{print $2}' "$1" | sort -n | tr '\n' ' '
}
# The statuses the README's table gives a program (its column: 2 orvtools, 3 orvout, 4 orvconf).
readme_statuses() {
  awk -F'|' -v column="$2" '
    /^\| Status \| orvtools/ {table = 1; next}
    table && !/^\|/ {table = 0}
    table && $2 ~ /[0-9]/ {
      cell = $(column + 1); gsub(/^ +| +$/, "", cell)
      if (cell == "" || cell == "—") next
      n = split($2, codes, /[^0-9]+/)
      for (i = 1; i <= n; i++) if (codes[i] != "") print codes[i]
    }' "$1" | sort -n | tr '\n' ' '
}
column=1
for program in orvtools orvout orvconf; do
  column=$((column + 1))
  from_page=$(page_statuses "$source/man/$program.1")
  from_readme=$(readme_statuses "$source/README.md" "$column")
  if [ -z "$from_page" ] || [ "$from_page" != "$from_readme" ]; then
    echo "FAIL: $program exit statuses differ: man page [$from_page], README [$from_readme]" >&2
    status=1
  fi
done
exit $status
