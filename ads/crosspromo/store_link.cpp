/*
 * Joins the host, a fixed path and the identifier into a link; only the identifier passes through
 * PercentEncode, so the host must arrive ready for use.
 */
#include "ads/crosspromo/store_link.h"

std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that c >> 4 stays within 0 to 15; '&' (0x26) becomes %26.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string StorePageUrl(const std::string& packageId, const std::string& host) {
    return host + "/store/apps/details?id=" + PercentEncode(packageId);
}
