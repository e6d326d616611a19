#!/bin/sh
# The ZIP a user downloads, made by cpack from the build tree: named for its
# version and both bitnesses, holding the README, the licence and the
# changelog beside readmeq7.txt; its binaries are those the tests ran,
# stripped (no debug sections, no symbol table) and linked by name and
# checksum to the debug files left in the build tree; the DLLs import
# nothing.
#   package_test.sh <cpack> <llvm-readobj> <llvm-objdump> <build tree> <scratch dir> <version>
set -eu
cpack=$1 readobj=$2 objdump=$3 build=$4 scratch=$5 version=$6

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
for file in README.md LICENSE CHANGELOG.md readmeq7.txt install-dll.cmd uninstall-dll.cmd \
            docs/demo-window.png include/tarnwick32.h lib/tarnwick32.lib lib/x64/tarnwick32.lib \
            bin/tarnwick32.exe bin/tarnwick32.dll bin/x64/tarnwick32.dll; do
    [ -f "$root/$file" ] || fail "the ZIP has no $file"
done
grep -q "^MIT License" "$root/LICENSE" || fail "LICENSE is not the MIT licence"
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
for dll in bin/tarnwick32.dll bin/x64/tarnwick32.dll; do
    ! "$readobj" --coff-imports "$root/$dll" | grep -q 'Name:' || fail "$dll imports a DLL"
done
cmp -s "$root/lib/tarnwick32.lib" "$build/library/tarnwick32.lib" || fail "lib/tarnwick32.lib differs"
cmp -s "$root/lib/x64/tarnwick32.lib" "$build/x64/library/tarnwick32.lib" || fail "lib/x64/tarnwick32.lib differs"
echo "package $name.zip: ok"
