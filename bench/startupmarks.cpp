// Preloaded into a program the start-up benchmark launches: writes the moment
// each start-up phase ends, on CLOCK_MONOTONIC, to the file descriptor named
// by FEE_MARKS_FD, one "name nanoseconds" line each. The program itself is
// not changed: the marks sit on the Qt calls every widget program makes.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Mark(const char* name)
{
    static const int fd = [] {
        const char* value = std::getenv("FEE_MARKS_FD");
        return value ? std::atoi(value) : -1;
    }();
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", name, now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(fd, line, size_t(n)) != n)
        return;
}

template<typename Function>
Function Next(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// Every library is loaded and relocated when the preloaded one is initialised.
[[gnu::constructor]] void Linked() { Mark("linked"); }

} // namespace

// QApplication::QApplication(int&, char**, int)
extern "C" void _ZN12QApplicationC1ERiPPci(void* self, int& argc, char** argv, int flags)
{
    static const auto real = Next<void (*)(void*, int&, char**, int)>("_ZN12QApplicationC1ERiPPci");
    Mark("application-start");
    real(self, argc, argv, flags);
    Mark("application-made");
}

// QWidget::show(): the first is the window's, once it is built.
extern "C" void _ZN7QWidget4showEv(void* self)
{
    static const auto real = Next<void (*)(void*)>("_ZN7QWidget4showEv");
    static bool first = true;
    if (first) {
        first = false;
        Mark("shown");
    }
    real(self);
}
