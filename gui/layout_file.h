// ".win" layout files: the window record, then one entry per control with its
// class record, read into a LayoutFile and built into a Window.
//
// File (little-endian): u32 tag 2000; the 65-byte WindowRecord; a text block
// (the background bank name); u32 tag 2001; entries until the tag 2004, each:
// u32 tag, u32 type (a CTRL_ code), text blocks help, status and image bank
// name, the class record (its first 53 bytes a ControlRecord), the class's own
// text block (Button, ToggleButton, EditField: caption or text; ListBox: its
// own bank name), u32 tag 2003. A text block is u32 tag, u32 size, then size
// bytes ending in a NUL; size 0 means no text.
//
// ParseLayout reads bytes and refuses a malformed file with a reason;
// Window::Window reads a pack item through it and ends the program with text
// 2935 naming the item and the fault. EncodeLayout writes the same form.
// After loading, the text patches of the layout's index give captions and
// status texts from the language file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "gui/control.h"
#include "gui/window.h"

// Layouts are a few kilobytes; an item past this is refused unread.
enum : u32 { LAYOUT_MAX_BYTES = 16u << 20 };

enum : u32 {
  LAYOUT_TAG_FILE = 2000,
  LAYOUT_TAG_CONTROLS = 2001,
  LAYOUT_TAG_ENTRY_END = 2003,
  LAYOUT_TAG_END = 2004,
  LAYOUT_TAG_ENTRY = 2002,
  LAYOUT_BLOCK_STATUS = 3000,
  LAYOUT_BLOCK_BANK = 3001,
  LAYOUT_BLOCK_BUTTON_CAPTION = 3002,
  LAYOUT_BLOCK_EDIT_TEXT = 3003,
  LAYOUT_BLOCK_WINDOW_BANK = 3006,
  LAYOUT_BLOCK_HELP = 3007,
  LAYOUT_BLOCK_LIST_BANK = 3008,
  LAYOUT_BLOCK_TOGGLE_CAPTION = 3009,
};

// The class records as they stand in a file (and head each class in memory).
struct FVN_PACKED ButtonLayout {
  ControlRecord head;
  i16 normalFrame;
  u8 notRead55[2];
  i16 pressedFrame;
  i16 hotKeys[4];       // layout key codes in a file
  i16 captionMarginX;
  i16 captionMarginY;
  i16 captionWidth;     // 0 = width - 2 x captionMarginX
  i16 captionHeight;
  u8 latching;
  u8 pressedShiftDown;  // 0 means 2
  u8 pressedShiftLeft;
  u32 captionSlot;      // the caption is block 3002
};
FVN_RECORD_SIZE(ButtonLayout, 82);
FVN_FIELD_AT(ButtonLayout, normalFrame, 53);
FVN_FIELD_AT(ButtonLayout, pressedFrame, 57);
FVN_FIELD_AT(ButtonLayout, hotKeys, 59);
FVN_FIELD_AT(ButtonLayout, captionMarginX, 67);
FVN_FIELD_AT(ButtonLayout, latching, 75);
FVN_FIELD_AT(ButtonLayout, captionSlot, 78);
FVN_FIELD_AT(ButtonLayout, notRead55, 55);
FVN_FIELD_AT(ButtonLayout, captionMarginY, 69);
FVN_FIELD_AT(ButtonLayout, captionWidth, 71);
FVN_FIELD_AT(ButtonLayout, captionHeight, 73);
FVN_FIELD_AT(ButtonLayout, pressedShiftDown, 76);
FVN_FIELD_AT(ButtonLayout, pressedShiftLeft, 77);

struct FVN_PACKED EditFieldLayout {
  ControlRecord head;
  i32 editable;
  i32 keepText;
  u8 notRead61[4];
  i32 maxLength;
  i32 fileNameFilter;
  u32 textSlot;  // the initial text is block 3003
};
FVN_RECORD_SIZE(EditFieldLayout, 77);
FVN_FIELD_AT(EditFieldLayout, maxLength, 65);
FVN_FIELD_AT(EditFieldLayout, textSlot, 73);
FVN_FIELD_AT(EditFieldLayout, editable, 53);
FVN_FIELD_AT(EditFieldLayout, keepText, 57);
FVN_FIELD_AT(EditFieldLayout, notRead61, 61);
FVN_FIELD_AT(EditFieldLayout, fileNameFilter, 69);

struct FVN_PACKED PictureLayout {
  ControlRecord head;
  i16 frame;
  i32 drawMode;
  i32 imageFlags;
};
FVN_RECORD_SIZE(PictureLayout, 63);
FVN_FIELD_AT(PictureLayout, drawMode, 55);
FVN_FIELD_AT(PictureLayout, imageFlags, 59);
FVN_FIELD_AT(PictureLayout, frame, 53);

struct FVN_PACKED ListBoxLayout {
  ControlRecord head;
  i32 visibleRows;
  i32 rowsLeft;
  i32 rowsTop;
  i32 rowWidth;
  i32 rowHeight;
  i32 rowGap;
  i32 scrollMarginX;
  i32 scrollMarginY;
  i32 scrollTrackInset;
  i32 scrollBarX;
  i32 scrollBarY;
  i32 itemAlign;
  i32 itemPlacement;
  i32 keyboardNavigation;
  i32 texturedRows;
  i32 rowTexture;
  u32 ownBankSlot;  // the name is block 3008
  i32 textureExtraHeight;
  i32 highlightByShade;
  i32 rowSeparators;
  i32 alwaysShowScrollBar;
  i32 dropDown;
  i32 isDropList;
};
FVN_RECORD_SIZE(ListBoxLayout, 145);
FVN_FIELD_AT(ListBoxLayout, visibleRows, 53);
FVN_FIELD_AT(ListBoxLayout, rowsLeft, 57);
FVN_FIELD_AT(ListBoxLayout, rowsTop, 61);
FVN_FIELD_AT(ListBoxLayout, rowWidth, 65);
FVN_FIELD_AT(ListBoxLayout, rowHeight, 69);
FVN_FIELD_AT(ListBoxLayout, rowGap, 73);
FVN_FIELD_AT(ListBoxLayout, scrollMarginX, 77);
FVN_FIELD_AT(ListBoxLayout, scrollMarginY, 81);
FVN_FIELD_AT(ListBoxLayout, scrollTrackInset, 85);
FVN_FIELD_AT(ListBoxLayout, scrollBarX, 89);
FVN_FIELD_AT(ListBoxLayout, scrollBarY, 93);
FVN_FIELD_AT(ListBoxLayout, itemAlign, 97);
FVN_FIELD_AT(ListBoxLayout, itemPlacement, 101);
FVN_FIELD_AT(ListBoxLayout, keyboardNavigation, 105);
FVN_FIELD_AT(ListBoxLayout, texturedRows, 109);
FVN_FIELD_AT(ListBoxLayout, rowTexture, 113);
FVN_FIELD_AT(ListBoxLayout, ownBankSlot, 117);
FVN_FIELD_AT(ListBoxLayout, textureExtraHeight, 121);
FVN_FIELD_AT(ListBoxLayout, highlightByShade, 125);
FVN_FIELD_AT(ListBoxLayout, rowSeparators, 129);
FVN_FIELD_AT(ListBoxLayout, alwaysShowScrollBar, 133);
FVN_FIELD_AT(ListBoxLayout, dropDown, 137);
FVN_FIELD_AT(ListBoxLayout, isDropList, 141);

struct FVN_PACKED MapViewLayout {
  ControlRecord head;
};
FVN_RECORD_SIZE(MapViewLayout, 53);

struct FVN_PACKED OverviewMapLayout {
  ControlRecord head;
  f32 areaLeft;  // recomputed at construction
  f32 areaTop;
  f32 areaWidth;
  f32 areaHeight;
};
FVN_RECORD_SIZE(OverviewMapLayout, 69);
FVN_FIELD_AT(OverviewMapLayout, areaHeight, 65);
FVN_FIELD_AT(OverviewMapLayout, areaLeft, 53);
FVN_FIELD_AT(OverviewMapLayout, areaTop, 57);
FVN_FIELD_AT(OverviewMapLayout, areaWidth, 61);

struct FVN_PACKED MoviePlayerLayout {
  ControlRecord head;
  u8 reserved53[8];
  u32 soundOn;
  u32 stayAtEnd;
};
FVN_RECORD_SIZE(MoviePlayerLayout, 69);
FVN_FIELD_AT(MoviePlayerLayout, soundOn, 61);
FVN_FIELD_AT(MoviePlayerLayout, stayAtEnd, 65);
FVN_FIELD_AT(MoviePlayerLayout, reserved53, 53);

struct FVN_PACKED HotSpotLayout {
  ControlRecord head;
  i16 pointerShape;
  i32 repeatDelay;
  i32 repeatInterval;
  i16 repeatTargetId;
  i16 clickTargetId;
  i16 targetValue1;
  i16 targetValue2;
  i16 hotKeys[4];  // layout key codes in a file
};
FVN_RECORD_SIZE(HotSpotLayout, 79);
FVN_FIELD_AT(HotSpotLayout, repeatDelay, 55);
FVN_FIELD_AT(HotSpotLayout, repeatTargetId, 63);
FVN_FIELD_AT(HotSpotLayout, hotKeys, 71);
FVN_FIELD_AT(HotSpotLayout, pointerShape, 53);
FVN_FIELD_AT(HotSpotLayout, repeatInterval, 59);
FVN_FIELD_AT(HotSpotLayout, clickTargetId, 65);
FVN_FIELD_AT(HotSpotLayout, targetValue1, 67);
FVN_FIELD_AT(HotSpotLayout, targetValue2, 69);

struct FVN_PACKED ToggleButtonLayout {
  ControlRecord head;
  i32 imageX;
  i32 imageY;
  i32 offFrame;
  i32 onFrame;
  u32 captionSlot;  // the caption is block 3009
  i32 textX;
  i32 textY;
  i32 textMaxWidth;
  i32 textMaxHeight;
  i32 toggleGroup;
  i32 isOn;
};
FVN_RECORD_SIZE(ToggleButtonLayout, 97);
FVN_FIELD_AT(ToggleButtonLayout, imageX, 53);
FVN_FIELD_AT(ToggleButtonLayout, imageY, 57);
FVN_FIELD_AT(ToggleButtonLayout, offFrame, 61);
FVN_FIELD_AT(ToggleButtonLayout, onFrame, 65);
FVN_FIELD_AT(ToggleButtonLayout, captionSlot, 69);
FVN_FIELD_AT(ToggleButtonLayout, textX, 73);
FVN_FIELD_AT(ToggleButtonLayout, textY, 77);
FVN_FIELD_AT(ToggleButtonLayout, textMaxWidth, 81);
FVN_FIELD_AT(ToggleButtonLayout, textMaxHeight, 85);
FVN_FIELD_AT(ToggleButtonLayout, toggleGroup, 89);
FVN_FIELD_AT(ToggleButtonLayout, isOn, 93);

struct FVN_PACKED ScrollBarLayout {
  ControlRecord head;
  i32 positionCount;
  i32 pageStep;
  i32 horizontal;
  i32 trackMarginX;
  i32 trackMarginY;
  i32 trackEndInset;
  i32 arrowKeys;
  i32 quiet;  // not read from a file
};
FVN_RECORD_SIZE(ScrollBarLayout, 85);
FVN_FIELD_AT(ScrollBarLayout, positionCount, 53);
FVN_FIELD_AT(ScrollBarLayout, pageStep, 57);
FVN_FIELD_AT(ScrollBarLayout, horizontal, 61);
FVN_FIELD_AT(ScrollBarLayout, trackMarginX, 65);
FVN_FIELD_AT(ScrollBarLayout, trackMarginY, 69);
FVN_FIELD_AT(ScrollBarLayout, trackEndInset, 73);
FVN_FIELD_AT(ScrollBarLayout, arrowKeys, 77);
FVN_FIELD_AT(ScrollBarLayout, quiet, 81);

// One field of a record, for the text form of layouts.
enum LayoutFieldKind : u8 {
  FIELD_INT,     // signed or unsigned by `isSigned`
  FIELD_FLOAT,   // f32
  FIELD_HOTKEY,  // i16 layout key code, written by name
};
struct LayoutField {
  const char* name;
  u16 offset;
  u8 width;  // 1, 2 or 4
  bool isSigned;
  LayoutFieldKind kind;
};

// One of the ten classes.
struct LayoutClass {
  u16 type;             // CTRL_ code
  const char* name;     // "Button", ...
  u32 recordSize;
  u32 classBlock;       // tag of its own text block, 0 = none
  const LayoutField* fields;  // after the ControlRecord's; ends with a null name
};

// The class of a type code, or null for a code outside the ten.
const LayoutClass* FindLayoutClass(u32 type);
// The class of a name (case-insensitive), or null.
const LayoutClass* FindLayoutClassByName(const char* name);
// The fields of the ControlRecord and of the WindowRecord (null-name ended).
extern const LayoutField kControlRecordFields[];
extern const LayoutField kWindowRecordFields[];

// Layout key codes (the ones hot keys are written with) and their names.
struct LayoutKey {
  i16 code;
  const char* name;
  i32 keyCode;  // the media library's key code it stands for
};
// The key of a layout code or of a name (case-insensitive), or null.
const LayoutKey* FindLayoutKey(i32 code);
const LayoutKey* FindLayoutKeyByName(const char* name);
// The key code a layout code stands for; 0 for none or an unknown code.
i32 LayoutKeyToKeyCode(i32 code);
// The four hot keys of a class record (Button, HotSpot) as key codes.
template <typename Record>
void LayoutHotKeysToKeyCodes(const Record& record, i16 keyCodes[4]) {
  i16 codes[4];
  memcpy(codes, reinterpret_cast<const u8*>(&record) + offsetof(Record, hotKeys), sizeof codes);
  for (int i = 0; i < 4; ++i) keyCodes[i] = static_cast<i16>(LayoutKeyToKeyCode(codes[i]));
}

// A text of a block: absent (size 0) or a text.
struct LayoutText {
  bool present = false;
  std::string text;
};

struct LayoutEntry {
  u32 type = 0;
  LayoutText help, status, bank, classText;
  std::vector<u8> record;  // the class record, recordSize bytes
};

struct LayoutFile {
  WindowRecord window{};
  LayoutText bank;
  std::vector<LayoutEntry> entries;
};

// Reads a layout; false with a reason ("entry 3: control type 5 is not a
// control class", "ends inside ...") for a malformed one.
bool ParseLayout(const u8* data, size_t size, LayoutFile* out, std::string* fault);
// False with a reason when the window's size or frame lies outside the 16-bit
// range screen sums are worked in (a window placed with such a width would
// overflow its right edge).
bool CheckWindowRecord(const WindowRecord& window, std::string* fault);
// Writes a layout; pointer slots are written as 0.
std::vector<u8> EncodeLayout(const LayoutFile& layout);

// The layout-name table: 45 names; index 44 matches no layout.
enum : i32 { LAYOUT_NAME_COUNT = 45, LAYOUT_INDEX_SETUP = 25 };
extern const char* const LayoutNameTable[LAYOUT_NAME_COUNT];
// The setup screen's layout file ("setupg.win", "setup.win" or "set.win"),
// chosen once by GameInit; its texts are those of "SETUP.WIN".
extern char gSetupLayoutName[12];
// The text-patch index of a layout name: the last table name equal to it
// (case-free), "BPADDTR2.WIN" as "BPADDTRA.WIN", the chosen setup layout name
// as "SETUP.WIN"; -1 when none.
i32 FindLayoutIndex(const char* name, const char* setupLayoutName);

// A caption (kind 0) or status text (kind 1) that a layout gets from the
// language file.
struct FVN_PACKED TextPatch {
  u8 layoutIndex;
  u8 kind;
  u16 controlId;
  u16 textNumber;
};
FVN_RECORD_SIZE(TextPatch, 6);
enum : u8 { PATCH_CAPTION = 0, PATCH_STATUS = 1 };
extern const TextPatch gTextPatches[];
extern const u32 gTextPatchCount;

// Sends every patch row of the index to the window (MSG_SET_CAPTION_ALL or
// MSG_SET_STATUS_TEXT_ALL with the language text).
void ApplyTextPatches(Window* window, i32 layoutIndex);

// The entry's class record as a struct (bytes it lacks stay zero).
template <typename Record>
Record LayoutRecordOf(const LayoutEntry& entry) {
  Record record{};
  memcpy(&record, entry.record.data(), std::min(entry.record.size(), sizeof record));
  return record;
}

// Builds the control of an entry, or null for an unknown class (the entry
// is then left out of the window).
Control* CreateLayoutControl(const LayoutEntry& entry);
