// Photos for the roll: decoded at the display size and upright, bad files
// reported instead of crashing, and the cache's hits, misses and memory cap.
#include "core/media/PhotoLoader.h"
#include "formats/ExifReader.h"
#include "support/JpegFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <random>

namespace {
// The nearest of the four quadrant colours, so JPEG noise does not matter.
Qt::GlobalColor Nearest(QRgb pixel) {
    // Only these four colours are candidates, so even a badly compressed pixel always maps to one
    // of them; black is just the starting value and can never be returned.
    const std::pair<Qt::GlobalColor, QColor> colours[] = {{Qt::red, QColor(Qt::red)},
                                                          {Qt::green, QColor(Qt::green)},
                                                          {Qt::blue, QColor(Qt::blue)},
                                                          {Qt::yellow, QColor(Qt::yellow)}};
    Qt::GlobalColor best = Qt::black;
    int bestDistance = INT_MAX;
    for (const auto& [name, c] : colours) {
        const int dr = qRed(pixel) - c.red();
        const int dg = qGreen(pixel) - c.green();
        const int db = qBlue(pixel) - c.blue();
        // Squared Euclidean distance in RGB, with no square root, because only the ordering
        // matters. For example, a JPEG red of (250, 8, 3) is 94 away from pure red but far from
        // the others.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

// Top left, top right, bottom left, bottom right, sampled at the quarters' centres.
QList<Qt::GlobalColor> Corners(const QImage& image) {
    // Sampling at a quarter and three quarters of each side lands in the middle of each quadrant,
    // away from the seams where JPEG blurs the colours together. On a 100x50 image the points are
    // (25,12), (75,12), (25,37) and (75,37).
    const int w = image.width();
    const int h = image.height();
    return {Nearest(image.pixel(w / 4, h / 4)), Nearest(image.pixel(3 * w / 4, h / 4)),
            Nearest(image.pixel(w / 4, 3 * h / 4)), Nearest(image.pixel(3 * w / 4, 3 * h / 4))};
}
} // namespace

// Data-driven cases and QTest slots that check photo loading: the display-size arithmetic, scaled
// decoding, EXIF orientation and thumbnails, rejection of damaged or oversized files, and
// PhotoCache's warming, hit counters, memory cap, roll queue and worker shutdown.
class TestPhotoLoader : public QObject {
    Q_OBJECT

private:
    // Every written photo lives here for the whole run. initTestCase checks that it was created
    // before any test writes into it.
    QTemporaryDir m_dir;
    // Shared counter for generated file names. Both writePhoto and aLyingCameraThumbnailIsIgnored
    // increment it, so names stay unique across tests and no later test reads an earlier test's
    // file.
    int m_fileNumber = 0;

    // Encodes the image as JPEG and writes it under an explicit or numbered name. On a write
    // failure it returns an empty path, and the loader assertions that follow then fail.
    QString writePhoto(const QImage& image, const QString& name = QString()) {
        const QString path = m_dir.filePath(
            name.isEmpty() ? QStringLiteral("photo%1.jpg").arg(++m_fileNumber) : name);
        // The fixture reports failure by returning false. The empty path returned here carries
        // that failure forward to the caller.
        if (!Fixtures::WriteFile(path, Fixtures::EncodeJpeg(image)))
            return {};
        return path;
    }

    // Seeds run from 1 to count, so every photo in a batch has different content. grain is passed
    // straight to the fixture; the cap test depends on it for how large each preview becomes.
    QStringList writePhotos(int count, QSize size, int grain = 16) {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(writePhoto(Fixtures::PhotoLike(size, quint32(i + 1), grain)));
        return paths;
    }

private slots:
    // Every other test writes into m_dir, so a directory that failed to be created stops the run
    // here rather than in each test.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Rows pair a stored size and an area with the expected fitted size. Unless stretch is set,
    // the photo is scaled by the smaller of the two ratios, and it may grow as well as shrink.
    void displaySize_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("wide photo, square area")
            << QSize(800, 600) << QSize(400, 400) << false << QSize(400, 300);
        QTest::newRow("stretched") << QSize(800, 600) << QSize(400, 400) << true << QSize(400, 400);
        QTest::newRow("small photo grows")
            << QSize(300, 200) << QSize(600, 600) << false << QSize(600, 400);
        // The ratios are 1920/4000 = 0.48 and 1080/3000 = 0.36. The smaller, 0.36, gives
        // 1440x1080.
        QTest::newRow("camera photo, full HD screen")
            << QSize(4000, 3000) << QSize(1920, 1080) << false << QSize(1440, 1080);
        // The ratios are 1920/3000 = 0.64 and 1080/4000 = 0.27. The smaller, 0.27, gives 810x1080,
        // with bars at the sides.
        QTest::newRow("portrait on a wide screen")
            << QSize(3000, 4000) << QSize(1920, 1080) << false << QSize(810, 1080);
        // An invalid QSize as the area means the photo keeps its own size.
        QTest::newRow("no area yet") << QSize(800, 600) << QSize() << false << QSize(800, 600);
        // A scale of 100/10000 = 0.01 would make the height 0.1. The expected 1 shows that no side
        // is allowed to drop to zero.
        QTest::newRow("a sliver never vanishes")
            << QSize(10000, 10) << QSize(100, 100) << false << QSize(100, 1);
    }

    void displaySize() {
        QFETCH(QSize, photo);
        QFETCH(QSize, target);
        QFETCH(bool, stretch);
        QFETCH(QSize, shown);
        // Pure arithmetic with no file involved. loadsAtTheDisplaySize runs the same rules through
        // a real decode.
        QCOMPARE(DisplaySizeFor(photo, target, stretch), shown);
    }

    void loadsAtTheDisplaySize_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("shrunk") << QSize(800, 600) << QSize(400, 400) << false << QSize(400, 300);
        QTest::newRow("stretched") << QSize(800, 600) << QSize(400, 400) << true << QSize(400, 400);
        QTest::newRow("grown") << QSize(300, 200) << QSize(600, 600) << false << QSize(600, 400);
        // 600x800 into 400x300: the ratios are 0.667 and 0.375, so the result is 225x300.
        QTest::newRow("portrait") << QSize(600, 800) << QSize(400, 300) << false << QSize(225, 300);
        QTest::newRow("no area yet") << QSize(800, 600) << QSize() << false << QSize(800, 600);
    }

    void loadsAtTheDisplaySize() {
        QFETCH(QSize, photo);
        QFETCH(QSize, target);
        QFETCH(bool, stretch);
        QFETCH(QSize, shown);
        // Seed 5 with the default grain; only the size of the decoded result matters here.
        const QString path = writePhoto(Fixtures::PhotoLike(photo, 5));
        QString error;
        const QImage image = LoadPhotoForDisplay(path, target, stretch, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), shown);
        // The loader is expected to convert to RGB32 whatever format the decoder returns.
        QCOMPARE(image.format(), QImage::Format_RGB32);
    }

    void largePhotosAreScaledWhileDecoding() {
        // 4000x3000 shown at 400x300: the result has the display size, and the
        // colours of the gradient are where they belong.
        const QImage source = Fixtures::PhotoLike(QSize(4000, 3000), 9, 0);
        const QString path = writePhoto(source);
        // The factor of 10 in each direction means that display pixel (x, y) corresponds to source
        // pixel (10x, 10y). The sample points below rely on this.
        const QImage image = LoadPhotoForDisplay(path, QSize(400, 300), false);
        QCOMPARE(image.size(), QSize(400, 300));
        // The points are kept off the edges and include the centre, so a shift or a mirrored
        // gradient would be caught, not only a wrong size.
        for (const QPoint p :
             {QPoint(20, 20), QPoint(380, 20), QPoint(200, 150), QPoint(20, 280)}) {
            const QRgb want = source.pixel(p.x() * 10, p.y() * 10);
            const QRgb got = image.pixel(p);
            // A tolerance of 12 per channel absorbs JPEG loss and the averaging done by scaled
            // decoding, while still catching a misplaced colour on the smooth gradient.
            QVERIFY2(std::abs(qRed(want) - qRed(got)) < 12 &&
                         std::abs(qGreen(want) - qGreen(got)) < 12 &&
                         std::abs(qBlue(want) - qBlue(got)) < 12,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(p.x()).arg(p.y())));
        }
    }

    // Each row gives an EXIF orientation value, whether the result swaps width and height, and the
    // expected corner colours. The stored image is the same in every row, so only the orientation
    // tag changes the outcome.
    void exifOrientation_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<QList<Qt::GlobalColor>>("corners");
        using C = QList<Qt::GlobalColor>;
        // The stored picture is red|green over blue|yellow, twice as wide as high.
        QTest::newRow("1 upright") << 1 << false << C{Qt::red, Qt::green, Qt::blue, Qt::yellow};
        // Orientations 2 to 4 are mirrors and a half turn. The picture stays 2:1 and only the
        // corners trade places.
        QTest::newRow("2 mirrored") << 2 << false << C{Qt::green, Qt::red, Qt::yellow, Qt::blue};
        QTest::newRow("3 upside down") << 3 << false << C{Qt::yellow, Qt::blue, Qt::green, Qt::red};
        QTest::newRow("4 flipped") << 4 << false << C{Qt::blue, Qt::yellow, Qt::red, Qt::green};
        // Orientations 5 to 8 exchange rows and columns, which is why turned is true and the shown
        // size becomes 50x100.
        QTest::newRow("5 transposed") << 5 << true << C{Qt::red, Qt::blue, Qt::green, Qt::yellow};
        QTest::newRow("6 turned clockwise")
            << 6 << true << C{Qt::blue, Qt::red, Qt::yellow, Qt::green};
        QTest::newRow("7 transversed") << 7 << true << C{Qt::yellow, Qt::green, Qt::blue, Qt::red};
        QTest::newRow("8 turned anticlockwise")
            << 8 << true << C{Qt::green, Qt::yellow, Qt::red, Qt::blue};
    }

    void exifOrientation() {
        QFETCH(int, orientation);
        QFETCH(bool, turned);
        QFETCH(QList<Qt::GlobalColor>, corners);
        // A 2:1 image into a 100x100 area gives 100x50 upright, or 50x100 once turned.
        const QByteArray jpeg = Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(400, 200)));
        // This thumbnail has the photo's proportions, so the thumbnail path is allowed to use it.
        const QByteArray thumb = Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(160, 80)));

        // The full decode, turned by the image reader.
        const QString plain = m_dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
        // The same pixels in every row; only the orientation tag written by WithExif differs.
        QVERIFY(Fixtures::WriteFile(plain, Fixtures::WithExif(jpeg, orientation)));
        QString error;
        const QImage shown = LoadPhotoForDisplay(plain, QSize(100, 100), false, &error);
        QVERIFY2(!shown.isNull(), qPrintable(error));
        // The orientation has to be applied before fitting, otherwise a turned photo would come
        // out at 100x50 and then be rotated into the wrong size.
        QCOMPARE(shown.size(), turned ? QSize(50, 100) : QSize(100, 50));
        QCOMPARE(Corners(shown), corners);

        // The preview from a reduced decode of the same file.
        const QImage reduced = LoadPhotoPreview(plain, 100, &error);
        // A preview limited to 100 fits the same way, so it is expected to match both the size and
        // the corners of the full decode.
        QCOMPARE(reduced.size(), turned ? QSize(50, 100) : QSize(100, 50));
        QCOMPARE(Corners(reduced), corners);

        // The preview from the camera's thumbnail, turned by our own reader.
        const QString withThumb = m_dir.filePath(QStringLiteral("t%1.jpg").arg(orientation));
        QVERIFY(Fixtures::WriteFile(withThumb, Fixtures::WithExif(jpeg, orientation, thumb)));
        // Parses the same bytes directly, confirming that the fixture wrote the tag this row
        // expects before the loader is blamed for anything.
        QCOMPARE(ReadJpegExif(Fixtures::WithExif(jpeg, orientation, thumb)).orientation,
                 orientation);
        // 400 is larger than the thumbnail. The 160x80 thumbnail is expected to be returned at its
        // own size rather than enlarged, which is what the size check below relies on.
        const QImage fromThumb = LoadPhotoPreview(withThumb, 400, &error);
        QVERIFY2(!fromThumb.isNull(), qPrintable(error));
        // The thumbnail's own size says it was used rather than the photo.
        QCOMPARE(fromThumb.size(), turned ? QSize(80, 160) : QSize(160, 80));
        // The thumbnail carries no orientation of its own. It is expected to be turned by the
        // photo's tag into the same corners as the photo.
        QCOMPARE(Corners(fromThumb), corners);
    }

    void thumbnailOfOtherProportionsIsNotUsed() {
        const QByteArray jpeg = Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(400, 200)));
        // A 4:3 thumbnail of a 2:1 photo: padded, would show another frame.
        const QByteArray thumb = Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(160, 120)));
        // Orientation 1 is used so that only the proportions of the thumbnail decide the outcome.
        const QString path = m_dir.filePath(QStringLiteral("padded.jpg"));
        QVERIFY(Fixtures::WriteFile(path, Fixtures::WithExif(jpeg, 1, thumb)));
        // The reader itself still returns the padded thumbnail. Rejecting it is the preview
        // loader's decision.
        QCOMPARE(ReadJpegExif(Fixtures::WithExif(jpeg, 1, thumb)).thumbnail, thumb);
        // A 400x200 result shows that the photo was decoded instead of the 160x120 thumbnail being
        // used.
        QCOMPARE(LoadPhotoPreview(path, 400).size(), QSize(400, 200));
    }

    // Each row holds the head of a file and the expected outcome. Damage is expected to fall back
    // to orientation 1 and no thumbnail without failing, and parts read before the damage are
    // expected to survive.
    void damagedExifGivesTheDefaults_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("thumbnail");
        const QByteArray jpeg = Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(64, 32)));
        // The photo is reused as its own thumbnail, so an intact read gives a 64x32 thumbnail,
        // which the test slot checks.
        const QByteArray good = Fixtures::WithExif(jpeg, 6, jpeg);
        // The fixture's TIFF block: IFD0 at 8 (orientation value at 18, next IFD
        // at 22), IFD1 at 26 (thumbnail length value at 48).
        const int tiff = int(good.indexOf("Exif")) + 6;
        // Overwrites bytes at an offset counted from the start of the TIFF block, leaving the
        // total length unchanged. A negative offset reaches back into the APP1 header in front of
        // it.
        auto patched = [&](int at, const QByteArray& bytes) {
            QByteArray copy = good;
            copy.replace(tiff + at, bytes.size(), bytes);
            return copy;
        };
        QTest::newRow("intact") << good << 6 << true;
        // Cut 14 bytes into the TIFF block, inside IFD0's entries, before the orientation value at
        // 18 is reached.
        QTest::newRow("cut inside the segment") << good.left(tiff + 14) << 1 << false;
        // IFD0's offset is moved far past the data, so nothing can be read and both results fall
        // back to the defaults.
        QTest::newRow("IFD0 far beyond the end")
            << patched(4, QByteArray("\xff\xff\xff\x7f", 4)) << 1 << false;
        QTest::newRow("entry count beyond the end")
            << patched(8, QByteArray("\xff\xff", 2)) << 1 << false;
        // The thumbnail stays because only the orientation value is bad; the orientation falls
        // back to 1.
        QTest::newRow("orientation out of range")
            << patched(18, QByteArray("\x09\0", 2)) << 1 << true;
        // IFD0 has already been read, so orientation 6 holds, but following the loop back must not
        // produce a thumbnail or a hang.
        QTest::newRow("IFD1 loops back to IFD0")
            << patched(22, QByteArray("\x08\0\0\0", 4)) << 6 << false;
        // The IFD0 orientation is read before IFD1, so it survives; the thumbnail length that runs
        // past the segment is refused.
        QTest::newRow("thumbnail longer than the segment")
            << patched(48, QByteArray("\xff\xff\xff\x0f", 4)) << 6 << false;
        // Overwrites the TIFF byte-order mark, so nothing in the block can be read.
        QTest::newRow("not TIFF") << patched(0, QByteArray("XX", 2)) << 1 << false;
        // Offset -8 is the two-byte APP1 length field in front of the "Exif" identifier, in the
        // standard JPEG segment layout.
        QTest::newRow("segment length zero") << patched(-8, QByteArray("\0\0", 2)) << 1 << false;
        QTest::newRow("not a JPEG") << QByteArray("GIF89a and more bytes") << 1 << false;
        // The thumbnail itself: its start of image, then no frame header.
        QTest::newRow("thumbnail without a frame header")
            << Fixtures::WithExif(jpeg, 6, QByteArray("\xFF\xD8\xFF\xD9 nothing", 12)) << 6
            << false;
        // A valid JPEG whose width is larger than the reader accepts for a thumbnail. The
        // orientation is still kept.
        const QByteArray wide = Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(2100, 8)));
        QTest::newRow("thumbnail wider than any thumbnail")
            << Fixtures::WithExif(jpeg, 6, wide) << 6 << false;
        QTest::newRow("empty") << QByteArray() << 1 << false;
    }

    void damagedExifGivesTheDefaults() {
        QFETCH(QByteArray, head);
        QFETCH(int, orientation);
        QFETCH(bool, thumbnail);
        // Parsing works on bytes alone, with no file, so truncated and empty inputs can be tested
        // directly.
        const JpegExif exif = ReadJpegExif(head);
        QCOMPARE(exif.orientation, orientation);
        // The presence of a thumbnail, its size and its decodability have to agree. The check
        // below the branch makes sure no size is reported without a thumbnail.
        QCOMPARE(!exif.thumbnail.isEmpty(), thumbnail);
        if (thumbnail) {
            QCOMPARE(exif.thumbnailSize, QSize(64, 32));
            QCOMPARE(QImage::fromData(exif.thumbnail, "JPG").size(), exif.thumbnailSize);
        }
        QVERIFY(exif.thumbnailSize.isValid() == thumbnail);
    }

    // Each row is a file that is expected to fail in all three paths: display, preview and cache.
    void badFilesAreReportedNotShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = Fixtures::EncodeJpeg(Fixtures::PhotoLike(QSize(320, 240), 3));
        QTest::newRow("not an image") << QByteArray("this is a text file, named .jpg");
        QTest::newRow("empty file") << QByteArray();
        // 120 bytes keeps the start of the real JPEG but cuts it before the image data is
        // complete.
        QTest::newRow("only the header") << jpeg.left(120);
        // A valid SOI and the start of an APP0 marker followed by rubbish.
        QTest::newRow("random bytes after SOI")
            << QByteArray("\xff\xd8\xff\xe0\x00\x10garbage!!", 16);
    }

    void badFilesAreReportedNotShown() {
        QFETCH(QByteArray, bytes);
        // The row tag becomes the file name, with spaces changed to hyphens, so that each row
        // writes its own file and the error message can be checked for that name.
        const QString path = m_dir.filePath(
            QStringLiteral("bad-%1.jpg")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        QVERIFY(Fixtures::WriteFile(path, bytes));
        QString error;
        QVERIFY(LoadPhotoForDisplay(path, QSize(200, 200), false, &error).isNull());
        // The user-facing error has to name the file, so a bad photo in a roll can be found.
        QVERIFY(error.contains(QFileInfo(path).fileName()));
        error.clear();
        QVERIFY(LoadPhotoPreview(path, 100, &error).isNull());
        QVERIFY(!error.isEmpty());

        // The cache is expected to record the failure once while warming, store no image, and
        // still give an error to get().
        PhotoCache cache;
        cache.setPhotos({path}, QSize(200, 200));
        QVERIFY(cache.waitForIdle(10000));
        error.clear();
        QVERIFY(cache.get(path, &error).isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY(!cache.hasDisplayImage(path));
        // Exactly one failure: the later get() is expected to reuse the recorded failure rather
        // than count another.
        QCOMPARE(cache.counters().failures, 1);
    }

    // Only the header is read: a decode would need gigabytes for 30000x30000.
    void aHugeHeaderIsTurnedAwayBeforeDecoding() {
        QByteArray jpeg = Fixtures::EncodeJpeg(Fixtures::PhotoLike(QSize(64, 48), 5));
        // FF C0 is the baseline start-of-frame marker. After it come a two-byte length and a
        // one-byte precision, then the height at +5 and the width at +7, both big-endian.
        const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
        QVERIFY(sof > 0);
        // Checks that the offset really points at the height of the 64x48 fixture before it is
        // overwritten.
        QCOMPARE(qFromBigEndian<quint16>(jpeg.constData() + sof + 5), quint16(48));
        // Only the header is changed. The compressed data still describes 64x48, so a loader that
        // trusted the decoder instead of the header would not be caught out by a real allocation.
        qToBigEndian<quint16>(30000, jpeg.data() + sof + 5);
        qToBigEndian<quint16>(30000, jpeg.data() + sof + 7);
        const QString path = m_dir.filePath(QStringLiteral("huge-header.jpg"));
        QVERIFY(Fixtures::WriteFile(path, jpeg));
        // QImageReader is only asked for the size, which confirms that the patched header now
        // claims 30000x30000.
        QImageReader probe(path);
        QCOMPARE(probe.size(), QSize(30000, 30000));

        QString error;
        QVERIFY(LoadPhotoForDisplay(path, QSize(200, 200), false, &error).isNull());
        // 30000 x 30000 is 900 million pixels. The message is expected to state both the claimed
        // size and the 100-megapixel figure.
        QVERIFY2(error.contains(QStringLiteral("30000 x 30000")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("100 megapixels")), qPrintable(error));
        error.clear();
        QVERIFY(LoadPhotoPreview(path, 100, &error).isNull());
        QVERIFY2(error.contains(QStringLiteral("30000 x 30000")), qPrintable(error));

        // The same refusal is expected from the warming path, counted as one failure.
        PhotoCache cache;
        cache.setPhotos({path}, QSize(200, 200));
        QVERIFY(cache.waitForIdle(10000));
        error.clear();
        QVERIFY(cache.get(path, &error).isNull());
        QVERIFY2(error.contains(QStringLiteral("megapixels")), qPrintable(error));
        QCOMPARE(cache.counters().failures, 1);
    }

    void aMissingFileIsReported() {
        const QString path = m_dir.filePath(QStringLiteral("nowhere.jpg"));
        QString error;
        QVERIFY(LoadPhotoForDisplay(path, QSize(200, 200), false, &error).isNull());
        QVERIFY(!error.isEmpty());
        // The cache is given no photo list before get(), so even an unknown path gets an error
        // instead of an image.
        PhotoCache cache;
        error.clear();
        QVERIFY(cache.get(path, &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void aPngNamedJpgStillShows() {
        const QString path = m_dir.filePath(QStringLiteral("really-a-png.jpg"));
        // PNG bytes under a .jpg name. The loader is expected to go by the content, not the
        // suffix.
        QVERIFY(Fixtures::Quadrants(QSize(200, 100)).save(path, "PNG"));
        const QImage image = LoadPhotoForDisplay(path, QSize(100, 100), false);
        // 200x100 into 100x100 gives 100x50, with corners in the stored order.
        QCOMPARE(image.size(), QSize(100, 50));
        QCOMPARE(Corners(image),
                 (QList<Qt::GlobalColor>{Qt::red, Qt::green, Qt::blue, Qt::yellow}));
    }

    // Four 800x600 photos with a preview folder. Warming is expected to make previews only, and
    // get() is expected to serve those and queue display images.
    void cacheWarmsEveryPhotoAndHitsAfterwards() {
        const QStringList paths = writePhotos(4, QSize(800, 600));
        QTemporaryDir folder;
        PhotoCache cache;
        cache.setPreviewFolder(folder.path());
        cache.setPhotos(paths, QSize(400, 400));
        // waitForIdle returns false on timeout. The generous 20 s is meant for slow or
        // instrumented builds.
        QVERIFY(cache.waitForIdle(20000));
        // Warming makes previews, kept in memory and on disk; display images only on demand.
        QCOMPARE(cache.displayImageCount(), 0);
        // One preview in memory and one JPEG file on disk for each photo.
        QCOMPARE(cache.previewCount(), 4);
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 4);
        // The previews are 480x360, larger than the 400x300 display size, and each get() counts as
        // a preview hit, not a direct load.
        for (const QString& p : paths)
            QCOMPARE(cache.get(p).size(), QSize(480, 360));
        QCOMPARE(cache.counters().previewHits, 4);
        QCOMPARE(cache.counters().directLoads, 0);
        // get() asked for the display images meanwhile.
        QVERIFY(cache.waitForIdle(20000));
        // The get() calls above queued display-image work. After idle, the same calls return
        // 400x300 from memory.
        for (const QString& p : paths)
            QCOMPARE(cache.get(p).size(), QSize(400, 300));
        QCOMPARE(cache.counters().displayHits, 4);
    }

    // No preview folder and an empty photo list, so get() is a cold miss that the cache has to
    // answer itself.
    void aMissShowsAPreviewAndTheDisplayImageFollows() {
        const QString path = writePhotos(1, QSize(1600, 1200)).first();
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        cache.setPhotos({}, QSize(800, 600));
        // Created before the first get() so that the signal from the queued display image is not
        // missed.
        QSignalSpy ready(&cache, &PhotoCache::displayImageReady);

        // Nothing stored: a quick small picture now, the display image queued.
        const QImage first = cache.get(path);
        // The quick answer to a cold miss is a preview-sized 480x360 decode, counted as a direct
        // load.
        QCOMPARE(first.size(), QSize(480, 360));
        QCOMPARE(cache.counters().directLoads, 1);
        // QTRY polls the event loop, so the signal can arrive from the worker while the test
        // waits. Its first argument is the path.
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 20000);
        QCOMPARE(ready.first().first().toString(), path);
        // The target is 800x600 and the photo is 1600x1200, so the display image is exactly half
        // size.
        QCOMPARE(cache.get(path).size(), QSize(800, 600));
        QCOMPARE(cache.counters().displayHits, 1);
        QVERIFY(cache.hasPreview(path));

        // With no room for display images, the stored preview is what get() gives.
        cache.setMemoryLimit(1 << 20);
        // One MiB cannot hold an 800x600 RGB32 image of 1,920,000 bytes, so lowering the limit
        // drops the display image at once while the smaller preview stays.
        QVERIFY(!cache.hasDisplayImage(path));
        QVERIFY(cache.hasPreview(path));
        // With no room for a display image, get() is expected to keep serving the preview and not
        // to queue a decode that could not be stored.
        QCOMPARE(cache.get(path).size(), QSize(480, 360));
        QCOMPARE(cache.counters().previewHits, 1);
        // After idle, still no display image: get() did not bring one back under the small cap.
        QVERIFY(cache.waitForIdle(20000));
        QVERIFY(!cache.hasDisplayImage(path));
    }

    // Each row gives the thumbnail's size, and whether the first roll frame and the later preview
    // are each expected to come from it.
    void coldRollShowsTheCameraThumbnailPreviewsTakeOnlyALargeOne_data() {
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<bool>("firstFrameIsThumbnail");
        QTest::addColumn<bool>("previewIsThumbnail");
        // An icon-sized thumbnail is not shown at all: the photo is decoded.
        QTest::newRow("80x40, an icon") << QSize(80, 40) << false << false;
        // A camera's usual 160 pixels carries the cold roll, but would blur it
        // for good: the preview is decoded from the photo afterwards.
        QTest::newRow("160x80, a camera's") << QSize(160, 80) << true << false;
        // Large enough to serve as the preview itself, so both frames are grey.
        QTest::newRow("480x240") << QSize(480, 240) << true << true;
    }

    void coldRollShowsTheCameraThumbnailPreviewsTakeOnlyALargeOne() {
        QFETCH(QSize, thumbnail);
        QFETCH(bool, firstFrameIsThumbnail);
        QFETCH(bool, previewIsThumbnail);
        // The thumbnail is a flat grey, unlike the photo, so the frame tells which was used.
        const QImage photo = Fixtures::Quadrants(QSize(1600, 800));
        // Grey is used for the thumbnail because none of the photo's four quadrant colours is
        // close to it.
        QImage grey(thumbnail, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        const QString path = m_dir.filePath(QStringLiteral("camera-%1.jpg").arg(thumbnail.width()));
        QVERIFY(Fixtures::WriteFile(
            path, Fixtures::WithExif(Fixtures::EncodeJpeg(photo), 1, Fixtures::EncodeJpeg(grey))));
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        // A 480x480 area with a 2:1 photo gives 480x240 frames. The frame is expected to be that
        // size even when it is drawn from a 160x80 thumbnail.
        cache.setPhotos({}, QSize(480, 480));
        const auto isGrey = [](const QImage& image) {
            // (120, 60) is the middle of the top-left quadrant of a 480x240 frame, which is red in
            // the photo and grey in the thumbnail. Comparing red and green with 128 tells them
            // apart.
            const QRgb middle = image.pixel(120, 60);
            return std::abs(qRed(middle) - 128) < 10 && std::abs(qGreen(middle) - 128) < 10;
        };
        // The first roll of the photo, with no preview; then, once the workers
        // are idle, the next roll of it, from the preview made meanwhile.
        for (const bool expectThumbnail : {firstFrameIsThumbnail, previewIsThumbnail}) {
            // Tag 0 is an arbitrary label; the frame carries it back so the caller can tell which
            // pick it answers.
            cache.queueRollPhoto(path, 0);
            QVERIFY(cache.waitForIdle(20000));
            const auto frame = cache.takeRollFrame();
            QVERIFY(frame && frame->current);
            QCOMPARE(frame->path, path);
            // The thumbnail is scaled up to the full frame size, so the size alone does not show
            // the source; the grey test does.
            QCOMPARE(frame->image.size(), QSize(480, 240));
            QCOMPARE(isGrey(frame->image), expectThumbnail);
            if (!expectThumbnail)
                QCOMPARE(Corners(frame->image),
                         (QList<Qt::GlobalColor>{Qt::red, Qt::green, Qt::blue, Qt::yellow}));
        }
        // Across the two passes exactly one frame comes from the preview made after the first. The
        // first frame is counted either as thumbnail or as decoded, according to the row.
        const PhotoCache::Counters counters = cache.counters();
        QCOMPARE(counters.rollFromThumbnail, firstFrameIsThumbnail ? 1 : 0);
        QCOMPARE(counters.rollDecoded, firstFrameIsThumbnail ? 0 : 1);
        QCOMPARE(counters.rollFromPreview, 1);
        QVERIFY(cache.hasPreview(path));
    }

    // What a hostile file's EXIF block can do to the cold roll: nothing. The
    // photo is decoded as if it had no thumbnail.
    void aLyingCameraThumbnailIsIgnored_data() {
        // Each row is a whole file whose thumbnail is unusable in a different way. Every row
        // should end in a decoded frame with the photo's corners.
        QTest::addColumn<QByteArray>("file");
        const QByteArray jpeg = Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(1600, 800)));
        QImage grey(QSize(160, 80), QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        // The intact version, with a 160x80 grey thumbnail that the patches below damage.
        const QByteArray good = Fixtures::WithExif(jpeg, 1, Fixtures::EncodeJpeg(grey));
        // The fixture's TIFF block: IFD1 at 26, its thumbnail offset value at 36
        // and length value at 48, the thumbnail itself at 56.
        const int tiff = int(good.indexOf("Exif")) + 6;
        // The same offset-from-TIFF patch as in damagedExifGivesTheDefaults_data, now applied to
        // the IFD1 offset and length values.
        auto patched = [&](int at, const QByteArray& bytes) {
            QByteArray copy = good;
            copy.replace(tiff + at, bytes.size(), bytes);
            return copy;
        };
        // EXIF in this fixture is little-endian, so the offset and length values are written in
        // that byte order.
        auto le32 = [](quint32 v) {
            QByteArray bytes(4, '\0');
            qToLittleEndian(v, bytes.data());
            return bytes;
        };
        QTest::newRow("offset beyond the segment") << patched(36, le32(0x00FFFFF0));
        // An offset of 0 points the thumbnail back at the TIFF header instead of at JPEG data.
        QTest::newRow("offset at the TIFF header") << patched(36, le32(0));
        QTest::newRow("huge length") << patched(48, le32(0x7FFFFFFF));
        // Only the first 20 bytes of the thumbnail, its markers without any image data.
        QTest::newRow("length cut to its header") << patched(48, le32(20));
        // Keeps the thumbnail's SOI at 56 and writes the PNG signature after it, so the bytes look
        // like a JPEG start but are not one.
        QTest::newRow("not a JPEG") << patched(56 + 2, QByteArray("\x89PNG\r\n\x1a\n", 8));
        // The thumbnail's own frame header claims a picture the size of a wall.
        QByteArray huge = good;
        // The search starts at the thumbnail, so the first FF C0 found is the thumbnail's frame
        // header and not the photo's. The check on the next line confirms that it falls inside the
        // thumbnail.
        const qsizetype sof = huge.indexOf("\xFF\xC0", tiff + 56);
        QVERIFY(sof > 0 && sof < tiff + 56 + 1000);
        // Replaces the height and width that follow at +5, the same layout as in
        // aHugeHeaderIsTurnedAwayBeforeDecoding.
        huge.replace(sof + 5, 4, QByteArray("\xEA\x60\xEA\x60", 4));
        QTest::newRow("claims 60000x60000") << huge;
        // A camera that pads a wide photo's thumbnail to 4:3 with black bars.
        QImage padded(QSize(160, 120), QImage::Format_RGB32);
        padded.fill(QColor(128, 128, 128));
        // A 4:3 thumbnail for a 2:1 photo. It is well formed, but its proportions rule it out.
        QTest::newRow("other proportions")
            << Fixtures::WithExif(jpeg, 1, Fixtures::EncodeJpeg(padded));
    }

    void aLyingCameraThumbnailIsIgnored() {
        QFETCH(QByteArray, file);
        const QString path = m_dir.filePath(QStringLiteral("lying-%1.jpg").arg(++m_fileNumber));
        QVERIFY(Fixtures::WriteFile(path, file));
        // A minimum of 1 accepts any real thumbnail, so a null result means the thumbnail itself
        // was refused.
        QVERIFY(LoadCameraThumbnail(path, 1).isNull());
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        cache.setPhotos({}, QSize(480, 480));
        // The cold roll has no preview. With the thumbnail refused, the only source left is
        // decoding the photo.
        cache.queueRollPhoto(path, 0);
        QVERIFY(cache.waitForIdle(20000));
        const auto frame = cache.takeRollFrame();
        QVERIFY(frame && frame->current);
        QCOMPARE(Corners(frame->image),
                 (QList<Qt::GlobalColor>{Qt::red, Qt::green, Qt::blue, Qt::yellow}));
        // The rejection must not count as a thumbnail frame. The frame is counted once, as
        // decoded.
        QCOMPARE(cache.counters().rollFromThumbnail, 0);
        QCOMPARE(cache.counters().rollDecoded, 1);
    }

    void aCameraThumbnailIsTurnedUprightLikeItsPhoto() {
        // Held on its side: the stored 1600x800 photo and its 160x80 thumbnail
        // are both shown 800x1600, the same way up.
        const QImage photo = Fixtures::Quadrants(QSize(1600, 800));
        const QString path = m_dir.filePath(QStringLiteral("turned.jpg"));
        QVERIFY(Fixtures::WriteFile(
            path, Fixtures::WithExif(Fixtures::EncodeJpeg(photo), 6,
                                     Fixtures::EncodeJpeg(photo.scaled(160, 80)))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The frame size is read from the first 96 KiB only and is the stored 1600x800, not the
        // turned size.
        QCOMPARE(JpegFrameSize(file.read(96 * 1024)), QSize(1600, 800));
        // The argument acts as a minimum: 120 is below the thumbnail's 160-pixel long side, so it
        // is used, and it is turned to 80x160 by orientation 6.
        const QImage thumb = LoadCameraThumbnail(path, 120);
        QCOMPARE(thumb.size(), QSize(80, 160));
        // The thumbnail and the full photo are expected to turn the same way.
        QCOMPARE(Corners(thumb), Corners(LoadPhotoForDisplay(path, QSize(80, 160), false)));
        // 161 is one more than the thumbnail's long side, so the thumbnail is not good enough and
        // nothing is returned.
        QVERIFY(LoadCameraThumbnail(path, 161).isNull());
    }

    void theLeastRecentlyUsedGoFirstUnderTheCap() {
        const QStringList p = writePhotos(3, QSize(400, 300));
        // One 200x150 RGB32 display image is 120,000 bytes.
        const qint64 image = 200 * 150 * 4;
        PhotoCache cache;
        // Room for two display images (the previews get an eighth on top).
        const qint64 limit = (image * 5 / 2) * 8 / 7;
        // 120,000 × 5/2 = 300,000, and × 8/7 ≈ 342,857. The seven eighths left for display images
        // is therefore 300,000, room for two and a half images, so at most two fit.
        cache.setMemoryLimit(limit);
        cache.setPhotos({}, QSize(200, 150));

        // Each prefetch is followed by a wait, so the use order is fixed at p[0] then p[1] before
        // any eviction.
        cache.prefetch(p[0]);
        QVERIFY(cache.waitForIdle(20000));
        cache.prefetch(p[1]);
        QVERIFY(cache.waitForIdle(20000));
        QVERIFY(cache.hasDisplayImage(p[0]) && cache.hasDisplayImage(p[1]));
        QCOMPARE(cache.get(p[0]).size(), QSize(200, 150)); // p[0] is now the most recent
        // A third image does not fit. p[1], used least recently after get() touched p[0], is
        // expected to be evicted.
        cache.prefetch(p[2]);
        QVERIFY(cache.waitForIdle(20000));
        QVERIFY(cache.hasDisplayImage(p[0]));
        QVERIFY(!cache.hasDisplayImage(p[1]));
        QVERIFY(cache.hasDisplayImage(p[2]));
        QVERIFY(cache.memoryUsed() <= limit);

        // A smaller cap drops down to the most recent.
        cache.setMemoryLimit(image * 3 / 2 * 8 / 7);
        QCOMPARE(cache.displayImageCount(), 1);
        QVERIFY(cache.hasDisplayImage(p[2]));
        QVERIFY(cache.memoryUsed() <= cache.memoryLimit());
    }

    void warmingKeepsPreviewsUnderTheirShareOfTheCap() {
        const QStringList paths = writePhotos(8, QSize(800, 600));
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        // Room in the previews' eighth for about three of these grainy previews.
        const qint64 limit = 8 * 3 * 20 * 1024;
        // 8 × 3 × 20 × 1024 = 491,520 bytes, whose eighth is 61,440: three previews of about 20
        // KiB.
        cache.setMemoryLimit(limit);
        cache.setPhotos(paths, QSize(400, 300));
        QVERIFY(cache.waitForIdle(20000));
        // Not all eight previews fit, but warming is expected to keep at least one rather than
        // drop everything.
        QVERIFY(cache.previewCount() < 8);
        QVERIFY(cache.previewCount() >= 1);
        QCOMPARE(cache.displayImageCount(), 0);
        // Previews alone must stay within their eighth of the cap, because warming makes no
        // display images.
        QVERIFY(cache.memoryUsed() <= limit / 8);
    }

    void aChangedFileIsDecodedAnew() {
        const QString path = writePhoto(Fixtures::PhotoLike(QSize(800, 600), 1));
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        cache.setPhotos({path}, QSize(400, 400));
        QVERIFY(cache.waitForIdle(20000));
        // First the preview at 480x360, then, after the display image queued by this get(),
        // 400x300.
        QCOMPARE(cache.get(path).size(), QSize(480, 360));
        QVERIFY(cache.waitForIdle(20000));
        QCOMPARE(cache.get(path).size(), QSize(400, 300));
        // Replaced by a portrait: the stored landscape must not come back.
        QVERIFY(Fixtures::WriteFile(path,
                                    Fixtures::EncodeJpeg(Fixtures::PhotoLike(QSize(300, 400), 2))));
        // The file has changed behind the cache. get() must not return the stored landscape
        // images, so a taller-than-wide result shows that the file was read again.
        const QImage fresh = cache.get(path);
        QVERIFY(fresh.height() > fresh.width());
        QVERIFY(cache.waitForIdle(20000));
        // 300x400 already fits inside 400x400, so the scale is 1 and the size is unchanged.
        QCOMPARE(cache.get(path).size(), QSize(300, 400));
    }

    void busyWorkersAndTheOwnerDoNotRace() {
        // Run under -fsanitize=thread or helgrind to see races; here it must
        // simply hold together and keep to the cap.
        const QStringList paths = writePhotos(12, QSize(640, 480));
        PhotoCache cache;
        // Two workers, so decodes overlap each other and the calls from this thread.
        cache.setThreadCount(2);
        // Room for four 320x240 RGB32 display images, 1,228,800 bytes in total.
        const qint64 limit = 320 * 240 * 4 * 4;
        cache.setMemoryLimit(limit);
        cache.setPhotos(paths, QSize(320, 240));
        // A fixed seed, so a failure repeats with the same sequence of calls.
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> pick(0, int(paths.size()) - 1);
        for (int i = 0; i < 400; ++i) {
            const QString& p = paths.at(pick(rng));
            // Mixes prefetches with get() calls, whose direct loads and queued work race against
            // the workers.
            if (i % 3 == 0)
                cache.prefetch(p);
            else
                QVERIFY(!cache.get(p).isNull());
            // At i = 0, 97, 194, 291 and 388 the target alternates between 320 and 330 wide. This
            // forces the cache to drop sizes it holds and redecode while workers are busy.
            if (i % 97 == 0)
                cache.setPhotos(paths, QSize(320 + (i % 2) * 10, 240));
            // The cap is checked in the middle of the churn, not only at the end.
            if (i % 50 == 0)
                QVERIFY(cache.memoryUsed() <= limit);
        }
        QVERIFY(cache.waitForIdle(60000));
        QVERIFY(cache.memoryUsed() <= limit);
    }

    void rollFramesComeInTheOrderQueuedAtTheDisplaySize() {
        // A slow 12-megapixel photo first: the quicker ones behind it wait their turn.
        QStringList paths{writePhoto(Fixtures::PhotoLike(QSize(4000, 3000), 3))};
        paths += writePhotos(3, QSize(640, 480));
        paths.append(writePhoto(Fixtures::PhotoLike(QSize(300, 400), 4)));
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        cache.setThreadCount(2);
        // An empty list and an 800x600 target, so the only work is the queued roll.
        cache.setPhotos({}, QSize(800, 600));
        for (int i = 0; i < paths.size(); ++i)
            cache.queueRollPhoto(paths.at(i), i);
        // All five picks are waiting before any have been taken; queueing does not wait for
        // decoding.
        QCOMPARE(cache.rollQueueLength(), 5);
        QVERIFY(cache.waitForIdle(30000));
        // The first four grow or shrink to 800x600. The 300x400 portrait scales by 1.5 to 450x600.
        const QList<QSize> sizes{QSize(800, 600), QSize(800, 600), QSize(800, 600), QSize(800, 600),
                                 QSize(450, 600)};
        for (int i = 0; i < paths.size(); ++i) {
            const auto frame = cache.takeRollFrame();
            QVERIFY(frame);
            // Tags come back in queue order even though two workers finish the small photos before
            // the large first one.
            QCOMPARE(frame->tag, i);
            QCOMPARE(frame->path, paths.at(i));
            QVERIFY(frame->current);
            QCOMPARE(frame->image.size(), sizes.at(i));
        }
        QVERIFY(!cache.takeRollFrame());
        QCOMPARE(cache.counters().rollDecoded, 5);
    }

    void clearedPicksAreNotDecodedNorShownLate() {
        const QStringList paths = writePhotos(6, QSize(2000, 1500));
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        // A single worker makes the bound below exact: it can have started at most one pick before
        // clearRoll.
        cache.setThreadCount(1);
        cache.setPhotos({}, QSize(640, 480));
        for (int i = 0; i < paths.size(); ++i)
            cache.queueRollPhoto(paths.at(i), i);
        // Cleared immediately after queueing; tag 99 is queued afterwards, so only its frame is
        // expected.
        cache.clearRoll();
        cache.queueRollPhoto(paths.first(), 99);
        QVERIFY(cache.waitForIdle(30000));
        // Only the pick queued after the clear comes out; what was cleared never does.
        const auto frame = cache.takeRollFrame();
        QVERIFY(frame);
        QCOMPARE(frame->tag, 99);
        QVERIFY(!cache.takeRollFrame());
        QCOMPARE(cache.rollQueueLength(), 0);
        // The one worker can have started at most one cleared pick.
        const PhotoCache::Counters counters = cache.counters();
        // Six picks were queued and at most one was already started, so at least five count as
        // cancelled.
        QVERIFY2(counters.rollCancelled >= 5, qPrintable(QString::number(counters.rollCancelled)));
        // At most one cleared pick that was already running, plus the pick with tag 99.
        QVERIFY(counters.rollDecoded + counters.rollFromPreview <= 2);
    }

    void aFrameOfADeletedOrReplacedPhotoIsNotCurrent() {
        const QStringList paths = writePhotos(3, QSize(640, 480));
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        cache.setPhotos({}, QSize(320, 240));
        for (int i = 0; i < paths.size(); ++i)
            cache.queueRollPhoto(paths.at(i), i);
        QVERIFY(cache.waitForIdle(20000));
        // Frames are already made when the files change. current is expected to reflect the file
        // at take time: false for the deleted file and the replaced one, true for the untouched
        // one.
        QVERIFY(QFile::remove(paths.at(0)));
        QVERIFY(Fixtures::WriteFile(paths.at(1),
                                    Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(200, 300)))));
        const QList<bool> current{false, false, true};
        for (int i = 0; i < paths.size(); ++i) {
            const auto frame = cache.takeRollFrame();
            QVERIFY(frame);
            QCOMPARE(frame->current, current.at(i));
        }
    }

    void previewsOnDiskServeTheNextStart() {
        const QStringList paths = writePhotos(4, QSize(1600, 1200));
        QTemporaryDir folder;
        {
            // The first cache is destroyed at the end of the block, so the next cache can only
            // find the previews on disk, not in memory.
            PhotoCache first;
            first.setPreviewFolder(folder.path());
            first.setPhotos(paths, QSize(800, 600));
            QVERIFY(first.waitForIdle(30000));
        }
        // An edited photo has another size and time: its old preview is not used.
        QVERIFY(Fixtures::WriteFile(paths.at(3),
                                    Fixtures::EncodeJpeg(Fixtures::Quadrants(QSize(1200, 1600)))));
        PhotoCache next;
        next.setPreviewFolder(folder.path());
        next.setPhotos({}, QSize(800, 600));
        for (int i = 0; i < paths.size(); ++i)
            next.queueRollPhoto(paths.at(i), i);
        QVERIFY(next.waitForIdle(30000));
        // Three unchanged photos come from stored previews. The edited one no longer matches its
        // stored preview and is decoded.
        QCOMPARE(next.counters().rollFromPreview, 3);
        QCOMPARE(next.counters().rollDecoded, 1);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(next.takeRollFrame()->image.size(), QSize(800, 600));
        const auto edited = next.takeRollFrame();
        // 1200x1600 into 800x600 scales by 0.375 to 450x600, with corners upright.
        QCOMPARE(edited->image.size(), QSize(450, 600));
        QCOMPARE(Corners(edited->image),
                 (QList<Qt::GlobalColor>{Qt::red, Qt::green, Qt::blue, Qt::yellow}));
    }

    void aStoredPreviewServesOthersUntilThePhotoChanges() {
        // The workbook's thumbnails read the roll's previews instead of the photos.
        const QString path = writePhoto(Fixtures::Quadrants(QSize(1600, 800)));
        QTemporaryDir folder;
        // Nothing has been stored yet, so there is no preview to return.
        QVERIFY(LoadStoredPreview(path, 64, folder.path()).isNull());
        {
            PhotoCache cache;
            cache.setPreviewFolder(folder.path());
            cache.setPhotos({path}, QSize(800, 600));
            QVERIFY(cache.waitForIdle(30000));
        }
        const QImage small = LoadStoredPreview(path, 64, folder.path());
        // A 2:1 preview limited to 64 gives 64x32.
        QCOMPARE(small.size(), QSize(64, 32));
        QCOMPARE(Corners(small),
                 (QList<Qt::GlobalColor>{Qt::red, Qt::green, Qt::blue, Qt::yellow}));
        // It is the stored file that is read, not the photo: a preview made
        // grey on disk comes out grey.
        QImage grey(QSize(480, 240), QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        // One photo was warmed, so the folder is expected to hold exactly one preview file.
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(Fixtures::WriteFile(folder.filePath(files.first()), Fixtures::EncodeJpeg(grey)));
        // Near pure grey at the centre of the 64x32 result shows that the stored preview file was
        // read.
        QVERIFY(std::abs(LoadStoredPreview(path, 64, folder.path()).pixelColor(32, 16).red() -
                         128) <= 2);
        // A damaged preview is no preview; neither is one of the photo before an edit.
        QVERIFY(Fixtures::WriteFile(folder.filePath(files.first()), QByteArray("\xFF\xD8 cut")));
        // An SOI with nothing after it is not a usable preview; the result is null rather than an
        // error image.
        QVERIFY(LoadStoredPreview(path, 64, folder.path()).isNull());
        QVERIFY(Fixtures::WriteFile(folder.filePath(files.first()), Fixtures::EncodeJpeg(grey)));
        // The photo is rewritten with a new size. The grey preview, though intact, now belongs to
        // an older state of the photo and is refused.
        QVERIFY(Fixtures::WriteFile(path, Fixtures::EncodeJpeg(Fixtures::Quadrants({800, 400}))));
        QVERIFY(LoadStoredPreview(path, 64, folder.path()).isNull());
    }

    void aSharpRequestBringsTheDisplaySize() {
        const QString path = writePhoto(Fixtures::PhotoLike(QSize(4000, 3000), 8));
        PhotoCache cache;
        cache.setPreviewFolder(QString());
        cache.setPhotos({}, QSize(1440, 1080));
        // sharpImageReady carries the path and the image as its first two arguments.
        QSignalSpy sharp(&cache, &PhotoCache::sharpImageReady);
        cache.requestSharp(path);
        QTRY_COMPARE_WITH_TIMEOUT(sharp.count(), 1, 30000);
        QCOMPARE(sharp.first().at(0).toString(), path);
        // 4000x3000 fits 1440x1080 exactly at 0.36.
        QCOMPARE(sharp.first().at(1).value<QImage>().size(), QSize(1440, 1080));
        // The sharp image is also kept as the display image for later get() calls.
        QVERIFY(cache.hasDisplayImage(path));
    }

    void destroyingABusyCacheWaitsForItsWorkers() {
        const QStringList paths = writePhotos(6, QSize(1600, 1200));
        // Three rounds, each destroying a cache whose two workers are mid-decode. The 5 ms sleep
        // lets work start before the destructor runs.
        for (int round = 0; round < 3; ++round) {
            PhotoCache cache;
            cache.setThreadCount(2);
            cache.setPhotos(paths, QSize(800, 600));
            cache.prefetch(paths.last());
            QThread::msleep(5);
        } // nothing left running that could touch a dead cache
    }
};

// Runs with a QCoreApplication and no GUI; image decoding through QImage needs none.
QTEST_GUILESS_MAIN(TestPhotoLoader)
#include "tst_photoloader.moc"
