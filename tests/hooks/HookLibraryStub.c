/* A stand-in for one hook library, built once per variant: it records which of its
   exports the application called and keeps the callback it was given, so a test can call
   that callback itself. A variant leaves out one export (STUB_OMIT_SET, _HOOK, _UNHOOK).
   STUB_SET, STUB_HOOK and STUB_UNHOOK name the exports. */
#include <string.h>

#define STUB_EXPORT __attribute__((visibility("default")))

static char calls[512];
static void* callback;

static void note(const char* call)
{
    if (strlen(calls) + strlen(call) + 2 > sizeof calls)
        return;
    if (calls[0])
        strcat(calls, " ");
    strcat(calls, call);
}

#ifndef STUB_OMIT_SET
STUB_EXPORT void STUB_SET(void* proc)
{
    callback = proc;
    note("callback");
}
#endif

#ifndef STUB_OMIT_HOOK
STUB_EXPORT void STUB_HOOK(void)
{
    note("hook");
}
#endif

#ifndef STUB_OMIT_UNHOOK
STUB_EXPORT void STUB_UNHOOK(void)
{
    note("unhook");
}
#endif

/* For the test: the calls so far, separated by spaces; forgetting them; the callback. */
STUB_EXPORT const char* stubCalls(void)
{
    return calls;
}

STUB_EXPORT void stubClear(void)
{
    calls[0] = 0;
}

STUB_EXPORT void* stubCallback(void)
{
    return callback;
}
