// A fresh folder for one test, benchmark or fuzzing process, unique per process and object,
// removed with everything in it afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

class ScratchFolder
{
public:
    explicit ScratchFolder(std::string_view name)
    {
        static std::atomic<int> s_counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 (std::string(name) + "_" + std::to_string(::getpid()) + "_" +
                  std::to_string(s_counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // Tests may leave read-only entries behind; remove_all needs them writable.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    bool Ready() const
    {
        std::error_code ignored;
        return std::filesystem::is_directory(m_path, ignored);
    }
    std::string operator/(std::string_view relative) const { return (m_path / relative).string(); }

    // Writes `bytes` exactly, creating the folders on the way.
    std::string Write(std::string_view relative, std::string_view bytes) const
    {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    std::string MakeFolder(std::string_view relative) const
    {
        std::filesystem::create_directories(m_path / relative);
        return (m_path / relative).string();
    }

private:
    std::filesystem::path m_path;
};
