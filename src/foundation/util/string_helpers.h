// Small C-string helpers used across the register: a bounded copy that always
// terminates, a case-insensitive comparison and in-place upper-casing.
//
// They keep the C-style shape the rest of the code calls them with (plain
// char pointers, the destination returned) so that field, log and database
// code can use them on fixed-size record members directly.
#pragma once

#include <cstddef>

// Copies at most n - 1 characters of src into dst and fills the rest of dst
// up to and including dst[n - 1] with zero bytes, so dst is always terminated
// and never written beyond n bytes. Nothing is written when dst or src is
// null or n is 0. Returns dst.
char* strncpy0(char* dst, const char* src, std::size_t n);

// Compares two texts without regard to case (lower-cased, as unsigned
// characters). Returns 0 for equal texts, 1 when the first differing
// character of p1 is greater, otherwise -1. A null text sorts before any
// text; two null texts are equal.
int stricmp(const char* p1, const char* p2);

// Upper-cases src in place up to its terminator and returns it (null stays null).
char* strupr(char* src);
