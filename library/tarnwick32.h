/* tarnwick32: forward substring search and in-place replacement in
 * caller-owned single-byte buffers.  Stateless; allocates nothing.
 *
 * On 32-bit Windows both functions are stdcall and tarnwick32.dll exports
 * them as _str_find@16 (ordinal 1) and _str_replace@24 (ordinal 2).  The
 * 64-bit tarnwick32.dll exports them under the same names and ordinals, in
 * the x64 convention (the only one there).  Elsewhere they use the
 * platform's default convention and plain names.
 *
 * Positions are 0-based; -1 means "not found" and is the only failure
 * report.  Both functions answer -1 and write nothing for an empty keyword,
 * a length of 0 or less, a start below 0 or not below length, and a null
 * text or keyword (str_replace also for a null replacement or new_length,
 * and when the new length would pass INT32_MAX); a caller may rely on that.
 * The caller keeps these obligations, which the library cannot check:
 *   - text holds at least length readable bytes (a NUL in it is an ordinary
 *     byte, and it need not end with one);
 *   - keyword and replacement are NUL-terminated; K and R are their lengths;
 *   - for str_replace, text has at least length + max(0, R - K) + 1
 *     writable bytes, and new_length points at a writable int32_t;
 *   - for str_replace, keyword, replacement and *new_length lie outside
 *     text's buffer, its room included: the tail moves before the
 *     replacement is read, so a replacement taken from the text comes out
 *     garbled (str_find only reads, and its keyword may lie anywhere);
 *   - no other call reads or writes a buffer while str_replace writes it. */
#ifndef TARNWICK32_H
#define TARNWICK32_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define TARNWICK32_CALL __stdcall
#else
#define TARNWICK32_CALL
#endif

#if defined(_WIN32)
#define TARNWICK32_API /* exported through tarnwick32.def, by decorated name */
#else
#define TARNWICK32_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* First position p >= start with p + K <= length at which the K bytes of
 * keyword (K = bytes before its NUL) equal text[p .. p+K-1]; -1 if none,
 * and always for an empty keyword.  Reads only text[start .. length-1]. */
TARNWICK32_API int32_t TARNWICK32_CALL str_find(const char *text, const char *keyword,
                                                int32_t length, int32_t start);

/* Replaces the occurrence str_find would report with replacement (R bytes),
 * moving the tail, writing a NUL at the new length N = length - K + R and
 * storing N in *new_length.  Returns that occurrence's position, or -1 with
 * nothing written.  Writes only text[P .. N]. */
TARNWICK32_API int32_t TARNWICK32_CALL str_replace(char *text, const char *keyword,
                                                   const char *replacement, int32_t length,
                                                   int32_t start, int32_t *new_length);

#ifdef __cplusplus
}
#endif

#endif /* TARNWICK32_H */
