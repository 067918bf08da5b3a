// The whole load of a package as msiexec makes it on the file that /i names: its tables read
// through the database library, its summary, and the check of what it holds that runs before
// anything is changed, which reads its conditions, formatted texts and folders. A loaded
// package holds whole rows, each found by its key. Half the mutations change one stream of the
// compound file and write it again, so the tables beneath change while the file stays whole.
#include "FuzzScratch.h"
#include "FuzzTables.h"
#include "installer/InstallerPackage.h"
#include "installer/InstallerUi.h"
#include "installer/Session.h"
#include "installer/SupportCheck.h"
#include "msipackage/CompoundFile.h"
#include "msipackage/CompoundFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// The largest growth of one stream in one mutation.
constexpr std::size_t kStreamGrowth = 256;

std::size_t MutateOneStream(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                            unsigned seed)
{
    auto file = msitransform::CompoundFile::Parse(std::string(reinterpret_cast<char*>(data), size));
    if (!file || file.Value().StreamNames().empty()) {
        return 0;
    }
    const std::vector<std::u16string> names = file.Value().StreamNames();
    const std::size_t chosen = std::minstd_rand(seed)() % names.size();
    msitransform::CompoundFileWriter writer(file.Value().RootClassId());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto stream = file.Value().ReadStream(names[i]);
        if (!stream) {
            return 0;
        }
        std::string bytes = stream.Take();
        if (i == chosen) {
            const std::size_t length = bytes.size();
            bytes.resize(length + kStreamGrowth);
            bytes.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(bytes.data()), length,
                                          bytes.size()));
        }
        writer.AddStream(names[i], std::move(bytes));
    }
    auto written = writer.Write();
    if (!written || written.Value().size() > maxSize) {
        return 0;
    }
    std::memcpy(data, written.Value().data(), written.Value().size());
    return written.Value().size();
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed)
{
    if (seed % 2 == 0) {
        if (const std::size_t mutated = MutateOneStream(data, size, maxSize, seed / 2)) {
            return mutated;
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

namespace {

// The database library leaves the file of each database it opened open when it frees the
// database (a descriptor per open, which msiexec's few opens can afford): closed here, or a
// long run runs out of descriptors.
void CloseLeftOpen(const std::string& path)
{
    std::vector<int> left;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path) {
            left.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    for (const int fd : left) {
        ::close(fd);
    }
}

void Load(const std::string& path)
{
    auto package = installer::InstallerPackage::Open(path);
    if (!package) {
        if (package.Error().empty()) {
            FuzzFailure("a refusal without a reason");
        }
        return;
    }
    CheckRows(package.Value().Database());
    installer::QuietUi ui;
    installer::Session session(package.Take(), {}, installer::RunMode::Install, ui);
    if (!installer::FindUnsupported(session).empty()) {
        session.ErrorText(installer::kErrorInstallationFailed, {"1708", "the reason"});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzScratch scratch("fuzz_package");
    const std::string path = scratch.Write("Install.dat", data, size);
    Load(path);
    CloseLeftOpen(path);
    return 0;
}
