//! `memchr::memmem::Finder` for C callers: built once per keyword, then
//! asked for the first match at or after a start position; and the crate's
//! one-shot `memmem::find`, which builds its searcher on every call.

use memchr::memmem::Finder;
use std::slice;

/// A finder for `needle[0 .. len]`; release it with `memchr_glue_free`.
///
/// # Safety
/// `needle` points at `len` readable bytes.
#[no_mangle]
pub unsafe extern "C" fn memchr_glue_new(needle: *const u8, len: usize) -> *mut Finder<'static> {
    let n = slice::from_raw_parts(needle, len);
    Box::into_raw(Box::new(Finder::new(n).into_owned()))
}

/// Position of the first match in `text[start .. len]`, counted from
/// `text`, or -1.
///
/// # Safety
/// `finder` comes from `memchr_glue_new`; `text` points at `len` readable
/// bytes; `start <= len`.
#[no_mangle]
pub unsafe extern "C" fn memchr_glue_find(
    finder: *const Finder<'static>,
    text: *const u8,
    len: usize,
    start: usize,
) -> i64 {
    let hay = slice::from_raw_parts(text.add(start), len - start);
    match (*finder).find(hay) {
        Some(p) => (start + p) as i64,
        None => -1,
    }
}

/// Position of the first match of `needle[0 .. needle_len]` in
/// `text[start .. len]`, counted from `text`, or -1: `memmem::find`, all its
/// set-up paid by this call.
///
/// # Safety
/// `needle` points at `needle_len` readable bytes, `text` at `len`;
/// `start <= len`.
#[no_mangle]
pub unsafe extern "C" fn memchr_glue_find_once(
    needle: *const u8,
    needle_len: usize,
    text: *const u8,
    len: usize,
    start: usize,
) -> i64 {
    let n = slice::from_raw_parts(needle, needle_len);
    let hay = slice::from_raw_parts(text.add(start), len - start);
    match memchr::memmem::find(hay, n) {
        Some(p) => (start + p) as i64,
        None => -1,
    }
}

/// # Safety
/// `finder` comes from `memchr_glue_new` and is not used again.
#[no_mangle]
pub unsafe extern "C" fn memchr_glue_free(finder: *mut Finder<'static>) {
    drop(Box::from_raw(finder));
}
