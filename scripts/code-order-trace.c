// An audit module (LD_AUDIT) for scripts/code-order: records, in the order they first run, the
// functions of the objects it is told about. Each function's first byte becomes a breakpoint as
// its object is mapped, before any of the object's code (its initialisers too) has run; the first
// time a function is entered its byte is put back and its offset written out.
//
// VELTO_CODE_ORDER_SPEC names a file of "object PATH" lines, each followed by the object's function
// offsets in hex, one a line. VELTO_CODE_ORDER_OUT names the file that receives one
// "OBJECT-INDEX OFFSET" line per function run, OFFSET in hex.
#define _GNU_SOURCE
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

enum { kMaxObjects = 8, kBreakpoint = 0xCC };

struct Object
{
    char path[4200];
    size_t first; // its functions are entries [first, first + count)
    size_t count;
    uintptr_t base;
    int patched;
};

static struct Object objects[kMaxObjects];
static int objectCount;
static uintptr_t *offsets; // sorted within each object
static unsigned char *original;
// Per function: 0 without a breakpoint, 1 with one, 2 once entered.
static unsigned char *state;
static size_t total;
static int out = -1;

static size_t putHex(char *to, uintptr_t value)
{
    char digits[2 * sizeof value];
    size_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value);
    for (size_t i = 0; i < count; ++i)
        to[i] = digits[count - 1 - i];
    return count;
}

// The entry whose function starts at `address`, or -1.
static long entryAt(uintptr_t address, int *object)
{
    for (int o = 0; o < objectCount; ++o) {
        const struct Object *at = &objects[o];
        if (!at->patched || address < at->base)
            continue;
        const uintptr_t offset = address - at->base;
        size_t low = at->first;
        size_t high = at->first + at->count;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (offsets[middle] < offset)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < at->first + at->count && offsets[low] == offset) {
            *object = o;
            return (long)low;
        }
    }
    return -1;
}

static void onTrap(int signal, siginfo_t *info, void *context)
{
    (void)info;
    ucontext_t *machine = context;
    const uintptr_t address = (uintptr_t)machine->uc_mcontext.gregs[REG_RIP] - 1;
    int object = 0;
    const long entry = entryAt(address, &object);
    if (entry < 0 || !__atomic_load_n(&state[entry], __ATOMIC_SEQ_CST)) {
        // Not ours: what an unhandled breakpoint would do.
        struct sigaction plain;
        memset(&plain, 0, sizeof plain);
        plain.sa_handler = SIG_DFL;
        sigaction(signal, &plain, NULL);
        raise(signal);
        return;
    }
    // Another thread may be entering the same function: only the first one writes it out, and
    // every one of them runs the restored byte.
    unsigned char armed = 1;
    if (__atomic_compare_exchange_n(&state[entry], &armed, 2, 0, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
        *(volatile unsigned char *)address = original[entry];
        char line[40];
        size_t length = 0;
        line[length++] = (char)('0' + object);
        line[length++] = ' ';
        length += putHex(line + length, offsets[entry]);
        line[length++] = '\n';
        (void)!write(out, line, length);
    }
    machine->uc_mcontext.gregs[REG_RIP] = (greg_t)address;
}

static int byOffset(const void *a, const void *b)
{
    const uintptr_t x = *(const uintptr_t *)a;
    const uintptr_t y = *(const uintptr_t *)b;
    return x < y ? -1 : x > y;
}

static int readSpec(const char *path)
{
    FILE *in = fopen(path, "r");
    if (!in)
        return 0;
    size_t capacity = 1 << 16;
    offsets = malloc(capacity * sizeof *offsets);
    char line[4200];
    while (offsets && fgets(line, sizeof line, in)) {
        line[strcspn(line, "\n")] = 0;
        if (!strncmp(line, "object ", 7)) {
            if (objectCount == kMaxObjects)
                break;
            struct Object *object = &objects[objectCount++];
            snprintf(object->path, sizeof object->path, "%s", line + 7);
            object->first = total;
        } else if (objectCount > 0 && *line) {
            if (total == capacity)
                offsets = realloc(offsets, (capacity *= 2) * sizeof *offsets);
            if (!offsets)
                break;
            offsets[total++] = strtoull(line, NULL, 16);
            objects[objectCount - 1].count++;
        }
    }
    fclose(in);
    for (int o = 0; o < objectCount; ++o)
        qsort(offsets + objects[o].first, objects[o].count, sizeof *offsets, byOffset);
    original = calloc(total ? total : 1, 1);
    state = calloc(total ? total : 1, 1);
    return offsets && original && state;
}

unsigned int la_version(unsigned int version)
{
    const char *spec = getenv("VELTO_CODE_ORDER_SPEC");
    const char *to = getenv("VELTO_CODE_ORDER_OUT");
    if (!spec || !to || !readSpec(spec)) {
        fprintf(stderr, "code-order trace: cannot read the spec (VELTO_CODE_ORDER_SPEC)\n");
        return 0;
    }
    out = open(to, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0) {
        perror("code-order trace: cannot open VELTO_CODE_ORDER_OUT");
        return 0;
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onTrap;
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTRAP, &action, NULL);
    return version;
}

// Sets a breakpoint on every listed function inside the object's executable segments.
static void patch(struct Object *object, const struct link_map *map)
{
    const ElfW(Ehdr) *header = (const ElfW(Ehdr) *)map->l_addr;
    if (header->e_type == ET_EXEC)
        return; // the offsets are those of a position-independent object
    const ElfW(Phdr) *segments = (const ElfW(Phdr) *)(map->l_addr + header->e_phoff);
    object->base = map->l_addr;
    for (int i = 0; i < header->e_phnum; ++i) {
        const ElfW(Phdr) *segment = &segments[i];
        if (segment->p_type != PT_LOAD || !(segment->p_flags & PF_X))
            continue;
        const uintptr_t start = segment->p_vaddr & ~(uintptr_t)4095;
        const uintptr_t end = segment->p_vaddr + segment->p_memsz;
        if (mprotect((void *)(map->l_addr + start), end - start,
                     PROT_READ | PROT_WRITE | PROT_EXEC)) {
            perror("code-order trace: mprotect");
            continue;
        }
        for (size_t k = object->first; k < object->first + object->count; ++k) {
            if (offsets[k] < segment->p_vaddr || offsets[k] >= end)
                continue;
            unsigned char *code = (unsigned char *)(map->l_addr + offsets[k]);
            original[k] = *code;
            *code = kBreakpoint;
            state[k] = 1;
        }
    }
    object->patched = 1;
    fprintf(stderr, "code-order trace: tracing %zu functions of %s\n", object->count, object->path);
}

unsigned int la_objopen(struct link_map *map, Lmid_t namespace, uintptr_t *cookie)
{
    (void)namespace;
    (void)cookie;
    char self[4096];
    const char *name = map->l_name;
    if (!name || !*name) {
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return 0;
        self[length] = 0;
        name = self;
    }
    char real[4096];
    if (!realpath(name, real))
        return 0;
    for (int o = 0; o < objectCount; ++o)
        if (!objects[o].patched && !strcmp(real, objects[o].path))
            patch(&objects[o], map);
    return 0;
}
