#pragma once

// Synthetic keyboard and mouse input for the desktop. Key codes are the pen's
// virtual-key codes (162 left Ctrl, 65 'A', 34 Page Down ...), translated by the
// backend through the one virtual-key table (platform/VirtualKeyTable.h). The real
// backend injects through the X server; tests may install a recording one.
class InputInjector
{
public:
    enum class MouseButton { Left, Right };

    virtual ~InputInjector();

    // A key down or up. A code with no key on this desktop injects nothing.
    virtual void keyEvent(int virtualKey, bool down) = 0;

    // A button down or up where the pointer is.
    virtual void mouseButton(MouseButton button, bool down) = 0;

    // Whether the key is held right now (used for Ctrl and Shift), by the user or through
    // injection. A generic modifier code (16 Shift, 17 Ctrl, 18 Alt) is down when either
    // side is; a side's own code (160, 161, 162 ...) only for that side.
    virtual bool isKeyDown(int virtualKey) = 0;

    // One key down followed at once by its key up.
    void tapKey(int virtualKey)
    {
        keyEvent(virtualKey, true);
        keyEvent(virtualKey, false);
    }

    // The process-wide injector: the backend of the desktop session (uinput on native
    // Wayland, and under XWayland where /dev/uinput opens; XTest otherwise) unless a test
    // installed another.
    static InputInjector& instance();
    // Picks the session's backend and logs the choice, once. A uinput device is created
    // here, at start, so that the compositor has taken it on before the first key.
    static void startSessionBackend();
    // Installs injector (not owned) in place of the default; nullptr restores it.
    static void setInstance(InputInjector* injector);
};
