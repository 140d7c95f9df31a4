#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The update library libVornNet.so and its export PostVornHttps.

// The reply buffer handed to the export; the export is not told its size.
constexpr int kUpdateReplyCapacity = 512;

// Loads the library and calls its export with the request; appends the reply bytes to
// reply and returns the export's result (0: the service answered). A missing library or
// export leaves a debug message and returns 0 with nothing appended. A reply length
// outside 0 to kUpdateReplyCapacity is limited to the buffer. The library stays loaded.
int postUpdateRequest(const QByteArray& request, QByteArray& reply);

// postUpdateRequest on a thread of its own, the calling thread's events handled until it
// returns: the pen and the interface go on while the service is slow (the library gives
// up after its own time limit). Should the wait be ended from outside (the application
// quitting), returns nothing and appends nothing; the request finishes unseen.
std::optional<int> postUpdateRequestAside(const QByteArray& request, QByteArray& reply);

// The library's directory and path, as platform/LibraryDirectory.h rules.
void setUpdateLibraryDirectory(const QString& directory);
QString updateLibraryPath();
