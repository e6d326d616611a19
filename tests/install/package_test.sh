#!/bin/sh
# The ZIP a user downloads, made by cpack from the build tree: named for its
# version and both bitnesses, with SHA256SUMS beside it for it and for every
# file in it, holding its own README and the project's, the licence and the
# changelog beside readmeq7.txt, and a CMake package that names no path of
# this machine; its binaries are those the tests ran, stripped (no debug
# sections, no symbol table) and linked by name and checksum to the debug
# files left in the build tree, with the header flags that security
# scanners check; the DLLs import nothing.  The ZIP stays unpacked in the
# scratch dir for the consumer test.
#   package_test.sh <cpack> <llvm-readobj> <llvm-objdump> <build tree> <source dir>
#                   <scratch dir> <version>
set -eu
cpack=$1 readobj=$2 objdump=$3 build=$4 source=$5 scratch=$6 version=$7

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; fail "cpack failed"; }
name=tarnwick32-$version-windows-x86-x64
zip=$scratch/$name.zip
[ -f "$zip" ] || fail "no $name.zip; cpack made: $(ls "$scratch")"
(cd "$scratch" && cmake -E tar xf "$zip")
root=$scratch/$name
for file in README-package.md README.md LICENSE CHANGELOG.md readmeq7.txt install-dll.cmd uninstall-dll.cmd \
            docs/demo-window.png include/tarnwick32.h lib/tarnwick32.lib lib/x64/tarnwick32.lib \
            bin/tarnwick32.exe bin/tarnwick32.dll bin/x64/tarnwick32.dll; do
    [ -f "$root/$file" ] || fail "the ZIP has no $file"
done
grep -q "^MIT License" "$root/LICENSE" || fail "LICENSE is not the MIT licence"

# SHA256SUMS: the ZIP first, then every file the ZIP holds, each by its path
# from the folder the ZIP lies in; all of them right.
sums=$scratch/SHA256SUMS
[ -f "$sums" ] || fail "no SHA256SUMS beside the ZIP"
[ "$(head -n 1 "$sums" | cut -c 67-)" = "$name.zip" ] || fail "SHA256SUMS does not begin with the ZIP"
listed=$(tail -n +2 "$sums" | cut -c 67- | sort)
held=$(cd "$scratch" && find "$name" -type f | sort)
[ "$listed" = "$held" ] || {
    printf '%s\n' "$listed" >"$scratch/listed"
    printf '%s\n' "$held" | diff "$scratch/listed" - || true
    fail "SHA256SUMS does not list exactly the files the ZIP holds"
}
(cd "$scratch" && sha256sum --strict --quiet -c SHA256SUMS) || fail "a checksum in SHA256SUMS is wrong"

# The CMake package finds its files from where it lies.
for file in tarnwick32-config.cmake tarnwick32-config-version.cmake; do
    config=$root/lib/cmake/tarnwick32/$file
    [ -f "$config" ] || fail "the ZIP has no lib/cmake/tarnwick32/$file"
    ! grep -qF -e "$build" -e "$source" "$config" || fail "$file names a path of this machine"
done
grep -q "^## $version" "$root/CHANGELOG.md" || fail "CHANGELOG.md has no entry for $version"

# Each shipped binary against the one the tests ran, in the build tree.
check_binary() {
    shipped=$root/$1 built=$build/$2
    cmp -s "$shipped" "$built" || fail "$1 differs from $2 of the build tree"
    sections=$("$objdump" -h "$shipped" | awk '$1 ~ /^[0-9]+$/ { print $2 }' | tr '\n' ' ')
    echo "$1: $sections"
    case " $sections" in *" .debug"*) fail "$1 carries debug sections" ;; esac
    case " $sections " in *" .gnu_debuglink "*) ;; *) fail "$1 has no link to its debug file" ;; esac
    [ -s "$built.debug" ] || fail "no debug file $2.debug beside it"
    "$readobj" --file-headers "$shipped" | grep -q 'SymbolCount: 0$' \
        || fail "$1 keeps its symbol table"
}
check_binary bin/tarnwick32.exe demo/tarnwick32.exe
check_binary bin/tarnwick32.dll library/tarnwick32.dll
check_binary bin/x64/tarnwick32.dll x64/library/tarnwick32.dll
# What scanners look for in the optional header: a randomised base and
# non-executable data everywhere, addresses above 4 GB in the x64 DLL, and
# the x86 DLL's word that it has no exception handlers (it must not touch
# the handler chain at fs:0 then).
check_flags() {
    found=$("$readobj" --file-headers "$root/$1" | sed -n 's/^ *IMAGE_DLL_CHARACTERISTICS_\([A-Z_]*\) .*/\1/p' \
            | sort | tr '\n' ' ')
    [ "$found" = "$2 " ] || fail "$1: DllCharacteristics $found, not $2"
}
check_flags bin/tarnwick32.exe "DYNAMIC_BASE NX_COMPAT"
check_flags bin/tarnwick32.dll "DYNAMIC_BASE NO_SEH NX_COMPAT"
check_flags bin/x64/tarnwick32.dll "DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT"
! "$objdump" -d "$root/bin/tarnwick32.dll" | grep -q '%fs:' || fail "bin/tarnwick32.dll uses fs: and says NO_SEH"

for dll in bin/tarnwick32.dll bin/x64/tarnwick32.dll; do
    ! "$readobj" --coff-imports "$root/$dll" | grep -q 'Name:' || fail "$dll imports a DLL"
done
cmp -s "$root/lib/tarnwick32.lib" "$build/library/tarnwick32.lib" || fail "lib/tarnwick32.lib differs"
cmp -s "$root/lib/x64/tarnwick32.lib" "$build/x64/library/tarnwick32.lib" || fail "lib/x64/tarnwick32.lib differs"
echo "package $name.zip: ok"
