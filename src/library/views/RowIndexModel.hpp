#pragma once

#include <giomm/listmodel.h>
#include <glibmm/object.h>

namespace tavrin {

// A list model of row positions only: its items are made when a list asks for them (only for
// the rows on screen) and name their position, so a list of any length is replaced at the cost
// of the rows shown.
class RowIndexModel : public Gio::ListModel, public Glib::Object {
public:
    static Glib::RefPtr<RowIndexModel> create();

    // The rows were replaced by `count` new ones.
    void reset(guint count);
    // The rows from `position` on were replaced; the list now holds `count` rows. The rows
    // before `position` stay as they are, with the widgets that show them.
    void replaceFrom(guint position, guint count);
    // The position an item of this model names.
    static guint position(const Glib::RefPtr<Glib::ObjectBase>& item);

protected:
    RowIndexModel();

    GType get_item_type_vfunc() override;
    guint get_n_items_vfunc() override;
    gpointer get_item_vfunc(guint position) override;

private:
    guint count_ = 0;
};

}  // namespace tavrin
