// The file seam: every file the core reads or writes is named relative to one root folder and
// goes through Files, so tests can use an in-memory or failing version. Paths are relative,
// "/"-separated, and may not climb out of the root ("..") or be absolute: such a path is refused
// with InvalidInput. Implementations are safe to call from several threads.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace velto::base {

class Files
{
public:
    virtual ~Files() = default;
    // The whole file; NotFound when it does not exist.
    [[nodiscard]] virtual Result<std::string> read(std::string_view path) = 0;
    // Writes a temporary file next to the target, flushes it and renames it over the target,
    // creating missing folders first; readers see the old or the new content, never a mix.
    [[nodiscard]] virtual Status write_atomic(std::string_view path, std::string_view bytes) = 0;
    // Removing a missing file succeeds.
    [[nodiscard]] virtual Status remove(std::string_view path) = 0;
    [[nodiscard]] virtual bool exists(std::string_view path) = 0;
    // Names of the entries directly inside a folder, sorted; empty when it does not exist.
    [[nodiscard]] virtual Result<std::vector<std::string>> list(std::string_view folder) = 0;
    // The real path of a relative path, for libraries that open files themselves (SQLite).
    [[nodiscard]] virtual Result<std::filesystem::path> real_path(std::string_view path) = 0;
};

// Checks a relative path: non-empty, not absolute, no ".." part, no NUL.
[[nodiscard]] Status check_relative_path(std::string_view path);

class DiskFiles final : public Files
{
public:
    explicit DiskFiles(std::filesystem::path root);
    [[nodiscard]] Result<std::string> read(std::string_view path) override;
    [[nodiscard]] Status write_atomic(std::string_view path, std::string_view bytes) override;
    [[nodiscard]] Status remove(std::string_view path) override;
    [[nodiscard]] bool exists(std::string_view path) override;
    [[nodiscard]] Result<std::vector<std::string>> list(std::string_view folder) override;
    [[nodiscard]] Result<std::filesystem::path> real_path(std::string_view path) override;

private:
    std::filesystem::path root_;
};

// Files held in memory; `fail_writes` makes every write and removal fail with Io.
class MemoryFiles final : public Files
{
public:
    [[nodiscard]] Result<std::string> read(std::string_view path) override;
    [[nodiscard]] Status write_atomic(std::string_view path, std::string_view bytes) override;
    [[nodiscard]] Status remove(std::string_view path) override;
    [[nodiscard]] bool exists(std::string_view path) override;
    [[nodiscard]] Result<std::vector<std::string>> list(std::string_view folder) override;
    [[nodiscard]] Result<std::filesystem::path> real_path(std::string_view path) override;

    void set_fail_writes(bool fail);

private:
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> files_; // guarded by mutex_
    bool fail_writes_ = false;                              // guarded by mutex_
};

} // namespace velto::base
