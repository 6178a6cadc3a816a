// One reader for both forms of a window's text: the length first, then the
// text; the length asked is an upper bound, so the text is cut to what came.
#include "shell/WindowText.h"

namespace morvasket::shell {
namespace {

template <typename Char, typename LengthFn, typename TextFn>
std::basic_string<Char> ReadWindowText(HWND window, LengthFn length, TextFn text) {
    const int size = length(window);
    std::basic_string<Char> result(static_cast<std::size_t>(size > 0 ? size : 0) + 1, Char{});
    const int copied = text(window, result.data(), static_cast<int>(result.size()));
    result.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return result;
}

}  // namespace

std::string WindowText(HWND window) { return ReadWindowText<char>(window, ::GetWindowTextLengthA, ::GetWindowTextA); }

std::wstring WindowTextW(HWND window) {
    return ReadWindowText<wchar_t>(window, ::GetWindowTextLengthW, ::GetWindowTextW);
}

}  // namespace morvasket::shell
