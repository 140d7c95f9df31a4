// A libVornNet.so whose PostVornHttps does what the test says through the environment:
// VORN_STUB_REPLY the bytes it writes (at most 512), VORN_STUB_LENGTH the reply length it
// reports (the length of the bytes when unset), VORN_STUB_RESULT its result (0 when
// unset). It checks the caller's side of the interface: a buffer of zeros and a length of
// 0 on entry, or it returns 99 and writes nothing.
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int PostVornHttps(const char*, int, char* reply, int* replyLength)
{
    for (int i = 0; i < 512; ++i) {
        if (reply[i] != 0)
            return 99;
    }
    if (*replyLength != 0)
        return 99;
    const char* bytes = std::getenv("VORN_STUB_REPLY");
    const size_t size = bytes ? std::strlen(bytes) : 0;
    const size_t written = size < 512 ? size : 512;
    std::memcpy(reply, bytes ? bytes : "", written);
    const char* length = std::getenv("VORN_STUB_LENGTH");
    *replyLength = length ? std::atoi(length) : static_cast<int>(written);
    const char* result = std::getenv("VORN_STUB_RESULT");
    return result ? std::atoi(result) : 0;
}
