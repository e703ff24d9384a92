#include "window/lazycups.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

void* lazycups::Symbol(const char* name)
{
    // Opened once, by whichever thread prints first, and kept open.
    static void* const library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error("libcups.so.2 cannot be opened");
    void* symbol = dlsym(library, name);
    if (!symbol)
        throw std::runtime_error(std::string("libcups.so.2 has no ") + name);
    return symbol;
}
