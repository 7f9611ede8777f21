#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include <memory>

#include "bridge/WebViewHost.hpp"
#include "bridge/WebsiteDataStore.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// A view that owns the host of the page it shows, as the application's page views do.
class HostingBox : public Gtk::Box {
public:
    explicit HostingBox(WebView description) : host(std::make_unique<WebViewHost>(std::move(description))) {
        append(host->widget());
    }
    std::unique_ptr<WebViewHost> host;
};

// A loaded page in a shown window; the test takes the two down in some order and the web view
// must then be finalized, with no crash and no warning on the way.
class WebViewHostLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override { WebsiteDataStore::resetForTesting(); }
    void TearDown() override {
        if (webView_) g_object_remove_weak_pointer(webView_, reinterpret_cast<gpointer*>(&webView_));
    }

    WebView description() {
        WebView page;
        page.url = FixtureServer::url("/");
        page.onWebViewReady = [this](WebKitWebView*) { ++ready_; };
        return page;
    }
    // Shows the window, waits for the first load and starts following the web view.
    void showAndLoad(WebViewHost& host) {
        window_->present();
        ASSERT_TRUE(runMainLoopUntil([&] { return ready_ >= 2 && host.widget().get_mapped(); }, 30s));
        webView_ = G_OBJECT(host.webView());
        g_object_add_weak_pointer(webView_, reinterpret_cast<gpointer*>(&webView_));
    }
    bool webViewFinalized() {
        return runMainLoopUntil([&] { return webView_ == nullptr; }, 30s);
    }

    TempXdg xdg_;
    FixtureServer server_;
    int ready_ = 0;
    GObject* webView_ = nullptr;
    std::unique_ptr<Gtk::Window> window_ = std::make_unique<Gtk::Window>();
};

TEST_F(WebViewHostLifetimeTest, WidgetsFirstThenTheHost) {
    // The host lives in the view that shows its page: it goes once the widgets are taken down.
    auto* view = Gtk::make_managed<HostingBox>(description());
    window_->set_child(*view);
    showAndLoad(*view->host);
    window_.reset();
    EXPECT_TRUE(webViewFinalized());

    // A host kept elsewhere outlives its window and still lets go of its web view.
    ready_ = 0;
    auto host = std::make_unique<WebViewHost>(description());
    window_ = std::make_unique<Gtk::Window>();
    window_->set_child(host->widget());
    showAndLoad(*host);
    window_.reset();
    EXPECT_NE(host->webView(), nullptr);
    EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(host->webView())), nullptr);
    host.reset();
    EXPECT_TRUE(webViewFinalized());
}

TEST_F(WebViewHostLifetimeTest, HostFirstThenTheWidgets) {
    auto host = std::make_unique<WebViewHost>(description());
    auto* box = Gtk::make_managed<Gtk::Box>();
    box->append(host->widget());
    window_->set_child(*box);
    showAndLoad(*host);
    host.reset();
    // The window still holds the page until it is taken down.
    EXPECT_NE(webView_, nullptr);
    EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(webView_)), GTK_WIDGET(box->gobj()));
    window_.reset();
    EXPECT_TRUE(webViewFinalized());
}

}  // namespace
}  // namespace tavrin::testing
