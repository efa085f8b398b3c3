#pragma once

#include <Control.h>
#include <TextView.h>

#include <memory>

class TextControlInput;

// A label and a one-line text field right of it, from the divider to the control's right edge,
// in a sunken frame that turns the keyboard navigation colour while the field has the focus.
// The field is the control's child text view (TextView()); it, not the control, takes the focus
// and the Tab key. The control's message goes out when the field is committed: on Return, and
// when the field loses the focus after the user changed it. The modification message, when one
// is set, goes out for every change the user makes. Both go to the control's target with
// "be:value" and "source", as BControl sends them; SetText sends nothing.
//
// Until SetDivider is called the divider follows the label, just past its end.
class BTextControl : public BControl {
public:
    BTextControl(BRect frame, const char* name, const char* label, const char* text,
                 BMessage* message, uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    ~BTextControl() override;

    virtual void SetText(const char* text);
    const char* Text() const;
    BTextView* TextView() const;

    // The control owns the message.
    virtual void SetModificationMessage(BMessage* message);
    BMessage* ModificationMessage() const { return modification_message.get(); }

    virtual void SetAlignment(alignment label, alignment text);
    void GetAlignment(alignment* label, alignment* text) const;
    virtual void SetDivider(float position);
    float Divider() const { return divider; }

    void SetLabel(const char* label) override;
    // A disabled field is greyed, neither editable nor selectable, and out of the Tab order.
    void SetEnabled(bool enabled) override;
    // Gives the focus to the field, or takes it away.
    void MakeFocus(bool focus = true) override;
    void Draw(BRect update_rect) override;
    // A click on the label puts the focus in the field.
    void MouseDown(BPoint where) override;
    // The divider and a field for about ten digits; the font's height and the frame.
    void GetPreferredSize(float* width, float* height) override;

private:
    friend class TextControlInput;

    // Called by the field.
    void TextEdited();
    void Commit();
    void CommitIfEdited();

    float LabelDivider() const;
    BRect FieldFrame() const;
    void LayOutField();
    void ApplyEnabledLook();
    rgb_color FieldBackground() const;

    TextControlInput* field;
    std::unique_ptr<BMessage> modification_message;
    alignment label_alignment = B_ALIGN_LEFT;
    float divider = 0;
    bool divider_set = false;
    bool navigable = false;
    bool edited = false;
};
