/*
 * Holds one 32-bit value as three texts, Bin, Dec and Hex. Propagate rewrites the other two from
 * the field that changed, using the NumberConvert routines. The arithmetic works on Dec: Calculate
 * combines its signed value with CalcAccumulator through CalcOperation. It then either shows the
 * result in Dec and empties the accumulator, when CalcShowResult is set, or clears Dec for the
 * next operand. Operator, Equals and MemRecall set CalcOperation and CalcShowResult before calling
 * Calculate. Focus tells the window which field should have the caret.
 */
#include "cpu6502/CalcEngine.h"

#include <climits>

#include "machine/NumberConvert.h"

namespace pixlor {

namespace {

// Signed decimal text: a leading minus sign counts, so -2 shows its 32-bit pattern elsewhere.
int32_t SignedDecimal(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint32_t v = 0;
    // Parsing stops at the first non-digit, and the value wraps modulo 2^32.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = v * 10 + uint32_t(text[i] - u'0');
    // Negation is done in unsigned arithmetic: "-2" gives 0xFFFFFFFE, returned as -2.
    return int32_t(negative ? 0u - v : v);
}

} // namespace

std::u16string& CalcEngine::Field(int field) { return field == CalcBin ? Bin : field == CalcHex ? Hex : Dec; }

// Any value other than CalcBin or CalcHex selects Dec, as in the non-const overload.
const std::u16string& CalcEngine::Field(int field) const
{
    return field == CalcBin ? Bin : field == CalcHex ? Hex : Dec;
}

bool CalcEngine::IsFieldDigit(int field, char16_t c)
{
    switch (field) {
        case CalcBin: return c == u'0' || c == u'1';
        case CalcDec: return c >= u'0' && c <= u'9';
        case CalcHex: return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        default: return false;
    }
}

uint8_t CalcEngine::OperatorForChar(char16_t c)
{
    switch (c) {
        case u'+': return OpAdd;
        case u'-': return OpSub;
        case u'*': return OpMul;
        case u'/': return OpDiv;
        case u'|': return OpOr;
        case u'&': return OpAnd;
        case u'>': return OpRsh;
        case u'<': return OpLsh;
        case u'^': return OpXor;
        case u'~': return OpNot;
        default: return OpNone;
    }
}

int32_t CalcEngine::DecValue() const { return SignedDecimal(Dec); }

void CalcEngine::Propagate(int field)
{
    switch (field) {
        case CalcHex:
            Bin = HexToBin(Hex);
            Dec = HexToDec(Hex);
            break;
        case CalcDec: {
            // Decimal text goes through the signed value, so a leading minus is converted as a
            // negative number.
            const int32_t v = DecValue();
            Bin = IntToBase(v, 2);
            Hex = IntToBase(v, 16);
            break;
        }
        case CalcBin:
            Dec = BinToDec(Bin);
            Hex = BinToHex(Bin);
            break;
        default: break;
    }
}

void CalcEngine::FieldEdited(int field, const std::u16string& text)
{
    // Only the field's own digits get in, pasted text included.
    std::u16string& f = Field(field);
    f.clear();
    // Characters that are not digits of the field are dropped, so "1a2" in Dec becomes "12".
    for (char16_t c : text)
        if (IsFieldDigit(field, c))
            f += c;
    Propagate(field);
    Focus = uint8_t(field);
}

void CalcEngine::AddDigit(char16_t c)
{
    // A digit not valid for the input field is ignored, and only the focus moves.
    if (IsFieldDigit(CalcInputField, c)) {
        Field(CalcInputField) += c;
        Propagate(CalcInputField);
    }
    Focus = CalcInputField;
}

void CalcEngine::Calculate()
{
    const int32_t v = DecValue();
    // Add, subtract, multiply and the bit operations are done on unsigned copies, which wrap
    // modulo 2^32 instead of overflowing.
    const uint32_t a = uint32_t(CalcAccumulator), b = uint32_t(v);
    const uint8_t op = CalcOperation;
    if (op >= OpAdd && op <= OpXor) {
        // The first operand after a reset only loads the accumulator: with "5" and +, the
        // accumulator becomes 5 and Dec is cleared.
        if (AccumulatorEmpty) {
            CalcAccumulator = v;
            AccumulatorEmpty = false;
        } else {
            switch (op) {
                case OpAdd: CalcAccumulator = int32_t(a + b); break;
                case OpSub: CalcAccumulator = int32_t(a - b); break;
                case OpMul: CalcAccumulator = int32_t(a * b); break;
                case OpDiv:
                    // Division by zero and INT32_MIN / -1 would overflow, so they beep instead.
                    if (v == 0 || (CalcAccumulator == INT32_MIN && v == -1))
                        Beep = true; // the accumulator stays as it is
                    else
                        CalcAccumulator = CalcAccumulator / v;
                    break;
                case OpOr: CalcAccumulator = int32_t(a | b); break;
                case OpAnd: CalcAccumulator = int32_t(a & b); break;
                // The shift count is masked to 0..31, so a shift by 33 shifts by 1.
                case OpRsh: CalcAccumulator = CalcAccumulator >> (b & 31); break;
                case OpLsh: CalcAccumulator = int32_t(a << (b & 31)); break;
                case OpXor: CalcAccumulator = int32_t(a ^ b); break;
                default: break;
            }
        }
    } else if (op == OpNot) {
        // Not takes the complement of the current field value and ignores the accumulator.
        CalcAccumulator = int32_t(~b);
        AccumulatorEmpty = false;
    }
    // Kept for Equals, which repeats this operation.
    CalcLastOperation = op;
    if (CalcShowResult) {
        // Continuing the example, typing 3 and pressing = adds 3 to 5, shows "8", and leaves the
        // accumulator empty for a fresh start.
        Dec = IntToBase(CalcAccumulator, 10);
        CalcAccumulator = 0;
        AccumulatorEmpty = true;
        CalcShowResult = 0;
    } else {
        Dec.clear();
    }
    Propagate(CalcDec);
    Focus = CalcInputField;
}

void CalcEngine::Operator(uint8_t op)
{
    CalcOperation = op;
    // Not shows its result at once; the other operators wait for the next operand.
    if (op == OpNot)
        CalcShowResult = 1;
    Calculate();
}

void CalcEngine::Equals()
{
    CalcOperation = CalcLastOperation;
    CalcShowResult = 1;
    Calculate();
}

void CalcEngine::MemRecall()
{
    CalcOperation = OpNone;
    CalcShowResult = 1;
    // CalcOperation is OpNone, so Calculate does no arithmetic. It shows the memory value in Dec
    // and sets CalcLastOperation to OpNone.
    CalcAccumulator = CalcMemory;
    AccumulatorEmpty = false;
    Calculate();
}

void CalcEngine::PlusMinus()
{
    std::u16string_view t = Dec;
    int32_t v;
    // The sign is flipped in the text: "-5" becomes 5 and "7" becomes -7.
    if (!t.empty() && t[0] == u'-')
        v = StrToIntBase(t.substr(1), 10);
    else
        v = int32_t(0u - uint32_t(StrToIntBase(t, 10)));
    Dec = IntToBase(v, 10);
    Propagate(CalcDec);
}

// Memory and Focus are kept; ClearAll also empties the memory.
void CalcEngine::Clear()
{
    Bin.clear();
    Dec.clear();
    Hex.clear();
    CalcAccumulator = 0;
    AccumulatorEmpty = true;
    CalcOperation = OpNone;
    CalcLastOperation = OpNone;
}

void CalcEngine::ClearAll()
{
    Clear();
    CalcMemory = 0;
}

void CalcEngine::Backspace()
{
    Focus = CalcInputField;
    std::u16string& f = Field(CalcInputField);
    if (f.empty())
        return;
    // The other two fields are recomputed from the shortened field.
    f.pop_back();
    Propagate(CalcInputField);
}

} // namespace pixlor
