// The calculator engine on arbitrary key sequences and the go-to-address parser on arbitrary
// text. Each byte picks one key; the undefined-behaviour checks catch arithmetic that does not
// wrap, and after every key the three fields show the same 32-bit value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cpu6502/CalcEngine.h"
#include "cpu6502/GotoLogic.h"
#include "machine/NumberConvert.h"

using namespace pixlor;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto a = ParseGotoAddress(text))
        Check(text.find_first_not_of(" \t$0123456789abcdefABCDEF") == std::string::npos);

    CalcEngine c;
    static const char16_t digits[] = u"0123456789ABCDEFabcdefg";
    for (size_t i = 0; i < size && i < 512; ++i) {
        const uint8_t k = data[i];
        switch (k % 24) {
            case 0: c.ClickField(1 + k / 24 % 3); break;
            case 1: c.Operator(uint8_t(1 + k / 24 % 10)); break;
            case 2: c.Equals(); break;
            case 3: c.PlusMinus(); break;
            case 4: c.MemSave(); break;
            case 5: c.MemPlus(); break;
            case 6: c.MemMinus(); break;
            case 7: c.MemRecall(); break;
            case 8: c.MemClear(); break;
            case 9: c.Clear(); break;
            case 10: c.ClearAll(); break;
            case 11: c.Backspace(); break;
            case 12: {
                const int field = 1 + k / 24 % 3;
                c.FieldEdited(field, c.Field(field) + digits[k / 72 % 3 * 7 % 23]);
                break;
            }
            default: c.AddDigit(digits[(k + i) % 23]); break;
        }
        c.Beep = false;
        // The field that changed last drives the other two, so all three show one value.
        const uint32_t bin = uint32_t(StrToIntBase(c.Bin, 2));
        Check(bin == uint32_t(StrToIntBase(c.Hex, 16)));
        Check(bin == uint32_t(c.DecValue()));
    }
    return 0;
}
