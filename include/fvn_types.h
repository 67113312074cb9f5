// Fixed-width names used by every record of the game, and the packing
// macro for records whose bytes are a file or network format.
//
// Records written raw into files or packets are packed structs of exactly
// their file size (checked with static_assert). Never take a reference or a
// pointer to a member of a packed struct: copy the value out and back in.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t i8;
typedef uint8_t u8;
typedef int16_t i16;
typedef uint16_t u16;
typedef int32_t i32;
typedef uint32_t u32;
typedef int64_t i64;
typedef uint64_t u64;
typedef float f32;
typedef double f64;

#define FVN_PACKED __attribute__((packed))

// Checks the size and one field offset of a file record at compile time.
#define FVN_RECORD_SIZE(type, size) static_assert(sizeof(type) == (size), #type " must be " #size " bytes")
#define FVN_FIELD_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " must be at byte " #offset)
