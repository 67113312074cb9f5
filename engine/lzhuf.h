// LZHUF: the memory-to-memory coder of the network file transfer.
//
// LZSS over a 2048-byte ring (matches of 3 to 30 bytes found in binary search
// trees), then an adaptive Huffman code for literals and match lengths and a
// static code for the upper 5 bits of a match distance. A stream is
//   u32 little-endian uncompressed length, then the code bits, packed from
//   the most significant bit of each byte, the last byte padded with 0 bits.
// The host compresses a saved game whole and sends it; the receiver checks the
// message's checksum and expands it into a buffer of the announced length.
// Each call starts from a fresh coder, so calls are independent.
#pragma once

#include "fvn_types.h"

// A destination capacity that is always enough to compress length bytes.
i64 LzhufCompressBound(i64 length);
// Compresses length bytes into dest; returns the bytes written, header
// included, or -1 when they would not fit in capacity (dest then holds junk).
i32 LzhufCompress(u8* dest, i32 capacity, const u8* source, i32 length);
// The uncompressed length a stream announces; -1 when it has no whole header
// or announces more than 2^31 - 1 bytes.
i32 LzhufExpandedSize(const u8* source, i32 sourceLength);
// Expands a stream of sourceLength bytes into dest; returns the announced
// length, or -1 (nothing written) when there is no header or the length is
// above capacity. Never writes past the announced length nor reads past
// sourceLength: bits missing at the end of a damaged stream read as 0.
i32 LzhufDecompress(u8* dest, i32 capacity, const u8* source, i32 sourceLength);
// As LzhufDecompress, but -1 for a stream that ends before its announced
// length, found at the first missing bit: for streams from other machines,
// where a few bytes announcing megabytes must not cost their decoding.
// dest may hold part of the output then.
i32 LzhufDecompressWhole(u8* dest, i32 capacity, const u8* source, i32 sourceLength);
