// The control server of the virtual pen: one thread accepts on the listening socket,
// one thread per connection reads a command line, carries it out and replies.
#pragma once

namespace vornpen {

// Takes over listenFd (a listening Unix stream socket) and serves it until the process
// ends. False when no thread could be started.
bool startServer(int listenFd);

} // namespace vornpen
