#pragma once

#include <string>

// Which addresses the update library and the updater may fetch from: https anywhere;
// plain http only to a loopback address (a local service, or a test's server), where
// nobody on the network can read or change the traffic. Each caller extracts scheme and
// host with the parser of its own HTTP client, so that the address checked is the
// address fetched; this is the one rule they share.

// The host as the client's URL parser gives it: "localhost", an IPv4 address, an IPv6
// address with or without brackets. True for localhost, 127.0.0.0/8 and ::1.
bool isLoopbackHost(const std::string& host);

// scheme is compared without regard to case; an empty host is never accepted.
bool isAllowedFetchAddress(const std::string& scheme, const std::string& host);
