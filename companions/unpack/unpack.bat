@echo off
rem Morvasket's unpack script, run hidden as "unpack.bat" in the save's folder:
rem it unpacks temp.gz of its own folder into temp.gm with gzip.exe of that
rem folder, leaves temp.gz as it is, and deletes itself as its very last act.
rem Every path is built from the script's own folder, not the working folder.
rem Extensions give the script's own folder; with delayed expansion off a "!"
rem in a folder name stays plain text.
setlocal EnableExtensions DisableDelayedExpansion
set "here=%~dp0"
set "self=%~f0"
rem Wine's cmd drops a per-cent sign from the path it runs a script by, and
rem from every value that holds one. The script then cannot find itself, and
rem names relative to the working folder, which the program sets to the
rem script's own, stand in.
if not exist "%self%" set "here="
if not exist "%self%" set "self=unpack.bat"
rem The data goes to a scratch file first, so that only a complete unpack
rem becomes temp.gm. With -f a save written unpacked is copied through as it
rem is and kept; gzip data that is corrupt or truncated still fails.
if exist "%here%temp.gzp" del /f /q "%here%temp.gzp"
"%here%gzip.exe" -dcf "%here%temp.gz" > "%here%temp.gzp"
rem gzip's exit status: 0 done; 2 a warning, the data unpacked whole (every
rem save of the game has a wrong CRC-32); 1 and every other, negative ones
rem (a crash) included, failure. "if errorlevel N" holds from N upwards.
if errorlevel 3 goto tidy
if errorlevel 2 goto keep
if errorlevel 1 goto tidy
if not errorlevel 0 goto tidy
:keep
move /y "%here%temp.gzp" "%here%temp.gm" > nul
:tidy
if exist "%here%temp.gzp" del /f /q "%here%temp.gzp"
del "%self%" & exit /b
