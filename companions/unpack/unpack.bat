@echo off
rem Morvasket's unpack script, run hidden as "unpack.bat" in the save's folder:
rem it unpacks temp.gz of its own folder into temp.gm with gzip.exe of that
rem folder, leaves temp.gz as it is, and deletes itself as its very last act.
rem Its exit status is 0 once temp.gm is there, else gzip's (3: refused, the
rem save would unpack to more than gzip allows), or 1 when temp.gm could not
rem be made from a whole unpack. Every path is built from the script's own
rem folder, not the working folder.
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
rem save of the game has a wrong CRC-32); 1, 3 and every other, negative ones
rem (a crash) included, failure. The status is kept as text, negative ones
rem too, and passed on as the script's own.
set "status=%errorlevel%"
if "%status%"=="0" goto keep
if "%status%"=="2" goto keep
goto tidy
:keep
rem An antivirus or a sync client may hold the new scratch file open for a
rem moment, so the move is tried again for about five seconds. ping waits
rem about a second between its two echoes of the local address: hidden, with
rem no console input (which timeout and choice need), on every Windows and
rem under Wine, where it waits so even when it may send no echo at all.
set "status=1"
set "tries=0"
:move
move /y "%here%temp.gzp" "%here%temp.gm" > nul 2> nul
if exist "%here%temp.gm" goto moved
set /a tries+=1
if %tries% geq 6 goto tidy
ping -n 2 127.0.0.1 > nul 2> nul
goto move
:moved
set "status=0"
:tidy
if exist "%here%temp.gzp" del /f /q "%here%temp.gzp"
del "%self%" & exit /b %status%
