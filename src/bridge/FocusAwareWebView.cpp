#include "bridge/FocusAwareWebView.hpp"

#include <utility>

#include <gtkmm/widget.h>
#include <webkit/webkit.h>

#include "bridge/PageProcesses.hpp"
#include "core/Logger.hpp"

namespace tavrin {

FocusAwareWebView::FocusAwareWebView(WebKitNetworkSession* session, WebKitUserContentManager* contentManager,
                                     WebKitSettings* settings, WebKitWebView* relatedView) {
    // A related page takes its web process and network session from the page it relates to.
    webView_ = WEBKIT_WEB_VIEW(g_object_ref_sink(
        relatedView ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relatedView, "user-content-manager",
                                   contentManager, "settings", settings, nullptr)
                    : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", PageProcesses::context(), "network-session",
                                   session, "user-content-manager", contentManager, "settings", settings, nullptr)));
    g_object_add_weak_pointer(G_OBJECT(webView_), reinterpret_cast<gpointer*>(&webView_));
    auto* widget = GTK_WIDGET(webView_);
    gtk_widget_set_hexpand(widget, TRUE);
    gtk_widget_set_vexpand(widget, TRUE);
    gtk_widget_set_focusable(widget, TRUE);
    // The web view keeps widgets of its own inside it (a text view of no size among them). The
    // keyboard's Tab would step into them when the page hands the focus back past its last
    // control, and land on nothing a user can see: the page and the controls around it are
    // the only stops.
    keepInnerWidgetsOutOfTabChain();
    g_signal_connect(widget, "realize", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         static_cast<FocusAwareWebView*>(data)->keepInnerWidgetsOutOfTabChain();
                     }),
                     this);

    auto* focus = gtk_event_controller_focus_new();
    g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                         auto* self = static_cast<FocusAwareWebView*>(data);
                         Logger::shared().info("[FocusAwareWebView] Panel " + self->panelName() +
                                               " successfully became first responder");
                         if (self->onBecomeFirstResponder) self->onBecomeFirstResponder();
                     }),
                     this);
    gtk_widget_add_controller(widget, focus);

    auto* click = gtk_gesture_click_new();
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(click), GTK_PHASE_CAPTURE);
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
    g_signal_connect(click, "pressed", G_CALLBACK(+[](GtkGestureClick*, int, double, double, gpointer data) {
                         auto* self = static_cast<FocusAwareWebView*>(data);
                         Logger::shared().info("[FocusAwareWebView] mouseDown detected on panel " + self->panelName());
                     }),
                     this);
    gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(click));
}

FocusAwareWebView::~FocusAwareWebView() {
    if (!webView_) return;  // finalized already: nothing left to release
    // The widget may outlive this object inside its container: stop calling back into it.
    auto* widget = GTK_WIDGET(webView_);
    g_signal_handlers_disconnect_by_data(widget, this);
    GListModel* controllers = gtk_widget_observe_controllers(widget);
    for (guint i = 0, n = g_list_model_get_n_items(controllers); i < n; ++i) {
        auto* controller = static_cast<GObject*>(g_list_model_get_item(controllers, i));
        g_signal_handlers_disconnect_by_data(controller, this);
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    g_object_remove_weak_pointer(G_OBJECT(webView_), reinterpret_cast<gpointer*>(&webView_));
    g_object_unref(std::exchange(webView_, nullptr));
}

void FocusAwareWebView::keepInnerWidgetsOutOfTabChain() {
    if (!webView_) return;
    for (auto* child = gtk_widget_get_first_child(GTK_WIDGET(webView_)); child;
         child = gtk_widget_get_next_sibling(child)) {
        gtk_widget_set_focusable(child, FALSE);
    }
}

Gtk::Widget& FocusAwareWebView::widget() {
    // The widget's one gtkmm face, made on first use and kept by the widget itself.
    return *Glib::wrap(GTK_WIDGET(webView_), false);
}

std::string FocusAwareWebView::panelName() const {
    return panelIndex ? std::to_string(*panelIndex) : std::string("unknown");
}

}  // namespace tavrin
