#!/usr/bin/env bash
# Makes the workbooks of this folder again from their flat OpenDocument sources, with LibreOffice
# Calc 7.4 (Debian: libreoffice-calc-nogui) and, for the BIFF5 files that
# LibreOffice cannot write, Gnumeric 1.12's ssconvert (Debian: gnumeric).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for f in members members-1904 kinds western corner corners; do
  soffice --headless --convert-to xls --outdir "$out" "$f.fods" >/dev/null
  soffice --headless --convert-to xlsx --outdir "$out" "$f.fods" >/dev/null
done
cp "$out"/members.xls "$out"/members.xlsx "$out"/members-1904.xls "$out"/members-1904.xlsx \
   "$out"/kinds.xls "$out"/kinds.xlsx "$out"/western.xlsx "$out"/corner.xls "$out"/corners.xls .
ssconvert -T Gnumeric_Excel:excel_biff7 western.xlsx western-biff5.xls 2>/dev/null
# Gnumeric keeps the code page of the workbook it read: from LibreOffice's BIFF8 it is UTF-16,
# which BIFF5 files cannot hold and FreeXL does not open.
ssconvert -T Gnumeric_Excel:excel_biff7 members.xls utf16-biff5.xls 2>/dev/null
