/*
 * Checks relative paths and provides two stores behind one interface, one on disk under a root
 * folder and one in a map. The disk store turns a path into a real one through a single checked
 * join, so a refused path touches nothing on disk. Its writes go to a temporary file first and
 * reach the target only by a rename. The map store keeps its content and a failure switch under
 * one mutex, and has folders only as prefixes of its keys.
 */
#include "base/files.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace velto::base {

Status check_relative_path(std::string_view path)
{
    if (path.empty())
        return fail(Error::invalid_input("cannot use an empty path"));
    if (path.front() == '/' || path.find('\0') != std::string_view::npos)
        return fail(
            Error::invalid_input("cannot use path \"" + std::string(path) + "\": not relative"));
    // Walks the parts between slashes: "a/../b" yields "a", then "..", and is refused, while
    // "a..b" is one part and passes. Without a further slash, end is the size, so start goes past
    // it and the loop stops.
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..")
            return fail(Error::invalid_input("cannot use path \"" + std::string(path)
                                             + "\": it leaves the root folder"));
        start = end + 1;
    }
    return {};
}

DiskFiles::DiskFiles(std::filesystem::path root)
    : root_(std::move(root))
{}

Result<std::filesystem::path> DiskFiles::real_path(std::string_view path)
{
    if (auto ok = check_relative_path(path); !ok)
        return fail(ok.error());
    // The check has to come first: joining an absolute path with operator/ would drop root_
    // altogether.
    return root_ / std::filesystem::path(std::string(path));
}

Result<std::string> DiskFiles::read(std::string_view path)
{
    auto full = real_path(path);
    if (!full)
        return fail(full.error());
    std::ifstream in(*full, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(*full, ec))
            return fail(
                Error::not_found("cannot read \"" + std::string(path) + "\": no such file"));
        return fail(Error::io("cannot read \"" + std::string(path) + "\": cannot open"));
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets failbit on buffer, not badbit on in, so it reads as an empty string
    // rather than an error.
    if (in.bad())
        return fail(Error::io("cannot read \"" + std::string(path) + "\": read failed"));
    return std::move(buffer).str();
}

Status DiskFiles::write_atomic(std::string_view path, std::string_view bytes)
{
    auto full = real_path(path);
    if (!full)
        return fail(full.error());
    const std::string shown(path);
    std::error_code ec;
    std::filesystem::create_directories(full->parent_path(), ec);
    if (ec)
        return fail(Error::io("cannot write \"" + shown + "\": " + ec.message()));
    // A name of its own per write, so two writers of one file never share a temporary file.
    static std::atomic<std::uint64_t> counter{0};
    // Staying in the target's folder keeps the rename within one file system. For "a/b" in process
    // 41 the first name ends in "b.tmp.41.0": the process id separates processes, the counter
    // separates threads.
    const std::filesystem::path temporary = full->string() + ".tmp." + std::to_string(::getpid())
                                            + "." + std::to_string(counter.fetch_add(1));
    // Mode 0600 goes with the file through the rename, so the target ends up accessible to its
    // owner only.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(Error::io("cannot write \"" + shown + "\": cannot create the temporary file"));
    std::size_t written = 0;
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4
    // with 6 left. Empty content skips the loop and leaves an empty file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return fail(Error::io("cannot write \"" + shown + "\": write failed"));
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the target's name never moves to content whose flush failed.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        ::unlink(temporary.c_str());
        return fail(Error::io("cannot write \"" + shown + "\": flush failed"));
    }
    std::filesystem::rename(temporary, *full, ec);
    if (ec) {
        ::unlink(temporary.c_str());
        return fail(Error::io("cannot write \"" + shown + "\": " + ec.message()));
    }
    return {};
}

Status DiskFiles::remove(std::string_view path)
{
    auto full = real_path(path);
    if (!full)
        return fail(full.error());
    std::error_code ec;
    // A missing file returns false without setting ec, which is why it counts as success.
    std::filesystem::remove(*full, ec);
    if (ec)
        return fail(Error::io("cannot remove \"" + std::string(path) + "\": " + ec.message()));
    return {};
}

bool DiskFiles::exists(std::string_view path)
{
    auto full = real_path(path);
    std::error_code ec;
    // A refused path answers false, just like a missing file.
    return full && std::filesystem::exists(*full, ec);
}

Result<std::vector<std::string>> DiskFiles::list(std::string_view folder)
{
    std::filesystem::path full = root_;
    // An empty folder means the root itself; real_path would refuse it.
    if (!folder.empty()) {
        auto checked = real_path(folder);
        if (!checked)
            return fail(checked.error());
        full = *checked;
    }
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::exists(full, ec))
        return out;
    for (const auto &entry : std::filesystem::directory_iterator(full, ec))
        out.push_back(entry.path().filename().string());
    if (ec)
        return fail(Error::io("cannot list \"" + std::string(folder) + "\": " + ec.message()));
    // Directory iteration has no defined order.
    std::sort(out.begin(), out.end());
    return out;
}

Result<std::string> MemoryFiles::read(std::string_view path)
{
    if (auto ok = check_relative_path(path); !ok)
        return fail(ok.error());
    std::lock_guard lock(mutex_);
    const auto it = files_.find(path);
    if (it == files_.end())
        return fail(Error::not_found("cannot read \"" + std::string(path) + "\": no such file"));
    return it->second;
}

Status MemoryFiles::write_atomic(std::string_view path, std::string_view bytes)
{
    if (auto ok = check_relative_path(path); !ok)
        return ok;
    std::lock_guard lock(mutex_);
    // Tested before the map is touched, so a failed write leaves the old content in place.
    if (fail_writes_)
        return fail(Error::io("cannot write \"" + std::string(path) + "\": disk I/O error"));
    files_.insert_or_assign(std::string(path), std::string(bytes));
    return {};
}

Status MemoryFiles::remove(std::string_view path)
{
    if (auto ok = check_relative_path(path); !ok)
        return ok;
    std::lock_guard lock(mutex_);
    if (fail_writes_)
        return fail(Error::io("cannot remove \"" + std::string(path) + "\": disk I/O error"));
    if (const auto it = files_.find(path); it != files_.end())
        files_.erase(it);
    return {};
}

bool MemoryFiles::exists(std::string_view path)
{
    std::lock_guard lock(mutex_);
    // No path check is needed: write_atomic refuses bad paths, so none can be a key.
    return files_.find(path) != files_.end();
}

Result<std::vector<std::string>> MemoryFiles::list(std::string_view folder)
{
    std::string prefix(folder);
    // The closing slash keeps folder "a" from matching "ab/c".
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::set<std::string> names;
    std::lock_guard lock(mutex_);
    for (const auto &[name, content] : files_) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        // Cuts at the next slash: for folder "a", keys "a/x", "a/b/c" and "a/b/d" give "x", "b"
        // and "b". The set drops the repeat and sorts, leaving "b" and "x".
        names.insert(rest.substr(0, rest.find('/')));
    }
    return std::vector<std::string>(names.begin(), names.end());
}

Result<std::filesystem::path> MemoryFiles::real_path(std::string_view path)
{
    return fail(Error::unavailable("cannot give a real path for \"" + std::string(path)
                                   + "\": the files are in memory"));
}

void MemoryFiles::set_fail_writes(bool fail_writes)
{
    std::lock_guard lock(mutex_);
    fail_writes_ = fail_writes;
}

} // namespace velto::base
