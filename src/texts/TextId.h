// The names of the program's texts, one for each text it shows.
#pragma once

#include <cstddef>

namespace morvasket {

enum class TextId : std::size_t {
    // The window.
    Form1Caption,
    GameVersionLabel,
    EditionTE,
    EditionSoD,
    UnpackSavesBox,
    SourceFileLabel,
    BrowseButton,
    PrefixLabel,
    StartButton,
    StopButton,
    LastSaveGroup,
    NoInfo,
    Condition,
    // The status line.
    StatusWaiting,
    StatusUnpacking,
    StatusSearchingPlayer,
    StatusSearchingDate,
    StatusSaving,
    // The application titles.
    EntryTitle,
    SetUpTrayTitle,
    StoredSaveTitle,
    HaltedTitle,
    // Files, registry and the code page.
    FileOpenFailed,
    RegistryInvalidType,
    RegistryGetFailed,
    RegistrySetFailed,
    LostChosenFile,
    LostRememberedFile,
    LostProgramFile,
    ChosenFolderMissing,
    VirtualStoreTwin,
    // The checks at Start.
    RefuseNetworkFolder,
    RefuseMissingFolder,
    RefuseForbiddenCharacter,
    RefuseLongPrefix,
    RefuseLongPath,
    RefuseMissingCompanion,
    // The capture cycle and the unpack.
    SourceIsWorkFile,
    MoveSourceFailed,
    SetAsideFailed,
    SetAsideNamesTaken,
    DeleteStillThere,
    DeleteFailed,
    StoreFailed,
    StoreOverWorkFile,
    WriteToDiskFailed,
    UnpackedTooLarge,
    SizeMiB,
    SizeBytes,
    ScriptNotStarted,
    ScriptNotStartedSaveStays,
    ScriptDidNotEnd,
    ScriptDidNotEndSaveStays,
    // The Windows layer.
    SystemErrorCode,
    ScriptOutsideFolder,
    ScriptNoInterpreter,
    ScriptNetworkFolder,
    // The window shell.
    RegisterMainWindowFailed,
    CreateMainWindowFailed,
    CreateControlFailed,
    TaskbarMessageBlocked,
    SecondStartMessageBlocked,
    MeasureFontFailed,
    CreateFontFailed,
    RegisterApplicationWindowFailed,
    CreateApplicationWindowFailed,
    ProgramFileNotFound,
    SingleCopyUnknown,
    RunningCopyNotAsked,
    RunningCopyNoWindow,
    UnknownError,

    Count
};

inline constexpr std::size_t kTextCount = static_cast<std::size_t>(TextId::Count);

}  // namespace morvasket
