#pragma once
// Store page links. The package identifier is percent-encoded as the query value, so no
// identifier (from the build or from a downloaded catalogue) can add a parameter, a fragment or
// another path to the link.
#include <string>

inline constexpr const char* kStoreWebHost = "https://play.google.com";

// Every byte but the unreserved ones (letters, digits, '-', '.', '_', '~') as %XX.
std::string PercentEncode(const std::string& text);
// <host>/store/apps/details?id=<encoded package identifier>
std::string StorePageUrl(const std::string& packageId, const std::string& host = kStoreWebHost);
