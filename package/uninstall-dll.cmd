@echo off
rem Removes the tarnwick32.dll files that install-dll.cmd put into the
rem system folders.  Needs administrator rights, as installing does.
call "%~dp0install-dll.cmd" /remove
