#pragma once

#include <cstdint>

#include <gio/gio.h>

namespace tavrin::testing {

// The desktop's settings portal for tests, on a session-bus connection of its own (as
// xdg-desktop-portal has): org.freedesktop.portal.Settings at /org/freedesktop/portal/desktop
// under org.freedesktop.portal.Desktop, answering org.freedesktop.appearance color-scheme
// (0 no preference, 1 dark, 2 light) and announcing a change with SettingChanged.
class SettingsPortal {
public:
    explicit SettingsPortal(std::uint32_t colorScheme);
    ~SettingsPortal();
    SettingsPortal(const SettingsPortal&) = delete;
    SettingsPortal& operator=(const SettingsPortal&) = delete;

    void setColorScheme(std::uint32_t colorScheme);
    int readCount() const { return reads_; }

private:
    static void handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

    GDBusConnection* connection_ = nullptr;
    unsigned int objectId_ = 0;
    std::uint32_t colorScheme_ = 0;
    int reads_ = 0;
};

}  // namespace tavrin::testing
