#pragma once
#include <string>
#include <string_view>

namespace tessarium {

// Builds an OLE2 compound document (version 3, 512-byte sectors) that holds exactly one stream, stored in
// regular sectors: the file Excel 97-2003 and every .xls reader expect around a BIFF8 workbook stream.
//
// Layout: header, the stream's sectors, the FAT sectors, the DIFAT sectors (only when more than 109 FAT sectors
// are needed, i.e. streams above about 7 MB), then one directory sector with the root entry and the stream entry.
// There is no mini stream, so the stream must be at least 4096 bytes long (the size below which readers look for
// it in the mini stream); callers pad shorter streams. Throws PlatformError for a stream that is too short, too
// long for the format, or a name that does not fit a directory entry.
std::string BuildCompoundFile(const std::string& streamName, std::string_view stream);

constexpr size_t kCompoundMinStreamSize = 4096;

}  // namespace tessarium
