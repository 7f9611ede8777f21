#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtkmm/widget.h>

namespace tavrin::testing {

// Every widget under `root` (not `root` itself) that passes `match`, in tree order.
inline std::vector<Gtk::Widget*> widgetsUnder(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& match) {
    std::vector<Gtk::Widget*> found;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (match(*child)) found.push_back(child);
        auto deeper = widgetsUnder(*child, match);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

// The first T under `root` whose label is `label` (with its mnemonic mark: "_PDF"), or null.
template <typename T>
T* labelledUnder(Gtk::Widget& root, const std::string& label) {
    const auto found = widgetsUnder(root, [&](Gtk::Widget& widget) {
        auto* typed = dynamic_cast<T*>(&widget);
        return typed && typed->get_label().raw() == label;
    });
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

}  // namespace tavrin::testing
