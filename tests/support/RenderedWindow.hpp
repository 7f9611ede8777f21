#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtk/gtk.h>
#include <gtkmm/window.h>

namespace tavrin::testing {

// The pixels of a shown window as it renders itself now, in Cairo's layout: premultiplied B, G,
// R, A in a little-endian word, row after row.
struct RenderedWindow {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    explicit RenderedWindow(Gtk::Window& window) {
        GdkPaintable* paintable = gtk_widget_paintable_new(GTK_WIDGET(window.gobj()));
        GtkSnapshot* snapshot = gtk_snapshot_new();
        gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), window.get_width(), window.get_height());
        GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
        if (node) {
            const graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(window.get_width()),
                                                                static_cast<float>(window.get_height()));
            GdkTexture* texture =
                gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window.gobj())), node, &viewport);
            width = gdk_texture_get_width(texture);
            height = gdk_texture_get_height(texture);
            pixels.resize(static_cast<std::size_t>(width) * height * 4);
            gdk_texture_download(texture, pixels.data(), static_cast<std::size_t>(width) * 4);
            g_object_unref(texture);
            gsk_render_node_unref(node);
        }
        g_object_unref(paintable);
    }

    // The pixel at (x, y) as 0xRRGGBB; 0 outside the window.
    std::uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        const auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
};

}  // namespace tavrin::testing
