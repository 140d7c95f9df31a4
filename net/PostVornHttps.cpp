#include "net/VornNet.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string>

#include "net/AddressPolicy.h"
#include "net/UpdateEndpoint.h"

namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr long kTotalTimeoutMs = 30000;

// The reply is collected here and copied to the caller only when complete and short
// enough: a failed call leaves the caller's buffer as it was.
struct ReplyCollector
{
    char bytes[VORN_NET_REPLY_CAPACITY];
    size_t size = 0;
    bool overflow = false;
};

size_t collectReply(char* data, size_t size, size_t count, void* user)
{
    auto* reply = static_cast<ReplyCollector*>(user);
    const size_t n = size * count;
    if (n > sizeof reply->bytes - reply->size) {
        reply->overflow = true;
        return 0; // ends the transfer with a write error
    }
    std::memcpy(reply->bytes + reply->size, data, n);
    reply->size += n;
    return n;
}

// Owns what one call allocates from libcurl.
struct Transfer
{
    CURLU* url = curl_url();
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        curl_slist_free_all(headers);
        if (easy)
            curl_easy_cleanup(easy);
        curl_url_cleanup(url);
    }
};

std::string urlPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string copy = text;
    curl_free(text);
    return copy;
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

extern "C" int PostVornHttps(const char* request, int length, char* reply, int* replyLength)
{
    if (length < 0 || (!request && length > 0) || !reply || !replyLength)
        return VORN_NET_BAD_ARGUMENTS;

    const std::string endpoint = configuredUpdateEndpoint();
    if (endpoint.empty())
        return VORN_NET_NO_ENDPOINT;

    initialiseCurlOnce();
    Transfer transfer;
    if (!transfer.url)
        return VORN_NET_TRANSFER_FAILED;
    // No scheme guessing: "host/path" is not an address.
    if (curl_url_set(transfer.url, CURLUPART_URL, endpoint.c_str(), 0) != CURLUE_OK)
        return VORN_NET_ENDPOINT_REFUSED;
    const std::string scheme = urlPart(transfer.url, CURLUPART_SCHEME);
    const std::string host = urlPart(transfer.url, CURLUPART_HOST);
    if (!isAllowedFetchAddress(scheme, host))
        return VORN_NET_ENDPOINT_REFUSED;
    const bool loopback = isLoopbackHost(host);

    transfer.easy = curl_easy_init();
    if (!transfer.easy)
        return VORN_NET_TRANSFER_FAILED;
    CURL* easy = transfer.easy;
    transfer.headers = curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");

    ReplyCollector collected;
    // The very handle that was checked is fetched: no second parse of the text.
    curl_easy_setopt(easy, CURLOPT_CURLU, transfer.url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, loopback ? "http,https" : "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (loopback)
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*"); // a proxy must not see local traffic
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "VornApp");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(length));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, length > 0 ? request : "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &collected);

    const CURLcode code = curl_easy_perform(easy);
    if (collected.overflow)
        return VORN_NET_REPLY_TOO_LONG;
    if (code != CURLE_OK)
        return VORN_NET_TRANSFER_FAILED;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return VORN_NET_HTTP_ERROR;

    std::memcpy(reply, collected.bytes, collected.size);
    *replyLength = static_cast<int>(collected.size);
    return VORN_NET_OK;
}
