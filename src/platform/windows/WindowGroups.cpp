#include "platform/windows/WindowGroups.hpp"

namespace tavrin {

namespace {

constexpr const char* ownGroupKey = "tavrin-own-window-group";

GListModel* toplevels() { return gtk_window_get_toplevels(); }

// The group a window has to itself (and its sheets), made the first time it is asked for.
GtkWindowGroup* ownGroup(GtkWindow* window) {
    auto* group = static_cast<GtkWindowGroup*>(g_object_get_data(G_OBJECT(window), ownGroupKey));
    if (!group) {
        group = gtk_window_group_new();
        g_object_set_data_full(G_OBJECT(window), ownGroupKey, group, g_object_unref);
    }
    return group;
}

}  // namespace

WindowGroups::WindowGroups() {
    GListModel* model = toplevels();
    toplevelsChanged_ = g_signal_connect(model, "items-changed", G_CALLBACK(onToplevelsChanged), this);
    onToplevelsChanged(model, 0, 0, g_list_model_get_n_items(model), this);
}

WindowGroups::~WindowGroups() {
    if (toplevelsChanged_ != 0) g_signal_handler_disconnect(toplevels(), toplevelsChanged_);
    // The windows that stay keep the groups they have; they just no longer follow changes.
    GListModel* model = toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(model); ++i) {
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(model, i));
        g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&WindowGroups::onWindowChanged),
                                             nullptr);
        g_object_unref(window);
    }
}

void WindowGroups::onToplevelsChanged(GListModel* model, guint position, guint, guint added, gpointer) {
    for (guint i = position; i < position + added; ++i) {
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(model, i));
        follow(window);
        g_object_unref(window);
    }
}

void WindowGroups::follow(GtkWindow* window) {
    // GTK lists a window as it makes it, before the program has set it up: only GTK's own calls
    // here. A window made transient for another joins that one's group on its own (GTK does
    // that); whether it stays there depends on whether it is modal, which may be said later.
    g_signal_connect(window, "notify::transient-for", G_CALLBACK(onWindowChanged), nullptr);
    g_signal_connect(window, "notify::modal", G_CALLBACK(onWindowChanged), nullptr);
    settle(window);
}

void WindowGroups::onWindowChanged(GtkWindow* window, GParamSpec*, gpointer) { settle(window); }

void WindowGroups::settle(GtkWindow* window) {
    // A window going away lets go of its parent and leaves its group: nothing to settle.
    if (gtk_widget_in_destruction(GTK_WIDGET(window))) return;
    GtkWindow* parent = gtk_window_get_transient_for(window);
    GtkWindowGroup* group = parent && gtk_window_get_modal(window) ? gtk_window_get_group(parent) : ownGroup(window);
    if (!gtk_window_has_group(window) || gtk_window_get_group(window) != group) {
        gtk_window_group_add_window(group, window);
    }
}

}  // namespace tavrin
