// Builds the 64 KiB start-up memory image: our own banner on the screen at $0400 above the
// cursor row, the rest of the screen blank, colour RAM light blue, no ROM code.
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

static unsigned char ScreenCode(char c)
{
    if (c >= 'A' && c <= 'Z')
        return (unsigned char)(c - 'A' + 1);
    if (c == '@')
        return 0;
    return (unsigned char)c; // space, digits and punctuation share their ASCII codes
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: gen_c64raw out.bin\n";
        return 2;
    }
    std::vector<unsigned char> mem(65536, 0);
    std::memset(&mem[0x0400], 32, 1000);
    std::memset(&mem[0xD800], 14, 1000);
    static const char* const banner[6] = {
        "",
        "   *** PIXLOR C64 GRAPHICS EDITOR ***",
        "",
        "  64K MEMORY  5 MODES  DRAW AWAY!",
        "",
        "READY.",
    };
    for (int row = 0; row < 6; ++row)
        for (int col = 0; banner[row][col] && col < 40; ++col)
            mem[0x0400 + row * 40 + col] = ScreenCode(banner[row][col]);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(mem.data()), std::streamsize(mem.size()));
    return out ? 0 : 1;
}
