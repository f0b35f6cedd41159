// The portable build of the whole-screen loop, and the choice between the builds.
#define PIXLOR_SCREEN_FUNCTION DrawScreenPortable
#include "machine/ChargenScreen.inl"

namespace pixlor::chargen_detail {

bool Avx2Available()
{
#if defined(PIXLOR_CHARGEN_AVX2) && (defined(__x86_64__) || defined(__i386__))
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

#if !defined(PIXLOR_CHARGEN_AVX2)
void DrawScreenAvx2(const ScreenPass& p, const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height)
{
    DrawScreenPortable(p, c, offsetX, offsetY, zoom, width, height);
}
#endif

} // namespace pixlor::chargen_detail
