#pragma once

#include <giomm/listmodel.h>
#include <glibmm/object.h>

namespace tavrin {

// The list model behind the palette's recycling list: as many items as the palette shows,
// each made only when its row comes into view. The rows read their entry by position from
// the palette model, so a new filter costs one change notice, not one object per entry.
// (The interface comes first among the bases: it must be known before the type is made.)
class CommandPaletteRows : public Gio::ListModel, public Glib::Object {
public:
    static Glib::RefPtr<CommandPaletteRows> create();

    guint count() const { return count_; }
    // The palette now shows `count` entries, all of them new.
    void reset(guint count);

protected:
    CommandPaletteRows();

    GType get_item_type_vfunc() override;
    guint get_n_items_vfunc() override;
    gpointer get_item_vfunc(guint position) override;

private:
    guint count_ = 0;
};

}  // namespace tavrin
