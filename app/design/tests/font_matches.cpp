#include "font_matches.h"

#include <atomic>
#include <dlfcn.h>

namespace {
std::atomic<int> g_matches{0};
}

// Qt's calls come to this definition first, which counts each and hands it on to the library's.
extern "C" __attribute__((visibility("default"))) void *FcFontMatch(void *config, void *pattern,
                                                                    void *result)
{
    using Match = void *(*)(void *, void *, void *);
    static const auto next = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ++g_matches;
    return next ? next(config, pattern, result) : nullptr;
}

namespace velto::design::font_test {

int fontMatches()
{
    return g_matches.load();
}

void resetFontMatches()
{
    g_matches = 0;
}

} // namespace velto::design::font_test
