/*
 * Implements a list model whose only state is a count. Each item is a new string object holding
 * its own position in decimal, made when asked for. `reset` reports the whole old range replaced,
 * so the list rebinds every row it shows.
 */
#include "commands/views/CommandPaletteRows.hpp"

#include <string>

#include <gtk/gtk.h>

namespace tavrin {

CommandPaletteRows::CommandPaletteRows()
    : Glib::ObjectBase(typeid(CommandPaletteRows)), Gio::ListModel(), Glib::Object() {}

Glib::RefPtr<CommandPaletteRows> CommandPaletteRows::create() {
    return Glib::make_refptr_for_instance<CommandPaletteRows>(new CommandPaletteRows());
}

void CommandPaletteRows::reset(guint count) {
    const guint removed = count_;
    count_ = count;
    // For example, with 5 entries shown and a filter leaving 3, one notice removes 5 items at 0
    // and adds 3.
    items_changed(0, removed, count);
}

GType CommandPaletteRows::get_item_type_vfunc() { return GTK_TYPE_STRING_OBJECT; }

guint CommandPaletteRows::get_n_items_vfunc() { return count_; }

gpointer CommandPaletteRows::get_item_vfunc(guint position) {
    // Positions past the end give null, as a list model must.
    if (position >= count_) return nullptr;
    return gtk_string_object_new(std::to_string(position).c_str());
}

}  // namespace tavrin
