// libFuzzer target of the asset archive walk: archive bytes unpacked into a temporary folder over
// a store in memory. Nothing may appear outside that folder, and every recorded file must hash
// to its name.
#include "core/ledger/store_open.h"
#include "core/store/assets.h"
#include "core/store/store.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

struct Place
{
    std::filesystem::path root;
    std::filesystem::path folder;
    std::shared_ptr<velto::core::Store> store;
    Place()
    {
        char pattern[] = "/tmp/velto-fuzz-unpack-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        root = pattern;
        folder = root / "assets";
        auto opened = velto::core::ledger::open_store("");
        if (!opened)
            std::abort();
        store = *opened;
    }
    ~Place()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Place place;
    const std::string_view archive(reinterpret_cast<const char *>(data), size);
    (void)velto::core::unpack_asset_bundle(*place.store, place.folder, archive);
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(place.root, ec))
        if (entry.path() != place.folder)
            std::abort();
    for (const auto &[hash, ext] : velto::core::stored_assets(*place.store)) {
        std::ifstream in(place.folder / (hash + "." + ext), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof())
            std::abort();
        if (velto::core::asset_content_hash(bytes) != hash)
            std::abort();
    }
    // A fresh start for the next input.
    std::filesystem::remove_all(place.folder, ec);
    auto l = place.store->lock();
    l.db().exec("DELETE FROM asset_files");
    return 0;
}
