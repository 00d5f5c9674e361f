/* A plain C program that loads the library by path and makes one synchronous call. */
#include "bridge/velto_bridge.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    /* RTLD_NOW resolves the library's function symbols at load, so an unresolved one fails here
       and not in a later call. */
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    int32_t (*hash)(void) = (int32_t(*)(void))dlsym(lib, "bridge_content_hash");
    VeltoSyncResult (*dispatch)(int32_t, uint8_t *, int32_t, int32_t)
        = (VeltoSyncResult(*)(int32_t, uint8_t *, int32_t, int32_t))dlsym(lib,
                                                                          "bridge_dispatch_sync");
    void (*free_result)(VeltoSyncResult *)
        = (void (*)(VeltoSyncResult *))dlsym(lib, "bridge_free_sync_result");
    /* The hash must match this program's header before a call that relies on the struct layout. */
    if (!hash || !dispatch || !free_result || hash() != VELTO_BRIDGE_CONTENT_HASH)
        return 1;
    VeltoSyncResult r = dispatch(40, NULL, 0, 0); /* core_version */
    /* Ten bytes: status 0, a four-byte length, then the five characters. */
    const int ok = r.len == 10 && r.ptr[0] == 0 && memcmp(r.ptr + 5, "0.1.0", 5) == 0;
    /* The library frees its own result, so this comes before dlclose. */
    free_result(&r);
    dlclose(lib);
    return ok ? 0 : 1;
}
