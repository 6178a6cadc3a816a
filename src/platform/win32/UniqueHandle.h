// One move-only owner for every kind of Win32 handle: the close function and
// the empty value are its parameters, as in WIL's unique_any. Aliases below
// name the owners the program uses.
#pragma once

#include <windows.h>

#include <utility>

namespace morvasket::win32 {

template <typename T, auto Close, T Empty = T{}>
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
    explicit operator bool() const { return value_ != Empty; }

    // Closes what it holds and hands out the address for a new value.
    T* put() {
        reset();
        return &value_;
    }

    T release() { return std::exchange(value_, Empty); }

    void reset(T value = Empty) {
        const T old = std::exchange(value_, value);
        if (old != Empty) {
            Close(old);
        }
    }

private:
    T value_ = Empty;
};

namespace detail {
inline void CloseFileHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseFind(HANDLE h) { ::FindClose(h); }
inline void CloseKey(HKEY k) { ::RegCloseKey(k); }
inline void DestroyIconHandle(HICON i) { ::DestroyIcon(i); }
inline void DeleteGdiObject(HFONT f) { ::DeleteObject(f); }
inline void DestroyWindowHandle(HWND w) { ::DestroyWindow(w); }
inline void DeleteBrush(HBRUSH b) { ::DeleteObject(b); }
}  // namespace detail

// File handles use INVALID_HANDLE_VALUE for "none"; it is not a constant
// expression, so they get their own small owner.
class UniqueFile {
public:
    UniqueFile() = default;
    explicit UniqueFile(HANDLE h) : h_(h) {}
    ~UniqueFile() { reset(); }
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;
    UniqueFile(UniqueFile&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
    UniqueFile& operator=(UniqueFile&& o) noexcept {
        if (this != &o) reset(std::exchange(o.h_, INVALID_HANDLE_VALUE));
        return *this;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        const HANDLE old = std::exchange(h_, h);
        if (old != INVALID_HANDLE_VALUE) ::CloseHandle(old);
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// FindFirstFile handles, also INVALID_HANDLE_VALUE when empty.
class UniqueFind {
public:
    explicit UniqueFind(HANDLE h) : h_(h) {}
    ~UniqueFind() {
        if (h_ != INVALID_HANDLE_VALUE) ::FindClose(h_);
    }
    UniqueFind(const UniqueFind&) = delete;
    UniqueFind& operator=(const UniqueFind&) = delete;
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

using UniqueProcess = UniqueHandle<HANDLE, detail::CloseKernelHandle>;  // process, thread, event: null when empty
using UniqueMutex = UniqueHandle<HANDLE, detail::CloseKernelHandle>;
using UniqueKey = UniqueHandle<HKEY, detail::CloseKey>;
using UniqueIcon = UniqueHandle<HICON, detail::DestroyIconHandle>;
using UniqueFont = UniqueHandle<HFONT, detail::DeleteGdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, detail::DeleteBrush>;
using UniqueWindow = UniqueHandle<HWND, detail::DestroyWindowHandle>;

}  // namespace morvasket::win32
