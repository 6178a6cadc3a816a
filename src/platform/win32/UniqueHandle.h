// One move-only owner for every kind of Win32 handle: the close function and
// the empty value are its parameters, as in WIL's unique_any. Aliases below
// name the owners the program uses.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace morvasket::win32 {

// `EmptyBits` is the empty value as an integer: INVALID_HANDLE_VALUE, the
// empty file and find handle, is a cast and so no constant a template takes.
template <typename T, auto Close, std::intptr_t EmptyBits = 0>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(T value) : value_(value) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Empty(); }

    // Closes what it holds and hands out the address for a new value.
    T* put() {
        reset();
        return &value_;
    }

    T release() { return std::exchange(value_, Empty()); }

    void reset(T value = Empty()) {
        const T old = std::exchange(value_, value);
        if (old != Empty()) {
            Close(old);
        }
    }

private:
    static T Empty() { return reinterpret_cast<T>(EmptyBits); }

    T value_ = Empty();
};

namespace detail {
inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseFind(HANDLE h) { ::FindClose(h); }
inline void CloseChangeNotification(HANDLE h) { ::FindCloseChangeNotification(h); }
inline void CloseKey(HKEY k) { ::RegCloseKey(k); }
inline void DestroyIconHandle(HICON i) { ::DestroyIcon(i); }
template <typename Gdi>
inline void DeleteGdiObject(Gdi object) { ::DeleteObject(object); }
inline void DestroyWindowHandle(HWND w) { ::DestroyWindow(w); }
inline void DestroyMenuHandle(HMENU m) { ::DestroyMenu(m); }
}  // namespace detail

inline constexpr std::intptr_t kInvalidHandleBits = -1;  // INVALID_HANDLE_VALUE

using UniqueFile = UniqueHandle<HANDLE, detail::CloseKernelHandle, kInvalidHandleBits>;  // CreateFile
using UniqueFind = UniqueHandle<HANDLE, detail::CloseFind, kInvalidHandleBits>;          // FindFirstFile
using UniqueChangeNotification =
    UniqueHandle<HANDLE, detail::CloseChangeNotification, kInvalidHandleBits>;  // FindFirstChangeNotification
using UniqueKernelHandle = UniqueHandle<HANDLE, detail::CloseKernelHandle>;  // process, thread, mutex: null when empty
using UniqueKey = UniqueHandle<HKEY, detail::CloseKey>;
using UniqueIcon = UniqueHandle<HICON, detail::DestroyIconHandle>;
using UniqueFont = UniqueHandle<HFONT, detail::DeleteGdiObject<HFONT>>;
using UniqueRegion = UniqueHandle<HRGN, detail::DeleteGdiObject<HRGN>>;
using UniqueWindow = UniqueHandle<HWND, detail::DestroyWindowHandle>;
using UniqueMenu = UniqueHandle<HMENU, detail::DestroyMenuHandle>;

}  // namespace morvasket::win32
