// Where the virtual pen's control socket lives and how both ends reach it.
#pragma once

#include <string>

namespace vornpen {

// $VORNPEN_SOCKET, else $XDG_RUNTIME_DIR/vornpen.sock, else /tmp/vornpen-<uid>.sock.
std::string socketPath();

// A connected stream socket (close-on-exec), or -1 with *error set.
int connectSocket(const std::string& path, std::string* error);

enum class BindResult { Bound, LivePen, Failed };

// Binds and listens on path, accessible to this user only. A socket file that nobody
// answers on any more is removed first; a live pen there is left alone (LivePen), and
// a file that is not a socket is never removed (Failed). The descriptor is close-on-exec.
BindResult bindSocket(const std::string& path, int* fd, std::string* error);

// Identifies the socket file right after binding, so that it is removed at the end
// only if it is still ours (another pen may have replaced a file we thought stale).
struct SocketFileId
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
};
SocketFileId socketFileId(const std::string& path);
void removeSocketFileIf(const std::string& path, const SocketFileId& id);

// Writes all of data to a connected socket, never raising SIGPIPE; false once the
// other end is gone.
bool sendAll(int fd, const std::string& data);

} // namespace vornpen
