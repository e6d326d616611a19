// How common each byte value is in text, as a rank: 0 for the rarest, 255
// for the most common.  The prefilter tests the keyword's rarest bytes by
// this order.  A read-only constant, nothing is computed at run time.
//
// Made by tools/make-byte-ranks from byte counts over four kinds of text,
// each weighted alike so that no one kind decides: English (manual pages and
// licences), source code (C headers and Python), Russian and Chinese UTF-8
// (manual pages).  So UTF-8 lead bytes such as 0xD0 and 0xD1 rank as common
// as 'e', and bytes no text holds (control bytes, 0xF8 and up) as the
// rarest.
#ifndef TARNWICK32_BYTE_RANKS_H
#define TARNWICK32_BYTE_RANKS_H

namespace {

const unsigned char byte_rank[256] = {
    0,   1,   2,   3,   4,   5,   6,   65,  7,   202, 251, 8,   70,  9,   10,  11,  12,  13,  14,
    15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  255, 88,  205, 149, 95,  89,
    123, 155, 206, 196, 218, 94,  219, 232, 240, 195, 189, 182, 188, 151, 142, 144, 121, 104, 139,
    112, 173, 168, 122, 164, 129, 86,  97,  207, 204, 199, 181, 221, 163, 197, 165, 228, 82,  99,
    210, 175, 198, 192, 229, 87,  230, 213, 224, 157, 124, 106, 162, 132, 85,  109, 243, 107, 92,
    237, 91,  249, 216, 238, 239, 253, 242, 225, 233, 250, 98,  166, 241, 234, 248, 247, 236, 114,
    246, 245, 252, 235, 200, 187, 186, 211, 118, 100, 93,  103, 113, 28,  220, 203, 217, 170, 179,
    152, 146, 180, 158, 159, 110, 178, 183, 154, 148, 190, 176, 119, 120, 101, 147, 138, 136, 137,
    150, 127, 185, 143, 169, 140, 135, 116, 133, 171, 128, 108, 125, 134, 117, 111, 160, 90,  115,
    102, 105, 141, 156, 177, 222, 145, 184, 131, 174, 214, 153, 161, 227, 167, 194, 208, 201, 215,
    226, 191, 29,  30,  96,  83,  80,  81,  62,  31,  69,  32,  33,  71,  63,  64,  78,  72,  254,
    244, 66,  34,  68,  74,  67,  75,  76,  73,  35,  36,  37,  38,  39,  40,  79,  77,  84,  126,
    212, 231, 223, 209, 193, 172, 41,  42,  43,  44,  45,  130, 46,  47,  48,  49,  50,  51,  52,
    53,  54,  55,  56,  57,  58,  59,  60,  61,
};

}  // namespace

#endif
