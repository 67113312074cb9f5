/*
 * Converts a line-based text form of a layout into a LayoutSource and prints a LayoutFile back in
 * that form. CompileLayoutSource cuts the text into lines and SplitLine cuts a line into words,
 * which then go in name and value pairs to a text of the current item or through SetField into its
 * record bytes. The current item carries over from line to line, so a control can spread over
 * several. PrintLayoutSource goes the other way with GetField and Quote and leaves out the values
 * the compiler starts from. Both directions walk the same field tables.
 */
#include "gui/layout_source.h"

#include <strings.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "byte_order.h"

namespace {

struct Token {
  std::string text;
  // Keeps a text apart from a bare word: "window" in quotes is not the keyword, and a quoted
  // number is refused for an integer field.
  bool quoted = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The words of a line; false with a reason for an unclosed or bad quote.
bool SplitLine(const std::string& line, std::vector<Token>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A # opens a comment only where a word could start; in a quoted text or inside a bare word
    // such as a#b it is an ordinary character.
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) {
          *error = "a text has no closing quote";
          return false;
        }
        char d = line[i++];
        if (d == '"') break;
        if (d != '\\') {
          t.text.push_back(d);
          continue;
        }
        if (i >= line.size()) {
          *error = "a text ends in a backslash";
          return false;
        }
        char e = line[i++];
        if (e == 'n') {
          t.text.push_back('\n');
        } else if (e == '"' || e == '\\') {
          t.text.push_back(e);
        } else if (e == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
          t.text.push_back(static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1])));
          i += 2;
        } else {
          *error = std::string("unknown escape \\") + e + " in a text";
          return false;
        }
      }
      if (t.text.find('\0') != std::string::npos) {
        *error = "a text may not hold a NUL";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text.push_back(line[i++]);
    }
    out->push_back(std::move(t));
  }
  return true;
}

// Base 0 accepts decimal, 0x hexadecimal and octal with a leading zero, so 010 is 8. Trailing
// characters fail the word (12px), and a failure leaves *out alone.
bool ParseInteger(const std::string& text, long long min, long long max, long long* out) {
  if (text.empty()) return false;
  // strtoll reports overflow through errno but does not clear it on success, so a stale value
  // would refuse a good number.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text.c_str(), &end, 0);
  if (errno || *end || v < min || v > max) return false;
  *out = v;
  return true;
}

// A signed 2-byte field gets -32768 to 32767; an unsigned 4-byte one reaches 4294967295, which is
// why the limits are long long.
void Range(const LayoutField& f, long long* min, long long* max) {
  int bits = f.width * 8;
  if (f.isSigned) {
    *min = -(1LL << (bits - 1));
    *max = (1LL << (bits - 1)) - 1;
  } else {
    *min = 0;
    *max = (1LL << bits) - 1;
  }
  if (!strcmp(f.name, "order")) *max = 255;  // a signed byte, also written as 0..255
}

// The match is case-sensitive, unlike that of class and key names. A null list counts as having no
// fields.
const LayoutField* FindField(const LayoutField* fields, const std::string& name) {
  for (const LayoutField* f = fields; f && f->name; ++f) {
    if (name == f->name) return f;
  }
  return nullptr;
}

bool SetField(u8* record, const LayoutField& f, const Token& value, std::string* error) {
  if (f.kind == FIELD_FLOAT) {
    long long bits = 0;
    // The raw pattern is the way to write an infinity or NaN, which the number path refuses:
    // bits:0x7F800000 is +infinity. A malformed pattern falls through to strtof and is refused
    // there.
    if (!value.quoted && value.text.rfind("bits:", 0) == 0 && ParseInteger(value.text.substr(5), 0, 0xFFFFFFFFLL, &bits)) {
      StoreLe32(record + f.offset, static_cast<u32>(bits));
      return true;
    }
    // Tiny values come back as subnormals (strtof's ERANGE); too large ones are refused.
    char* end = nullptr;
    float v = strtof(value.text.c_str(), &end);
    if (value.text.empty() || *end || !std::isfinite(v)) {
      *error = std::string(f.name) + " needs a number, not '" + value.text + "'";
      return false;
    }
    memcpy(record + f.offset, &v, 4);
    return true;
  }
  long long min, max, v = 0;
  Range(f, &min, &max);
  // Names go first, so a word that is both a key name and a number means the key.
  if (f.kind == FIELD_HOTKEY && !value.quoted) {
    if (const LayoutKey* k = FindLayoutKeyByName(value.text.c_str())) {
      StoreLe16(record + f.offset, static_cast<u16>(k->code));
      return true;
    }
  }
  if (value.quoted || !ParseInteger(value.text, min, max, &v)) {
    *error = std::string(f.name) + " takes " + (f.kind == FIELD_HOTKEY ? "a key name or " : "") + "a number from " +
             std::to_string(min) + " to " + std::to_string(max) + ", not '" + value.text + "'";
    return false;
  }
  // Negative values wrap to two's complement and narrower fields keep the low bytes: -2 becomes
  // 0xFFFFFFFE, stored in a byte as 0xFE. The range check comes first so that nothing significant
  // is cut off.
  u32 u = static_cast<u32>(v);
  if (f.width == 1) {
    record[f.offset] = static_cast<u8>(u);
  } else if (f.width == 2) {
    StoreLe16(record + f.offset, static_cast<u16>(u));
  } else {
    StoreLe32(record + f.offset, u);
  }
  return true;
}

// Inverse of SetField for integers. The byte 0xFF reads as -1 when signed and 255 when not, so an
// order given as 255 prints as -1 and compiles to the same byte.
long long GetField(const u8* record, const LayoutField& f) {
  if (f.width == 1) return f.isSigned ? static_cast<long long>(static_cast<i8>(record[f.offset])) : record[f.offset];
  if (f.width == 2) {
    u16 v = LoadLe16(record + f.offset);
    return f.isSigned ? static_cast<long long>(static_cast<i16>(v)) : static_cast<long long>(v);
  }
  u32 v = LoadLe32(record + f.offset);
  return f.isSigned ? static_cast<long long>(static_cast<i32>(v)) : static_cast<long long>(v);
}

// Escapes a text so that SplitLine reads the same bytes back. A newline must not stay raw, because
// the compiler cuts lines before it looks at quotes.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  // With a signed char, bytes from 128 up would be negative and pass the test for < 32; as
  // unsigned they are copied unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c == 127) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

// The item a line adds to: the window or a control entry.
struct Item {
  bool isWindow = true;
  // Points into the entries vector, so adding an entry may invalidate it; the compiler takes it
  // anew after each push_back. Null for the window, as is cls.
  LayoutEntry* entry = nullptr;
  const LayoutClass* cls = nullptr;
};

}  // namespace

// Stops at the first fault; *out may then hold part of a layout, so use it only after true.
bool CompileLayoutSource(const std::string& text, LayoutSource* out, std::string* error) {
  *out = LayoutSource{};
  bool haveWindow = false;
  Item item;
  size_t start = 0;
  // With <=, an empty text still gets one pass as a blank line; start then becomes size + 1 and
  // the loop ends.
  for (int number = 1; start <= text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    std::vector<Token> words;
    std::string why;
    if (!SplitLine(line, &words, &why)) return fail(why);
    if (words.empty()) continue;
    // Index of the first field name: 2 after 'window' and its name, 3 after 'control', class and
    // id, 0 on a continuation line.
    size_t at = 0;
    if (!words[0].quoted && words[0].text == "window") {
      if (haveWindow) return fail("a second 'window' line");
      if (words.size() < 2 || !words[1].quoted || words[1].text.empty()) return fail("'window' needs the layout name in quotes");
      haveWindow = true;
      out->name = words[1].text;
      item = Item{};
      at = 2;
    } else if (!words[0].quoted && words[0].text == "control") {
      if (!haveWindow) return fail("a 'control' line before the 'window' line");
      if (words.size() < 3) return fail("'control' needs a class name and an id");
      const LayoutClass* cls = FindLayoutClassByName(words[1].text.c_str());
      if (!cls || words[1].quoted) return fail("unknown control class '" + words[1].text + "'");
      long long id = 0;
      if (words[2].quoted || !ParseInteger(words[2].text, 0, 65535, &id)) {
        return fail("a control id is a number from 0 to 65535, not '" + words[2].text + "'");
      }
      LayoutEntry e;
      e.type = cls->type;
      // Fields the source does not mention stay 0, which PrintLayoutSource relies on when it skips
      // zeros.
      e.record.assign(cls->recordSize, 0);
      StoreLe16(&e.record[offsetof(ControlRecord, id)], static_cast<u16>(id));
      StoreLe16(&e.record[offsetof(ControlRecord, type)], cls->type);
      // This default must match the one PrintLayoutSource leaves out, or printing and compiling
      // again would change the colour.
      StoreLe16(&e.record[offsetof(ControlRecord, imageColour)], IMAGE_COLOUR_NONE);
      out->file.entries.push_back(std::move(e));
      item = Item{false, &out->file.entries.back(), cls};
      at = 3;
    } else if (!haveWindow) {
      return fail("the source must start with a 'window' line");
    }
    while (at < words.size()) {
      const Token& key = words[at];
      if (key.quoted) return fail("a field name is expected, not a text");
      if (at + 1 >= words.size()) return fail("'" + key.text + "' has no value");
      const Token& value = words[at + 1];
      at += 2;
      // Texts.
      LayoutText* target = nullptr;
      // Stays -1 for texts without a patch kind, such as bank and help, and the 'text N' form is
      // then refused.
      int patchKind = -1;
      if (key.text == "bank") {
        target = item.isWindow ? &out->file.bank : &item.entry->bank;
      } else if (!item.isWindow && key.text == "help") {
        target = &item.entry->help;
      } else if (!item.isWindow && key.text == "status") {
        target = &item.entry->status;
        patchKind = PATCH_STATUS;
      } else if (!item.isWindow && key.text == "caption" && item.cls->classBlock &&
                 item.cls->type != CTRL_LISTBOX) {
        // A ListBox keeps its own bank name in classText, so it has the key listBank instead and
        // takes no caption patch.
        target = &item.entry->classText;
        patchKind = PATCH_CAPTION;
      } else if (!item.isWindow && key.text == "listBank" && item.cls->type == CTRL_LISTBOX) {
        target = &item.entry->classText;
      }
      if (target) {
        if (value.quoted) {
          target->present = true;
          target->text = value.text;
        } else if (value.text == "text" && patchKind >= 0) {
          long long n = 0;
          if (at >= words.size() || words[at].quoted || !ParseInteger(words[at].text, 1, 65534, &n)) {
            return fail("'" + key.text + " text' needs a text number from 1 to 65534");
          }
          ++at;
          *target = LayoutText{};
          u16 id = LoadLe16(&item.entry->record[offsetof(ControlRecord, id)]);
          out->patches.push_back({static_cast<u8>(patchKind), id, static_cast<u16>(n)});
        } else {
          return fail("'" + key.text + "' takes a quoted text" + (patchKind >= 0 ? " or 'text N'" : ""));
        }
        continue;
      }
      // Record fields.
      const LayoutField* f = nullptr;
      u8* record = nullptr;
      if (item.isWindow) {
        f = FindField(kWindowRecordFields, key.text);
        record = reinterpret_cast<u8*>(&out->file.window);
      } else {
        // Both tables count offsets from the start of the whole record, so one base pointer serves
        // both.
        f = FindField(kControlRecordFields, key.text);
        if (!f) f = FindField(item.cls->fields, key.text);
        record = item.entry->record.data();
      }
      if (!f) {
        return fail("unknown field '" + key.text + "' for " + (item.isWindow ? std::string("the window") : item.cls->name));
      }
      if (!SetField(record, *f, value, &why)) return fail(why);
    }
    // Checked per line so that the refusal names the line that set the size.
    if (item.isWindow && !CheckWindowRecord(out->file.window, &why)) return fail(why);
  }
  // Gets here without a window only if the source is all blanks and comments; other content was
  // refused in the loop.
  if (!haveWindow) {
    *error = "line 1: the source has no 'window' line";
    return false;
  }
  return true;
}

std::string PrintLayoutSource(const std::string& name, const LayoutFile& file) {
  std::string out;
  auto fields = [&](const u8* record, const LayoutField* list, bool control) {
    std::string line;
    int pairs = 0;
    for (const LayoutField* f = list; f->name; ++f) {
      std::string value;
      if (f->kind == FIELD_FLOAT) {
        float v;
        memcpy(&v, record + f->offset, 4);
        u32 bits;
        memcpy(&bits, &v, 4);
        // Tests the bits and not the value: -0.0 equals 0 but has the bits 0x80000000, so it is
        // printed and survives.
        if (bits == 0) continue;
        char buf[32];
        if (std::isfinite(v)) {
          // Nine significant digits are enough to get a finite f32 back exactly.
          snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        } else {
          snprintf(buf, sizeof buf, "bits:0x%08X", bits);
        }
        value = buf;
      } else {
        long long v = GetField(record, *f);
        // && binds tighter than ?:, so a control's imageColour is compared with IMAGE_COLOUR_NONE
        // and other fields with 0; an imageColour of 0 is therefore printed.
        bool isDefault = control && !strcmp(f->name, "imageColour") ? v == IMAGE_COLOUR_NONE : v == 0;
        if (isDefault) continue;
        const LayoutKey* k = f->kind == FIELD_HOTKEY ? FindLayoutKey(static_cast<i32>(v)) : nullptr;
        char hex[16];
        snprintf(hex, sizeof hex, "0x%llX", v);
        value = k ? k->name : !strcmp(f->name, "style") ? hex : std::to_string(v);
      }
      // Pairs 0, 6, 12 and so on open an indented continuation line. The count restarts per call,
      // so class fields begin on their own line.
      line += std::string(pairs % 6 == 0 ? "\n " : "") + " " + f->name + " " + value;
      ++pairs;
    }
    out += line;
  };
  out += "window " + Quote(name);
  // Tests present and not emptiness: an empty text prints as "" and compiles to present again.
  if (file.bank.present) out += " bank " + Quote(file.bank.text);
  fields(reinterpret_cast<const u8*>(&file.window), kWindowRecordFields, false);
  out += "\n";
  for (const LayoutEntry& e : file.entries) {
    const LayoutClass* cls = FindLayoutClass(e.type);
    // A short record would be read past its end and an unknown class has no field table, so such
    // entries are left out.
    if (!cls || e.record.size() < cls->recordSize) continue;
    out += "control " + std::string(cls->name) + " " + std::to_string(LoadLe16(&e.record[0]));
    if (e.bank.present) out += " bank " + Quote(e.bank.text);
    if (e.classText.present) out += std::string(cls->type == CTRL_LISTBOX ? " listBank " : " caption ") + Quote(e.classText.text);
    if (e.status.present) out += " status " + Quote(e.status.text);
    if (e.help.present) out += " help " + Quote(e.help.text);
    fields(e.record.data(), kControlRecordFields, true);
    fields(e.record.data(), cls->fields, true);
    out += "\n";
  }
  return out;
}
