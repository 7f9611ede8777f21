#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gio/gio.h>

#include "platform/tray/DBusMenuExporter.hpp"
#include "platform/tray/StatusItem.hpp"

namespace tavrin {

// The tray item as a StatusNotifierItem on the session bus, registered with
// org.kde.StatusNotifierWatcher, its menu exported over com.canonical.dbusmenu. With no watcher
// on the bus it logs a warning and waits: it registers as soon as a watcher appears.
class StatusNotifierItem : public StatusItem {
public:
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuPath = "/MenuBar";
    static constexpr const char* watcherName = "org.kde.StatusNotifierWatcher";

    // `connection` defaults to the session bus.
    explicit StatusNotifierItem(GDBusConnection* connection = nullptr);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    void setMenuBuilder(MenuBuilder builder) override;
    bool isRegistered() const override { return registered_; }
    std::optional<Point> lastClickPoint() const override { return lastClick_; }

    // The bus name under which the item is registered with the watcher.
    const std::string& serviceName() const { return serviceName_; }
    DBusMenuExporter* menu() { return menu_.get(); }

    // Whether a tray host (a StatusNotifierWatcher) is on the session bus right now.
    static bool watcherPresent(GDBusConnection* connection = nullptr);

    // ARGB32 pixels in network byte order, as the IconPixmap property carries them.
    static std::string iconPixels(int size);

private:
    static void handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar* property, GError**, gpointer self);
    static void watcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void watcherVanished(GDBusConnection*, const gchar*, gpointer self);

    void registerWithWatcher();
    GVariant* iconPixmapVariant() const;

    GDBusConnection* connection_ = nullptr;
    unsigned int objectId_ = 0;
    unsigned int nameOwnerId_ = 0;
    unsigned int watchId_ = 0;
    std::string serviceName_;
    std::string iconName_;
    std::unique_ptr<DBusMenuExporter> menu_;
    bool registered_ = false;
    bool warnedNoWatcher_ = false;
    std::optional<Point> lastClick_;
    GCancellable* cancellable_ = nullptr;
};

}  // namespace tavrin
