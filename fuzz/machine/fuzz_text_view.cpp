// Drives a text view with arbitrary directory bytes, sizes and print modes (what the drive
// dialogs feed it from disk images), and the number parser with the same bytes as text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/NumberConvert.h"
#include "machine/Undobuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pixlor::MachineState m;
    pixlor::TextView view(m, 40, 1, 1);
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const uint8_t op = next();
        const uint8_t a = next(), b = next();
        const std::string_view rest(reinterpret_cast<const char*>(data + i), size - i);
        const std::string_view text = rest.substr(0, b);
        switch (op % 8) {
        case 0: view.Resize(a % 48, b % 40); break;
        case 1: view.PrintString(text, a % 3); break;
        case 2: view.PrintChars(text, a % 3, a); break;
        case 3: view.PrintStringMax(text, a % 3, a); break;
        case 4: view.InvertLine(a); break;
        case 5: view.SetColumn(a); break;
        case 6: view.PutChar(a, b % 3); break;
        default: view.Clear(); break;
        }
        i += text.size();
    }
    std::u16string text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    for (uint32_t base : {2u, 10u, 16u})
        (void)pixlor::StrToIntBase(text, base);
    return 0;
}
