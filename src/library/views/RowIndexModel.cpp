/*
 * Implements a Gio list model whose only state is a row count. Each item is built on request as a
 * GtkStringObject holding its decimal position, and position() parses that back. reset and
 * replaceFrom change the count and report it with one items_changed each.
 */
#include "library/views/RowIndexModel.hpp"

#include <algorithm>
#include <string>

#include <gtk/gtk.h>
#include <gtkmm/stringobject.h>

namespace tavrin {

Glib::RefPtr<RowIndexModel> RowIndexModel::create() { return Glib::make_refptr_for_instance(new RowIndexModel()); }

RowIndexModel::RowIndexModel() : Glib::ObjectBase(typeid(RowIndexModel)), Gio::ListModel(), Glib::Object() {}

void RowIndexModel::reset(guint count) {
    const auto removed = count_;
    count_ = count;
    items_changed(0, removed, count);
}

void RowIndexModel::replaceFrom(guint position, guint count) {
    // Clamps the start to both counts. Example: count_ 10, new count 6, position 8 gives position
    // 6, removing 4 rows and adding 0.
    position = std::min({position, count_, count});
    const auto removed = count_ - position;
    count_ = count;
    items_changed(position, removed, count - position);
}

guint RowIndexModel::position(const Glib::RefPtr<Glib::ObjectBase>& item) {
    auto text = std::dynamic_pointer_cast<Gtk::StringObject>(item);
    // An item that is not a string object gives G_MAXUINT.
    return text ? static_cast<guint>(std::stoul(text->get_string())) : G_MAXUINT;
}

GType RowIndexModel::get_item_type_vfunc() { return GTK_TYPE_STRING_OBJECT; }

guint RowIndexModel::get_n_items_vfunc() { return count_; }

gpointer RowIndexModel::get_item_vfunc(guint position) {
    if (position >= count_) return nullptr;
    // A new object is made on every call, and its reference is handed to the caller.
    return gtk_string_object_new(std::to_string(position).c_str());
}

}  // namespace tavrin
