/*
 * Finds a desktop settings application by probing a fixed list of desktop entry ids in order. It
 * launches the first one installed with the command line paired with it, which for most entries
 * names the accessibility page. One shared instance is reached through shared, and the method is
 * virtual so that another opener can stand in for it.
 */
#include "platform/desktop/DesktopSettingsOpener.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>

#include "core/Logger.hpp"

namespace tavrin {

namespace {

// Pairs the id, used only to test whether the application is installed, with the command that is
// actually run.
struct SettingsApp {
    const char* desktopId;
    const char* commandLine;
};

// The first one installed is used.
constexpr SettingsApp settingsApps[] = {
    {"org.gnome.Settings.desktop", "gnome-control-center universal-access"},
    {"gnome-control-center.desktop", "gnome-control-center universal-access"},
    {"systemsettings.desktop", "systemsettings kcm_access"},
    {"kdesystemsettings.desktop", "systemsettings kcm_access"},
    {"cinnamon-settings.desktop", "cinnamon-settings universal-access"},
    {"xfce-settings-manager.desktop", "xfce4-settings-manager"},
    {"matecc.desktop", "mate-control-center"},
};

}  // namespace

DesktopSettingsOpener& DesktopSettingsOpener::shared() {
    static DesktopSettingsOpener instance;
    return instance;
}

bool DesktopSettingsOpener::openAccessibilitySettings() {
    for (const auto& app : settingsApps) {
        // The app info serves only as a presence test and is released at once; the launch goes
        // through a separate command line.
        GDesktopAppInfo* info = g_desktop_app_info_new(app.desktopId);
        if (!info) continue;
        g_object_unref(info);
        GError* error = nullptr;
        GAppInfo* launcher =
            g_app_info_create_from_commandline(app.commandLine, nullptr, G_APP_INFO_CREATE_NONE, &error);
        bool launched = launcher && g_app_info_launch(launcher, nullptr, nullptr, &error);
        if (launcher) g_object_unref(launcher);
        // A found application that fails to start ends the search, so later entries in the list
        // are not tried.
        if (launched) return true;
        Logger::shared().warning(std::string("Could not open the desktop settings: ") + (error ? error->message : "?"));
        g_clear_error(&error);
        return false;
    }
    Logger::shared().info("No desktop settings application found to open.");
    return false;
}

}  // namespace tavrin
