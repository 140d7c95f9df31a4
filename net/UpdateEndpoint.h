#pragma once

#include <string>

// The update service's address: VORNAPP_UPDATE_URL when set and not empty, otherwise
// the setting "UPDATE/Url" (user settings first, then the system-wide ones); empty when
// neither names one. Read at every call, so a changed setting counts at the next check.
std::string configuredUpdateEndpoint();
