@echo off
rem Morvasket's unpack script, run hidden as "unpack.bat" in the save's folder:
rem it unpacks temp.gz of its own folder into temp.gm with gzip.exe of that
rem folder, leaves temp.gz as it is, and deletes itself as its very last act.
rem Its exit status is 0 once temp.gm is there, else gzip's (1: the data is
rem damaged or cut short; 3: refused, the save would unpack to more than gzip
rem allows; 4: temp.gz cannot be read; 5: the unpacked data cannot be written,
rem a full disk most often), or its own: 10 when gzip.exe is missing, 11 when
rem the scratch file temp.gzp cannot be cleared or made, 12 when temp.gzp
rem cannot become temp.gm while another program holds it. Every path is built
rem from the script's own folder, not the working folder, and every program it
rem runs is called by its full path: cmd looks for a bare name in the working
rem folder, the save's folder, first.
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
set "status=10"
if not exist "%here%gzip.exe" goto tidy
rem The data goes to a scratch file first, so that only a complete unpack
rem becomes temp.gm. With -f a save written unpacked is copied through as it
rem is and kept; gzip data that is corrupt or truncated still fails. A scratch
rem file that cannot be deleted first is held by another program, and the
rem redirection to it would fail as cmd's own error, which would read as
rem gzip's; so would a redirection that cannot make the file at all.
set "status=11"
if exist "%here%temp.gzp" del /f /q "%here%temp.gzp"
if exist "%here%temp.gzp" goto tidy
"%here%gzip.exe" -dcf "%here%temp.gz" > "%here%temp.gzp"
rem gzip's exit status: 0 done; 2 a warning, the data unpacked whole (every
rem save of the game has a wrong CRC-32); 1, 3, 4, 5 and every other, negative
rem ones (a crash) included, failure. The status is kept as text, negative
rem ones too, and passed on as the script's own.
set "status=%errorlevel%"
if not exist "%here%temp.gzp" set "status=11"
if "%status%"=="0" goto keep
if "%status%"=="2" goto keep
goto tidy
:keep
rem An antivirus or a sync client may hold the new scratch file open for a
rem moment, so the move is tried again for about five seconds. ping waits
rem about a second between its two echoes of the local address: hidden, with
rem no console input (which timeout and choice need), on every Windows and
rem under Wine, where it waits so even when it may send no echo at all. It is
rem the system's own ping: a bare "ping" would be looked for in the save's
rem folder first, and any program of that name there would run.
set "status=12"
set "tries=0"
:move
move /y "%here%temp.gzp" "%here%temp.gm" > nul 2> nul
if exist "%here%temp.gm" goto moved
set /a tries+=1
if %tries% geq 6 goto tidy
"%SystemRoot%\System32\ping.exe" -n 2 127.0.0.1 > nul 2> nul
goto move
:moved
set "status=0"
:tidy
if exist "%here%temp.gzp" del /f /q "%here%temp.gzp"
del "%self%" & exit /b %status%
