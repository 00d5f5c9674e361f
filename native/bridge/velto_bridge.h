/* Exported C surface of the native library velto_native_dashboard.
 * Plain C: any C program may load the library and call these functions. */
#ifndef VELTO_BRIDGE_H
#define VELTO_BRIDGE_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VELTO_BRIDGE_EXPORT __declspec(dllexport)
#else
#define VELTO_BRIDGE_EXPORT __attribute__((visibility("default")))
#endif

/* Build identity of the bridge interface (function table and codec), made at configure time. */
#include "bridge/velto_bridge_hash.h"

/* Major version of the host API table the library accepts. */
#define VELTO_HOST_API_MAJOR 2

/* One synchronous result: exactly one result envelope, owned by the caller until
 * it is handed to bridge_free_sync_result. */
typedef struct VeltoSyncResult
{
    uint8_t *ptr;
    int32_t len;
} VeltoSyncResult;

/* The host's post function: delivers one message (the bytes of one envelope) to a
 * port. context is the pointer the host stored with the function, handed back unchanged.
 * The host copies the bytes before returning; true when the host accepted it. Called from
 * the library's threads; it must not call bridge_store_post_object. */
typedef bool (*VeltoPostFn)(void *context, int64_t port, const uint8_t *data, int32_t len);

/* One named entry of the host API table. */
typedef struct VeltoHostFunction
{
    const char *name;
    void *fn;
} VeltoHostFunction;

/* The host runtime's API table; functions are looked up by name. */
typedef struct VeltoHostApi
{
    int32_t major;
    int32_t minor;
    int32_t count;
    const VeltoHostFunction *functions;
} VeltoHostApi;

/* A vector lent to the host without copying (never produced by this library's calls). */
typedef struct VeltoZeroCopyBox
{
    void *data;
    int64_t len;
} VeltoZeroCopyBox;

typedef void (*VeltoShutdownFn)(void);

/* Call entry points. The library takes over the request buffer in every case. */
VELTO_BRIDGE_EXPORT VeltoSyncResult bridge_dispatch_sync(int32_t func_id, uint8_t *buf,
                                                         int32_t buf_len, int32_t data_len);
VELTO_BRIDGE_EXPORT void bridge_dispatch_async(int32_t func_id, int64_t reply_port, uint8_t *buf,
                                               int32_t buf_len, int32_t data_len);
VELTO_BRIDGE_EXPORT void bridge_deliver_output(int32_t call_id, uint8_t *buf, int32_t buf_len,
                                               int32_t data_len);

/* Initialisation. */
VELTO_BRIDGE_EXPORT int32_t bridge_content_hash(void);
/* Stores the post function and its context, replacing the ones stored before. When it
 * returns, no call of the previous function is running or will start, so the host may
 * free the previous context. */
VELTO_BRIDGE_EXPORT void bridge_store_post_object(VeltoPostFn post, void *context);
VELTO_BRIDGE_EXPORT int64_t bridge_init_host_api(const VeltoHostApi *api);
VELTO_BRIDGE_EXPORT VeltoShutdownFn bridge_create_shutdown_callback(void);

/* Buffers. */
VELTO_BRIDGE_EXPORT uint8_t *bridge_vec_u8_new(int32_t len);
VELTO_BRIDGE_EXPORT uint8_t *bridge_vec_u8_resize(uint8_t *buf, int32_t old_len, int32_t new_len);
VELTO_BRIDGE_EXPORT void bridge_vec_u8_free(uint8_t *buf, int32_t len);
VELTO_BRIDGE_EXPORT void bridge_free_sync_result(VeltoSyncResult *result);
VELTO_BRIDGE_EXPORT void bridge_free_sync_result_object(void *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_u8(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_i8(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_u16(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_i16(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_u32(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_i32(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_f32(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_u64(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_i64(void *cb_data, VeltoZeroCopyBox *boxed);
VELTO_BRIDGE_EXPORT void bridge_free_zero_copy_f64(void *cb_data, VeltoZeroCopyBox *boxed);

/* Holder counts of the two native objects the app holds by handle. */
VELTO_BRIDGE_EXPORT void bridge_core_handle_retain(uint64_t handle_id);
VELTO_BRIDGE_EXPORT void bridge_core_handle_release(uint64_t handle_id);
VELTO_BRIDGE_EXPORT void bridge_offline_cache_retain(uint64_t handle_id);
VELTO_BRIDGE_EXPORT void bridge_offline_cache_release(uint64_t handle_id);

/* App-side objects held by the native side (no call of this library uses them). */
VELTO_BRIDGE_EXPORT void *bridge_host_object_wrap(void *host_handle, int64_t owner_port);
VELTO_BRIDGE_EXPORT void bridge_host_object_drop(void *box);
VELTO_BRIDGE_EXPORT void *bridge_host_object_unwrap(void *box);

#ifdef __cplusplus
}
#endif

#endif /* VELTO_BRIDGE_H */
