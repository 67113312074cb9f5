// The words on the sample pictures. A picture that carries letters (a
// builder's plate, a share certificate, a ticker tape, the newspaper's
// columns) takes them from the lists of data/texts/lettering.txt, words of
// our own, and letters them with the game's own font design (data/fonts)
// through the game's text renderer. What a maker gets back is a mask of ink
// coverage, which it paints as the picture needs (raised brass, printer's
// ink, the palette's ink). Every text lettered is kept, so that a test can
// hold each against the lists: nothing but their words reaches a picture.
//
// The list file: a list opens with "list NAME"; each line after it is one
// entry, its fields parted by "|"; blank lines and lines that start with
// "#" are skipped.
#pragma once

#include <map>
#include <string>
#include <vector>

class Font;
class SampleContext;

// Ink coverage of a lettered text, 0..1 a pixel, rows top down.
struct LetterMask {
  int width = 0, height = 0;
  std::vector<float> cover;
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.f : cover[static_cast<size_t>(y * width + x)];
  }
};

class Lettering {
 public:
  Lettering() = default;
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;
  ~Lettering();

  // Reads the lists from a source relative to the data folder and takes the
  // fonts from its "fonts" folder; false with the fault in `error`.
  bool Load(const SampleContext& context, const std::string& listSource, std::string* error);
  // The same from the lists' text and a font folder.
  bool Parse(const std::string& text, const std::string& fontFolder, std::string* error);

  // The entries of a list, each its fields; empty for a list that is missing.
  const std::vector<std::vector<std::string>>& Entries(const std::string& list) const;
  // Field `field` of entry `index` (taken modulo the entries) of a list; false
  // with the fault in `error` when the list is missing or the entry has no
  // such field.
  bool Field(const std::string& list, size_t index, size_t field, std::string* text, std::string* error) const;

  // Letters the text in font 1..10, wrapped to `width` and justified
  // (TEXT_LEFT, TEXT_CENTRE, TEXT_RIGHT): a mask as wide as the box and as
  // tall as its lines. False with the fault in `error` when a word is wider
  // than the box, the lines are taller than maxHeight or the font cannot be
  // made.
  bool Letter(const std::string& text, int font, int width, int justification, int maxHeight, LetterMask* mask,
              std::string* error);
  // Every text lettered so far, in order.
  const std::vector<std::string>& Lettered() const { return lettered_; }

 private:
  Font* FontOf(int number, std::string* error);

  std::map<std::string, std::vector<std::vector<std::string>>> lists_;
  std::string fontFolder_;
  std::map<int, Font*> fonts_;
  std::vector<std::string> lettered_;
};
