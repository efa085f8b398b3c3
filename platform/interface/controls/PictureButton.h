#pragma once

#include <Control.h>
#include <Picture.h>

#include <memory>

// How a picture button acts on a click.
enum : uint32 {
    // A push button: "on" while pressed, invoked on release over it, then off again.
    B_ONE_STATE_BUTTON,
    // A toggle: each click switches the value between off and on and invokes.
    B_TWO_STATE_BUTTON,
};

// A button drawn from pictures: one for off and one for on, each for the enabled and the
// disabled state. The button keeps copies of the pictures it is given, so the caller may delete
// its own at once. While pressed, a button shows the state that releasing it over itself would
// give. A disabled button without disabled pictures shows its enabled ones.
class BPictureButton : public BControl {
public:
    BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on, BMessage* message,
                   uint32 behavior = B_ONE_STATE_BUTTON,
                   uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                   uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    ~BPictureButton() override;

    virtual void SetEnabledOff(BPicture* picture);
    virtual void SetEnabledOn(BPicture* picture);
    virtual void SetDisabledOff(BPicture* picture);
    virtual void SetDisabledOn(BPicture* picture);
    BPicture* EnabledOff() const { return enabled_off.get(); }
    BPicture* EnabledOn() const { return enabled_on.get(); }
    BPicture* DisabledOff() const { return disabled_off.get(); }
    BPicture* DisabledOn() const { return disabled_on.get(); }

    virtual void SetBehavior(uint32 behavior);
    uint32 Behavior() const { return behavior; }
    // Disabling a pressed button ends the press.
    void SetEnabled(bool enabled) override;

    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void MouseUp(BPoint where) override;

protected:
    void Clicked() override;

private:
    // A one-state button is on exactly while it is pressed.
    void FollowPress();
    const BPicture* PictureToShow() const;
    void SetPicture(std::unique_ptr<BPicture>* slot, const BPicture* picture);

    std::unique_ptr<BPicture> enabled_off;
    std::unique_ptr<BPicture> enabled_on;
    std::unique_ptr<BPicture> disabled_off;
    std::unique_ptr<BPicture> disabled_on;
    uint32 behavior;
};
