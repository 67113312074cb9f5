// The edit field: a text shown in the control's rectangle and, when editable
// and clicked (or activated by a modal loop), a modal edit loop of its own.
//
// The loop works on a copy of the text in a buffer of EDIT_BUFFER_SIZE bytes
// with a blinking caret character shown at the caret, takes keys until Enter,
// Esc, (style 0x200) 4000 ms without a key, or a press outside the field
// (which ends it as Enter does and is left in the input queue for whatever
// lies under it), and writes the edited text back.
// Characters pass a filter (stricter for file names), the text keeps within
// maxLength characters and within the lines that fit the control, and Esc
// restores the text as it was. Ctrl keys move the caret Emacs-style and copy
// and paste through the X clipboard. Non-editable fields are multi-line text
// displays.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

enum : i32 {
  EDIT_BUFFER_SIZE = 2000,           // the edited text and its NUL
  EDIT_MAX_LENGTH = EDIT_BUFFER_SIZE - 1,
  EDIT_TIMEOUT_MS = 4000,            // style 0x200: an untouched edit ends
  EDIT_CARET_BLINK_MS = 400,
  EDIT_CARET = '|',                  // the caret's two looks
  EDIT_CARET_ALT = 0x1E,
};
// Style bits of the class.
enum : u32 {
  EDIT_STYLE_BASE_LAYER = 0x1000,  // glyphs with their base layer only
  EDIT_STYLE_BOX = 0x2000,         // a darkened box behind the text
  EDIT_STYLE_TAB_ENDS = 0x4000,    // Tab acts as Enter while editing
};

class EditField : public Control {
 public:
  i32 editable = 0;
  i32 keepText = 0;   // editing starts from the current text, else from ""
  i32 maxLength = 0;  // 0..EDIT_MAX_LENGTH
  i32 fileNameFilter = 0;
  char* text = nullptr;  // owned, never null; room for two more bytes (the caret)
  i32 caret = 0;
  i32 visibleLines = 1;
  i32 caretPhase = 0;

  // Type 2, every field 0, an empty text.
  EditField();
  // From a record in memory and its initial text (null counts as "");
  // maxLength above 1999 is taken as 1999.
  EditField(const EditFieldLayout& record, const ControlTexts& texts, const char* initialText);
  // From a layout entry; the initial text is the class block ("" when absent).
  static EditField* LoadFromLayout(const LayoutEntry& entry);
  ~EditField() override;

  // Runs the edit loop when editable; msg becomes MSG_COMMAND from the field. Returns 1.
  int Activate(InputEvent* msg);
  // The modal edit loop (returns after Enter, Esc, the timeout, or a press
  // outside the field or a MSG_SYSTEM (the window's close), which is put
  // back in front of the input queue).
  void EditLoop();
  // False for the markup brackets and "|", and with the file-name filter for
  // the characters a file name may not hold.
  bool IsCharAllowed(i32 c) const;
  // Replaces the text (null counts as "").
  void SetText(const char* newText);

  int HandleMessage(InputEvent* msg) override;
  // The lines of the font that fit the control.
  void OnAttach() override;
  void Draw() override;

 private:
  void ApplyClassFields(const EditFieldLayout& record);
};
