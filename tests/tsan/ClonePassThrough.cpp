// Linked into the test programs of the ThreadSanitizer build only.
//
// QProcess starts a program with a vfork-style clone (CLONE_VM | CLONE_VFORK):
// the child shares the parent's memory and only runs until it calls exec.
// ThreadSanitizer's own clone wrapper (clang 14 to 16) treats that child like a
// forked process and aborts the whole test ("CHECK failed ... ForkAfter").
// This definition takes the place of the wrapper and passes the call straight
// to the C library: while the vfork child runs, its parent thread waits, so
// there is nothing for the sanitizer to track.

#include <cstdarg>
#include <dlfcn.h>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    void* parentTid = va_arg(rest, void*);
    void* threadStorage = va_arg(rest, void*);
    void* childTid = va_arg(rest, void*);
    va_end(rest);

    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto libraryClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return libraryClone(function, stack, flags, argument, parentTid, threadStorage, childTid);
}
