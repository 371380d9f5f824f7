#pragma once
// The heap of a program built with mimalloc (MERGE_USE_MIMALLOC): included once, by the file
// holding the program's main.
//
// The heap is asked for in 2 MiB pages where the system gives them on request (transparent huge
// pages): a start fills a few megabytes of new heap, and would otherwise take a page fault for
// every 4 KiB of it, a large share of a start's system time. This is set in a function the loader
// runs before any library's initialization, so that even the first memory the heap takes (for
// the libraries' own set-up) is taken this way. Where the system gives no such pages, the heap
// is taken as before.

#if defined(MERGE_USE_MIMALLOC)
#include <mimalloc.h>

namespace program_heap {

inline void UseLargePages(int, char**, char**) { mi_option_set(mi_option_large_os_pages, 1); }

// Run by the loader before the libraries' initialization (programs only, not libraries).
__attribute__((section(".preinit_array"), used)) inline void (*const kBeforeLibraries)(int, char**, char**) =
    &UseLargePages;

}  // namespace program_heap
#endif
