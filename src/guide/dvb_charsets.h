#pragma once
// The character tables of DVB text (dvb_charsets.py writes them). 0 stands
// for a byte that the table leaves unassigned.

namespace korvan {

// ISO/IEC 8859-n, the characters of bytes 0xA0-0xFF; row n (rows 0 and 12
// are empty).
extern const char16_t kIso8859Upper[16][96];
// The default table (ISO/IEC 6937 with the euro sign at 0xA4), bytes
// 0xA0-0xFF; the marks 0xC1-0xCF are 0 here.
extern const char16_t kIso6937Upper[96];
// The letter that mark 0xC1 + i and the letter A-Z (0-25) or a-z (26-51)
// make; 0 when there is no such letter.
extern const char16_t kIso6937Composed[15][52];

}  // namespace korvan
