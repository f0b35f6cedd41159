// Builds the 4,096-byte character ROM image from the two text-art glyph files:
// charset 1 (upper case / graphics) then charset 2 (lower case), each 128 glyphs drawn in the
// repo and 128 generated as their inverse.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

// Parses one glyph file and appends 2048 bytes to out: the 128 glyphs as read, 8 bytes each, then
// the same 1024 bytes inverted. On any error it prints a message and returns false with out
// unchanged.
static bool ReadSet(const char* path, std::vector<unsigned char>& out)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "gen_charrom: cannot open " << path << "\n";
        return false;
    }
    std::vector<unsigned char> set;
    std::string line;
    // -1 until the first ": $xx" header, so bitmap lines before any header are rejected; after
    // that it counts the current glyph's rows.
    int rows = -1;
    unsigned expect = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line.rfind(": $", 0) == 0) {
            unsigned code = std::stoul(line.substr(3, 2), nullptr, 16);
            // Headers must run $00, $01, ... in order, and the glyph before each one must have
            // exactly 8 rows.
            if (code != expect || (rows != -1 && rows != 8)) {
                std::cerr << "gen_charrom: " << path << ": glyph $" << line.substr(3, 2) << " out of order\n";
                return false;
            }
            ++expect;
            rows = 0;
            continue;
        }
        if (rows < 0 || rows >= 8 || line.size() != 8) {
            std::cerr << "gen_charrom: " << path << ": bad line '" << line << "'\n";
            return false;
        }
        // Each 8-character line becomes one byte with the leftmost column in bit 7: "#......."
        // gives 0x80, ".......#" gives 0x01; any character but '#' is a clear pixel.
        unsigned char byte = 0;
        for (int i = 0; i < 8; ++i)
            if (line[i] == '#')
                byte |= (unsigned char)(0x80 >> i);
        set.push_back(byte);
        ++rows;
    }
    // The last glyph's row count is checked only through the total: 128 headers and 1024 bytes.
    if (expect != 128 || set.size() != 128 * 8) {
        std::cerr << "gen_charrom: " << path << ": expected 128 glyphs\n";
        return false;
    }
    out.insert(out.end(), set.begin(), set.end());
    for (unsigned char b : set)
        out.push_back((unsigned char)~b);
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gen_charrom charset1.txt charset2.txt out.bin\n";
        return 2;
    }
    std::vector<unsigned char> rom;
    // Charset 1 is read first, so the image is its 2048 bytes followed by charset 2's, 4096 in
    // all.
    if (!ReadSet(argv[1], rom) || !ReadSet(argv[2], rom))
        return 1;
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(rom.data()), std::streamsize(rom.size()));
    return out ? 0 : 1;
}
