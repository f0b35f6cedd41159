// The PC picture import's decoders: every input goes through the JPEG path and the BMP path,
// and whatever decodes is stretched onto the C64 width as the import dialog does.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QtGlobal>

#include "machine/FrameBuffer.h"
#include "pictures/PcPicture.h"
#include "pictures/PcPictureReader.h"

namespace {

void Stretch(pixlor::PcPicture& picture)
{
    static pixlor::FrameImage source(320, 200);
    pixlor::StretchDraw(picture.canvas(), source.canvas());
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    pixlor::PcPicture picture;
    if (pixlor::DecodeJpegMemory(data, size, 320, 200, picture) == pixlor::PictureError::None)
        Stretch(picture);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (pixlor::ui::DecodeBmpMemory(bytes, picture) == pixlor::PictureError::None)
        Stretch(picture);
    return 0;
}
