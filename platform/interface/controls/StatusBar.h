#pragma once

#include <View.h>

#include <string>

// A progress bar with a line of text above it: the label and text on the left, the trailing
// text and trailing label on the right. The bar fills to CurrentValue() / MaxValue().
class BStatusBar : public BView {
public:
    BStatusBar(BRect frame, const char* name, const char* label = nullptr,
               const char* trailing_label = nullptr);

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void GetPreferredSize(float* width, float* height) override;

    // Adds delta to the value, kept within 0 … MaxValue(); null texts are left as they are.
    virtual void Update(float delta, const char* text = nullptr,
                        const char* trailing_text = nullptr);
    void SetTo(float value, const char* text = nullptr, const char* trailing_text = nullptr);
    // Value 0, texts cleared, and the labels replaced (null clears them).
    virtual void Reset(const char* label = nullptr, const char* trailing_label = nullptr);

    float CurrentValue() const { return current_value; }
    void SetMaxValue(float max);
    float MaxValue() const { return max_value; }
    void SetText(const char* text);
    const char* Text() const { return text.c_str(); }
    void SetTrailingText(const char* text);
    const char* TrailingText() const { return trailing_text.c_str(); }
    const char* Label() const { return label.c_str(); }
    const char* TrailingLabel() const { return trailing_label.c_str(); }
    void SetBarColor(rgb_color color);
    rgb_color BarColor() const { return bar_color; }
    void SetBarHeight(float height);
    float BarHeight() const { return bar_height; }

private:
    float TextLineHeight() const;
    BRect BarFrame() const;
    // The inside of the bevel, where the fill is drawn.
    BRect BarInterior() const;
    // The right edge of the filled part for a value; left of the interior when nothing is filled.
    float FillRight(float value) const;
    void SetValue(float value);
    bool ReplaceText(std::string* target, const char* new_text);
    void InvalidateTextLine();
    void DrawTextLine();
    void DrawBar();

    std::string label;
    std::string trailing_label;
    std::string text;
    std::string trailing_text;
    float current_value = 0;
    float max_value = 100;
    rgb_color bar_color = make_color(50, 150, 255);
    float bar_height = 16;
};
