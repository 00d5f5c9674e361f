// Exported C functions of the native library. Nothing thrown inside may leave them.
#include "bridge/velto_bridge.h"

#include "bridge/wire/calls.h"
#include "bridge/wire/dispatch.h"
#include "bridge/wire/runtime.h"

#include <cstdlib>

using namespace velto::bridge;

extern "C" {

// Runs the call to its end on the calling thread's request and hands the outcome back by value in
// the C layout.
VeltoSyncResult bridge_dispatch_sync(int32_t func_id, uint8_t *buf, int32_t buf_len,
                                     int32_t data_len)
{
    return to_sync_result(dispatch_sync(func_id, buf, buf_len, data_len));
}

// Returns no outcome to the caller; the reply port is passed along with the request to identify
// where the answer belongs.
void bridge_dispatch_async(int32_t func_id, int64_t reply_port, uint8_t *buf, int32_t buf_len,
                           int32_t data_len)
{
    dispatch_async(func_id, reply_port, buf, buf_len, data_len);
}

void bridge_deliver_output(int32_t call_id, uint8_t *buf, int32_t buf_len, int32_t data_len)
{
    // No function of this table waits for an app-side answer: the bytes are released.
    (void)call_id;
    (void)buf_len;
    (void)data_len;
    // Releasing here keeps an unused answer from leaking, so the caller must not touch or free the
    // buffer afterwards.
    buffer_free(buf);
}

int32_t bridge_content_hash(void)
{
    return VELTO_BRIDGE_CONTENT_HASH;
}

void bridge_store_post_object(VeltoPostFn post, void *context)
{
    store_post_function(post, context);
}

int64_t bridge_init_host_api(const VeltoHostApi *api)
{
    return init_host_api(api);
}

VeltoShutdownFn bridge_create_shutdown_callback(void)
{
    return create_shutdown_callback();
}

uint8_t *bridge_vec_u8_new(int32_t len)
{
    return buffer_new(len);
}

uint8_t *bridge_vec_u8_resize(uint8_t *buf, int32_t old_len, int32_t new_len)
{
    return buffer_resize(buf, old_len, new_len);
}

// The length decides only whether anything is released: with zero the pointer is left alone,
// otherwise the whole buffer goes.
void bridge_vec_u8_free(uint8_t *buf, int32_t len)
{
    if (len != 0)
        buffer_free(buf);
}

// Clearing pointer and length makes a second call on the same struct do nothing. The struct itself
// is not freed.
void bridge_free_sync_result(VeltoSyncResult *result)
{
    if (result && result->len != 0) {
        buffer_free(result->ptr);
        result->ptr = nullptr;
        result->len = 0;
    }
}

// Frees just the block passed in. Any buffer it refers to has to be released separately, and
// beforehand if its pointer is kept in that block.
void bridge_free_sync_result_object(void *boxed)
{
    std::free(boxed);
}

// Shared body of the typed exports below. The data pointer is read out of the box, so the data
// must go first; both blocks must come from the malloc family.
static void free_zero_copy(VeltoZeroCopyBox *boxed)
{
    if (!boxed)
        return;
    std::free(boxed->data);
    std::free(boxed);
}

// The element type makes no difference to the release, because free needs no size. The first
// argument is ignored here and in the variants that follow.
void bridge_free_zero_copy_u8(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_i8(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_u16(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_i16(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_u32(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_i32(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_f32(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_u64(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_i64(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}
void bridge_free_zero_copy_f64(void *, VeltoZeroCopyBox *b)
{
    free_zero_copy(b);
}

// An exception must not cross the C boundary, so a failed retain is swallowed and the caller gets
// no sign of it.
void bridge_core_handle_retain(uint64_t id)
{
    try {
        core_handles().retain(id);
    } catch (...) {
    }
}

// Gives back a hold on a core handle; as with retain, a failure stays silent.
void bridge_core_handle_release(uint64_t id)
{
    try {
        core_handles().release(id);
    } catch (...) {
    }
}

// Offline caches have a registry of their own, so an id from the core registry must not be passed
// here.
void bridge_offline_cache_retain(uint64_t id)
{
    try {
        cache_handles().retain(id);
    } catch (...) {
    }
}

void bridge_offline_cache_release(uint64_t id)
{
    try {
        cache_handles().release(id);
    } catch (...) {
    }
}

namespace {
// Ties a host object to the port of the context that owns it. The box is allocated with malloc, so
// it has to be released through the drop function below.
struct HostObjectBox
{
    // Whatever the host's persistent-handle function returned, or the handle as given when the
    // host supplies no such function.
    void *persistent;
    int64_t owner_port;
};
using HostPersistentNew = void *(*)(void *);
using HostPersistentDelete = void (*)(void *);
using HostPersistentGet = void *(*)(void *);
using HostCurrentPort = int64_t (*)(void);
} // namespace

void *bridge_host_object_wrap(void *host_handle, int64_t owner_port)
{
    auto make = reinterpret_cast<HostPersistentNew>(host_function("new_persistent_handle"));
    auto *box = static_cast<HostObjectBox *>(std::malloc(sizeof(HostObjectBox)));
    // Checked before the persistent handle is made, so a failed allocation leaves no handle behind
    // that nobody could delete.
    if (!box)
        return nullptr;
    box->persistent = make ? make(host_handle) : host_handle;
    box->owner_port = owner_port;
    return box;
}

void bridge_host_object_drop(void *p)
{
    auto *box = static_cast<HostObjectBox *>(p);
    if (!box)
        return;
    // The persistent handle is read from the box, so it is deleted before the box is freed. Null
    // was already accepted above as nothing to do.
    if (auto drop
        = reinterpret_cast<HostPersistentDelete>(host_function("delete_persistent_handle")))
        drop(box->persistent);
    std::free(box);
}

// Looks the object up without giving up the box: the caller still has to drop it. A null result
// can mean a null box or a call from another port.
void *bridge_host_object_unwrap(void *p)
{
    auto *box = static_cast<HostObjectBox *>(p);
    if (!box)
        return nullptr;
    // Only the execution context that owns the object may have it back.
    if (auto current = reinterpret_cast<HostCurrentPort>(host_function("current_port")))
        if (current() != box->owner_port)
            return nullptr;
    auto get = reinterpret_cast<HostPersistentGet>(host_function("handle_from_persistent"));
    // With no lookup function the stored pointer is returned unchanged.
    return get ? get(box->persistent) : box->persistent;
}

} // extern "C"
