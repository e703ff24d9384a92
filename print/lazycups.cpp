#include "print/lazycups.h"

#include <dlfcn.h>

#include <string>

void* lazycups::Symbol(const char* name)
{
    // Opened once, by whichever thread prints first, and kept open.
    static void* const library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw Missing("libcups.so.2 cannot be opened");
    void* symbol = dlsym(library, name);
    if (!symbol)
        throw Missing(std::string("libcups.so.2 has no ") + name);
    return symbol;
}
