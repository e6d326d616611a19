@echo off
rem Copies the package's tarnwick32.dll files into the system folders from
rem which programs of their bitness load them: the 32-bit one into SysWOW64
rem on 64-bit Windows (System32 on 32-bit Windows), the 64-bit one into
rem System32.  "install-dll.cmd /remove" (what uninstall-dll.cmd runs) takes
rem them out again.  Changing the system folders needs administrator rights.
rem   /quiet  for scripts: no key to press at the end, and only a failure is
rem           reported (on stderr).
rem Exit code: 0 done, 1 not done (files missing from the package, no rights
rem to change the system folders, or a DLL in use by a running program),
rem 2 an unknown switch.
setlocal
set "package=%~dp0"
set "action=install"
set "quiet="
set "unknown="
rem Started from Explorer (cmd /c with this file), the window would close
rem before anyone read it: wait for a key at the end then, unless /quiet.
set "from_explorer="
echo %cmdcmdline% | find /i "%~nx0" >nul 2>&1 && set "from_explorer=1"

:switches
if "%~1"=="" goto switches_done
if /i "%~1"=="/remove" (
    set "action=remove"
) else if /i "%~1"=="/quiet" (
    set "quiet=1"
) else if not defined unknown (
    set "unknown=%~1"
)
shift
goto switches
:switches_done
if defined quiet set "from_explorer="
if defined unknown goto unknown_switch

rem A 32-bit cmd on 64-bit Windows is shown SysWOW64 under the name System32;
rem it reaches the real System32 as Sysnative (named System32 to the user).
set "name64=%SystemRoot%\System32"
if defined PROCESSOR_ARCHITEW6432 (
    set "dir32=%SystemRoot%\SysWOW64"
    set "dir64=%SystemRoot%\Sysnative"
) else if /i "%PROCESSOR_ARCHITECTURE%"=="x86" (
    set "dir32=%SystemRoot%\System32"
    set "dir64="
) else (
    set "dir32=%SystemRoot%\SysWOW64"
    set "dir64=%SystemRoot%\System32"
)

set "failed="
set "in_use="
set "incomplete="
call :%action% "%package%bin\tarnwick32.dll" "%dir32%" 32-bit "%dir32%"
if defined dir64 (
    call :%action% "%package%bin\x64\tarnwick32.dll" "%dir64%" 64-bit "%name64%"
) else (
    call :say 32-bit Windows: the 64-bit tarnwick32.dll has no use here and was left alone.
)
set "status=0"
if defined incomplete (
    echo.>&2
    echo Not done: files are missing from the package; unpack all of it again.>&2
    set "status=1"
) else if defined failed (
    echo.>&2
    echo Not done: changing the system folders needs administrator rights.>&2
    echo Run it again as administrator: right-click it, "Run as administrator";>&2
    echo and close the programs that use tarnwick32.dll.>&2
    set "status=1"
) else if defined in_use (
    echo.>&2
    echo Not done: a program is using tarnwick32.dll, and Windows does not let a>&2
    echo DLL in use be replaced or removed. Close the programs that use it, then>&2
    echo run this again.>&2
    set "status=1"
)
if defined from_explorer pause
exit /b %status%

:unknown_switch
echo Unknown switch %unknown%: install-dll.cmd takes /quiet and /remove.>&2
if defined from_explorer pause
exit /b 2

rem :say <text>: a line that /quiet leaves out.
:say
if not defined quiet echo %*
goto :eof

rem :install <package file> <system folder> <bitness> <folder as shown>
rem (No paths echoed inside parentheses: a folder such as "Program Files
rem (x86)" would end the block.)
:install
if not exist "%~1" goto missing
copy /y "%~1" "%~2\tarnwick32.dll" >nul 2>&1
if errorlevel 1 goto copy_failed
call :say Copied the %~3 tarnwick32.dll to %~4.
goto :eof
:missing
echo The package has no %~1: the %~3 tarnwick32.dll was not copied.>&2
set incomplete=1
goto :eof
:copy_failed
echo Could not copy the %~3 tarnwick32.dll to %~4.>&2
call :why_failed "%~2"
goto :eof

rem :remove <package file> <system folder> <bitness> <folder as shown>
:remove
if not exist "%~2\tarnwick32.dll" goto nothing_to_remove
del /f /q "%~2\tarnwick32.dll" >nul 2>&1
if exist "%~2\tarnwick32.dll" goto remove_failed
call :say Removed the %~3 tarnwick32.dll from %~4.
goto :eof
:nothing_to_remove
call :say No %~3 tarnwick32.dll in %~4: nothing to remove.
goto :eof
:remove_failed
echo Could not remove the %~3 tarnwick32.dll from %~4.>&2
call :why_failed "%~2"
goto :eof

rem :why_failed <system folder>: where this script may create a file, a
rem tarnwick32.dll it could not replace or remove is in use (Windows keeps a
rem loaded DLL in place); elsewhere it lacks the rights.
:why_failed
copy /y nul "%~1\tarnwick32-rights.tmp" >nul 2>&1
if errorlevel 1 goto no_rights
if not exist "%~1\tarnwick32-rights.tmp" goto no_rights
del /f /q "%~1\tarnwick32-rights.tmp" >nul 2>&1
set in_use=1
goto :eof
:no_rights
set failed=1
goto :eof
