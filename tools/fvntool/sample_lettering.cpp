// The words on the sample pictures: see sample_lettering.h.
#include "tools/fvntool/sample_lettering.h"

#include <sstream>

#include "engine/font.h"
#include "engine/font_source.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "tools/fvntool/sample.h"

namespace {

// Turns a plain text source of named lists into lettering: entries are looked up by list, index
// and field, and a piece of text is drawn into a mask of coverage values from 0 to 1. Load reads
// the source and hands it to Parse, which fills the lists and sets the folder that fonts are later
// created from, so it has to come before Field or Letter. Letter creates fonts on first use and
// keeps them until the object is destroyed.
constexpr int kMaxMaskSide = 2048;
constexpr int kWhiteInk = 0;  // text colour 0 is white: its green channel is the coverage
constexpr char kFieldBreak = '|';

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Splits at every break and keeps empty pieces, so "a | b" gives "a" and "b", while "a|" gives "a"
// and an empty field that Parse then rejects.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t at; (at = line.find(kFieldBreak, from)) != std::string::npos; from = at + 1)
    fields.push_back(Trimmed(line.substr(from, at - from)));
  fields.push_back(Trimmed(line.substr(from)));
  return fields;
}

}  // namespace

Lettering::~Lettering() {
  for (auto& [number, font] : fonts_) DestroyFont(font);
}

bool Lettering::Load(const SampleContext& context, const std::string& listSource, std::string* error) {
  std::string text;
  if (!context.ReadSource(listSource, &text, error)) return false;
  if (!Parse(text, context.dataDir() + "/fonts", error)) {
    *error = listSource + ": " + *error;
    return false;
  }
  return true;
}

// Stops at the first bad line with its 1-based number in the error; lists read before that line
// stay in place.
bool Lettering::Parse(const std::string& text, const std::string& fontFolder, std::string* error) {
  lists_.clear();
  fontFolder_ = fontFolder;
  std::istringstream in(text);
  std::string line, list;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (trimmed.rfind("list ", 0) == 0) {
      list = Trimmed(trimmed.substr(5));
      if (list.empty() || lists_.count(list)) {
        *error = "line " + std::to_string(number) + ": a list needs a name of its own";
        return false;
      }
      // Creates the list even if no entry follows, so a second heading of the same name is still
      // caught as a duplicate.
      lists_[list];
      continue;
    }
    if (list.empty()) {
      *error = "line " + std::to_string(number) + ": an entry before the first list";
      return false;
    }
    std::vector<std::string> fields = Fields(trimmed);
    for (const std::string& field : fields)
      if (field.empty() || field.find('[') != std::string::npos) {
        *error = "line " + std::to_string(number) + ": an empty field, or a markup bracket";
        return false;
      }
    lists_[list].push_back(std::move(fields));
  }
  return true;
}

// An unknown name yields a shared empty list, not a failure. The reference into lists_ lasts only
// until the next Parse clears it.
const std::vector<std::vector<std::string>>& Lettering::Entries(const std::string& list) const {
  static const std::vector<std::vector<std::string>> kNone;
  const auto found = lists_.find(list);
  return found == lists_.end() ? kNone : found->second;
}

bool Lettering::Field(const std::string& list, size_t index, size_t field, std::string* text,
                      std::string* error) const {
  const auto& entries = Entries(list);
  if (entries.empty()) {
    *error = "the lettering has no list '" + list + "'";
    return false;
  }
  // The index wraps round the list: with 3 entries, index 7 picks entry 1. The empty check above
  // keeps the modulo from dividing by zero.
  const std::vector<std::string>& entry = entries[index % entries.size()];
  if (field >= entry.size()) {
    *error = "an entry of the list '" + list + "' has fewer than " + std::to_string(field + 1) + " fields";
    return false;
  }
  *text = entry[field];
  return true;
}

Font* Lettering::FontOf(int number, std::string* error) {
  // The lookup inserts a null entry for a new number, which is why a failed creation erases it
  // again: the destructor then meets only real fonts, and a later call retries.
  if (Font* font = fonts_[number]) return font;
  Font* font = CreateSourceFont(fontFolder_, number, error);
  if (font) fonts_[number] = font;
  else fonts_.erase(number);
  return font;
}

bool Lettering::Letter(const std::string& text, int font, int width, int justification, int maxHeight,
                       LetterMask* mask, std::string* error) {
  Font* f = FontOf(font, error);
  if (!f) return false;
  if (width < 1 || width > kMaxMaskSide) {
    *error = "a lettering box " + std::to_string(width) + " pixels wide";
    return false;
  }
  // The renderer breaks a word too long for a line inside it: no word may be.
  bool wordTooWide = false;
  std::istringstream words(text);
  for (std::string word; words >> word;) wordTooWide = wordTooWide || MeasureTextWidth(f, word.c_str()) > width;
  int widest = 0;
  const int height = MeasureTextHeight(f, text.c_str(), width, &widest);
  // Text that exactly fills the width or height still fits. Checking before the buffer is
  // allocated also caps it at kMaxMaskSide on each side.
  if (wordTooWide || widest > width || height > maxHeight || height > kMaxMaskSide) {
    *error = "'" + text + "' does not fit " + std::to_string(width) + " x " + std::to_string(maxHeight) +
             " pixels in font " + std::to_string(font);
    return false;
  }
  // The zeroed, black background matters: with white ink on it, a pixel's brightness is its
  // coverage.
  std::vector<u16> pixels(static_cast<size_t>(width) * height, 0);
  Surface surface = {};
  surface.kind = SURF_RAW;
  surface.width = width;
  surface.height = height;
  surface.pixels = pixels.data();
  if (!DrawSourceText(f, &surface, text.c_str(), 0, 0, width, height, kWhiteInk, justification, TEXT_VALIGN_TOP,
                      error))
    return false;
  mask->width = width;
  mask->height = height;
  mask->cover.resize(pixels.size());
  // Green is the middle six bits of a 5-6-5 pixel, so 0xFFFF gives 63 / 63 = 1 and an untouched 0
  // gives 0.
  for (size_t i = 0; i < pixels.size(); ++i) mask->cover[i] = static_cast<float>((pixels[i] >> 5) & 63) / 63.f;
  // Only text that was drawn successfully is recorded, in call order and with repeats kept.
  lettered_.push_back(text);
  return true;
}
