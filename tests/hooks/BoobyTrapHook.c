/* A hook library planted where the application must not look (the working directory, a
   directory on LD_LIBRARY_PATH): loading it at all leaves a mark, the file named in
   VORN_TRAP_MARKER. It has every export, so a load would otherwise go unnoticed. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#define TRAP_EXPORT __attribute__((visibility("default")))

__attribute__((constructor)) static void sprung(void)
{
    const char* marker = getenv("VORN_TRAP_MARKER");
    if (marker) {
        int fd = open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0)
            close(fd);
    }
}

TRAP_EXPORT void KeyBoardCallBack(void* proc) { (void)proc; }
TRAP_EXPORT void HookKeyBoard(void) {}
TRAP_EXPORT void UnHookKeyBoard(void) {}
TRAP_EXPORT void DeviceCallBack(void* proc) { (void)proc; }
TRAP_EXPORT void HookDevice(void) {}
TRAP_EXPORT void UnHookDevice(void) {}
