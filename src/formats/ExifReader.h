#pragma once
// The little of EXIF the photo loader needs, read from the APP1 segment at the
// head of a JPEG file: how the camera was held, and the camera's thumbnail.
#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

struct JpegExif {
    // 1 to 8 as EXIF numbers them; 1 (upright) when absent or not valid.
    int orientation = 1;
    // The embedded JPEG thumbnail, empty when there is none or when its own
    // header does not give a frame size within MaxExifThumbnailSide.
    QByteArray thumbnail;
    // The thumbnail's pixel size as its header states it (not yet turned upright).
    QSize thumbnailSize;
};

// A thumbnail claiming more is not a thumbnail: decoding it could cost more
// than the photo it stands in for.
constexpr int MaxExifThumbnailSide = 2048;

// Reads the EXIF block from the first bytes of a JPEG file. Never reads outside
// `head`; anything malformed gives the defaults.
JpegExif ReadJpegExif(const QByteArray& head);

// The frame size of a JPEG from its SOF segment, read from the first bytes of
// the file; invalid when the header is damaged or the SOF lies beyond `head`.
QSize JpegFrameSize(QByteArrayView head);
