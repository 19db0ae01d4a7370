#include "ZelkPlatform/Net/CurlLibrary.hpp"

#include <dlfcn.h>

#include <fmt/format.h>

namespace zelk::platform {
namespace {

// dlerror's text of the last failure on this thread, or a stand-in when it has none.
std::string loaderReason() {
    const char* reason = ::dlerror();
    return reason != nullptr ? reason : "no reason given";
}

struct Resolver {
    void* handle;
    std::string missing;

    template <typename Function> void operator()(Function& target, const char* symbol) {
        if (!missing.empty()) {
            return;
        }
        ::dlerror();
        void* address = ::dlsym(handle, symbol);
        if (address == nullptr) {
            missing = symbol;
            return;
        }
        // POSIX guarantees that a data pointer from dlsym converts to the function's type.
        target = reinterpret_cast<Function>(address);
    }
};

} // namespace

std::expected<CurlLibrary, std::string> CurlLibrary::load(const char* fileName) {
    ::dlerror();
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return std::unexpected(fmt::format("libcurl ({}) could not be loaded: {}", fileName, loaderReason()));
    }
    CurlLibrary library;
    Resolver resolve{handle, {}};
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
        ::dlclose(handle);
        return std::unexpected(fmt::format("libcurl ({}) could not be used: it has no entry point {}",
                                           fileName, resolve.missing));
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
