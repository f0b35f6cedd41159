// Reads a PC picture file for the import: JPEG through libjpeg, BMP through Qt's image reader.
// Uses Qt GUI only (no widgets), so the fuzzer can link it on its own.
#pragma once

#include <QByteArray>
#include <QString>

#include "pictures/PcPicture.h"

namespace pixlor::ui {

// Chooses the decoder by the file name's extension; a JPEG may come out scaled down, but not
// below minWidth x minHeight. On failure the picture is empty.
PictureError ReadPcPicture(const QString& fileName, int minWidth, int minHeight, PcPicture& out);
// The BMP decoder on bytes in memory.
PictureError DecodeBmpMemory(const QByteArray& bytes, PcPicture& out);

} // namespace pixlor::ui
