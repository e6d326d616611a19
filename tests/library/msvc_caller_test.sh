#!/bin/sh
# The shipped import library as Microsoft's tools take it: its members are
# short import objects that bind by the DLL's fixed ordinals under the
# symbols the header's declarations reference, with no path of the build
# machine inside; a caller built for Microsoft's ABI (msvc_caller.c: clang
# for *-pc-windows-msvc, lld-link, /SAFESEH on x86, no C runtime) links
# against it, imports both functions from tarnwick32.dll by those ordinals
# and runs under Wine.
#   msvc_caller_test.sh <clang> <lld-link> <llvm-readobj> x86|x64 <import lib>
#                       <header dir> <source dir> <wine-run> <scratch dir>
set -eu
clang=$1 lld_link=$2 readobj=$3 arch=$4 lib=$5 include=$6 source=$7 wine_run=$8 scratch=$9

fail() { echo "FAILED: $*" >&2; exit 1; }

if [ "$arch" = x86 ]; then
    triple=i686-pc-windows-msvc link_flags=/safeseh
    symbols='__imp__str_find@16 _str_find@16 __imp__str_replace@24 _str_replace@24'
else
    triple=x86_64-pc-windows-msvc link_flags=
    symbols='__imp_str_find str_find __imp_str_replace str_replace'
fi

# Two short import members, by ordinal, with exactly the symbols callers
# reference (llvm-readobj prints them in this order).
members=$("$readobj" "$lib" | grep -E '^(Format|Name type|Symbol):')
printf '%s\n' "$members" | sed 's/^/    | /'
[ "$(printf '%s\n' "$members" | grep -c '^Format: COFF-import-file')" -eq 2 ] \
    || fail "not two short import members"
[ "$(printf '%s\n' "$members" | grep -c '^Name type: ordinal')" -eq 2 ] \
    || fail "a member does not import by ordinal"
found=$(printf '%s\n' "$members" | sed -n 's/^Symbol: //p' | tr '\n' ' ')
[ "$found" = "$symbols " ] || fail "symbols '$found', not '$symbols '"
! grep -qaF "$source" "$lib" || fail "the import library holds the path $source"

mkdir -p "$scratch"
"$clang" --target=$triple -ffreestanding -O1 -Wall -Wextra -Werror -I"$include" \
    -c "$source/tests/library/msvc_caller.c" -o "$scratch/msvc_caller.obj"
"$lld_link" /nologo /subsystem:console /nodefaultlib /entry:caller_entry $link_flags \
    "$scratch/msvc_caller.obj" "$lib" /out:"$scratch/msvc_caller.exe"

imports=$("$readobj" --coff-imports "$scratch/msvc_caller.exe" | grep -E '^ *(Name|Symbol):' | tr -s ' ')
printf '%s\n' "$imports" | sed 's/^/    | /'
[ "$imports" = "$(printf ' Name: tarnwick32.dll\n Symbol: (1)\n Symbol: (2)')" ] \
    || fail "the caller does not import tarnwick32.dll's ordinals 1 and 2 alone"

rc=0
"$wine_run" "$scratch/msvc_caller.exe" || rc=$?
[ "$rc" -eq 0 ] || fail "check $rc of msvc_caller.c failed"
echo "MSVC-ABI caller ($arch): ok"
