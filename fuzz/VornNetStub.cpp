// A stand-in libVornNet.so for the update-reply target: PostVornHttps writes whatever
// reply bytes the target set (at most the 512 bytes of the caller's buffer) and reports
// whatever length and result it set, as a broken or hostile library might.
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<char> replyBytes;
int reportedLength = 0;
int callResult = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) void vornFuzzSetReply(const char* bytes, int size, int length,
                                                                        int result)
{
    replyBytes.assign(bytes, bytes + size);
    reportedLength = length;
    callResult = result;
}

extern "C" __attribute__((visibility("default"))) int PostVornHttps(const char*, int, char* reply, int* replyLength)
{
    if (!replyBytes.empty())
        std::memcpy(reply, replyBytes.data(), std::min<size_t>(replyBytes.size(), 512));
    *replyLength = reportedLength;
    return callResult;
}
