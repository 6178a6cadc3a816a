// The English table: the program's own texts.
#include "texts/TextTables.h"

namespace morvasket {
namespace {

using enum TextId;

// The watcher's --help.
constexpr std::string_view kEnglishHelp = R"(Usage: morvasket-watch [OPTION]... SAVE_FILE [-- GAME_COMMAND [ARG]...]
       morvasket-watch --find [FOLDER]...
       morvasket-watch --help | --version

Keeps every save that Heroes of Might and Magic III writes over SAVE_FILE.
It notices a write to SAVE_FILE at once (where the file system sends no
notice, within 5 seconds). Once the file has not changed for 300 ms, it moves
the save aside; while a process still has it open for writing (up to 10
seconds) or it does not yet hold one whole gzip stream (up to a minute while
it does not change), it puts the save back where the game writes it and waits.
Then it reads the in-game date and the player number out of the save and
stores it in the same folder as
    PREFIX DATE [PLAYER].EXT
DATE being the month, week and day digits, PLAYER the player's number and EXT
the extension of SAVE_FILE: "AUTOSAVE 321 [3].GM1" is player 3's save of
month 3, week 2, day 1. A part that cannot be read from the save is left out.
A save the game writes while the one before is being stored is taken right
after it. A save whose date was read replaces an older stored save of the
same name. A save without a date (none could be read, or its date bytes hold
no possible date) never replaces a file: it takes the first free one of the
names "AUTOSAVE [3].GM1", "AUTOSAVE [3] (2).GM1", "AUTOSAVE [3] (3).GM1" and
so on, up to (9999). The names, the stored data and the work files are those
of Morvasket for Windows, so the two can take turns on one folder.

Options:
  -p, --prefix=TEXT  begin stored names with TEXT; by default SAVE_FILE's name
                     without its extension ("AUTOSAVE" for AUTOSAVE.GM1).
                     TEXT cannot hold / \ : * ? " < > |
  -u, --unpack       store each save unpacked (the game's gzip data unpacked,
                     as other tools read it) instead of as the game wrote it
  -v, --verbose      tell each step on standard error
      --log=FILE     keep the log in FILE instead of
                     $XDG_STATE_HOME/morvasket/watch.log (by default
                     ~/.local/state/morvasket/watch.log)
      --find         list the game's save files (*.GM1 to *.GM8, *.CGM,
                     *.TGM), newest first, with their age, to find
                     SAVE_FILE: those under each FOLDER, or else those in a
                     "Games" folder (in any letter case) of ~/.wine,
                     $WINEPREFIX, the Proton prefixes and the games of every
                     Steam library that libraryfolders.vdf names (and any in
                     the HD Edition's prefix, compatdata/297000), and the
                     Lutris and Heroic prefixes and games (~/Games,
                     ~/Games/Heroic/Prefixes). Under the newest autosave
                     (AUTOSAVE, in Russian builds АВТОСОХРАНЕНИЕ) of each
                     folder it prints the launch options to paste into the
                     game's Properties in Steam (or the wrapper setting of
                     Lutris or Heroic): this program's full path, --prefix
                     Game, the save's path quoted for the shell, and
                     "-- %command%". That one line keeps the autosaves of
                     every game type in the folder (*.GM1 a scenario, *.GM2
                     to *.GM8 hot-seat and multiplayer games, *.CGM a
                     campaign, *.TGM the tutorial). For a save of Flatpak
                     Steam, whose sandbox sees only its own folder, the line
                     names this program's copy in that folder, after the
                     command that makes the copy. Control characters in
                     names are shown escaped ("\033"). With --verbose it
                     names each folder it searches, and each folder or
                     launcher's file it cannot read
  -h, --help         show this help and exit
  -V, --version      show the version and exit

Without GAME_COMMAND it watches until it is stopped with Ctrl+C (SIGINT),
SIGTERM or SIGHUP; a save it is storing at that moment is stored first.
SIGQUIT (Ctrl+\), SIGKILL and every other signal whose default action ends a
program (SIGUSR1, SIGUSR2, SIGALRM and the like) end it at once; a save it was
storing then stays in a work file, and the next capture keeps it. SIGPIPE does
not end it. A signal that was ignored when it started (SIGHUP under nohup,
SIGINT in a background job of a script) stays ignored, for it and the game.

With GAME_COMMAND it is a launch wrapper: it starts the game, watches while
the game runs, takes a save the game wrote as it ended, and exits with the
game's exit status. SIGINT, SIGTERM and SIGHUP are passed on to the game. A
launcher that starts the real game and exits does not end the watch: it goes
on until the game and every process it started have ended. In Steam, open the
game's Properties and set its launch options to
    morvasket-watch "/path/to/Games/AUTOSAVE.GM1" -- %command%
Given one autosave, it keeps the autosaves of every game type in its folder.
In the wrapper, a capture that fails is reported and capture starts afresh.
A wrapper never keeps you from the game: when its command line is wrong, its
folder is watched already or its capture cannot start, it says why and starts
the game without capture.

One watcher per folder: a watcher locks SAVE_FILE's folder (no file is made
for that) while it runs, and a second watcher of that folder says which
process watches it and ends with status 2.

When capture ends, one line on standard error says why. The log keeps a line
for each start and end, each stored save and each error; past 1 MiB it is
moved to "watch.log.1" (replacing the older one) and a new one begins. When a
save is not stored, capture cannot start or the game cannot be started, and a
desktop session has notify-send, a notification says so too.

Output: one line on standard output for each stored save, the local time and
the stored name, for instance
    2026-05-01 21:14:03  AUTOSAVE 321 [3].GM1
Errors go to standard error, with the texts of Morvasket for Windows.

Work files in SAVE_FILE's folder: "temp.gz" (the save taken), "temp.gzp"
(unpacking) and "temp.gm" (unpacked). A save left in "temp.gz" or "temp.gm" by
a capture that failed or was killed, by this program or by Morvasket for
Windows, is renamed "Morvasket unstored save N.EXT" (or "... N (unpacked).EXT")
by the next capture in that folder. The stored save is flushed to the disk
before it counts as stored. Files of Morvasket for Windows ("gzip.exe",
"unpack.bat") are left alone.

Exit status:
  0    stopped by SIGINT, SIGTERM or SIGHUP (also when the save in hand then
       could not be stored: the message says where it stays); --find listed
       saves
  1    a capture failed (the message says where the save stays); --find found
       no save
  2    a bad command line, a folder that does not exist or that another
       watcher watches, or a capture that cannot start (a prefix too long for
       the folder; the message says why); with GAME_COMMAND the game is
       started all the same, without capture, and its status counts
  With GAME_COMMAND: the game's exit status (128+N when signal N ended it),
  126 when the game cannot be run, 127 when it is not found.
)";;

// Each row ties one TextId to its English text, and the array takes its length from the rows, so a
// new row needs no count changed. Markers such as {1} are filled by number: SingleCopy passes
// 10000 / 1000 to RunningCopyNoWindow, which then reads "within 10 seconds". A reworded text may
// move or repeat a marker, as UnpackedTooLarge does with {1}, but must not renumber it, since
// callers give the values in that order. Spaces at either end belong to the text. In the tray
// menu's texts & marks the access key, and the five items use different letters: h, S, p, W and x.
constexpr std::array kEntries{
    TextEntry{Form1Caption, "Morvasket v2.05 [eng]"},
    TextEntry{GameVersionLabel, "Game version:"},
    TextEntry{EditionTE, "Heroes 3.5: TE or WoG"},
    TextEntry{EditionSoD, "Heroes III: SoD or other"},
    TextEntry{UnpackSavesBox, "Unpack saves"},
    TextEntry{SourceFileLabel, "Source file name:"},
    TextEntry{BrowseButton, "Browse"},
    TextEntry{PrefixLabel, "Destination file name prefix:"},
    TextEntry{StartButton, "Start"},
    TextEntry{StopButton, "Stop"},
    TextEntry{LastSaveGroup, "  Last save file  "},
    TextEntry{NoInfo, "No info"},
    TextEntry{Condition, "Condition"},

    TextEntry{StatusWaiting, "save seen, a short wait...  "},
    TextEntry{StatusGameWriting, "the game is still writing the save...  "},
    TextEntry{StatusUnpacking, "unpacking...  "},
    TextEntry{StatusSearchingPlayer, "searching for player...  "},
    TextEntry{StatusSearchingDate, "searching for game date...  "},
    TextEntry{StatusSaving, "result saving...  "},

    TextEntry{EntryTitle, "morvasket 2.05 [eng]"},
    TextEntry{SetUpTrayTitle, "morvasket 2.04:    {1}"},
    TextEntry{StoredSaveTitle, "morvasket 2.04 [eng]:    {1}"},
    TextEntry{HaltedTitle, "morvasket 2.04 [eng]:    CAPTURE STOPPED - saves are not kept"},

    TextEntry{FileOpenFailed, "Cannot open file \"{1}\". {2}"},
    TextEntry{RegistryInvalidType, "Invalid data type for '{1}'"},
    TextEntry{RegistryGetFailed, "Failed to get data for '{1}'"},
    TextEntry{RegistrySetFailed, "Failed to set data for '{1}'"},
    TextEntry{RegistryDeleteFailed, "Failed to remove '{1}'"},
    TextEntry{LostChosenFile,
              "Cannot use the chosen file \"{1}\": its path holds characters that the code page of Windows' "
              "\"Language for non-Unicode programs\" cannot hold, and Windows gives each of them as \"?\". Choose a "
              "save file whose folders and name have only Latin letters, digits and other characters of that "
              "language, or set the \"Language for non-Unicode programs\" (Control Panel, Region, Administrative) to "
              "the language of those names."},
    TextEntry{LostRememberedFile,
              "Cannot use the remembered file \"{1}\": its path holds characters that the code page of Windows' "
              "\"Language for non-Unicode programs\" cannot hold, and Windows gives each of them as \"?\". Browse to "
              "the save file again, in a folder whose path has only Latin letters, digits and other characters of "
              "that language, or set the \"Language for non-Unicode programs\" (Control Panel, Region, "
              "Administrative) to the language of those names."},
    TextEntry{LostProgramFile,
              "Morvasket cannot reach its companions beside \"{1}\": its path holds characters that the code page of "
              "Windows' \"Language for non-Unicode programs\" cannot hold, and Windows gives each of them as \"?\". "
              "Move Morvasket's folder to a place whose path has only Latin letters, digits and other characters of "
              "that language, or set the \"Language for non-Unicode programs\" (Control Panel, Region, "
              "Administrative) to the language of those names."},
    TextEntry{ChosenFolderMissing,
              "Cannot use the chosen file \"{1}\": its folder \"{2}\" does not exist. A folder whose name has letters "
              "that the code page of Windows' \"Language for non-Unicode programs\" cannot hold comes back from the "
              "dialog with other letters in their place. Choose a save file in a folder whose path has only Latin "
              "letters, digits and other characters of that language, or set the \"Language for non-Unicode "
              "programs\" (Control Panel, Region, Administrative) to the language of the folder's name."},
    TextEntry{VirtualStoreTwin,
              "Windows redirects what the game writes in the folder of \"{1}\" to its twin \"{2}\", which holds "
              "newer saves: the game writes its saves there, and this Morvasket, as the 64-bit program or run as "
              "administrator, does not see them and would never capture one. Choose the save file in \"{2}\" "
              "instead, or use the 32-bit Morvasket started normally (not as administrator)."},

    TextEntry{RefuseNetworkFolder,
              "Cannot start capture: the save file \"{1}\" is in a network folder, where the unpack script cannot "
              "run. Choose a save file on a drive of this computer, or reach the network folder through a drive "
              "letter (Map network drive), then start the capture again."},
    TextEntry{RefuseMissingFolder,
              "Cannot start capture: the folder \"{1}\" does not exist, so the game's save can never appear in it. "
              "Choose the save file again with Browse, in a folder whose path has only letters of Windows' "
              "\"Language for non-Unicode programs\" (Latin letters and digits always do), then start the capture "
              "again."},
    TextEntry{RefuseForbiddenCharacter,
              "Cannot start capture: the prefix \"{1}\" holds a character that file names cannot hold (\\ / : * ? \" "
              "< > | or a control character). Type a prefix without it, then start the capture again."},
    TextEntry{RefuseLongPrefix,
              "Cannot start capture: the prefix \"{1}\" has {2} characters, but for saves in \"{3}\" it can have at "
              "most {4}, or a stored save's name could be longer than the system allows. Type a shorter prefix, or "
              "choose a save file in a folder with a shorter path, then start the capture again."},
    TextEntry{RefuseWorkFilePrefix,
              "Cannot start capture: with the prefix \"{1}\", a save whose date cannot be read would be stored as "
              "\"{2}\", the name of a work file of the capture. Type another prefix, then start the capture again."},
    TextEntry{RefuseLongPath,
              "Cannot start capture: the path of the save file \"{1}\" is so long that a save stored beside it could "
              "have a longer name or path than the system allows. Choose a save file in a folder with a shorter "
              "path, then start the capture again."},
    TextEntry{RefuseMissingCompanion,
              "Cannot start capture: \"{1}\" is missing. Morvasket unpacks the saves with its companions asc2exe.tmp "
              "and asc2bat.tmp, which must stay beside the program: put them back from the zip, then start the "
              "capture again."},
    TextEntry{RefuseNoSourceFile,
              "Cannot start capture: no save file is chosen. Choose with Browse the save file that the game keeps "
              "writing over, then start the capture again."},
    TextEntry{RefuseSymbolicLink,
              "Cannot start capture: the save file \"{1}\" is a symbolic link. Morvasket takes only the file itself, "
              "never the one a link points to, which could be any file of yours. Choose the save file itself, or "
              "put the save file in the link's place, then start the capture again."},

    TextEntry{SourceIsWorkFile,
              "The source file \"{1}\" has the name of a work file of the capture and is left untouched. Choose a "
              "save file of another name"},
    TextEntry{SourceIsLink,
              "The source file \"{1}\" has become a symbolic link and is left untouched: the capture never takes "
              "the file a link points to. Put the save file itself in the link's place, then start the capture "
              "again"},
    TextEntry{MoveSourceFailed, "Cannot move the source file \"{1}\" to \"{2}\". {3}. The save stays in \"{1}\"."},
    TextEntry{SetAsideFailed, "Cannot set aside the unstored save \"{1}\" as \"{2}\". {3}"},
    TextEntry{SetAsideNamesTaken, "Cannot set aside the unstored save \"{1}\": every name up to \"{2}\" is taken"},
    TextEntry{DeleteStillThere, "Cannot delete \"{1}\". It is still there after {2} seconds"},
    TextEntry{DeleteFailed, "Cannot delete \"{1}\". {2}"},
    TextEntry{StoreFailed, "Cannot store the save as \"{1}\". {2}. The save stays in \"{3}\"."},
    TextEntry{ProtectedFilePassedOver,
              "The file \"{1}\" lies in the game's protected folder itself, left there by a run as administrator. "
              "Windows shows it to Morvasket, which, like the game, may neither move nor delete it there, so "
              "Morvasket passes over it; the game's new saves go to \"{2}\" and are kept as ever. To be rid of the "
              "old file, delete it in Explorer, which asks for administrator rights"},
    TextEntry{DatelessNamesTaken,
              "Cannot store the save: its date cannot be read, so it is stored under the first free name of "
              "\"{1}\", \"{2}\" and so on, and every name up to \"{3}\" is taken. The save stays in \"{4}\"."},
    TextEntry{StoreOverWorkFile,
              "Cannot store the save as \"{1}\". That is the name of a work file of the capture. The save stays in "
              "\"{2}\"."},
    TextEntry{WriteToDiskFailed, "Cannot write the save \"{1}\" to the disk. {2}. The save stays in \"{3}\"."},
    TextEntry{UnpackedTooLarge,
              "Cannot unpack the save \"{1}\": it would unpack to more than {2}, far more than any save of the game, "
              "so it is damaged or is no save at all. The save stays in \"{1}\"."},
    TextEntry{SizeMiB, "{1} MiB"},
    TextEntry{SizeBytes, "{1} bytes"},
    TextEntry{ScriptNotStarted, "Cannot start the unpack script \"{1}\". {2}"},
    TextEntry{ScriptNotStartedSaveStays, "Cannot start the unpack script \"{1}\". {2}. The save stays in \"{3}\"."},
    TextEntry{ScriptDidNotEnd, "The unpack script \"{1}\" did not end within {2} seconds"},
    TextEntry{ScriptDidNotEndSaveStays,
              "The unpack script \"{1}\" did not end within {2} seconds. The save stays in \"{3}\"."},
    TextEntry{UnpackDataDamaged,
              "Cannot unpack the save \"{1}\": its data is damaged or cut short ({2}). The save stays in \"{1}\"."},
    TextEntry{UnpackCannotRead, "Cannot unpack the save \"{1}\": it cannot be read ({2}). The save stays in \"{1}\"."},
    TextEntry{UnpackCannotWrite,
              "Cannot unpack the save \"{1}\": the unpacked data cannot be written to \"{2}\" ({3}); the disk may be "
              "full. The save stays in \"{1}\"."},
    TextEntry{UnpackCannotMakeScratch,
              "Cannot unpack the save \"{1}\": the work file \"{2}\" cannot be made ({3}). The save stays in "
              "\"{1}\"."},
    TextEntry{UnpackCannotRename,
              "Cannot unpack the save \"{1}\": the unpacked data in \"{2}\" cannot be renamed to \"{3}\" ({4}). The "
              "save stays in \"{1}\"."},
    TextEntry{UnpackCompanionMissing,
              "Cannot unpack the save \"{1}\": the gzip companion \"{2}\" is missing; a security program may have "
              "removed it. The save stays in \"{1}\"."},
    TextEntry{UnpackScriptStatus,
              "Cannot unpack the save \"{1}\": the unpack script \"{2}\" ended with status {3}. The save stays in "
              "\"{1}\"."},
    TextEntry{UnpackCauseCompanionStatus, "gzip.exe ended with status {1}"},
    TextEntry{UnpackCauseScratchHeld, "another program holds it, or the folder is read-only or the disk full"},
    TextEntry{UnpackCauseUnpackedHeld, "another program held it for {1} seconds"},

    TextEntry{SystemErrorCode, "System error code {1}"},
    TextEntry{ScriptOutsideFolder, "The script {1} does not lie in its working folder {2}"},
    TextEntry{ScriptNoInterpreter, "The script {1} cannot be started by the system's cmd.exe"},
    TextEntry{ScriptNetworkFolder,
              "The system's cmd.exe runs no script in a network folder such as {1}; keep the save file on a local "
              "drive or a drive letter mapped to the network folder"},

    TextEntry{RegisterMainWindowFailed, "Cannot register the main window: {1}"},
    TextEntry{CreateMainWindowFailed, "Cannot create the main window: {1}"},
    TextEntry{CreateControlFailed, "Cannot create the control {1}: {2}"},
    TextEntry{TaskbarMessageBlocked,
              "Cannot let the \"TaskbarCreated\" message through to the program's window: {1}"},
    TextEntry{SecondStartMessageBlocked, "Cannot let the second start's message through to the program's window: {1}"},
    TextEntry{MeasureFontFailed, "Cannot measure the window's font: {1}"},
    TextEntry{CreateFontFailed, "Cannot create the font \"{1}\": {2}"},
    TextEntry{RegisterApplicationWindowFailed, "Cannot register the application window: {1}"},
    TextEntry{CreateApplicationWindowFailed, "Cannot create the application window: {1}"},
    TextEntry{ProgramFileNotFound, "Cannot find the program's own file: {1}"},
    TextEntry{SingleCopyUnknown, "Cannot tell whether Morvasket is running already: {1}"},
    TextEntry{RunningCopyNotAsked, "Morvasket is running already, and its window cannot be asked to show itself: {1}"},
    TextEntry{RunningCopyNoWindow, "Morvasket is running already, but its window did not appear within {1} seconds"},
    TextEntry{UnknownError, "Unknown error"},

    TextEntry{UnknownSwitch,
              "Unknown switch {1}: Morvasket starts without it. The switches it knows are /capture (capture on as "
              "soon as the window is up) and /tray (start hidden in the tray), each with / or - in front, in any "
              "letter case"},
    TextEntry{UnknownSwitches,
              "Unknown switches {1}: Morvasket starts without them. The switches it knows are /capture (capture on "
              "as soon as the window is up) and /tray (start hidden in the tray), each with / or - in front, in any "
              "letter case"},
    TextEntry{QuotedSwitch, "\"{1}\""},
    TextEntry{TrayMenuShow, "S&how Morvasket"},
    TextEntry{TrayMenuStartCapture, "&Start capture"},
    TextEntry{TrayMenuStopCapture, "Sto&p capture"},
    TextEntry{TrayMenuStartWithWindows, "Start with &Windows"},
    TextEntry{TrayMenuExit, "E&xit"},
    TextEntry{TrayMenuFailed, "Cannot show the tray icon's menu: {1}"},
    TextEntry{RunValueNotWritten,
              "Cannot write the value \"{1}\" in {2}, so Morvasket will not start with Windows: {3}"},
    TextEntry{RunValueNotRemoved,
              "Cannot remove the value \"{1}\" from {2}, so Morvasket still starts with Windows: {3}"},

    TextEntry{WatchStoredLine, "{1}  {2}"},
    TextEntry{WatchMessageLine, "morvasket-watch: {1}"},
    TextEntry{WatchUsage, "Usage: morvasket-watch [OPTION]... SAVE_FILE [-- GAME_COMMAND [ARG]...]\n"
              "       morvasket-watch --find [FOLDER]...\n"
              "Try 'morvasket-watch --help' for more information.\n"},
    TextEntry{WatchVersion, "morvasket-watch {1}\n"
              "Keeps every save that Heroes of Might and Magic III writes over one file.\n"
              "MIT licence. Copyright (c) 2026 The Morvasket developers.\n"},
    TextEntry{WatchHelp, kEnglishHelp},
    TextEntry{WatchCommandLineRefused, "the command line is refused: {1}"},
    TextEntry{WatchCannotUseSaveFile, "cannot use SAVE_FILE \'{1}\': {2}"},
    TextEntry{WatchSaveFolderMissing, "the folder of SAVE_FILE does not exist: \'{1}\'"},
    TextEntry{WatchSaveFileIsFolder, "SAVE_FILE \'{1}\' is a folder, not a save file"},
    TextEntry{WatchWithoutCapture, "starting the game without capture"},
    TextEntry{WatchAgeSeconds, "{1} s ago"},
    TextEntry{WatchAgeMinutes, "{1} min ago"},
    TextEntry{WatchAgeHours, "{1} h ago"},
    TextEntry{WatchAgeDays, "{1} days ago"},
    TextEntry{WatchNoSuchFolder, "cannot search \'{1}\': no such folder"},
    TextEntry{WatchSearching, "searching {1}"},
    TextEntry{WatchSkippedFolder, "skipped the folder {1}: {2}"},
    TextEntry{WatchSkippedFile, "skipped the file {1}: {2}"},
    TextEntry{WatchNotValidFile, "not valid {1} (line {2}, column {3})"},
    TextEntry{WatchNotValidFileNoPlace, "not valid {1}"},
    TextEntry{WatchNoSaves, "no save files found"},
    TextEntry{WatchNoSavesInUsualPlaces, "no save files found in the usual places; name the folder to search after --find"},
    TextEntry{WatchNoLog, "no log is kept: neither XDG_STATE_HOME nor a home folder is known"},
    TextEntry{WatchLogFolderFailed, "cannot make the folder \"{1}\" of the log"},
    TextEntry{WatchLogOpenFailed, "cannot open the log \"{1}\""},
    TextEntry{WatchLogMoveFailed, "cannot move the log \"{1}\" to \"{2}\""},
    TextEntry{WatchLogWriteFailed, "cannot write to the log \"{1}\""},
    TextEntry{WatchLogGoesWithout, "{1}: {2}; capture goes on, and the next line tries the log again"},
    TextEntry{WatchLogStored, "stored \"{1}\""},
    TextEntry{WatchInvalidValue, "invalid value \'{1}\' for {2}"},
    TextEntry{WatchSaveFileEmpty, "SAVE_FILE is empty"},
    TextEntry{WatchUnexpectedArgument, "unexpected argument \'{1}\' (a game command goes after \"--\")"},
    TextEntry{WatchRequiresArgument, "option \'{1}\' requires an argument"},
    TextEntry{WatchNoArgumentAllowed, "option \'{1}\' doesn\'t allow an argument"},
    TextEntry{WatchLogFileEmpty, "the log\'s FILE is empty"},
    TextEntry{WatchUnrecognizedOption, "unrecognized option \'{1}\'"},
    TextEntry{WatchInvalidOption, "invalid option -- \'{1}\'"},
    TextEntry{WatchPrefixCannotHold, "the prefix cannot hold \'{1}\': stored names must be names that Windows files can have"},
    TextEntry{WatchFindTakesFolders, "--find takes only folders (and --verbose)"},
    TextEntry{WatchMissingSaveFile, "missing SAVE_FILE"},
    TextEntry{WatchMissingGameCommand, "missing GAME_COMMAND after \"--\""},
    TextEntry{WatchSaveFileNamesFolder, "SAVE_FILE \'{1}\' names a folder, not a file"},
    TextEntry{WatchSaveFileIsWorkFile, "SAVE_FILE \'{1}\' has the name of a work file of the capture"},
    TextEntry{WatchNoticeStopped, "Morvasket stopped keeping the game\'s saves"},
    TextEntry{WatchNoticeCannotStartGame, "Morvasket cannot start the game"},
    TextEntry{WatchNoticeCannotKeep, "Morvasket cannot keep the game\'s saves"},
    TextEntry{WatchNoticeNotStored, "Morvasket did not store a save"},
    TextEntry{WatchEndedByError, "capture ended: an error stopped it (see above)"},
    TextEntry{WatchEndedBySignal, "capture ended: stopped by {1}"},
    TextEntry{WatchEndedNotStarted, "capture ended: capture could not start"},
    TextEntry{WatchEndedGameNotStarted, "capture ended: the game could not be started"},
    TextEntry{WatchEndedSaveNotStored, "capture ended: a save was not stored (see above)"},
    TextEntry{WatchEndedGameStatus, "capture ended: the game ended with status {1}"},
    TextEntry{WatchEndedGameStatusAndLeft, "capture ended: the game ended with status {1}, and the processes it left running have ended"},
    TextEntry{WatchPassingToGame, "passing {1} on to the game"},
    TextEntry{WatchPassingToLeft, "passing {1} on to the processes the game left running"},
    TextEntry{WatchStoppingAfterSave, "stopping once the save in hand is stored"},
    TextEntry{WatchNoSubreaper, "cannot take on the processes the game leaves running: {1}; the watch ends with the game itself"},
    TextEntry{WatchWatching, "watching \"{1}\"; stored saves begin with \"{2} \""},
    TextEntry{WatchWatchingUnpacked, "watching \"{1}\"; stored saves begin with \"{2} \", unpacked"},
    TextEntry{WatchGameEnded, "the game ended with status {1}"},
    TextEntry{WatchFolderNotLocked, "the folder \"{1}\" cannot be locked ({2}); a second watcher of it would not be noticed"},
    TextEntry{WatchChangesUntold, "changes in the folder \"{1}\" go untold ({2}): the save file is looked at every {3} seconds instead"},
    TextEntry{WatchChangesMayGoUntold, "the folder \"{1}\" is on a {2} file system, which may leave changes untold: the save file is also looked at every {3} seconds"},
    TextEntry{WatchCauseWatchEnded, "the folder was moved away or removed, or its file system unmounted"},
    TextEntry{WatchChangesToldAgain, "changes in the folder \"{1}\" are told again: the save file is looked at as soon as it changes"},
    TextEntry{WatchFolderReplaced, "the folder \"{1}\" was replaced by another at its path: the new one is watched and locked"},
    TextEntry{WatchStartsAfresh, "capture starts afresh"},
    TextEntry{WatchWatchingOn, "watching on while the processes the game started run"},
    TextEntry{WatchStarted, "morvasket-watch {1} started: watching \"{2}\"; stored saves begin with \"{3} \""},
    TextEntry{WatchStartedUnpacked, "morvasket-watch {1} started: watching \"{2}\"; stored saves begin with \"{3} \", unpacked"},
    TextEntry{WatchStartedWithoutCapture, "morvasket-watch {1} started without capture"},
    TextEntry{WatchStartedGame, "morvasket-watch {1} started: watching \"{2}\"; stored saves begin with \"{3} \"; the game: {4}"},
    TextEntry{WatchStartedUnpackedGame, "morvasket-watch {1} started: watching \"{2}\"; stored saves begin with \"{3} \", unpacked; the game: {4}"},
    TextEntry{WatchStartedWithoutCaptureGame, "morvasket-watch {1} started without capture; the game: {2}"},
    TextEntry{WatchCannotLockFolder, "cannot lock the folder \"{1}\": {2}"},
    TextEntry{WatchFolderWatchedBy, "the folder \"{1}\" is watched already by process {2}"},
    TextEntry{WatchFolderWatchedByAnother, "the folder \"{1}\" is watched already by another process"},
    TextEntry{WatchNoGameCommand, "no game command"},
    TextEntry{WatchCauseNotRegularFile, "Not a regular file"},
    TextEntry{WatchCauseLockedByAnother, "The file is locked by another process"},
    TextEntry{WatchCauseNoScripts, "Scripts are not run on this system"},
    TextEntry{WatchCauseOpenForWriting, "Process {1} has it open for writing"},
    TextEntry{WatchCauseOpenByOther, "Process {1} has it open"},
    TextEntry{WatchSetAside, "the unstored save \"{1}\" that an earlier capture left is kept as \"{2}\""},
    TextEntry{WatchFlatpakCopyFirst,
              "Flatpak Steam runs launch options in its sandbox, which sees only its own folder. Copy the program "
              "there once (and again after each update):"},
    TextEntry{WatchFlatpakNoProgram,
              "no launch line: the path of this program cannot be told, so it cannot be copied where Flatpak "
              "Steam's sandbox sees it"},
    TextEntry{WatchLineKeepsEveryGameType, "this one line keeps the autosaves of every game type in this folder"},
    TextEntry{WatchNoLaunchLineBreak,
              "no launch line: the path holds a line break, which launch options cannot hold; rename the folder"},
    TextEntry{WatchCannotStartGame, "Cannot start the game \"{1}\": {2}"},
};

// Being constexpr, the table is built by the compiler: no start-up work is done, and a step of
// ById that is not a constant expression stops the build instead of failing at run time. The views
// in it can point only at storage that lasts for the whole run, here the literals of the rows and
// kEnglishHelp. The type that ById returns matters although auto hides it: EnglishTexts binds a
// reference to this object, and with another type that merely converts to the array it would refer
// to a temporary.
constexpr auto kTable = ById(kEntries);

}  // namespace

// Gives a reference to the one constant table, with no copy made, so a caller may keep the
// reference, or a view taken from it, for the whole run. The table is ready before any code runs,
// so the initializer of another static object may call this too, and so may several threads at
// once, since nothing ever writes to it. The array has kTextCount places, so a valid index is
// below that.
const std::array<std::string_view, kTextCount>& EnglishTexts() { return kTable; }

// Hands out the rows as written, each id still beside its text and in the order of the list, where
// EnglishTexts gives the texts alone. A row that stood twice in the list would be met twice here.
// Pointer and count are used because the array's length is part of its type and is known only in
// this file, so a caller need not be changed when a row is added.
const TextEntry* EnglishEntries(std::size_t& count) {
    // Only an output: whatever the caller had in it is overwritten. It is the number of rows,
    // taken from the array itself, and so it follows the list without a constant to keep in step;
    // it need not be read as kTextCount, which sizes the other table.
    count = kEntries.size();
    // Points at the first row of a static array, so it is never null, stays valid for the whole
    // run and is not the caller's to free. No closing row marks the end: a caller must stop by the
    // count, with the last row at count - 1.
    return kEntries.data();
}

}  // namespace morvasket
