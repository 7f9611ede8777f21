#include "bridge/FocusAwareWebView.hpp"

#include <algorithm>
#include <utility>

#include <gtkmm/widget.h>
#include <webkit/webkit.h>

#include "bridge/PageProcesses.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

bool isTabKey(guint keyval) {
    return keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab;
}

}  // namespace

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
    // Read by what it shows, not by its class name ("WebKitWebView"); the page around it says
    // which page it is.
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, accessibleName, -1);
    // The web view keeps widgets of its own inside it (a text view of no size among them). The
    // keyboard's Tab would step into them when the page hands the focus back past its last
    // control, and land on nothing a user can see: the page and the controls around it are
    // the only stops.
    keepInnerWidgetsOutOfTabChain();
    g_signal_connect(widget, "realize", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         static_cast<FocusAwareWebView*>(data)->keepInnerWidgetsOutOfTabChain();
                     }),
                     this);

    // Each Tab or Shift+Tab that reaches the page, before WebKit sends it to the page.
    auto* tabs = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(tabs, GTK_PHASE_CAPTURE);
    g_signal_connect(tabs, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey* controller, guint keyval, guint, GdkModifierType,
                                    gpointer data) -> gboolean {
                         if (isTabKey(keyval)) {
                             static_cast<FocusAwareWebView*>(data)->rememberTabSentToPage(
                                 gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller)));
                         }
                         return FALSE;
                     }),
                     this);
    gtk_widget_add_controller(widget, tabs);
    followRoot();
    g_signal_connect(widget, "notify::root", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                         static_cast<FocusAwareWebView*>(data)->followRoot();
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
    forgetRoot();
    for (auto* event : tabsSentToPage_) gdk_event_unref(event);
    tabsSentToPage_.clear();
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

void FocusAwareWebView::rememberTabSentToPage(GdkEvent* event) {
    if (!event) return;
    for (auto* known : tabsSentToPage_) {
        if (known == event) return;
    }
    // A Tab the page used itself never comes back: only the last few are kept.
    constexpr std::size_t kept = 8;
    if (tabsSentToPage_.size() == kept) {
        gdk_event_unref(tabsSentToPage_.front());
        tabsSentToPage_.pop_front();
    }
    tabsSentToPage_.push_back(gdk_event_ref(event));
}

bool FocusAwareWebView::isEchoOfTabThatLeftThePage(GdkEvent* event) {
    auto known = std::find(tabsSentToPage_.begin(), tabsSentToPage_.end(), event);
    if (!event || known == tabsSentToPage_.end()) return false;
    gdk_event_unref(*known);
    tabsSentToPage_.erase(known);
    // The page still has the keyboard: it kept none of its own controls for the key, and the
    // window's Tab is the one step out.
    auto* view = webView_ ? GTK_WIDGET(webView_) : nullptr;
    auto* root = view ? gtk_widget_get_root(view) : nullptr;
    auto* focus = root ? gtk_root_get_focus(root) : nullptr;
    if (focus && (focus == view || gtk_widget_is_ancestor(focus, view))) return false;
    Logger::shared().debug("[FocusAwareWebView] Panel " + panelName() +
                           " handed the keyboard on; the key it gave back moves it no further");
    return true;
}

void FocusAwareWebView::followRoot() {
    GtkWidget* root = webView_ ? GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(webView_))) : nullptr;
    if (root == root_) return;
    forgetRoot();
    if (!root) return;
    root_ = root;
    g_object_add_weak_pointer(G_OBJECT(root_), reinterpret_cast<gpointer*>(&root_));
    // Before any control of the window: the echo goes to the control that now has the focus.
    rootKeys_ = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(rootKeys_, GTK_PHASE_CAPTURE);
    g_signal_connect(rootKeys_, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey* controller, guint keyval, guint, GdkModifierType,
                                    gpointer data) -> gboolean {
                         if (!isTabKey(keyval)) return FALSE;
                         return static_cast<FocusAwareWebView*>(data)->isEchoOfTabThatLeftThePage(
                             gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller)));
                     }),
                     this);
    gtk_widget_add_controller(root_, rootKeys_);
}

void FocusAwareWebView::forgetRoot() {
    if (root_ && rootKeys_) {
        g_signal_handlers_disconnect_by_data(rootKeys_, this);
        gtk_widget_remove_controller(root_, rootKeys_);
    }
    if (root_) g_object_remove_weak_pointer(G_OBJECT(root_), reinterpret_cast<gpointer*>(&root_));
    root_ = nullptr;
    rootKeys_ = nullptr;  // the window held the controller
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
