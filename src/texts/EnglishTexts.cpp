// The English table: the program's own texts.
#include "texts/TextTables.h"

namespace morvasket {
namespace {

using enum TextId;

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

    TextEntry{StatusWaiting, "waiting for 5 sec...  "},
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
    TextEntry{RefuseLongPath,
              "Cannot start capture: the path of the save file \"{1}\" is so long that a save stored beside it could "
              "have a longer name or path than the system allows. Choose a save file in a folder with a shorter "
              "path, then start the capture again."},
    TextEntry{RefuseMissingCompanion,
              "Cannot start capture: \"{1}\" is missing. Morvasket unpacks the saves with its companions asc2exe.tmp "
              "and asc2bat.tmp, which must stay beside the program: put them back from the zip, then start the "
              "capture again."},

    TextEntry{SourceIsWorkFile,
              "The source file \"{1}\" has the name of a work file of the capture and is left untouched. Choose a "
              "save file of another name"},
    TextEntry{MoveSourceFailed, "Cannot move the source file \"{1}\" to \"{2}\". {3}. The save stays in \"{1}\"."},
    TextEntry{SetAsideFailed, "Cannot set aside the unstored save \"{1}\" as \"{2}\". {3}"},
    TextEntry{SetAsideNamesTaken, "Cannot set aside the unstored save \"{1}\": every name up to \"{2}\" is taken"},
    TextEntry{DeleteStillThere, "Cannot delete \"{1}\". It is still there after {2} seconds"},
    TextEntry{DeleteFailed, "Cannot delete \"{1}\". {2}"},
    TextEntry{StoreFailed, "Cannot store the save as \"{1}\". {2}. The save stays in \"{3}\"."},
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
};

constexpr auto kTable = ById(kEntries);

}  // namespace

const std::array<std::string_view, kTextCount>& EnglishTexts() { return kTable; }

const TextEntry* EnglishEntries(std::size_t& count) {
    count = kEntries.size();
    return kEntries.data();
}

}  // namespace morvasket
