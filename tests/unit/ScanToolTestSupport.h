// Runs morvasket-scan from outside, as a player would, with its output and
// errors caught in files of a temp folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SaveScannerTestSupport.h"

namespace morvasket::testing {

// RunTool starts the tool through the shell, sends its output and errors to two files in the
// caller's folder, and reads them back into strings. A later run in the same folder overwrites
// those files but not earlier results.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps spaces and brackets from the shell; the text itself must hold no single quote.
inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// `args` reaches the shell as it stands, so callers quote each path themselves.
inline ToolRun RunTool(const TempFolder& folder, const std::string& args) {
    const std::string tool = std::string(MORVASKET_BIN_DIR) + "/morvasket-scan";
    EXPECT_TRUE(std::filesystem::exists(tool)) << tool << " is not built";
    const auto out = folder.File("tool.out");
    const auto err = folder.File("tool.err");
    const int status = std::system((Quoted(tool) + " " + args + " >" + Quoted(out) + " 2>" + Quoted(err)).c_str());
    ToolRun run;
    // std::system returns a wait status, not the exit code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

}  // namespace morvasket::testing
