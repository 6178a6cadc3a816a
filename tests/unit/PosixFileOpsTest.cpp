// The Linux file operations of the capture on real files in a temporary
// folder: the rename that never replaces, by each of its methods; the
// replacing rename; the existence test; the exclusive open; symbolic links,
// told and never followed; the name's limit of a folder.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/posix/PosixFileOpener.h"
#include "platform/posix/PosixPathText.h"
#include "platform/posix/PosixSystemOps.h"
#include "support/ErrorMessageOf.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;
using Method = PosixSystemOps::NoReplaceMethod;

// Runs the Linux file, open and path-text classes against real files and compares both the
// reported outcome and what is left on disk. TempFolder gives a test a folder of its own and
// removes it at the end, Put and Content write and read whole files in it, and EntriesIn shows
// leftovers. The rename that never replaces is a parameterized suite, so the same three tests run
// once for each of its three methods. Error texts are compared word for word, so a changed message
// has to be changed here as well.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp needs a name ending in six X and overwrites them in place, so the pattern has to
        // be a changeable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "morvasket-posix.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The error_code form of remove_all reports a failure without throwing, since an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Gives a string, not a path, so that it can be joined into expected messages: / binds tighter
    // than +, so the path is complete before the text around it is added.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void Put(const std::string& path, const std::string& content) {
    // The stream is a temporary that closes at the end of this statement, so the bytes can be read
    // from the next line on. A file already there is emptied first.
    std::ofstream(path, std::ios::binary) << content;
}

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so comparing with a known content
    // also fails when the file is gone.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t EntriesIn(const fs::path& folder) {
    // Counts files, links and folders alike, without those inside subfolders; "." and ".." are not
    // listed by the iterator.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class NoReplaceRename : public ::testing::TestWithParam<Method> {
protected:
    // googletest builds a new fixture for each test and method, so every run starts with an empty
    // folder and the counts of entries below can be exact.
    TempFolder folder;
    PosixSystemOps system{GetParam()};
};

TEST_P(NoReplaceRename, MovesTheFileToAFreeName) {
    Put(folder / "temp.gz", "save");
    const FileOpResult result = system.RenameFile(folder / "temp.gz", folder / "Morvasket unstored save 1.GM1");
    ASSERT_TRUE(result.Succeeded()) << result.systemText;
    EXPECT_FALSE(fs::exists(folder / "temp.gz"));
    EXPECT_EQ(Content(folder / "Morvasket unstored save 1.GM1"), "save");
    // One entry shows that the old name is gone and that no helper file stayed behind, whichever
    // method made the move.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST_P(NoReplaceRename, NeverReplacesATakenName) {
    Put(folder / "temp.gz", "new save");
    Put(folder / "taken.GM1", "older save");
    const FileOpResult result = system.RenameFile(folder / "temp.gz", folder / "taken.GM1");
    // A taken name has an outcome of its own, apart from Failed, so a caller can tell it from
    // other errors without reading the text.
    EXPECT_EQ(result.outcome, FileOpResult::Outcome::TargetExists);
    EXPECT_FALSE(result.systemText.empty());
    EXPECT_EQ(Content(folder / "temp.gz"), "new save");
    EXPECT_EQ(Content(folder / "taken.GM1"), "older save");
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);
}

TEST_P(NoReplaceRename, AMissingSourceFailsAndLeavesNothingBehind) {
    const FileOpResult result = system.RenameFile(folder / "temp.gz", folder / "target.GM1");
    EXPECT_EQ(result.outcome, FileOpResult::Outcome::Failed);
    EXPECT_EQ(result.systemText, "No such file or directory");
    // A method that puts something at the target before it moves the source must take it away
    // again when the source turns out to be missing.
    EXPECT_EQ(EntriesIn(folder.Path()), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachMethod, NoReplaceRename,
                         ::testing::Values(Method::KernelFlag, Method::HardLink, Method::Placeholder),
                         [](const ::testing::TestParamInfo<Method>& info) {
                             // The returned text becomes the end of the test's name, as in
                             // EachMethod/NoReplaceRename.NeverReplacesATakenName/HardLink.
                             // googletest wants these names unique, so a further method needs a
                             // case of its own and must not fall into the default.
                             switch (info.param) {
                             case Method::KernelFlag:
                                 return "KernelFlag";
                             case Method::HardLink:
                                 return "HardLink";
                             default:
                                 return "Placeholder";
                             }
                         });

TEST(PosixSystemOps, ReplacingRenameTakesThePlaceOfTheOlderFile) {
    TempFolder folder;
    PosixSystemOps system;
    Put(folder / "temp.gz", "new");
    Put(folder / "Game 321.GM1", "old");
    ASSERT_TRUE(system.RenameReplacing(folder / "temp.gz", folder / "Game 321.GM1").Succeeded());
    EXPECT_EQ(Content(folder / "Game 321.GM1"), "new");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    // The first rename used up temp.gz, so this one has no source. It must fail before it touches
    // the target, which still holds "new" afterwards.
    const FileOpResult missing = system.RenameReplacing(folder / "temp.gz", folder / "Game 321.GM1");
    EXPECT_EQ(missing.outcome, FileOpResult::Outcome::Failed);
    EXPECT_EQ(Content(folder / "Game 321.GM1"), "new");
}

// A file cannot be renamed over a folder: Linux answers EISDIR, and the source must still be under
// its old name with its content, since it may be the only copy of the save.
TEST(PosixSystemOps, ReplacingRenameOntoAFolderFailsAndKeepsTheSave) {
    TempFolder folder;
    PosixSystemOps system;
    Put(folder / "temp.gz", "save");
    fs::create_directory(folder / "Game 321.GM1");
    const FileOpResult result = system.RenameReplacing(folder / "temp.gz", folder / "Game 321.GM1");
    EXPECT_EQ(result.outcome, FileOpResult::Outcome::Failed);
    EXPECT_EQ(result.systemText, "Is a directory");
    EXPECT_EQ(Content(folder / "temp.gz"), "save");
}

TEST(PosixSystemOps, FileExistsOnlyForAFile) {
    TempFolder folder;
    PosixSystemOps system;
    Put(folder / "save.GM1", "x");
    fs::create_directory(folder / "folder.GM1");
    ::mkfifo((folder / "pipe.GM1").c_str(), 0600);
    // Of four names, three of which exist, the regular file alone counts. A missing name and an
    // empty path give false and no error.
    EXPECT_TRUE(system.FileExists(folder / "save.GM1"));
    EXPECT_FALSE(system.FileExists(folder / "folder.GM1"));
    EXPECT_FALSE(system.FileExists(folder / "pipe.GM1"));
    EXPECT_FALSE(system.FileExists(folder / "missing.GM1"));
    EXPECT_FALSE(system.FileExists(""));
    // "*" and "?" are plain characters of a name on Linux.
    Put(folder / "a*?.GM1", "x");
    EXPECT_TRUE(system.FileExists(folder / "a*?.GM1"));
}

TEST(PosixSystemOps, RemoveReportsAMissingFile) {
    TempFolder folder;
    PosixSystemOps system;
    Put(folder / "temp.gm", "x");
    EXPECT_TRUE(system.RemoveFile(folder / "temp.gm").Succeeded());
    const FileOpResult again = system.RemoveFile(folder / "temp.gm");
    EXPECT_EQ(again.outcome, FileOpResult::Outcome::Failed);
    EXPECT_EQ(again.systemText, "No such file or directory");
}

// The private file a link in a work file's place points to is neither read
// nor written through: the open and the flush refuse the link.
TEST(PosixSystemOps, SymbolicLinksAreToldAndNeverFollowed) {
    TempFolder folder;
    // The link targets lie in a second folder, so that nothing done inside the first one can reach
    // them except through a link.
    TempFolder elsewhere;
    PosixSystemOps system;
    PosixFileOpener opener;
    Put(elsewhere / "secret", "private");
    ::chmod((elsewhere / "secret").c_str(), 0600);
    fs::create_symlink(elsewhere / "secret", folder / "temp.gm");
    // This link leads nowhere. A test that looked at the target would find nothing and call it
    // missing; the link itself has to be asked.
    fs::create_symlink(elsewhere / "missing", folder / "dangling.GM1");
    fs::create_directory_symlink(elsewhere.Path(), folder / "folder.GM1");
    Put(folder / "AUTOSAVE.GM1", "save");

    EXPECT_TRUE(system.IsSymbolicLink(folder / "temp.gm"));
    EXPECT_TRUE(system.IsSymbolicLink(folder / "dangling.GM1"));
    EXPECT_TRUE(system.IsSymbolicLink(folder / "folder.GM1"));
    EXPECT_FALSE(system.IsSymbolicLink(folder / "AUTOSAVE.GM1"));
    EXPECT_FALSE(system.IsSymbolicLink(folder / "missing.GM1"));
    EXPECT_FALSE(system.IsSymbolicLink(""));

    // The cause is the text of ELOOP, which Linux gives for an open with O_NOFOLLOW when the last
    // part of the path is a link, even a single one.
    EXPECT_EQ(morvasket::testing::ErrorMessageOf<FileOpenError>([&] { opener.OpenExclusive(folder / "temp.gm"); }),
              "Cannot open file \"" + folder / "temp.gm" + "\". Too many levels of symbolic links");
    const FileOpResult flush = system.FlushFile(folder / "temp.gm");
    EXPECT_EQ(flush.outcome, FileOpResult::Outcome::Failed);
    EXPECT_EQ(flush.systemText, "Too many levels of symbolic links");
    EXPECT_EQ(Content(elsewhere / "secret"), "private");
}

// The folder's own file system is asked; Linux's NAME_MAX bounds it. (That a
// smaller limit, eCryptfs's 143, binds the prefix is CaptureStartChecksTest's.)
TEST(PosixSystemOps, TheLongestNameIsTheFoldersFileSystems) {
    TempFolder folder;
    PosixSystemOps system;
    const long own = ::pathconf(folder.Path().c_str(), _PC_NAME_MAX);
    // pathconf gives -1 on an error or when there is no limit. That would turn into a huge number
    // in the cast to size_t below, so the test stops here instead.
    ASSERT_GT(own, 0);
    // The smaller of the two counts: a file system that reports 255 gives 255, one that reports
    // more is still held to NAME_MAX. The type is named for min because pathconf gives a long and
    // NAME_MAX is an int.
    EXPECT_EQ(system.LongestFileName(folder.Path().string() + "/"), static_cast<std::size_t>(std::min<long>(own, NAME_MAX)));
    EXPECT_EQ(system.LongestFileName(folder / "missing/"), static_cast<std::size_t>(NAME_MAX))
        << "a folder that cannot be asked gives Linux's own limit";
}

// The files of a folder, for the autosaves of every game type: regular files
// only, never a link or a folder, each with its time of last write.
TEST(PosixSystemOps, FilesInListsTheRegularFilesWithTheirTimes) {
    TempFolder folder;
    Put(folder / "AUTOSAVE.GM1", "one");
    Put(folder / "autosave.cgm", "two");
    fs::create_directory(folder.Path() / "AUTOSAVE.GM2");
    // The link leads to a regular file, so a listing that followed links would return three files
    // and not two.
    fs::create_symlink(folder / "AUTOSAVE.GM1", folder.Path() / "AUTOSAVE.GM3");
    // A whole hour lies between the two files, so their order in time does not depend on how
    // finely the file system stores times.
    const auto older = fs::last_write_time(folder / "AUTOSAVE.GM1") - std::chrono::hours(1);
    fs::last_write_time(folder / "autosave.cgm", older);
    PosixSystemOps system;

    auto files = system.FilesIn(folder.Path().string() + "/");

    // A folder is listed in no fixed order. Sorting by bytes puts "AUTOSAVE.GM1" first, as capital
    // A (0x41) comes before small a (0x61).
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "AUTOSAVE.GM1");
    EXPECT_EQ(files[1].name, "autosave.cgm");
    EXPECT_LT(files[1].lastWrite, files[0].lastWrite);
    // A folder that is not there gives an empty list and no exception.
    EXPECT_TRUE(system.FilesIn(folder / "gone/").empty());
}

TEST(PosixFileOpener, ReadsTheWholeFileAtAnyOffset) {
    TempFolder folder;
    Put(folder / "temp.gm", "0123456789");
    PosixFileOpener opener;
    const auto file = opener.OpenExclusive(folder / "temp.gm");
    EXPECT_EQ(file->Size(), 10u);
    char buffer[8] = {};
    // Eight bytes are asked for at offset 7 of 10, and the three that are left come back. Reading
    // at the very end, offset 10, gives 0 and is no error.
    EXPECT_EQ(file->ReadAt(7, buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file->ReadAt(10, buffer, sizeof buffer), 0u);
}

TEST(PosixFileOpener, ASecondOpenWhileTheFirstHoldsTheFileIsRefused) {
    TempFolder folder;
    Put(folder / "temp.gm", "data");
    PosixFileOpener opener;
    {
        // The returned object holds the lock until the block ends. Both opens come from this one
        // process, so the lock must work between two opens; the classic fcntl record locks would
        // not, as they never conflict within a process.
        const auto held = opener.OpenExclusive(folder / "temp.gm");
        const std::string message =
            morvasket::testing::ErrorMessageOf<FileOpenError>([&] { opener.OpenExclusive(folder / "temp.gm"); });
        EXPECT_EQ(message, "Cannot open file \"" + folder / "temp.gm" + "\". The file is locked by another process");
        // Held, not missing: the capture tries again for a while.
        try {
            // ErrorMessageOf hands back the text alone, so the open is repeated here to catch the
            // error itself and ask it InUse().
            opener.OpenExclusive(folder / "temp.gm");
            ADD_FAILURE() << "the second open succeeded";
        } catch (const FileOpenError& error) {
            EXPECT_TRUE(error.InUse());
        }
    }
    // The first object is destroyed by now and its lock gone with it, so the same file opens
    // again.
    EXPECT_NO_THROW(opener.OpenExclusive(folder / "temp.gm"));
}

TEST(PosixFileOpener, MissingFolderAndPipeGiveTheFileOpenError) {
    TempFolder folder;
    PosixFileOpener opener;
    fs::create_directory(folder / "dir");
    ::mkfifo((folder / "pipe").c_str(), 0600);
    // Each path fails for a different reason but must give the same kind of error. The pipe has no
    // writer: a plain blocking open for reading would wait for one forever, and the test would
    // hang rather than fail.
    const struct {
        std::string path;
        std::string cause;
    } cases[] = {{folder / "temp.gm", "No such file or directory"},
                 {folder / "dir", "Is a directory"},
                 {folder / "pipe", "Not a regular file"}};
    for (const auto& c : cases) {
        const std::string message = morvasket::testing::ErrorMessageOf<FileOpenError>([&] { opener.OpenExclusive(c.path); });
        EXPECT_EQ(message, "Cannot open file \"" + c.path + "\". " + c.cause);
    }
}

TEST(PosixPathText, OnlyASlashEndsAFolder) {
    const PosixPathText text;
    // A dot in a folder's name starts no extension, so "/home/me/Games.old/autosave" has none. A
    // backslash or colon is part of a name: "/a/b\c.d" splits into "/a/" and the name "b\c.d".
    // Without a slash the folder is empty, and "/" is all folder.
    const struct {
        const char* path;
        const char* folder;
        const char* extension;
    } cases[] = {{"/home/me/Games/AUTOSAVE.GM1", "/home/me/Games/", ".GM1"},
                 {"/home/me/Games.old/autosave", "/home/me/Games.old/", ""},
                 {"/odd\\name:x/save.CGM", "/odd\\name:x/", ".CGM"},
                 {"/a/b\\c.d", "/a/", ".d"},
                 {"save", "", ""},
                 {"/", "/", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(FolderPart(c.path, text), c.folder) << c.path;
        EXPECT_EQ(SourceExtension(c.path, text), c.extension) << c.path;
    }
}

}  // namespace
}  // namespace morvasket::posix
