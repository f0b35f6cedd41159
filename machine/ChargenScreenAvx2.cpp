// The AVX2 build of the whole-screen loop (this file is compiled with -mavx2 and only called
// when the CPU has it).
#define PIXLOR_SCREEN_FUNCTION DrawScreenAvx2
#include "machine/ChargenScreen.inl"
