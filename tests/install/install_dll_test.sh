#!/bin/sh
# Installs the package into a scratch folder, then in a private Wine prefix
# of the given bitness runs install-dll.cmd (by every cmd that system has:
# the 64-bit and the 32-bit one on win64), checks where each DLL went and
# that the demo's presence check finds the 32-bit one; runs
# uninstall-dll.cmd and checks that both are gone; does both again with
# /quiet, which must not wait for a key and report nothing but a failure;
# runs install-dll.cmd where it cannot copy, which must fail and say so,
# with or without /quiet; and both while a program has the DLL loaded,
# which must fail and name that cause first.
#   install_dll_test.sh <cmake> <build tree> <scratch dir> win32|win64 <library_probe.exe>
set -eu
cmake=$1 build=$2 scratch=$3 arch=$4 probe=$5

fail() { echo "FAILED: $*" >&2; exit 1; }

package=$scratch/package
rm -rf "$package"
"$cmake" --install "$build" --prefix "$package" >/dev/null
# Windows sees the Unix root as drive Z:.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

export WINEPREFIX=$scratch/prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
wine32=wine
wine64=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    if [ "$arch" = win64 ]; then "$wine64" wineboot --init >/dev/null 2>&1 || true
    else "$wine32" wineboot --init >/dev/null 2>&1 || true; fi
    wineserver -w
fi
trap 'wineserver -k 2>/dev/null || true' EXIT

windows=$WINEPREFIX/drive_c/windows
if [ "$arch" = win64 ]; then
    dir32=$windows/syswow64 dir64=$windows/system32 loaders="$wine64 $wine32"
    expect_copied="Copied the 32-bit tarnwick32.dll to C:\\windows\\SysWOW64."
else
    dir32=$windows/system32 dir64= loaders=$wine32
    expect_copied="Copied the 32-bit tarnwick32.dll to C:\\windows\\System32."
fi

# Runs a command file of the package, with its arguments, under the given
# loader's cmd: plainly with a key ready for a pause (as a user in the
# window would press it), with /quiet on a standard input that gives no key
# and never ends, so that a pause would show as a timeout.  Its output and
# its error output (CRs removed) in $out and $err, its status in $rc.
mkfifo "$scratch/no-keys" 2>/dev/null || [ -p "$scratch/no-keys" ]
exec 3<>"$scratch/no-keys"
run_cmd() {
    loader=$1 file=$2
    shift 2
    rc=0
    case " $* " in
    *" /quiet "*) timeout 120 "$loader" cmd /c "$(winpath "$package/$file")" "$@" <&3 \
                      >"$scratch/out" 2>"$scratch/err" || rc=$? ;;
    *) "$loader" cmd /c "$(winpath "$package/$file")" "$@" </dev/null \
           >"$scratch/out" 2>"$scratch/err" || rc=$? ;;
    esac
    [ "$rc" -ne 124 ] || fail "$file $* waited for a key"
    out=$(tr -d '\r' <"$scratch/out")
    err=$(tr -d '\r' <"$scratch/err")
    [ -z "$out" ] || printf '%s\n' "$out" | sed 's/^/    | /'
    [ -z "$err" ] || printf '%s\n' "$err" | sed 's/^/    stderr | /'
}
# Both DLLs (one on win32) in the system folders, or neither.
expect_installed() {
    cmp -s "$package/bin/tarnwick32.dll" "$dir32/tarnwick32.dll" || fail "32-bit DLL not in $dir32"
    [ -z "$dir64" ] || cmp -s "$package/bin/x64/tarnwick32.dll" "$dir64/tarnwick32.dll" \
        || fail "64-bit DLL not in $dir64"
}
expect_removed() {
    [ ! -e "$dir32/tarnwick32.dll" ] || fail "32-bit DLL still in $dir32"
    [ -z "$dir64" ] || [ ! -e "$dir64/tarnwick32.dll" ] || fail "64-bit DLL still in $dir64"
}
# /quiet and done: status 0 and not a word.
expect_quiet_success() {
    [ "$rc" -eq 0 ] || fail "$1 /quiet exited with $rc"
    [ -z "$(printf '%s%s' "$out" "$err" | tr -d ' \n')" ] || fail "$1 /quiet reported more than a failure"
}

for loader in $loaders; do
    echo "== install-dll.cmd by $(basename "$loader")'s cmd"
    rm -f "$dir32/tarnwick32.dll" ${dir64:+"$dir64/tarnwick32.dll"}
    run_cmd "$loader" install-dll.cmd
    [ "$rc" -eq 0 ] || fail "install-dll.cmd exited with $rc"
    printf '%s\n' "$out" | grep -qiF "$expect_copied" || fail "no report of the 32-bit copy"
    # Started by its name, as Explorer starts it, it waits for a key.
    printf '%s\n' "$out" | grep -q "Press any key" || fail "no wait for a key at the end"
    expect_installed
    if [ -n "$dir64" ]; then
        printf '%s\n' "$out" | grep -qiF "Copied the 64-bit tarnwick32.dll to C:\\windows\\System32." \
            || fail "no report of the 64-bit copy"
    else
        printf '%s\n' "$out" | grep -q "32-bit Windows: the 64-bit" || fail "no word on the 64-bit DLL"
    fi

    # The demo's presence check, made by a 32-bit program as the demo is.
    probe_out=$("$wine32" "$probe" 2>&1 | tr -d '\r') || true
    printf '%s\n' "$probe_out" | sed 's/^/    probe | /'
    printf '%s\n' "$probe_out" | grep -q "found and working" || fail "the presence check does not find the DLL"

    echo "== uninstall-dll.cmd by $(basename "$loader")'s cmd"
    run_cmd "$loader" uninstall-dll.cmd
    [ "$rc" -eq 0 ] || fail "uninstall-dll.cmd exited with $rc"
    printf '%s\n' "$out" | grep -q "Removed the 32-bit tarnwick32.dll" || fail "no report of the removal"
    expect_removed
    "$wine32" "$probe" >/dev/null 2>&1 && fail "the presence check still finds a DLL"
    run_cmd "$loader" uninstall-dll.cmd
    [ "$rc" -eq 0 ] || fail "a second uninstall-dll.cmd exited with $rc"
    printf '%s\n' "$out" | grep -q "nothing to remove" || fail "no word that there was nothing to remove"

    echo "== install-dll.cmd /quiet and uninstall-dll.cmd /quiet by $(basename "$loader")'s cmd"
    run_cmd "$loader" install-dll.cmd /quiet
    expect_quiet_success install-dll.cmd
    expect_installed
    run_cmd "$loader" uninstall-dll.cmd /quiet
    expect_quiet_success uninstall-dll.cmd
    expect_removed
done

# Where the system folder cannot be written (Wine gives every user the
# rights, so the folder is one that does not exist), it fails and says why
# on its error output, with /quiet as without.
cat > "$package/no-rights.cmd" <<'CMD'
@set "SystemRoot=C:\no-such-windows"
@call "%~dp0install-dll.cmd" %*
CMD
for switch in "" /quiet; do
    echo "== install-dll.cmd${switch:+ $switch} where it cannot copy"
    run_cmd "$wine32" no-rights.cmd $switch
    [ "$rc" -eq 1 ] || fail "install-dll.cmd${switch:+ $switch} exited with $rc where it could not copy"
    printf '%s\n' "$err" | grep -q "Could not copy the 32-bit" || fail "no word of the failed copy"
    printf '%s\n' "$err" | grep -q "administrator rights" || fail "no word of the rights"
done

# While a program has the 32-bit DLL loaded, Windows (and Wine) keep it from
# being replaced or removed: the likelier cause, in use, comes first.
echo "== install-dll.cmd /quiet and uninstall-dll.cmd /quiet while a program uses the DLL"
run_cmd "$wine32" install-dll.cmd /quiet
expect_quiet_success install-dll.cmd
rm -f "$scratch/hold"
mkfifo "$scratch/hold"
"$wine32" "$probe" --hold <"$scratch/hold" >"$scratch/holder.out" 2>&1 &
holder=$!
exec 4>"$scratch/hold"
for _ in $(seq 100); do
    grep -q "found and working" "$scratch/holder.out" && break
    sleep 0.2
done
grep -q "found and working" "$scratch/holder.out" || fail "the holding program did not load the DLL"
for file in install-dll.cmd uninstall-dll.cmd; do
    run_cmd "$wine32" $file /quiet
    [ "$rc" -eq 1 ] || fail "$file /quiet exited with $rc while the DLL was in use"
    cause=$(printf '%s\n' "$err" | grep -m 1 -E 'using|administrator' || true)
    case $cause in *"program is using"*) ;; *) fail "$file /quiet: not 'in use' first but '$cause'" ;; esac
done
exec 4>&-
wait "$holder" || fail "the holding program failed"
run_cmd "$wine32" uninstall-dll.cmd /quiet
expect_quiet_success uninstall-dll.cmd
expect_removed

echo "== install-dll.cmd with an unknown switch"
run_cmd "$wine32" install-dll.cmd /quiet /silent
[ "$rc" -eq 2 ] || fail "an unknown switch gave exit code $rc"
printf '%s\n' "$err" | grep -q "Unknown switch /silent" || fail "no word of the unknown switch"
expect_removed
echo "install-dll.cmd and uninstall-dll.cmd: ok ($arch)"
