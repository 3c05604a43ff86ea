#include "platform/Ole2CompoundFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/PlatformError.h"

namespace tessarium {

namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kIdsPerSector = kSectorSize / 4;   // 128 sector numbers per FAT or DIFAT sector
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;

void Put16(std::string& out, size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Directory entry names are UTF-16, at most 31 characters plus the terminating zero. Only ASCII names are
// needed here ("Workbook"); anything else is refused rather than mis-encoded.
std::u16string EntryName(const std::string& name) {
    if (name.empty() || name.size() > 31) throw PlatformError("Compound file stream name must have 1 to 31 characters");
    std::u16string out;
    for (unsigned char ch : name) {
        if (ch < 0x20 || ch >= 0x7F || ch == '/' || ch == '\\' || ch == ':' || ch == '!')
            throw PlatformError("Compound file stream name \"" + name + "\" has a character that is not allowed");
        out.push_back(static_cast<char16_t>(ch));
    }
    return out;
}

void WriteDirectoryEntry(std::string& out, size_t at, const std::u16string& name, uint8_t type, uint32_t child,
                         uint32_t start, uint32_t size) {
    for (size_t i = 0; i < name.size(); ++i) Put16(out, at + 2 * i, name[i]);
    Put16(out, at + 64, static_cast<uint16_t>((name.size() + 1) * 2));
    out[at + 66] = static_cast<char>(type);
    out[at + 67] = 1;                     // black: a one-node red-black tree per storage
    Put32(out, at + 68, kNoStream);       // left sibling
    Put32(out, at + 72, kNoStream);       // right sibling
    Put32(out, at + 76, child);
    Put32(out, at + 116, start);
    Put32(out, at + 120, size);            // high half of the 64-bit size stays 0 in version 3 files
}

void WriteEmptyDirectoryEntry(std::string& out, size_t at) {
    Put32(out, at + 68, kNoStream);
    Put32(out, at + 72, kNoStream);
    Put32(out, at + 76, kNoStream);
}

}  // namespace

std::string BuildCompoundFile(const std::string& streamName, std::string_view stream) {
    const std::u16string name = EntryName(streamName);
    if (stream.size() < kCompoundMinStreamSize)
        throw PlatformError("Compound file stream is shorter than 4096 bytes and would need a mini stream");
    if (stream.size() > 0x7FFFFFFFu) throw PlatformError("Compound file stream is larger than 2 GB");

    const uint32_t streamSectors = static_cast<uint32_t>((stream.size() + kSectorSize - 1) / kSectorSize);
    const uint32_t directorySectors = 1;
    // The FAT must also describe its own sectors and the DIFAT sectors, so grow both until they fit.
    uint32_t fatSectors = 0, difatSectors = 0;
    for (;;) {
        const uint64_t total = uint64_t(streamSectors) + directorySectors + fatSectors + difatSectors;
        const uint64_t needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        const uint64_t needDifat = needFat > kHeaderDifatEntries
                                       ? (needFat - kHeaderDifatEntries + kIdsPerSector - 2) / (kIdsPerSector - 1)
                                       : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = static_cast<uint32_t>(needFat);
        difatSectors = static_cast<uint32_t>(needDifat);
    }
    const uint32_t totalSectors = streamSectors + fatSectors + difatSectors + directorySectors;
    if (totalSectors > kMaxRegularSector) throw PlatformError("Compound file is too large");

    const uint32_t firstFat = streamSectors;
    const uint32_t firstDifat = firstFat + fatSectors;
    const uint32_t directoryStart = firstDifat + difatSectors;

    std::string out(size_t(kSectorSize) * (1 + size_t(totalSectors)), '\0');

    // Header.
    static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), kSignature, 8);
    Put16(out, 24, 0x003E);           // minor version
    Put16(out, 26, 0x0003);           // major version 3: 512-byte sectors
    Put16(out, 28, 0xFFFE);           // little-endian byte order mark
    Put16(out, 30, 9);                // sector size 2^9
    Put16(out, 32, 6);                // mini sector size 2^6
    Put32(out, 44, fatSectors);
    Put32(out, 48, directoryStart);
    Put32(out, 56, kCompoundMinStreamSize);   // mini stream cut-off
    Put32(out, 60, kEndOfChain);      // no mini FAT
    Put32(out, 64, 0);
    Put32(out, 68, difatSectors ? firstDifat : kEndOfChain);
    Put32(out, 72, difatSectors);
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        Put32(out, 76 + 4 * i, i < fatSectors ? firstFat + i : kFreeSector);

    auto sectorOffset = [](uint32_t sector) { return size_t(kSectorSize) * (size_t(sector) + 1); };

    // The stream itself; the tail of its last sector stays zero.
    std::memcpy(out.data() + sectorOffset(0), stream.data(), stream.size());

    // FAT: the stream's chain, the FAT and DIFAT sectors marked as such, the directory's one-sector chain.
    std::vector<uint32_t> fat(size_t(fatSectors) * kIdsPerSector, kFreeSector);
    for (uint32_t s = 0; s < streamSectors; ++s) fat[s] = (s + 1 < streamSectors) ? s + 1 : kEndOfChain;
    for (uint32_t s = 0; s < fatSectors; ++s) fat[firstFat + s] = kFatSector;
    for (uint32_t s = 0; s < difatSectors; ++s) fat[firstDifat + s] = kDifatSector;
    fat[directoryStart] = kEndOfChain;
    for (size_t i = 0; i < fat.size(); ++i) Put32(out, sectorOffset(firstFat) + 4 * i, fat[i]);

    // DIFAT sectors: 127 FAT sector numbers each, the last word chains to the next DIFAT sector.
    for (uint32_t d = 0; d < difatSectors; ++d) {
        const size_t base = sectorOffset(firstDifat + d);
        for (uint32_t i = 0; i < kIdsPerSector - 1; ++i) {
            const uint64_t fatIndex = kHeaderDifatEntries + uint64_t(d) * (kIdsPerSector - 1) + i;
            Put32(out, base + 4 * i, fatIndex < fatSectors ? firstFat + uint32_t(fatIndex) : kFreeSector);
        }
        Put32(out, base + 4 * (kIdsPerSector - 1), d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }

    // Directory: root storage (no mini stream, so no start sector) whose only child is the stream.
    const size_t dir = sectorOffset(directoryStart);
    WriteDirectoryEntry(out, dir, u"Root Entry", 5, 1, kEndOfChain, 0);
    WriteDirectoryEntry(out, dir + 128, name, 2, kNoStream, 0, static_cast<uint32_t>(stream.size()));
    WriteEmptyDirectoryEntry(out, dir + 256);
    WriteEmptyDirectoryEntry(out, dir + 384);
    return out;
}

}  // namespace tessarium
