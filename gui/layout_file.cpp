/*
 * Turns layout files into windows and writes layouts back to bytes. ParseLayout reads the window
 * record, the window's bank and the control entries into a LayoutFile, and EncodeLayout writes the
 * same order. Both look a control type up in kClasses for its record size and for whether a class
 * block follows, so that table and the record structs define the file format. The Window
 * constructor reads a layout from the pack, parses it, builds a control for each entry through
 * CreateLayoutControl and finally has ApplyTextPatches put language texts over those of the file.
 */
#include "gui/layout_file.h"

#include <strings.h>

#include <bit>
#include <cstring>

#include "byte_order.h"
#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "gui/button.h"
#include "gui/edit_field.h"
#include "gui/hot_spot.h"
#include "gui/list_box.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/movie_player.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window_manager.h"

// Class records are copied as they stand in a file.
static_assert(std::endian::native == std::endian::little, "layout records are little-endian");

// Offset and size come from the struct, so the lists follow a change of its layout. The field's
// name is the member's own name as text, so renaming a member renames the field for whoever looks
// it up by name.
#define INT_FIELD(type, field, sign) \
  { #field, static_cast<u16>(offsetof(type, field)), static_cast<u8>(sizeof(type::field)), sign, FIELD_INT }
#define FLOAT_FIELD(type, field) \
  { #field, static_cast<u16>(offsetof(type, field)), 4, true, FIELD_FLOAT }
// The array's elements have no names of their own, so four are given here. They lie 2 bytes apart,
// the fourth at offset 6, which holds while hotKeys is an array of 16-bit values.
#define HOTKEY_FIELDS(type)                                                         \
  {"hotKey1", static_cast<u16>(offsetof(type, hotKeys)), 2, true, FIELD_HOTKEY},     \
      {"hotKey2", static_cast<u16>(offsetof(type, hotKeys) + 2), 2, true, FIELD_HOTKEY}, \
      {"hotKey3", static_cast<u16>(offsetof(type, hotKeys) + 4), 2, true, FIELD_HOTKEY}, \
      {"hotKey4", static_cast<u16>(offsetof(type, hotKeys) + 6), 2, true, FIELD_HOTKEY}
// The lists carry no count; an entry with a null name ends them, so each list must finish with
// one.
#define END_FIELDS \
  { nullptr, 0, 0, false, FIELD_INT }

// The record type is left out, because ParseLayout and EncodeLayout overwrite it with the type of
// the entry.
const LayoutField kControlRecordFields[] = {
    INT_FIELD(ControlRecord, order, true),          INT_FIELD(ControlRecord, group, false),
    INT_FIELD(ControlRecord, x, true),              INT_FIELD(ControlRecord, y, true),
    INT_FIELD(ControlRecord, width, true),          INT_FIELD(ControlRecord, height, true),
    INT_FIELD(ControlRecord, reserved15, false),    INT_FIELD(ControlRecord, textStyle1, false),
    INT_FIELD(ControlRecord, textStyle2, false),    INT_FIELD(ControlRecord, imageColour, false),
    INT_FIELD(ControlRecord, reserved20, false),    INT_FIELD(ControlRecord, pressSound, false),
    INT_FIELD(ControlRecord, releaseSound, false),  INT_FIELD(ControlRecord, enterSound, false),
    INT_FIELD(ControlRecord, leaveSound, false),    INT_FIELD(ControlRecord, objectKind, false),
    INT_FIELD(ControlRecord, objectId, false),      INT_FIELD(ControlRecord, reserved29, false),
    INT_FIELD(ControlRecord, style, false),         INT_FIELD(ControlRecord, fontNumber, false),
    INT_FIELD(ControlRecord, textColour, false),    END_FIELDS};

// bankNameSlot is not listed: reading and writing both set it to 0, and the bank's name travels as
// a text block.
const LayoutField kWindowRecordFields[] = {
    INT_FIELD(WindowRecord, reserved0, false),    INT_FIELD(WindowRecord, x, true),
    INT_FIELD(WindowRecord, y, true),             INT_FIELD(WindowRecord, width, true),
    INT_FIELD(WindowRecord, height, true),        INT_FIELD(WindowRecord, originX, true),
    INT_FIELD(WindowRecord, originY, true),       INT_FIELD(WindowRecord, currentWidth, true),
    INT_FIELD(WindowRecord, currentHeight, true), INT_FIELD(WindowRecord, frameX, true),
    INT_FIELD(WindowRecord, frameY, true),        INT_FIELD(WindowRecord, frameWidth, true),
    INT_FIELD(WindowRecord, frameHeight, true),   INT_FIELD(WindowRecord, draggable, true),
    INT_FIELD(WindowRecord, statusControlId, true), INT_FIELD(WindowRecord, reserved61, true),
    END_FIELDS};

namespace {

const LayoutField kButtonFields[] = {
    INT_FIELD(ButtonLayout, normalFrame, true),    INT_FIELD(ButtonLayout, pressedFrame, true),
    HOTKEY_FIELDS(ButtonLayout),                   INT_FIELD(ButtonLayout, captionMarginX, true),
    INT_FIELD(ButtonLayout, captionMarginY, true), INT_FIELD(ButtonLayout, captionWidth, true),
    INT_FIELD(ButtonLayout, captionHeight, true),  INT_FIELD(ButtonLayout, latching, false),
    INT_FIELD(ButtonLayout, pressedShiftDown, false), INT_FIELD(ButtonLayout, pressedShiftLeft, false),
    END_FIELDS};
const LayoutField kEditFieldFields[] = {
    INT_FIELD(EditFieldLayout, editable, true), INT_FIELD(EditFieldLayout, keepText, true),
    INT_FIELD(EditFieldLayout, maxLength, true), INT_FIELD(EditFieldLayout, fileNameFilter, true), END_FIELDS};
const LayoutField kPictureFields[] = {INT_FIELD(PictureLayout, frame, true), INT_FIELD(PictureLayout, drawMode, true),
                                      INT_FIELD(PictureLayout, imageFlags, true), END_FIELDS};
const LayoutField kListBoxFields[] = {
    INT_FIELD(ListBoxLayout, visibleRows, true),         INT_FIELD(ListBoxLayout, rowsLeft, true),
    INT_FIELD(ListBoxLayout, rowsTop, true),             INT_FIELD(ListBoxLayout, rowWidth, true),
    INT_FIELD(ListBoxLayout, rowHeight, true),           INT_FIELD(ListBoxLayout, rowGap, true),
    INT_FIELD(ListBoxLayout, scrollMarginX, true),       INT_FIELD(ListBoxLayout, scrollMarginY, true),
    INT_FIELD(ListBoxLayout, scrollTrackInset, true),    INT_FIELD(ListBoxLayout, scrollBarX, true),
    INT_FIELD(ListBoxLayout, scrollBarY, true),          INT_FIELD(ListBoxLayout, itemAlign, true),
    INT_FIELD(ListBoxLayout, itemPlacement, true),       INT_FIELD(ListBoxLayout, keyboardNavigation, true),
    INT_FIELD(ListBoxLayout, texturedRows, true),        INT_FIELD(ListBoxLayout, rowTexture, true),
    INT_FIELD(ListBoxLayout, textureExtraHeight, true),  INT_FIELD(ListBoxLayout, highlightByShade, true),
    INT_FIELD(ListBoxLayout, rowSeparators, true),       INT_FIELD(ListBoxLayout, alwaysShowScrollBar, true),
    INT_FIELD(ListBoxLayout, dropDown, true),            INT_FIELD(ListBoxLayout, isDropList, true),
    END_FIELDS};
const LayoutField kMapViewFields[] = {END_FIELDS};
const LayoutField kOverviewMapFields[] = {FLOAT_FIELD(OverviewMapLayout, areaLeft),
                                          FLOAT_FIELD(OverviewMapLayout, areaTop),
                                          FLOAT_FIELD(OverviewMapLayout, areaWidth),
                                          FLOAT_FIELD(OverviewMapLayout, areaHeight), END_FIELDS};
const LayoutField kMoviePlayerFields[] = {INT_FIELD(MoviePlayerLayout, soundOn, false),
                                          INT_FIELD(MoviePlayerLayout, stayAtEnd, false), END_FIELDS};
const LayoutField kHotSpotFields[] = {
    INT_FIELD(HotSpotLayout, pointerShape, true),   INT_FIELD(HotSpotLayout, repeatDelay, true),
    INT_FIELD(HotSpotLayout, repeatInterval, true), INT_FIELD(HotSpotLayout, repeatTargetId, true),
    INT_FIELD(HotSpotLayout, clickTargetId, true),  INT_FIELD(HotSpotLayout, targetValue1, true),
    INT_FIELD(HotSpotLayout, targetValue2, true),   HOTKEY_FIELDS(HotSpotLayout),
    END_FIELDS};
const LayoutField kToggleButtonFields[] = {
    INT_FIELD(ToggleButtonLayout, imageX, true),       INT_FIELD(ToggleButtonLayout, imageY, true),
    INT_FIELD(ToggleButtonLayout, offFrame, true),     INT_FIELD(ToggleButtonLayout, onFrame, true),
    INT_FIELD(ToggleButtonLayout, textX, true),        INT_FIELD(ToggleButtonLayout, textY, true),
    INT_FIELD(ToggleButtonLayout, textMaxWidth, true), INT_FIELD(ToggleButtonLayout, textMaxHeight, true),
    INT_FIELD(ToggleButtonLayout, toggleGroup, true),  INT_FIELD(ToggleButtonLayout, isOn, true),
    END_FIELDS};
const LayoutField kScrollBarFields[] = {
    INT_FIELD(ScrollBarLayout, positionCount, true), INT_FIELD(ScrollBarLayout, pageStep, true),
    INT_FIELD(ScrollBarLayout, horizontal, true),    INT_FIELD(ScrollBarLayout, trackMarginX, true),
    INT_FIELD(ScrollBarLayout, trackMarginY, true),  INT_FIELD(ScrollBarLayout, trackEndInset, true),
    INT_FIELD(ScrollBarLayout, arrowKeys, true),     INT_FIELD(ScrollBarLayout, quiet, true),
    END_FIELDS};

// Each row gives type, name, record size, the tag of the class block (0 for none) and the field
// list. A new class also needs a case in CreateLayoutControl, or its entries are parsed and then
// skipped by the Window constructor; the fault text in ParseLayout names the number of classes
// too.
const LayoutClass kClasses[] = {
    {CTRL_BUTTON, "Button", sizeof(ButtonLayout), LAYOUT_BLOCK_BUTTON_CAPTION, kButtonFields},
    {CTRL_EDITFIELD, "EditField", sizeof(EditFieldLayout), LAYOUT_BLOCK_EDIT_TEXT, kEditFieldFields},
    {CTRL_PICTURE, "Picture", sizeof(PictureLayout), 0, kPictureFields},
    {CTRL_LISTBOX, "ListBox", sizeof(ListBoxLayout), LAYOUT_BLOCK_LIST_BANK, kListBoxFields},
    {CTRL_MAPVIEW, "MapView", sizeof(MapViewLayout), 0, kMapViewFields},
    {CTRL_OVERVIEWMAP, "OverviewMap", sizeof(OverviewMapLayout), 0, kOverviewMapFields},
    {CTRL_MOVIE, "MoviePlayer", sizeof(MoviePlayerLayout), 0, kMoviePlayerFields},
    {CTRL_HOTSPOT, "HotSpot", sizeof(HotSpotLayout), 0, kHotSpotFields},
    {CTRL_TOGGLE, "ToggleButton", sizeof(ToggleButtonLayout), LAYOUT_BLOCK_TOGGLE_CAPTION, kToggleButtonFields},
    {CTRL_SCROLLBAR, "ScrollBar", sizeof(ScrollBarLayout), 0, kScrollBarFields},
};

// Each row gives the code used in layouts, the name and the toolkit's key code: 65 is "A" and
// becomes 97, 33 is "PageUp" and becomes 280. Lookups return the first match, so codes and names
// must stay unique.
const LayoutKey kLayoutKeys[] = {
    {8, "Backspace", 8},   {9, "Tab", 9},           {13, "Enter", 13},       {19, "Pause", 19},
    {27, "Esc", 27},       {32, "Space", 32},       {33, "PageUp", 280},     {34, "PageDown", 281},
    {35, "End", 279},      {36, "Home", 278},       {37, "Left", 276},       {38, "Up", 273},
    {39, "Right", 275},    {40, "Down", 274},       {44, "Print", 316},      {45, "Insert", 277},
    {46, "Delete", 127},   {48, "0", 48},           {49, "1", 49},           {50, "2", 50},
    {51, "3", 51},         {52, "4", 52},           {53, "5", 53},           {54, "6", 54},
    {55, "7", 55},         {56, "8", 56},           {57, "9", 57},           {65, "A", 97},
    {66, "B", 98},         {67, "C", 99},           {68, "D", 100},          {69, "E", 101},
    {70, "F", 102},        {71, "G", 103},          {72, "H", 104},          {73, "I", 105},
    {74, "J", 106},        {75, "K", 107},          {76, "L", 108},          {77, "M", 109},
    {78, "N", 110},        {79, "O", 111},          {80, "P", 112},          {81, "Q", 113},
    {82, "R", 114},        {83, "S", 115},          {84, "T", 116},          {85, "U", 117},
    {86, "V", 118},        {87, "W", 119},          {88, "X", 120},          {89, "Y", 121},
    {90, "Z", 122},        {98, "Keypad2", 258},    {100, "Keypad4", 260},   {102, "Keypad6", 262},
    {104, "Keypad8", 264}, {107, "KeypadPlus", 270}, {109, "KeypadMinus", 269}, {112, "F1", 282},
    {113, "F2", 283},      {114, "F3", 284},        {115, "F4", 285},        {116, "F5", 286},
    {117, "F6", 287},      {118, "F7", 288},        {119, "F8", 289},        {120, "F9", 290},
    {121, "F10", 291},     {122, "F11", 292},       {123, "F12", 293},       {187, "Equals", 61},
    {189, "Minus", 45},
};

// A text block: tag, size, bytes (the text and its NUL).
bool ReadBlock(ByteReader* r, LayoutText* out, const char* what, std::string* fault) {
  // The tag is read to step past it and its value is not compared; the place in the file tells
  // which block this is.
  u32 tag = 0, size = 0;
  if (!r->U32(&tag) || !r->U32(&size)) {
    *fault = std::string("ends inside the ") + what + " block";
    return false;
  }
  *out = LayoutText{};
  // Size 0 means no text at all. A text that is present but empty has size 1, for its NUL.
  if (size == 0) return true;
  const u8* bytes = nullptr;
  if (!r->Take(size, &bytes)) {
    *fault = std::string("the ") + what + " block of " + std::to_string(size) + " bytes runs past the end";
    return false;
  }
  out->present = true;
  // strnlen stops at the first NUL or at the block's end, so a block without a NUL is taken whole,
  // and 7 bytes holding "Open", a NUL and two more give "Open".
  out->text.assign(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
  return true;
}

// The inverse of ReadBlock: an absent text is written as size 0, an empty one as size 1 and "OK"
// as size 3.
void WriteBlock(std::vector<u8>* out, u32 tag, const LayoutText& text) {
  AppendLe32(out, tag);
  if (!text.present) {
    AppendLe32(out, 0);
    return;
  }
  AppendLe32(out, static_cast<u32>(text.text.size() + 1));
  out->insert(out->end(), text.text.begin(), text.text.end());
  out->push_back(0);
}

}  // namespace

const LayoutClass* FindLayoutClass(u32 type) {
  for (const LayoutClass& c : kClasses) {
    if (c.type == type) return &c;
  }
  return nullptr;
}

const LayoutClass* FindLayoutClassByName(const char* name) {
  for (const LayoutClass& c : kClasses) {
    if (!strcasecmp(c.name, name)) return &c;
  }
  return nullptr;
}

const LayoutKey* FindLayoutKey(i32 code) {
  for (const LayoutKey& k : kLayoutKeys) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

const LayoutKey* FindLayoutKeyByName(const char* name) {
  for (const LayoutKey& k : kLayoutKeys) {
    if (!strcasecmp(k.name, name)) return &k;
  }
  return nullptr;
}

i32 LayoutKeyToKeyCode(i32 code) {
  const LayoutKey* k = FindLayoutKey(code);
  // An unknown code becomes 0, which stands for no hot key.
  return k ? k->keyCode : 0;
}

// Stops at the first of the six values outside the 16-bit range and names it in fault: a width of
// 32767 passes, 40000 does not. On success fault is left as it was.
bool CheckWindowRecord(const WindowRecord& window, std::string* fault) {
  const struct {
    const char* name;
    i32 value;
  } fields[] = {{"width", window.width},     {"height", window.height},          {"frameX", window.frameX},
                {"frameY", window.frameY},   {"frameWidth", window.frameWidth}, {"frameHeight", window.frameHeight}};
  for (const auto& f : fields) {
    if (f.value < -32768 || f.value > 32767) {
      *fault = std::string("the window's ") + f.name + " " + std::to_string(f.value) + " is outside -32768 to 32767";
      return false;
    }
  }
  return true;
}

// Each failure sets fault, and failures inside an entry name its number, counted from 1. After a
// failure out may hold the window and the entries read so far, so the caller must treat it as
// incomplete.
bool ParseLayout(const u8* data, size_t size, LayoutFile* out, std::string* fault) {
  ByteReader r{data, size};
  *out = LayoutFile{};
  u32 tag = 0;
  u8 window[sizeof(WindowRecord)];
  if (!r.U32(&tag) || !r.Bytes(window, sizeof window)) {
    *fault = "ends inside the window record";
    return false;
  }
  memcpy(&out->window, window, sizeof window);
  out->window.bankNameSlot = 0;
  if (!CheckWindowRecord(out->window, fault)) return false;
  if (!ReadBlock(&r, &out->bank, "window bank", fault)) return false;
  if (!r.U32(&tag)) {
    *fault = "ends before the controls";
    return false;
  }
  // There is no entry count in the file. The loop ends at the end tag or when the data runs out,
  // and each pass uses up at least 4 bytes, so it cannot run on forever.
  for (size_t n = 1;; ++n) {
    std::string where = "entry " + std::to_string(n) + ": ";
    if (!r.U32(&tag)) {
      *fault = where + "ends before the end tag";
      return false;
    }
    // The one tag whose value matters while reading: any other value here starts an entry. Bytes
    // after the end tag are ignored.
    if (tag == LAYOUT_TAG_END) return true;
    LayoutEntry e;
    if (!r.U32(&e.type)) {
      *fault = where + "ends inside the control type";
      return false;
    }
    // An unknown type has to fail the whole layout, because the size of its record, and so the
    // start of the next entry, cannot be known.
    const LayoutClass* cls = FindLayoutClass(e.type);
    if (!cls) {
      *fault = where + "control type " + std::to_string(e.type) + " is not one of the ten control classes";
      return false;
    }
    if (!ReadBlock(&r, &e.help, "help", fault) || !ReadBlock(&r, &e.status, "status", fault) ||
        !ReadBlock(&r, &e.bank, "bank", fault)) {
      *fault = where + *fault;
      return false;
    }
    // The record's size is not in the file; it comes from the class, so a struct whose size
    // changes no longer reads existing files.
    e.record.resize(cls->recordSize);
    if (!r.Bytes(e.record.data(), e.record.size())) {
      *fault = where + "ends inside the " + cls->name + " record";
      return false;
    }
    // The entry's type decides the class; the record's own type follows it.
    StoreLe16(&e.record[offsetof(ControlRecord, type)], cls->type);
    if (cls->classBlock && !ReadBlock(&r, &e.classText, "class", fault)) {
      *fault = where + *fault;
      return false;
    }
    if (!r.U32(&tag)) {
      *fault = where + "ends before the entry's end tag";
      return false;
    }
    out->entries.push_back(std::move(e));
  }
}

std::vector<u8> EncodeLayout(const LayoutFile& layout) {
  std::vector<u8> out;
  AppendLe32(&out, LAYOUT_TAG_FILE);
  WindowRecord w = layout.window;
  w.bankNameSlot = 0;
  const u8* wb = reinterpret_cast<const u8*>(&w);
  out.insert(out.end(), wb, wb + sizeof w);
  WriteBlock(&out, LAYOUT_BLOCK_WINDOW_BANK, layout.bank);
  AppendLe32(&out, LAYOUT_TAG_CONTROLS);
  for (const LayoutEntry& e : layout.entries) {
    const LayoutClass* cls = FindLayoutClass(e.type);
    // Without a class there is no record size to write, so the entry is left out.
    if (!cls) continue;
    AppendLe32(&out, LAYOUT_TAG_ENTRY);
    AppendLe32(&out, e.type);
    WriteBlock(&out, LAYOUT_BLOCK_HELP, e.help);
    WriteBlock(&out, LAYOUT_BLOCK_STATUS, e.status);
    WriteBlock(&out, LAYOUT_BLOCK_BANK, e.bank);
    std::vector<u8> record(cls->recordSize, 0);
    // A record shorter than its class is filled up with zeros and a longer one is cut, so the
    // bytes written have the length ParseLayout expects.
    memcpy(record.data(), e.record.data(), std::min(record.size(), e.record.size()));
    StoreLe16(&record[offsetof(ControlRecord, type)], cls->type);
    // These four 32-bit slots go out as 0 whatever the entry holds, so their content does not
    // reach the file.
    for (u16 slot : {37, 41, 45, 49}) StoreLe32(&record[slot], 0);
    out.insert(out.end(), record.begin(), record.end());
    if (cls->classBlock) WriteBlock(&out, cls->classBlock, e.classText);
    AppendLe32(&out, LAYOUT_TAG_ENTRY_END);
  }
  AppendLe32(&out, LAYOUT_TAG_END);
  return out;
}

char gSetupLayoutName[12] = "";

// A layout's position here is the number by which the text patches refer to it, so the order must
// stay and new names have to go before the last entry, which is not searched.
const char* const LayoutNameTable[LAYOUT_NAME_COUNT] = {
    "BPADDBUI.WIN", "BPADDSTN.WIN", "BPADDTRA.WIN", "BPADDTRE.WIN", "BPBULLDZ.WIN", "BPFILLTE.WIN", "BPOVERVW.WIN",
    "BPPAINTT.WIN", "BPRAISEA.WIN", "BPREMTRE.WIN", "BUILDBUY.WIN", "CITYSET.WIN",  "COMPNDTL.WIN", "COMPNLST.WIN",
    "EVENTSET.WIN", "FILEOPT.WIN",  "FILERQ.WIN",   "HELPD.WIN",    "MAINWIN.WIN",  "MAPSET.WIN",   "eagleD.WIN",
    "PAPER.WIN",    "PLAYRDTL.WIN", "PLAYRLST.WIN", "SETTINGS.WIN", "SETUP.WIN",    "SMACKWI2.WIN", "SMACKWI3.WIN",
    "SMACKWIN.WIN", "STATNDTL.WIN", "STATNLST.WIN", "STOCKDTL.WIN", "TRAINBUY.WIN", "TRAINDTL.WIN", "TRAINLST.WIN",
    "YEAREND.WIN",  "BPTERRIT.WIN", "CREDITS.WIN",  "CAMPAIGN.WIN", "WINLOSE.WIN",  "chat.WIN",     "SMACKWI4.WIN",
    "hiscore.WIN",  "BPADDTR2.WIN", "|none|"};

// The setup name is compared first and has an index of its own. A null or unknown name gives -1,
// which ApplyTextPatches takes as nothing to do.
i32 FindLayoutIndex(const char* name, const char* setupLayoutName) {
  if (!name) return -1;
  if (setupLayoutName && *setupLayoutName && !strcasecmp(name, setupLayoutName)) return LAYOUT_INDEX_SETUP;
  i32 index = -1;
  // The bound leaves out the closing "|none|"; case is ignored, so "CHAT.WIN" gives 40.
  for (i32 i = 0; i < LAYOUT_NAME_COUNT - 1; ++i) {
    if (!strcasecmp(name, LayoutNameTable[i])) index = i;
  }
  if (index == 43) index = 2;  // "BPADDTR2.WIN" shares the texts of "BPADDTRA.WIN"
  return index;
}

void ApplyTextPatches(Window* window, i32 layoutIndex) {
  if (layoutIndex < 0) return;
  // The whole table is scanned, so rows for one layout need not stand together. If two rows name
  // the same control and kind, the later one is left standing.
  for (u32 i = 0; i < gTextPatchCount; ++i) {
    const TextPatch row = gTextPatches[i];
    if (row.layoutIndex != layoutIndex) continue;
    // Any kind other than PATCH_CAPTION is sent as a status text. The text is fetched at this
    // moment, so a window shows the language in force when it was built.
    window->Send(row.kind == PATCH_CAPTION ? MSG_SET_CAPTION_ALL : MSG_SET_STATUS_TEXT_ALL, row.controlId,
                 reinterpret_cast<intptr_t>(GetText(row.textNumber)), 0);
  }
}

// Returns null for a type without a case, which the Window constructor skips; the cases match the
// types in kClasses.
Control* CreateLayoutControl(const LayoutEntry& entry) {
  switch (entry.type) {
    case CTRL_BUTTON: return Button::LoadFromLayout(entry);
    case CTRL_EDITFIELD: return EditField::LoadFromLayout(entry);
    case CTRL_PICTURE: return Picture::LoadFromLayout(entry);
    case CTRL_LISTBOX: return ListBox::LoadFromLayout(entry);
    case CTRL_TOGGLE: return ToggleButton::LoadFromLayout(entry);
    case CTRL_SCROLLBAR: return ScrollBar::LoadFromLayout(entry);
    case CTRL_MAPVIEW: return MapView::LoadFromLayout(entry);
    case CTRL_OVERVIEWMAP: return OverviewMap::LoadFromLayout(entry);
    case CTRL_HOTSPOT: return HotSpot::LoadFromLayout(entry);
    case CTRL_MOVIE: return MoviePlayer::LoadFromLayout(entry);
    default: return nullptr;
  }
}

Window::Window(i32 x, i32 y, const char* layoutName) : Window() {
  // Raised while the window is half built and lowered again once its controls are in; it is a
  // count, so that it can nest.
  ++gScreenUpdateLock;
  u32 hash = PackItemHash(layoutName);
  u32 size = GetPackItemSize(hash);
  // Checked before the buffer is allocated, so a bad size does not lead to a huge allocation.
  if (size > LAYOUT_MAX_BYTES) FatalBadPackItem(hash, "larger than a layout can be");
  std::vector<u8> bytes(size);
  SeekPackHash(hash);
  if (size) ReadPack(bytes.data(), static_cast<i32>(size));
  LayoutFile layout;
  std::string fault;
  if (!ParseLayout(bytes.data(), bytes.size(), &layout, &fault)) FatalBadPackItem(hash, fault.c_str());

  rec = layout.window;
  if (layout.bank.present && !layout.bank.text.empty()) {
    // A copy of its own, because layout is gone when the constructor returns.
    bankName = strdup(layout.bank.text.c_str());
    bank = AcquireImageBank(bankName);
  }
  rec.x = x;
  rec.y = y;
  StoreRect();
  loadWidth = rec.currentWidth;
  loadHeight = rec.currentHeight;
  for (const LayoutEntry& e : layout.entries) {
    Control* c = CreateLayoutControl(e);
    if (!c) continue;
    // An absent text is passed as null and a present but empty one as the empty string, which
    // keeps the two apart.
    Control::ReplaceText(&c->helpText, e.help.present ? e.help.text.c_str() : nullptr);
    Control::ReplaceText(&c->statusText, e.status.present ? e.status.text.c_str() : nullptr);
    c->SetImageBank(e.bank.present ? e.bank.text.c_str() : nullptr);
    // Comes before AddControl because an edit field's OnAttach works out its lines from the font.
    if (c->rec.fontNumber != 0) c->LoadFont(c->rec.fontNumber);
    AddControl(c);
  }
  --gScreenUpdateLock;
  // Comes last because the patches are messages to controls, which must be in the window by now.
  ApplyTextPatches(this, FindLayoutIndex(layoutName, gSetupLayoutName));
}
