#pragma once
// libVornNet.so: the application's one way to ask the update service whether a newer
// version exists. Loaded at run time from the application's directory and called through
// its single export.
//
// The endpoint comes from the environment variable VORNAPP_UPDATE_URL or, when that is
// unset or empty, from the key "UPDATE/Url" of the application's settings
// (~/.config/VornApp/VornApp.conf, falling back to /etc/xdg/VornApp/VornApp.conf, so
// that a distribution can ship it). Only https addresses are used, and plain http to a
// loopback address.

#ifdef __cplusplus
extern "C" {
#endif

// POSTs the length request bytes to the update endpoint and, on success, writes the
// reply body into reply and its byte count into *replyLength. reply must hold
// VORN_NET_REPLY_CAPACITY bytes; a longer reply is a failure. On failure neither reply
// nor *replyLength is touched. Returns VORN_NET_OK (0) or one of the failures below.
int PostVornHttps(const char* request, int length, char* reply, int* replyLength);

#ifdef __cplusplus
}
#endif

#define VORN_NET_REPLY_CAPACITY 512

#define VORN_NET_OK 0
#define VORN_NET_BAD_ARGUMENTS 1    /* a null pointer or a negative length */
#define VORN_NET_NO_ENDPOINT 2      /* neither the variable nor the setting names one */
#define VORN_NET_ENDPOINT_REFUSED 3 /* not https, nor http to a loopback address */
#define VORN_NET_TRANSFER_FAILED 4  /* connection, TLS, time-out, redirect... */
#define VORN_NET_HTTP_ERROR 5       /* a status outside 200 to 299 */
#define VORN_NET_REPLY_TOO_LONG 6   /* more than VORN_NET_REPLY_CAPACITY bytes */
