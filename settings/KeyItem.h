#pragma once

#include "keys/KeyBinding.h"
#include "widgets/StringItem.h"

#include <GraphicsDefs.h>

#include <string>

// A line of the key-binding list: a group heading, or a command with its primary and alternate
// shortcuts drawn as key caps.
class KeyItem : public StringItem {
public:
    // The binding index of a heading line.
    static constexpr int32 kHeading = -1;

    // Where the shortcuts start, as distances from the right edge of the list, so that the
    // columns line up whatever a line's indent.
    struct Columns {
        float primary = 0;
        float alternate = 0;
    };

    KeyItem(const char* label, char key, int32 mod, char key_alt, int32 mod_alt,
            int32 binding_index);
    // The line for the binding at a position of the table: a heading for a section record.
    // Null outside the table.
    static KeyItem* ForBinding(int32 binding_index);
    // A copy of the binding at a position of the table, its identifier kept in `id`; false
    // outside the table.
    static bool ReadBinding(int32 binding_index, std::string* id, KeyBinding* binding);

    void SetKey(char new_key) { key = new_key; }
    void SetKeyAlt(char new_key) { key_alt = new_key; }
    void SetMod(int32 new_mod) { mod = new_mod; }
    void SetModAlt(int32 new_mod) { mod_alt = new_mod; }
    char Key() const { return key; }
    char KeyAlt() const { return key_alt; }
    int32 Mod() const { return mod; }
    int32 ModAlt() const { return mod_alt; }
    int32 GetID() const { return binding_index; }
    bool IsHeading() const { return binding_index == kHeading; }
    void SetColumns(Columns new_columns) { columns = new_columns; }
    // How wide the shortcuts are drawn in the owner's font.
    float PrimaryWidth(const BView* owner) const;
    float AlternateWidth(const BView* owner) const;
    // What the label needs whole, from the line's indent to the gap before the primary column.
    float WholeLabelWidth(const BView* owner) const;
    // The label as the line shows it: cut short with an ellipsis where it would reach the
    // primary column.
    std::string ShownLabel(const BView* owner, BRect frame) const;

    void DrawItem(BView* owner, BRect frame, bool complete = false) override;

private:
    rgb_color Background() const;
    void DrawHeading(BView* owner, BRect frame);
    void DrawBinding(BView* owner, BRect frame);

    char key;
    char key_alt;
    int32 mod;
    int32 mod_alt;
    int32 binding_index;
    Columns columns;
};
