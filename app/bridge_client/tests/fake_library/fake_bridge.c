/* A library with the bridge's file name but another build identity. */
#include <stdint.h>

__attribute__((visibility("default"))) int32_t bridge_content_hash(void)
{
    return 12345;
}
