// A private folder for one fuzzing process, and the fuzzed bytes written into it as a file, so
// the readers see the input as they would see it on disk.
#pragma once

#include "tests/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class FuzzScratch : public ScratchFolder
{
public:
    using ScratchFolder::ScratchFolder;

    // Writes the bytes exactly; the process stops (a finding) when it cannot, since every
    // result after it would be meaningless.
    std::string Write(std::string_view name, const void* data, std::size_t size) const
    {
        const std::string path = *this / name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::abort();
        }
        return path;
    }
};

// Stops the process with a message: libFuzzer reports the input as a finding.
[[noreturn]] inline void FuzzFailure(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
