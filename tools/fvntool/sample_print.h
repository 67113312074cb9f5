// Letter shapes of the printed matter in the sample pictures (the
// newspaper's columns, a share certificate's lines): small print and
// headline capitals, "#" ink, one string a row from the ascender line, and
// the plotting of one shape through a callback, so that a palette canvas and
// a true-colour picture ink them alike.
#pragma once

#include <cstddef>
#include <cstring>

namespace print_letters {

// Small print: lower-case letters 3 pixels wide on a 4-pixel x-height, some
// with a stroke above or below the line.
inline constexpr const char* kSmall[][7] = {
    {"...", "...", "##.", "..#", ".##", "#.#", ".##"},  // a
    {"...", "...", ".#.", "#.#", "###", "#..", ".##"},  // e
    {"...", "...", ".#.", "#.#", "#.#", "#.#", ".#."},  // o
    {"...", "...", "##.", "#.#", "#.#", "#.#", "#.#"},  // n
    {"...", "...", "#.#", "##.", "#..", "#..", "#.."},  // r
    {"...", "...", ".##", "#..", ".#.", "..#", "##."},  // s
    {"...", "...", ".##", "#..", "#..", "#..", ".##"},  // c
    {".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"},  // t
    {"#..", "#..", "##.", "#.#", "#.#", "#.#", "#.#"},  // h
    {"..#", "..#", ".##", "#.#", "#.#", "#.#", ".##"},  // d
    {".#.", "...", ".#.", ".#.", ".#.", ".#.", ".#."},  // i
    {"#..", "#..", "#..", "#..", "#..", "#..", ".#."},  // l
    {"...", "...", "#.#", "#.#", "#.#", "#.#", ".##"},  // u
    {"...", "...", "#.#", "#.#", "#.#", "###", "#.#"},  // w
};
inline constexpr int kSmallCount = static_cast<int>(sizeof kSmall / sizeof kSmall[0]);

// Capitals of a headline, 5 x 7.
inline constexpr const char* kCapitals[][7] = {
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},  // N
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"},  // W
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
};
inline constexpr int kCapitalCount = static_cast<int>(sizeof kCapitals / sizeof kCapitals[0]);

inline constexpr int kRows = 7;

// The width in dots of a shape.
inline int Width(const char* const (&rows)[kRows]) { return static_cast<int>(strlen(rows[0])); }

// Plots a shape with its top row at (x, y), each dot a `scale` square:
// plot(x, y, scale) once a dot. Its width in pixels.
template <typename Dot>
int PlotLetter(const char* const (&rows)[kRows], int x, int y, int scale, Dot plot) {
  const int w = Width(rows);
  for (int r = 0; r < kRows; ++r)
    for (int i = 0; i < w; ++i)
      if (rows[r][i] == '#') plot(x + i * scale, y + r * scale, scale);
  return w * scale;
}

}  // namespace print_letters
