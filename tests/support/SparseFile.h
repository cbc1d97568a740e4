#pragma once

// A large file that costs no disk: a hole of the given size with a few bytes set in it, so that a hash over the
// file depends on where they lie.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

struct SparseMark
{
    int64_t at;
    uint8_t byte;
};

inline bool MakeSparseFile(const std::string& path, int64_t size, const std::vector<SparseMark>& marks)
{
    const int handle = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (handle < 0)
        return false;
    bool made = ftruncate(handle, static_cast<off_t>(size)) == 0;
    for (const SparseMark& mark : marks)
        made = made && pwrite(handle, &mark.byte, 1, static_cast<off_t>(mark.at)) == 1;
    return close(handle) == 0 && made;
}

constexpr int64_t kSparseMiB = 1024 * 1024;
