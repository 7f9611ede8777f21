#pragma once

#include <cstdint>
#include <optional>

#include <gio/gio.h>

namespace tavrin {

// Follows the desktop's dark preference: the settings portal's
// org.freedesktop.appearance color-scheme, read once and then watched on the session bus,
// sets GTK's gtk-application-prefer-dark-theme (GTK 4.8 without libadwaita does not read it by
// itself). A user's GTK_THEME wins and is left alone. Without a portal nothing changes.
class DesktopColorScheme {
public:
    static constexpr const char* portalName = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";

    // `connection` defaults to the session bus.
    explicit DesktopColorScheme(GDBusConnection* connection = nullptr);
    ~DesktopColorScheme();
    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

    // Whether the portal's value says dark: 1 prefers dark, 0 (no preference) and 2 (light) do not.
    static bool prefersDark(std::uint32_t colorScheme) { return colorScheme == 1; }
    // The last value the portal gave; none before it answered (or without a portal).
    std::optional<std::uint32_t> colorScheme() const { return colorScheme_; }

private:
    static void readDone(GObject* source, GAsyncResult* result, gpointer self);
    static void settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self);
    void apply(GVariant* value);

    GDBusConnection* connection_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    unsigned int subscription_ = 0;
    std::optional<std::uint32_t> colorScheme_;
};

}  // namespace tavrin
