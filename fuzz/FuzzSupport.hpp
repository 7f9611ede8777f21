#pragma once

// Set-up shared by the fuzz targets: a private temporary home (nothing of the user's is read
// or written) and a quiet log, so that millions of refused inputs cost no output.

#include <cstdlib>
#include <string>
#include <string_view>

#include <glib.h>

namespace tavrin::fuzz {

inline void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/tavrin-fuzz-XXXXXX";
    if (const char* root = g_mkdtemp(pattern)) {
        const std::string base(root);
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    }
    g_log_set_writer_func([](GLogLevelFlags, const GLogField*, gsize, gpointer) { return G_LOG_WRITER_HANDLED; },
                          nullptr, nullptr);
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Stops the run with a finding when an expectation does not hold.
inline void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace tavrin::fuzz
