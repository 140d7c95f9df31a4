// open(2) of the pen's hidraw nodes, answered by the virtual pen. A program that reads
// the node through a descriptor of its own (to sleep on it with poll) gets one from the
// pen, which behaves as the kernel's node does; every other path goes to the system.
#undef _FORTIFY_SOURCE // the library defines open() itself
#include "tools/vornpen/PenModel.h"

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

using vornpen::PenModel;

namespace {

using OpenFunction = int (*)(const char*, int, ...);

enum class Variant { Plain, Large };

int openElsewhere(Variant variant, const char* path, int flags, mode_t mode)
{
    static const auto plain = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    static const auto large = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
    return (variant == Variant::Large ? large : plain)(path, flags, mode);
}

int openPath(Variant variant, const char* path, int flags, mode_t mode)
{
    int fd = -1;
    // Cheap enough for every open of the program: the model looks at node paths only.
    if (path && path[0] == '/' && path[1] == 'd' && PenModel::instance().openNode(path, flags, &fd))
        return fd;
    return openElsewhere(variant, path, flags, mode);
}

mode_t modeArgument(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openPath(Variant::Plain, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openPath(Variant::Large, path, flags, mode);
}

// The checked forms a fortified build calls for an open without a mode.
int __open_2(const char* path, int flags) { return openPath(Variant::Plain, path, flags, 0); }

int __open64_2(const char* path, int flags) { return openPath(Variant::Large, path, flags, 0); }

} // extern "C"
