// Move-only owners of POSIX handles: a file descriptor and a directory stream,
// closed when the owner goes away, in the manner of the Win32 owner template.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <utility>

namespace morvasket::posix {

template <typename T, auto Close, T Empty>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(T value) : value_(value) {}
    ~UniqueResource() { reset(); }

    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Empty; }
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
inline void CloseFd(int fd) { ::close(fd); }
inline void CloseDir(DIR* stream) { ::closedir(stream); }
}  // namespace detail

using UniqueFd = UniqueResource<int, detail::CloseFd, -1>;
using UniqueDir = UniqueResource<DIR*, detail::CloseDir, nullptr>;

}  // namespace morvasket::posix
