// Counts the process's heap allocations for the benchmarks (LD_PRELOAD it):
// every malloc, calloc, realloc and aligned allocation, operator new included,
// since libstdc++ allocates through malloc. The benchmarks find
// qvbench_allocations() by name and show allocations per call when it is there.
#define _GNU_SOURCE
#include <stddef.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
static atomic_ulong g_count;
unsigned long qvbench_allocations(void) { return atomic_load_explicit(&g_count, memory_order_relaxed); }
void* malloc(size_t n) { atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed); return __libc_malloc(n); }
void* calloc(size_t a, size_t b) { atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed); return __libc_calloc(a, b); }
void* realloc(void* p, size_t n) { atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed); return __libc_realloc(p, n); }
int posix_memalign(void** r, size_t a, size_t n) { atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed); *r = __libc_memalign(a, n); return *r ? 0 : 12; }
void* aligned_alloc(size_t a, size_t n) { atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed); return __libc_memalign(a, n); }
void* memalign(size_t a, size_t n) { atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed); return __libc_memalign(a, n); }
