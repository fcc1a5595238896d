#include "formats/CompoundFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QtEndian>

#include <cstring>

#include <vector>

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 MaxSectorNumber = 0xFFFFFFFA;
constexpr int HeaderFatEntries = 109;
constexpr int DirectoryEntrySize = 128;
constexpr int NameBytes = 64;

class Sectors {
public:
    Sectors(const uchar* data, qint64 size, int shift)
        : m_data(data), m_size(size), m_shift(shift) {}
    qint64 sectorSize() const { return qint64(1) << m_shift; }
    // The bytes of sector n, or nullptr when it lies outside the file.
    const uchar* sector(quint32 n) const {
        if (n > MaxSectorNumber)
            return nullptr;
        const qint64 at = (qint64(n) + 1) << m_shift;
        return at + sectorSize() <= m_size ? m_data + at : nullptr;
    }

private:
    const uchar* m_data;
    qint64 m_size;
    int m_shift;
};

quint32 u32(const uchar* p) {
    return qFromLittleEndian<quint32>(p);
}

} // namespace

bool CompoundDirectoryNamesFit(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the reader's own open reports it
    const qint64 size = file.size();
    const uchar* data = size >= 512 ? file.map(0, size) : nullptr;
    if (!data || memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
        return true;
    // Strict where the library is lax: it takes sector numbers that point
    // nowhere (0xFFFFFFFF reads the header as the directory), so anything but a
    // well-formed directory chain is refused, and then each entry's name checked.
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const auto damaged = [&] {
        return refuse(QCoreApplication::translate("CandidateFiles",
                                                  "its compound file directory is damaged"));
    };
    const int shift = qFromLittleEndian<quint16>(data + 0x1E);
    if (shift != 9 && shift != 12)
        return damaged();
    const Sectors sectors(data, size, shift);
    const qint64 perSector = sectors.sectorSize() / 4;
    const qint64 maxSectors = size >> shift;

    // The sectors of the allocation table: 109 in the header, the rest in a chain.
    std::vector<quint32> fatSectors;
    for (int i = 0; i < HeaderFatEntries; ++i)
        fatSectors.push_back(u32(data + 0x4C + 4 * i));
    QSet<quint32> seen;
    for (quint32 next = u32(data + 0x44); next <= MaxSectorNumber;) {
        const uchar* s = sectors.sector(next);
        if (!s || seen.contains(next))
            return damaged();
        seen.insert(next);
        for (qint64 i = 0; i + 1 < perSector; ++i)
            fatSectors.push_back(u32(s + 4 * i));
        next = u32(s + 4 * (perSector - 1));
    }
    // The next sector of a chain; 0 with `ok` false when the table does not say.
    auto nextInChain = [&](quint32 n, bool& ok) -> quint32 {
        const qint64 index = qint64(n) / perSector;
        const uchar* s =
            index < qint64(fatSectors.size()) ? sectors.sector(fatSectors[size_t(index)]) : nullptr;
        ok = s != nullptr;
        return ok ? u32(s + 4 * (qint64(n) % perSector)) : 0;
    };

    seen.clear();
    quint32 n = u32(data + 0x30);
    while (n != EndOfChain) {
        const uchar* s = sectors.sector(n);
        if (!s || seen.contains(n) || seen.size() > maxSectors)
            return damaged();
        seen.insert(n);
        for (qint64 at = 0; at + DirectoryEntrySize <= sectors.sectorSize();
             at += DirectoryEntrySize) {
            const int nameSize = qFromLittleEndian<quint16>(s + at + NameBytes);
            if (nameSize > NameBytes)
                return refuse(QCoreApplication::translate("CandidateFiles",
                                                          "a directory entry claims a %1-byte name")
                                  .arg(nameSize));
        }
        bool ok = false;
        n = nextInChain(n, ok);
        if (!ok)
            return damaged();
    }
    return true;
}
