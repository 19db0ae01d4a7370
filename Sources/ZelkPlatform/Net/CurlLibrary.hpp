#pragma once

#include <expected>
#include <string>

#include <curl/curl.h>

namespace zelk::platform {

// libcurl's entry points that the HTTP client and the URL reader call, resolved at run time.
// libcurl and the TLS, LDAP, SSH and RTMP libraries it pulls in cost a resident program more than
// a megabyte from the moment it starts, while requests come only from what the user does: the
// library is loaded at the first call that needs it and stays loaded until the process ends.
// The names carry no "curl_" prefix: curl.h defines several of those as macros.
struct CurlLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;

    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL* handle) = nullptr;
    // Variadic in libcurl: each value must be passed as the type its option takes (long,
    // curl_off_t or a pointer).
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;

    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM* handle) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multiPerform)(CURLM* multi, int* running) = nullptr;
    CURLMcode (*multiPoll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMillis,
                           int* ready) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* queued) = nullptr;

    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;

    CURLU* (*url)() = nullptr;
    void (*urlCleanup)(CURLU* handle) = nullptr;
    CURLUcode (*urlSet)(CURLU* handle, CURLUPart part, const char* text, unsigned int flags) = nullptr;
    CURLUcode (*urlGet)(const CURLU* handle, CURLUPart part, char** text, unsigned int flags) = nullptr;
    // curl_free, for the texts curl_url_get hands out.
    void (*freeText)(void* text) = nullptr;

    // The library under `fileName` with every entry point above, and curl_global_init done; the
    // reason in plain words when the library is missing or lacks one of them. Each call loads
    // anew: the process keeps the library loaded.
    static std::expected<CurlLibrary, std::string> load(const char* fileName);

    // The system's libcurl, loaded once by the first caller of any thread; the others wait for
    // it and share the same result, failure included.
    static const std::expected<CurlLibrary, std::string>& shared();
};

// The run-time name of libcurl, as its -dev package links it.
inline constexpr const char* curlLibraryFileName = "libcurl.so.4";

} // namespace zelk::platform
