#include "ZelkPlatform/Base/SystemLog.hpp"

#include <string>
#include <sys/syslog.h>
#include <sys/uio.h>

#include <systemd/sd-journal.h>

namespace zelk::platform {
namespace {

int priorityOf(SystemLogLevel level) {
    switch (level) {
    case SystemLogLevel::debug:
        return LOG_DEBUG;
    case SystemLogLevel::info:
        return LOG_INFO;
    case SystemLogLevel::notice:
        return LOG_NOTICE;
    case SystemLogLevel::warning:
        return LOG_WARNING;
    case SystemLogLevel::error:
        return LOG_ERR;
    }
    return LOG_INFO;
}

std::string field(std::string_view name, std::string_view value) {
    std::string text(name);
    text.push_back('=');
    text.append(value);
    return text;
}

} // namespace

void sendToSystemLog(std::string_view subsystem, std::string_view category, SystemLogLevel level,
                     std::string_view message) {
    // sd_journal_sendv takes every field as one buffer, so messages with newlines or '%' pass
    // through untouched; without a journal socket it fails and the entry is dropped.
    const std::string fields[] = {
        field("MESSAGE", message),
        field("PRIORITY", std::to_string(priorityOf(level))),
        field("SYSLOG_IDENTIFIER", subsystem),
        field("CATEGORY", category),
    };
    iovec vectors[std::size(fields)];
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        vectors[i].iov_base = const_cast<char*>(fields[i].data());
        vectors[i].iov_len = fields[i].size();
    }
    (void)sd_journal_sendv(vectors, static_cast<int>(std::size(fields)));
}

} // namespace zelk::platform
