#include "ZelkPlatform/Net/CurlLibrary.hpp"

#include <fmt/format.h>

#include "ZelkPlatform/Base/RuntimeLibrary.hpp"

namespace zelk::platform {

std::expected<CurlLibrary, std::string> CurlLibrary::load(const char* fileName) {
    const auto handle = openRuntimeLibrary(fileName, "libcurl");
    if (!handle) {
        return std::unexpected(handle.error());
    }
    CurlLibrary library;
    RuntimeSymbols resolve{*handle, {}};
    resolve(library.globalInit, "curl_global_init");
    resolve(library.easyStrerror, "curl_easy_strerror");
    resolve(library.easyInit, "curl_easy_init");
    resolve(library.easyCleanup, "curl_easy_cleanup");
    resolve(library.easySetopt, "curl_easy_setopt");
    resolve(library.easyGetinfo, "curl_easy_getinfo");
    resolve(library.multiInit, "curl_multi_init");
    resolve(library.multiCleanup, "curl_multi_cleanup");
    resolve(library.multiAddHandle, "curl_multi_add_handle");
    resolve(library.multiRemoveHandle, "curl_multi_remove_handle");
    resolve(library.multiPerform, "curl_multi_perform");
    resolve(library.multiPoll, "curl_multi_poll");
    resolve(library.multiInfoRead, "curl_multi_info_read");
    resolve(library.slistAppend, "curl_slist_append");
    resolve(library.slistFreeAll, "curl_slist_free_all");
    resolve(library.url, "curl_url");
    resolve(library.urlCleanup, "curl_url_cleanup");
    resolve(library.urlSet, "curl_url_set");
    resolve(library.urlGet, "curl_url_get");
    resolve(library.freeText, "curl_free");
    if (!resolve.missing.empty()) {
        return resolve.refuse(fileName, "libcurl");
    }
    if (const CURLcode started = library.globalInit(CURL_GLOBAL_DEFAULT); started != CURLE_OK) {
        // The handle stays open: a failed start may have left state behind in the library.
        return std::unexpected(
            fmt::format("libcurl ({}) did not start: {}", fileName, library.easyStrerror(started)));
    }
    return library;
}

const std::expected<CurlLibrary, std::string>& CurlLibrary::shared() {
    static const std::expected<CurlLibrary, std::string> library = load(curlLibraryFileName);
    return library;
}

} // namespace zelk::platform
