// Internals shared by the movie reader's files: the platform in use, error
// texts, and the small big-endian readers over the movie file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "motlex.h"

namespace motlex {

// The clock, sleep and audio lock in use (SDL's unless replaced).
const MotlexPlatform& MotlexHost();

// status, then a printf-style text cut to the record's 1024 bytes.
void SetMovieError(MovieRecord* movie, int status, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Big-endian values at p.
inline uint16_t BigU16(const unsigned char* p) { return (uint16_t)(p[0] << 8 | p[1]); }
inline uint32_t BigU32(const unsigned char* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Reads exactly n bytes; false when the file ends first.
bool ReadBytes(FILE* file, void* out, size_t n);
// A big-endian u32; false when the file ends first.
bool ReadU32(FILE* file, uint32_t* out);
// Moves forward by n bytes (past the end is allowed: the next read fails).
void SkipBytes(FILE* file, uint64_t n);
// Reads a u32 length and moves past that many bytes (the rest of a chunk).
void SkipChunk(FILE* file);

// The 4-character tag is `name`.
bool TagIs(const char tag[4], const char* name);

}  // namespace motlex
