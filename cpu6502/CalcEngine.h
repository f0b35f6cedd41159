// The calculator window's engine: one 32-bit value in three fields (binary, decimal,
// hexadecimal) kept in step, ten operations on an accumulator, a memory register and the
// clearing keys. The window hands it clicks, typed text and button presses and shows its
// fields; tests drive it with key sequences.
//
// Each operator combines the accumulator with the value typed before it, using that same
// operator; "=" applies the last operator once more with the value typed since and shows the
// result. The accumulator has its own empty flag, so a result of 0 is a value like any other.
// Arithmetic is 32-bit and wraps; a division by zero, and the most negative value divided by
// -1, are refused with a beep and leave the accumulator as it was.
#pragma once

#include <cstdint>
#include <string>

namespace pixlor {

enum CalcField : uint8_t { CalcBin = 1, CalcDec = 2, CalcHex = 3 };

enum CalcOp : uint8_t {
    OpNone = 0,
    OpAdd,
    OpSub,
    OpMul,
    OpDiv,
    OpOr,
    OpAnd,
    OpRsh,
    OpLsh,
    OpXor,
    OpNot,
};

class CalcEngine {
public:
    // The fields' texts, by CalcField.
    std::u16string Bin, Dec, Hex;

    uint8_t CalcInputField = CalcDec; // receives keypad digits
    uint8_t CalcOperation = OpNone;
    uint8_t CalcLastOperation = OpNone;
    uint8_t CalcShowResult = 0;
    int32_t CalcAccumulator = 0;
    bool AccumulatorEmpty = true;
    int32_t CalcMemory = 0;

    // The field the window gives the focus to after the last action (caret at its end).
    uint8_t Focus = CalcBin;
    // Set when the last action was refused; the window beeps and clears it.
    bool Beep = false;

    std::u16string& Field(int field);
    const std::u16string& Field(int field) const;

    // A click into a field makes it the input field.
    void ClickField(int field) { CalcInputField = uint8_t(field); }
    // A field's text changed while it had the focus: characters that are no digit of the
    // field are dropped, and the other two follow.
    void FieldEdited(int field, const std::u16string& text);
    // True when c is a digit of the field's base.
    static bool IsFieldDigit(int field, char16_t c);
    // The operation a typed character selects (+-*/|&><^~), OpNone for any other.
    static uint8_t OperatorForChar(char16_t c);

    // Keypad.
    void AddDigit(char16_t c);
    // An operator button or typed operator character; OpNot also shows its result.
    void Operator(uint8_t op);
    void Equals();
    void PlusMinus();
    void MemClear() { CalcMemory = 0; }
    void MemSave() { CalcMemory = DecValue(); }
    void MemPlus() { CalcMemory = int32_t(uint32_t(CalcMemory) + uint32_t(DecValue())); }
    void MemMinus() { CalcMemory = int32_t(uint32_t(CalcMemory) - uint32_t(DecValue())); }
    void MemRecall();
    void Clear();
    void ClearAll();
    void Backspace();

    // Applies CalcOperation.
    void Calculate();
    // The decimal field's value: leading blanks, an optional sign, then digits up to the first
    // other character, modulo 2^32; 0 for none.
    int32_t DecValue() const;

private:
    void Propagate(int field);
};

} // namespace pixlor
