#!/usr/bin/env bash
# Cross-builds the worker and the fake manager DLLs for Windows and says how the Wine tests run them:
# the 32-bit build under 32-bit Wine, or, where this machine cannot run 32-bit programs, the same sources built
# for 64-bit Windows under 64-bit Wine. Exit 77 (skip) with the reason when neither can run here.
set -euo pipefail
SRC="$1"
OUT="$2"
mkdir -p "$OUT"
rm -f "$OUT/wine.env" "$OUT/skip.txt"
skip() { echo "twain wine tests skipped: $*" | tee "$OUT/skip.txt"; exit 77; }

cross() { # <dir> <cmake args...>
  local dir="$1"; shift
  cmake -S "$SRC" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j2
}

if command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1; then
  cross "$OUT/i686" -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/mingw-i686.cmake"
  # a 32-bit GUI program that needs no runtime DLL beside it; the fake exports one undecorated DSM_Entry
  dump="$(i686-w64-mingw32-objdump -p "$OUT/i686/orvik_twain_worker.exe")"
  grep -q 'Magic.*PE32$\|(PE32)' <<<"$dump" || { echo "not a PE32 program"; exit 1; }
  grep -q 'Subsystem.*Windows GUI' <<<"$dump" || { echo "not a GUI-subsystem program"; exit 1; }
  if grep -i 'DLL Name' <<<"$dump" | grep -qiE 'libstdc|libgcc|winpthread'; then echo "needs a runtime DLL"; exit 1; fi
  exports="$(i686-w64-mingw32-objdump -p "$OUT/i686/fake_dsm/TWAINDSM.dll" | sed -n '/Ordinal\/Name Pointer/,/^$/p' | grep -E '^[[:space:]]*\[[[:space:]]*[0-9]+\]' || true)"
  [[ "$(wc -l <<<"$exports")" == 1 && "$exports" == *"] DSM_Entry" ]] || { echo "fake manager exports: $exports"; exit 1; }
else
  skip "i686-w64-mingw32-g++-posix is missing (scripts/setup installs g++-mingw-w64-i686-posix)"
fi

# Can this machine run 32-bit programs (the 32-bit Wine loader)?
if [[ -x /usr/lib/wine/wine ]] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  printf 'LOADER=/usr/lib/wine/wine\nARCH=win32\nBUILD=%s\n' "$OUT/i686" > "$OUT/wine.env"
  exit 0
fi
echo "this machine cannot run 32-bit programs (32-bit Wine does not start): the Wine tests run a 64-bit build"
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || [[ ! -x /usr/lib/wine/wine64 ]]; then
  skip "32-bit Wine cannot run here, and the 64-bit fallback needs g++-mingw-w64-x86-64-posix and wine64"
fi
cross "$OUT/x86_64" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
  -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix -DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres
printf 'LOADER=/usr/lib/wine/wine64\nARCH=win64\nBUILD=%s\n' "$OUT/x86_64" > "$OUT/wine.env"
