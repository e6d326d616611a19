@echo off
rem Removes the tarnwick32.dll files that install-dll.cmd put into the
rem system folders.  Needs administrator rights, as installing does.
rem   /quiet  for scripts: no key to press at the end, and only a failure is
rem           reported (on stderr).
rem Exit code: 0 done, 1 not done (no rights to change the system folders,
rem or a DLL in use by a running program), 2 an unknown switch.
call "%~dp0install-dll.cmd" /remove %*
