#pragma once

namespace tavrin {

// Opens the desktop's own settings application where one is installed (GNOME, KDE, Xfce,
// Cinnamon, MATE), on its accessibility page where it has one.
class DesktopSettingsOpener {
public:
    virtual ~DesktopSettingsOpener() = default;

    // Whether a settings application was started.
    virtual bool openAccessibilitySettings();

    static DesktopSettingsOpener& shared();
};

}  // namespace tavrin
