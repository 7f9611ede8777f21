#include "ui/PageLoadFailureView.hpp"

#include <gtkmm/image.h>
#include <gtkmm/root.h>

#include "core/Logger.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

constexpr const char* failureStyles = R"(
box.page-load-failure { background-color: @theme_base_color; }
label.page-load-failure-title { font-size: 16pt; font-weight: bold; }
label.page-load-failure-detail { color: alpha(@theme_fg_color, 0.7); }
image.page-load-failure-icon { color: alpha(@theme_fg_color, 0.5); }
)";

}  // namespace

PageLoadFailureView::PageLoadFailureView(std::function<void()> retry)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12), retry_(std::move(retry)) {
    installStyleSheet(failureStyles);
    add_css_class("page-load-failure");
    set_hexpand(true);
    set_vexpand(true);
    // Only the middle holds anything; the rest of the box hides the blank page behind it.
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    content->set_valign(Gtk::Align::CENTER);
    content->set_halign(Gtk::Align::CENTER);
    content->set_vexpand(true);
    content->set_margin(24);

    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name("network-offline-symbolic");
    icon->set_pixel_size(64);
    icon->add_css_class("page-load-failure-icon");
    // The title says what the picture shows.
    markDecorative(*icon);
    content->append(*icon);

    title_.add_css_class("page-load-failure-title");
    title_.set_wrap(true);
    title_.set_justify(Gtk::Justification::CENTER);
    content->append(title_);
    detail_.add_css_class("page-load-failure-detail");
    detail_.set_wrap(true);
    detail_.set_max_width_chars(48);
    detail_.set_justify(Gtk::Justification::CENTER);
    content->append(detail_);

    tryAgain_.set_label("Try Again");
    tryAgain_.set_halign(Gtk::Align::CENTER);
    tryAgain_.add_css_class("suggested-action");
    tryAgain_.set_tooltip_text("Load the Gemini page again (Ctrl+R)");
    setAccessibleLabel(tryAgain_, "Try Again");
    tryAgain_.signal_clicked().connect([this]() { tryAgain(); });
    content->append(tryAgain_);
    append(*content);
    set_visible(false);

    // The desktop's one monitor, with a reference of our own: giomm 2.68's get_default() takes
    // none, so the first view to go would release GIO's monitor under every other user.
    monitor_ = Glib::wrap(g_network_monitor_get_default(), true);
    networkWasAvailable_ = monitor_->get_network_available();
    networkConnection_ = monitor_->signal_network_changed().connect([this](bool available) { networkChanged(available); });
}

PageLoadFailureView::~PageLoadFailureView() { networkConnection_.disconnect(); }

std::string PageLoadFailureView::titleFor(const PageLoadFailure& failure, bool networkAvailable) {
    if (!networkAvailable) return "You\u2019re offline";
    if (failure.host.empty()) return "The Gemini page could not be loaded";
    return "Could not reach " + failure.host;
}

std::string PageLoadFailureView::detailFor(const PageLoadFailure& failure, bool networkAvailable) {
    if (!networkAvailable) return "Tavrin will load the page when your computer is back online.";
    std::string reason = failure.reason.empty() ? "The page did not load." : failure.reason;
    if (reason.back() != '.') reason += '.';
    return reason;
}

void PageLoadFailureView::showFailure(const PageLoadFailure& failure) {
    const bool online = monitor_->get_network_available();
    title_.set_text(titleFor(failure, online));
    detail_.set_text(detailFor(failure, online));
    // The keyboard on the page this view hides would be on nothing a user can see: the retry
    // takes it. Somewhere else in the window (the footer, another panel), it stays there.
    const bool takeKeyboard = keyboardOnThePage();
    tryAgain_.set_label("Try Again");
    tryAgain_.set_sensitive(true);
    set_visible(true);
    if (takeKeyboard) tryAgain_.grab_focus();
}

bool PageLoadFailureView::pageLoaded() {
    if (!get_visible()) return false;
    const bool hadKeyboard = keyboardOnThePage();
    set_visible(false);
    return hadKeyboard;
}

bool PageLoadFailureView::keyboardOnThePage() {
    auto* root = get_root();
    const auto* focus = root ? root->get_focus() : nullptr;
    auto* page = get_parent();
    return !focus || (page && focus->is_ancestor(*page));
}

void PageLoadFailureView::tryAgain() {
    // The label says the retry is under way; the next report answers it.
    tryAgain_.set_label("Trying Again\u2026");
    tryAgain_.set_sensitive(false);
    if (retry_) retry_();
}

void PageLoadFailureView::networkChanged(bool available) {
    const bool cameBack = available && !networkWasAvailable_;
    networkWasAvailable_ = available;
    if (!get_visible()) return;
    if (cameBack) {
        Logger::shared().info("[WebView] The network is back; loading the page again");
        tryAgain();
    } else if (!available) {
        title_.set_text("You\u2019re offline");
        detail_.set_text("Tavrin will load the page when your computer is back online.");
    }
}

}  // namespace tavrin
