// The PC picture import's decoders: every input goes through the JPEG path and the BMP path,
// and whatever decodes is stretched onto the C64 width as the import dialog does. Each decoder
// runs twice, the heap filled with 0x00 and then with 0xFF: a decoder that leaves pixels as the
// memory it was given gives two different pictures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QtGlobal>

#include "machine/FrameBuffer.h"
#include "pictures/PcPicture.h"
#include "pictures/PcPictureReader.h"
#include "tests/support/HeapFill.h"

namespace {

void Stretch(pixlor::PcPicture& picture)
{
    static pixlor::FrameImage source(320, 200);
    pixlor::StretchDraw(picture.canvas(), source.canvas());
}

template <class Decode>
void DecodeTwice(const Decode& decode)
{
    pixlor::PcPicture first, second;
    pixlor::PictureError firstError, secondError;
    {
        const pixlor::test::HeapFill fill(0x00);
        firstError = decode(first);
    }
    {
        const pixlor::test::HeapFill fill(0xFF);
        secondError = decode(second);
    }
    if (firstError != secondError || first.Width != second.Width || first.Height != second.Height ||
        first.Pixels != second.Pixels)
        std::abort();
    if (firstError == pixlor::PictureError::None)
        Stretch(first);
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    DecodeTwice([&](pixlor::PcPicture& picture) { return pixlor::DecodeJpegMemory(data, size, 320, 200, picture); });
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    DecodeTwice([&](pixlor::PcPicture& picture) { return pixlor::ui::DecodeBmpMemory(bytes, picture); });
    return 0;
}
