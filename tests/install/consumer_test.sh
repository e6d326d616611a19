#!/bin/sh
# The package as a C project of a user's own takes it (consumer/): copied to
# a folder of its own, with a blank in its path, and found there by
# find_package through CMAKE_PREFIX_PATH; built by MinGW and by clang for
# Microsoft's ABI with lld-link (no C runtime, /SAFESEH on x86), for x86 and
# x64.  Each program runs under Wine in a 64-bit prefix whose system folders
# hold the installed DLLs, in its build folder and where it was installed,
# and must load the copy beside it.  Requests the package cannot meet fail
# at configure time, saying why.
#   consumer_test.sh <cmake> <unpacked package> <source dir> <scratch dir> <llvm-dlltool>
set -eu
cmake=$1 unpacked=$2 source=$3 scratch=$4 dlltool=$5

fail() { echo "FAILED: $*" >&2; exit 1; }

[ -d "$unpacked" ] || fail "no unpacked package at $unpacked"
mkdir -p "$scratch"
package="$scratch/My Libraries/$(basename "$unpacked")"
rm -rf "$scratch/My Libraries"
mkdir -p "$scratch/My Libraries"
cp -R "$unpacked" "$package"

# Without a C runtime or SDK, the MSVC-ABI programs link kernel32 through
# import libraries of the two functions they call.
printf 'LIBRARY kernel32.dll\nEXPORTS\nGetModuleHandleA@4\nGetModuleFileNameA@12\n' >"$scratch/kernel32-x86.def"
printf 'LIBRARY kernel32.dll\nEXPORTS\nGetModuleHandleA\nGetModuleFileNameA\n' >"$scratch/kernel32-x64.def"
"$dlltool" -m i386 -k -d "$scratch/kernel32-x86.def" -l "$scratch/kernel32-x86.lib"
"$dlltool" -m i386:x86-64 -d "$scratch/kernel32-x64.def" -l "$scratch/kernel32-x64.lib"

export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
wine64=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine64" wineboot --init >/dev/null 2>&1 || true
    wineserver -w
fi
trap 'wineserver -k 2>/dev/null || true' EXIT
# As install-dll.cmd leaves them: the copy beside a program must still win.
cp "$package/bin/tarnwick32.dll" "$WINEPREFIX/drive_c/windows/syswow64/"
cp "$package/bin/x64/tarnwick32.dll" "$WINEPREFIX/drive_c/windows/system32/"

# configure <build dir> <toolchain> <arch> [-D...]: configures consumer/ for
# one toolchain and bitness against the package; output in $log.
configure() {
    dir=$scratch/$1 toolchain=$2 arch=$3
    shift 3
    case $toolchain-$arch in
    mingw-x86) set -- -DCMAKE_C_COMPILER=i686-w64-mingw32-gcc -DCMAKE_EXE_LINKER_FLAGS=-static "$@" ;;
    mingw-x64) set -- -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc -DCMAKE_EXE_LINKER_FLAGS=-static "$@" ;;
    msvc-*)
        case $arch in
        x86) target=i686 entry=/entry:consumer_entry,/safeseh ;;
        x64) target=x86_64 entry=/entry:consumer_entry ;;
        *) target=$arch entry=/entry:consumer_entry ;;
        esac
        # Compiler checks that only compile: nothing links without a runtime.
        set -- -DCMAKE_C_COMPILER=clang -DCMAKE_C_COMPILER_TARGET=$target-pc-windows-msvc \
               -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_MSVC_RUNTIME_LIBRARY= \
               "-DCMAKE_C_STANDARD_LIBRARIES=$scratch/kernel32-$arch.lib" \
               "-DCMAKE_C_FLAGS=-ffreestanding -DCONSUMER_NO_CRT" \
               "-DCMAKE_EXE_LINKER_FLAGS=-nostdlib -Wl,$entry" "$@" ;;
    esac
    rm -rf "$dir"
    log=$scratch/$(basename "$dir").log
    "$cmake" -S "$source/tests/install/consumer" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_SYSTEM_NAME=Windows "-DCMAKE_PREFIX_PATH=$package" "$@" >"$log" 2>&1
}

for variant in mingw-x86 mingw-x64 msvc-x86 msvc-x64; do
    toolchain=${variant%-*} arch=${variant#*-}
    echo "== $toolchain, $arch"
    configure "$variant" "$toolchain" "$arch" || { cat "$log"; fail "$variant: configure failed"; }
    "$cmake" --build "$dir" >>"$log" 2>&1 || { cat "$log"; fail "$variant: build failed"; }
    # The post-build step copied the DLL of the program's bitness beside it.
    if [ "$arch" = x86 ]; then dll=bin/tarnwick32.dll loader=wine; else dll=bin/x64/tarnwick32.dll loader=$wine64; fi
    cmp -s "$dir/tarnwick32.dll" "$package/$dll" || fail "$variant: $dll is not beside the program"
    "$cmake" --install "$dir" --prefix "$dir/installed" >>"$log" 2>&1 || { cat "$log"; fail "$variant: install failed"; }
    for program in "$dir/consumer.exe" "$dir/installed/bin/consumer.exe"; do
        rc=0
        "$loader" "$program" || rc=$?
        [ "$rc" -eq 0 ] || fail "$variant: check $rc of consumer.c failed in ${program#$dir/}"
    done
done

# Requests the package cannot meet: the version (CMake's own message, naming
# the version there is) and a processor it has no DLL for.
while read -r variant toolchain arch wants expected; do
    echo "== refused: $variant"
    configure "$variant" "$toolchain" "$arch" "-DCONSUMER_WANTS=$wants" && fail "$variant: configure succeeded"
    for words in $expected; do
        tr -s ' \n' ' ' <"$log" | grep -qF "$(echo "$words" | tr _ ' ')" \
            || { cat "$log"; fail "$variant: no '$words' in the configure output"; }
    done
done <<'CASES'
version-2.0   mingw x86     2.0 compatible_with_requested_version_"2.0" version:_0.1.0
msvc-arm64    msvc  aarch64 0.1 DLLs_for_x86_and_x64_only;_this_project_builds_for_ARM64
CASES
echo "consumer of the package: ok"
